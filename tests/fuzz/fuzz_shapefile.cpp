// libFuzzer harness of the shapefile converter. The input carries both files: a 4-byte
// little-endian length, that many bytes of .shp, the rest .shx. Whatever the bytes, the
// converter returns; a failure says why and leaves no picture.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shp_to_png.h"

namespace {

struct Scratch {
  QTemporaryDir dir;
  QByteArray shp, shx, png;
  Scratch() {
    if (!dir.isValid()) abort();
    shp = QFile::encodeName(dir.path() + QStringLiteral("/in.shp"));
    shx = QFile::encodeName(dir.path() + QStringLiteral("/in.shx"));
    png = QFile::encodeName(dir.path() + QStringLiteral("/out.png"));
  }
};

bool g_saidWhy = false;

void Progress(int32_t, int32_t, int32_t, const char* message, int32_t) {
  if (message && std::strncmp(message, "Error: ", 7) == 0 && message[7]) g_saidWhy = true;
}

void WriteAll(const QByteArray& path, const uint8_t* data, size_t size) {
  QFile file(QFile::decodeName(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
  file.write(reinterpret_cast<const char*>(data), qint64(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scratch scratch;
  if (size < 4) return 0;
  uint32_t shpSize = 0;
  std::memcpy(&shpSize, data, 4);
  data += 4;
  size -= 4;
  if (shpSize > size) shpSize = uint32_t(size);
  WriteAll(scratch.shp, data, shpSize);
  WriteAll(scratch.shx, data + shpSize, size - shpSize);
  QFile::remove(QFile::decodeName(scratch.png));
  g_saidWhy = false;
  int32_t drawn = 0, skipped = 0;
  const int32_t result = ConvertShapeToPng(0, scratch.shp.constData(), scratch.png.constData(), 64, 48, 1.0,
                                           0x9FC606, 0xFFFFFF, &drawn, &skipped, Progress);
  const bool picture = QFileInfo::exists(QFile::decodeName(scratch.png));
  if (result == SHPTOPNG_OK && !picture) abort();
  if (result != SHPTOPNG_OK && (picture || !g_saidWhy)) abort();
  return 0;
}
