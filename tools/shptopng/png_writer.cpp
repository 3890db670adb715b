/*
 * Encodes a QImage as an 8-bit RGBA PNG written straight to a device: the signature, an IHDR
 * header, IDAT chunks of deflate output, then an empty IEND. Each row is converted to RGBA on its
 * own, Sub-filtered and fed to zlib, and whenever the output buffer fills its bytes go out as one
 * IDAT chunk through ChunkWriter, which frames every chunk with a big-endian length and a CRC.
 */
#include "png_writer.h"

#include <QIODevice>
#include <QImage>
#include <QtEndian>
#include <vector>
#include <zlib.h>

namespace {

class ChunkWriter {
 public:
  explicit ChunkWriter(QIODevice& device) : m_device(device) {}
  // The CRC runs over the four type bytes and then the data, never the length; a zero size writes
  // no data bytes.
  bool write(const char type[4], const uchar* data, size_t size) {
    uchar length[4];
    qToBigEndian<quint32>(quint32(size), length);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size) crc = crc32(crc, data, uInt(size));
    uchar crcBytes[4];
    qToBigEndian<quint32>(quint32(crc), crcBytes);
    return put(length, 4) && put(reinterpret_cast<const uchar*>(type), 4) && (size == 0 || put(data, size)) &&
           put(crcBytes, 4);
  }

 private:
  bool put(const uchar* data, size_t size) {
    return m_device.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
  }
  QIODevice& m_device;
};

}  // namespace

bool WriteMapPng(const QImage& image, QIODevice& device, QString& error) {
  const int width = image.width(), height = image.height();
  static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  if (device.write(kSignature, 8) != 8) {
    error = device.errorString();
    return false;
  }
  ChunkWriter chunks(device);
  uchar header[13];
  qToBigEndian<quint32>(quint32(width), header);
  qToBigEndian<quint32>(quint32(height), header + 4);
  header[8] = 8;   // bits per channel
  header[9] = 6;   // RGBA
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering (one filter byte a row)
  header[12] = 0;  // not interlaced
  if (!chunks.write("IHDR", header, sizeof header)) {
    error = device.errorString();
    return false;
  }

  z_stream z{};
  // Level 1 with a 15-bit window gives the zlib-wrapped stream PNG expects; Z_RLE only matches
  // repeats at distance one.
  if (deflateInit2(&z, 1, Z_DEFLATED, 15, 9, Z_RLE) != Z_OK) {
    error = QStringLiteral("the compressor cannot start");
    return false;
  }
  const size_t rowBytes = size_t(width) * 4;
  std::vector<uchar> row(rowBytes + 1);
  // Converted one row at a time, so that a large picture is never held twice.
  std::vector<uchar> out(1 << 18);
  bool ok = true;
  // A completely filled buffer means deflate may hold more output, so it loops until a pass leaves
  // room; each pass becomes its own IDAT chunk.
  auto drain = [&](int flush) {
    do {
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
      const int r = deflate(&z, flush);
      if (r == Z_STREAM_ERROR) return false;
      const size_t produced = out.size() - z.avail_out;
      if (produced && !chunks.write("IDAT", out.data(), produced)) return false;
    } while (z.avail_out == 0);
    return true;
  };
  for (int y = 0; y < height && ok; ++y) {
    const QImage line = image.copy(0, y, width, 1).convertToFormat(QImage::Format_RGBA8888);
    const uchar* src = line.constScanLine(0);
    row[0] = 1;  // Sub: each byte minus the same channel of the pixel to its left
    for (size_t i = 0; i < 4 && i < rowBytes; ++i) row[1 + i] = src[i];
    // Wraps modulo 256: pixels (10,20,30,255) then (12,20,29,255) store 10,20,30,255,2,0,255,0.
    for (size_t i = 4; i < rowBytes; ++i) row[1 + i] = uchar(src[i] - src[i - 4]);
    z.next_in = row.data();
    z.avail_in = uInt(row.size());
    ok = drain(Z_NO_FLUSH);
  }
  // Z_FINISH flushes what deflate still holds plus the stream trailer.
  ok = ok && drain(Z_FINISH);
  deflateEnd(&z);
  ok = ok && chunks.write("IEND", nullptr, 0);
  if (!ok) error = device.errorString();
  return ok;
}
