/*
 * Sizes a map capture, splits it into scroll tiles, allocates the blank picture the tiles are
 * drawn into, writes the result to disk, and supplies the save dialog's filters and the export
 * page's location. CaptureFits and MakeWorkPicture apply the same pixel limit to the geometry's
 * area, so the memory check and the allocation agree.
 */
#include "output/export_image.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QStringList>
#include <cmath>

#include "project/project.h"

namespace {
const QString kExportPage = QStringLiteral("zorvocustom_export.html");

// Rounds to the nearest pixel: the margin of 8 at scale 1.5 becomes 12.
int Scaled(int pixels, double scale) { return int(std::lround(pixels * scale)); }

// Ceiling division with at least one part: 1000 over 300 gives (1000 + 299) / 300 = 4. A part of 0
// or less gives 1 instead of dividing by zero.
int Parts(int total, int part) { return part <= 0 ? 1 : std::max(1, (total + part - 1) / part); }
}  // namespace

TktExportGeometry ExportGeometry(int width, int height, int border, double scale) {
  TktExportGeometry g;
  // The border counts on both sides, and negative inputs count as 0. At scale 1.5, 640 x 480 with
  // border 2 gives 644 x 484, a margin of 12, a picture of 966 x 726 and an area of 990 x 750.
  const int w = std::max(0, width) + 2 * std::max(0, border);
  const int h = std::max(0, height) + 2 * std::max(0, border);
  g.margin = Scaled(8, scale);
  g.picture = QSize(Scaled(w, scale), Scaled(h, scale));
  g.area = g.picture + QSize(2 * g.margin, 2 * g.margin);
  return g;
}

TktExportGeometry ExportGeometry(const TktProject& project, double scale) {
  const TktDivStyle& div = project.UserMap.Div.Style;
  return ExportGeometry(div.Width, div.Height, div.BorderWidth, scale);
}

TktTilePlan PlanTiles(const QSize& area, const QSize& client, bool horizontalRange, bool verticalRange) {
  TktTilePlan plan;
  plan.columns = horizontalRange ? Parts(area.width(), client.width()) : 1;
  plan.rows = verticalRange ? Parts(area.height(), client.height()) : 1;
  const int tileW = horizontalRange ? client.width() : area.width();
  const int tileH = verticalRange ? client.height() : area.height();
  // An area 1000 wide and a client 300 wide give tiles at x 0, 300, 600 and 900, and clipping
  // leaves the last one 100 wide.
  const QRect bounds(QPoint(0, 0), area);
  for (int c = 0; c < plan.columns; ++c)
    for (int r = 0; r < plan.rows; ++r)
      plan.tiles.append(QRect(c * tileW, r * tileH, tileW, tileH).intersected(bounds));
  return plan;
}

bool CaptureFits(const TktExportGeometry& geometry) {
  // The product is taken in 64 bits because two large int sides would overflow 32.
  return !geometry.area.isEmpty() && qint64(geometry.area.width()) * geometry.area.height() <= kMaxCapturePixels;
}

QImage MakeWorkPicture(const QSize& area) {
  if (area.isEmpty() || qint64(area.width()) * area.height() > kMaxCapturePixels) return QImage();
  QImage work(area, QImage::Format_RGB32);
  // A failed allocation gives a null image, which is returned as it is.
  if (!work.isNull()) work.fill(Qt::white);
  return work;
}

bool WriteExportPicture(const QImage& picture, const QString& path, TktExportFormat format, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  // The encoder follows `format` and not the path's suffix.
  const char* kind = format == TktExportFormat::Jpeg ? "JPEG" : format == TktExportFormat::Png ? "PNG" : "BMP";
  QImageWriter writer(&file, kind);
  if (format == TktExportFormat::Jpeg) writer.setQuality(100);
  if (!writer.write(picture)) {
    if (error) *error = writer.errorString();
    // Drops the temporary file, so any file already at the path stays untouched.
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

bool ExportFormatOfName(const QString& path, TktExportFormat& format) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("png")) format = TktExportFormat::Png;
  else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) format = TktExportFormat::Jpeg;
  else if (suffix == QLatin1String("bmp")) format = TktExportFormat::Bmp;
  else return false;
  return true;
}

QString ExportSaveFilter() {
  return QStringLiteral(
      "JPEG Image (*.jpg);;BMP Image (*.bmp);;PNG Image (*.png);;Tiff Image (*.tiff)");
}

int ExportFilterIndex(TktExportFormat format) {
  switch (format) {
    // These positions follow the order of ExportSaveFilter, counted from 1.
    case TktExportFormat::Jpeg: return 1;
    case TktExportFormat::Bmp: return 2;
    case TktExportFormat::Png: return 3;
  }
  return 1;
}

QString ExportDefaultSuffix(TktExportFormat format) {
  switch (format) {
    case TktExportFormat::Jpeg: return QStringLiteral(".jpg");
    case TktExportFormat::Bmp: return QStringLiteral(".bmp");
    case TktExportFormat::Png: return QStringLiteral(".png");
  }
  return QString();
}

bool PrepareExportPage(const TktFolders& folders, const TktProject& project, QString* error) {
  return project.FillPageTemplate(folders.SystemFolder + kExportPage, folders.PreviewFolder + kExportPage, error);
}

QString ExportPagePath(const TktFolders& folders) { return folders.PreviewFolder + kExportPage; }
