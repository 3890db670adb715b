#include "project/picture.h"

#include <QImage>
#include <QImageReader>

bool ReadPictureSize(const QString& path, TktPictureSize& size, QString* error, qint64 maxPixels) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) {
    if (error) *error = reader.errorString();
    return false;
  }
  const QSize claimed = reader.size();
  if (claimed.isValid() && qint64(claimed.width()) * qint64(claimed.height()) > maxPixels) {
    if (error) *error = QStringLiteral("The picture is too large (%1 x %2 pixels).")
                            .arg(claimed.width()).arg(claimed.height());
    return false;
  }
  const QImage image = reader.read();
  if (image.isNull()) {
    if (error) *error = reader.errorString();
    return false;
  }
  size.width = image.width();
  size.height = image.height();
  return true;
}
