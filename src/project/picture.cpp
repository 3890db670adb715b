#include "project/picture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <climits>

namespace {

// True when the JPEG file holds an end-of-image mark (FF D9) after the start of its last scan
// (FF DA). Marks cannot occur inside the compressed data (an FF there is followed by 00 or a
// restart mark), and a thumbnail's marks all come before the picture's own scans.
bool JpegIsComplete(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  const qsizetype scan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
  return scan >= 0 && bytes.indexOf(QByteArray("\xFF\xD9", 2), scan + 2) >= 0;
}

}  // namespace

bool PictureFileIsComplete(const QString& path, QString* reason) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  if (reader.format() != "jpeg" || JpegIsComplete(path)) return true;
  if (reason) *reason = QStringLiteral("The picture is incomplete: the file ends before the picture does.");
  return false;
}

bool ReadPictureSize(const QString& path, TktPictureSize& size, QString* error, qint64 maxPixels) {
  const auto fail = [&](const QString& reason) {
    if (error) *error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), reason);
    return false;
  };
  // Qt refuses pictures above its own allocation limit (128 MB) before our cap is asked; the
  // limit follows the cap instead, at the widest pixel Qt decodes into (16 bits a channel).
  const qint64 limitMb = (maxPixels * 8 + (1 << 20) - 1) >> 20;
  if (QImageReader::allocationLimit() < limitMb)
    QImageReader::setAllocationLimit(int(std::min<qint64>(limitMb, INT_MAX)));

  QImageReader reader(path);
  reader.setAutoTransform(true);
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return fail(reader.errorString());
  const QSize claimed = reader.size();
  if (claimed.isValid() && qint64(claimed.width()) * qint64(claimed.height()) > maxPixels) {
    return fail(QStringLiteral("The picture is too large (%1 x %2 pixels; at most %3 pixels).")
                    .arg(claimed.width()).arg(claimed.height()).arg(maxPixels));
  }
  const QImage image = reader.read();
  if (image.isNull()) return fail(reader.errorString());
  size.width = image.width();
  size.height = image.height();
  return true;
}
