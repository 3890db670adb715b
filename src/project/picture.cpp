#include "project/picture.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <climits>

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
