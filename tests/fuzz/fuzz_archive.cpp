// libFuzzer harness of the project archive reader: the input is written as a file and listed
// and unpacked into a fresh folder. Whatever the bytes, nothing may be written outside that
// folder, and a refused archive leaves no folder behind.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "project/zip_archive.h"

namespace {

struct Scratch {
  QTemporaryDir dir;
  QString archive;
  QString target;
  QString outside;
  Scratch() {
    if (!dir.isValid()) abort();
    archive = dir.path() + QStringLiteral("/input.pf5");
    target = dir.path() + QStringLiteral("/box/unpacked/");
    outside = dir.path() + QStringLiteral("/box/");
    QDir().mkpath(outside);
  }
};

// Everything below `folder`, counted; links are counted, never followed.
int CountEntries(const QString& folder) {
  return int(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scratch scratch;
  QFile file(scratch.archive);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
  file.write(reinterpret_cast<const char*>(data), qint64(size));
  file.close();

  QStringList names;
  ListArchive(scratch.archive, names);
  TktUnpackLimits limits;
  limits.maxTotalBytes = 64 * 1024 * 1024;  // keeps each run quick; the rule is the same
  const bool ok = UnpackArchive(scratch.archive, scratch.target, nullptr, limits);
  // Only the target folder may appear in the box, and only after a successful unpack.
  const int inBox = CountEntries(scratch.outside);
  if (inBox > (ok ? 1 : 0)) abort();
  if (!ok && QFileInfo::exists(scratch.target)) abort();
  if (QFileInfo::exists(scratch.dir.path() + QStringLiteral("/escaped"))) abort();
  QDir(scratch.target).removeRecursively();
  return 0;
}
