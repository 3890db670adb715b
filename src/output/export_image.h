#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include "shell/folders.h"

class TktProject;

// Export of the map to a picture: the sizes and tiles of a capture, the export page, and the
// picture files. The capture itself needs a browser and lives with the windows.

namespace ExportMessages {
// The JPEG message is spelled as users have always seen it.
inline QString JpegExported(const QString& file) {
  return QStringLiteral("Interactive Image exported to ") + file + QLatin1Char('.');
}
inline QString Exported(const QString& file) {
  return QStringLiteral("Interactive Image exported to ") + file + QLatin1Char('.');
}
inline const QString Copied = QStringLiteral("Interactive Image copied to clipboard");
inline const QString OutOfMemory = QStringLiteral(
    "We cannot export this interactive image because of insufficient free memory (RAM), \r\n"
    "please free up some memory or shrink the interactive image publish size.");
}  // namespace ExportMessages

enum class TktExportFormat { Jpeg, Png, Bmp };

// The sizes of a capture of a map of W x H pixels with a border of B pixels, drawn S times
// larger: the browser area (the map, its border and a margin of 8 on every side) and the
// picture (the area without the margin).
struct TktExportGeometry {
  QSize area;
  QSize picture;
  int margin = 8;
};
TktExportGeometry ExportGeometry(int width, int height, int border, double scale = 1.0);
// The map's publish size and border as the export takes them.
TktExportGeometry ExportGeometry(const TktProject& project, double scale = 1.0);

// The tiles of a capture through a scroll box of the given client size: one column when there
// is no horizontal scroll range, otherwise the area's width divided by the client width,
// rounded up; rows the same with the heights. Tiles go column by column, each clipped to the
// area.
struct TktTilePlan {
  int columns = 1;
  int rows = 1;
  QList<QRect> tiles;
};
TktTilePlan PlanTiles(const QSize& area, const QSize& client, bool horizontalRange, bool verticalRange);

// A work picture larger than this is not attempted: the capture would not fit in memory.
constexpr qint64 kMaxCapturePixels = qint64(16384) * 16384;
// Whether the work picture of a capture of that geometry can be held in memory.
bool CaptureFits(const TktExportGeometry& geometry);
// A blank work picture of the area's size, or a null one when it cannot be had.
QImage MakeWorkPicture(const QSize& area);

// Writes the picture in the given format whatever the file's extension: JPEG at quality 100,
// PNG with the encoder's defaults, BMP of the captured pixels.
bool WriteExportPicture(const QImage& picture, const QString& path, TktExportFormat format,
                        QString* error = nullptr);
// The format a file name asks for by its extension (png, jpg/jpeg, bmp); false for others.
bool ExportFormatOfName(const QString& path, TktExportFormat& format);

// The save dialog: its filters, and per format the filter pre-selected (1-based) and the
// default extension.
QString ExportSaveFilter();
int ExportFilterIndex(TktExportFormat format);
QString ExportDefaultSuffix(TktExportFormat format);

// Fills "zorvocustom_export.html" of the system folder into the preview folder; the address
// to load it from.
bool PrepareExportPage(const TktFolders& folders, const TktProject& project, QString* error = nullptr);
QString ExportPagePath(const TktFolders& folders);
