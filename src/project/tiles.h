#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "model/user_map.h"
#include "project/picture.h"

// Deep-zoom tiles of big background pictures. A picture too big for browsers to show in one
// piece is cut into a pyramid of 256-pixel tiles (levels down to one tile) in the working
// folder; the original stays the document's picture and the tiles are derived from it, made
// again only when the picture changes. The map's "tiles" member names them.

// Pictures above either limit are tiled without being asked: phones stop decoding pictures
// around 16 megapixels and browsers draw large ones slowly.
inline constexpr int kTileSideLimit = 4096;
inline constexpr qint64 kTilePixelLimit = qint64(16) * 1000 * 1000;
inline constexpr int kTileSize = 256;

// The folder names of tile pyramids in the working folder start with this.
inline const QString kTilesFolderPrefix = QStringLiteral("zorvocustomtiles_");

struct TktPictureHeader {
  int width = 0;
  int height = 0;
  bool alpha = false;  // the picture has transparency: PNG tiles instead of JPEG
};

// Reads the size of a picture from its header alone, without decoding its pixels, so that a
// picture of any size can be measured. False with the reason.
bool ReadPictureHeader(const QString& path, TktPictureHeader& header, QString* error = nullptr);

// Whether a picture of this size is tiled without being asked.
bool PictureWantsTiles(qint64 width, qint64 height);

// Tiled pictures are read a strip at a time, but not past this many pixels (64k x 64k).
inline constexpr qint64 kTiledPixelCap = qint64(65536) * 65536;

// The size of a background picture of any size. A TIFF, JPEG or PNG that will be tiled is read
// a strip at a time (with `readPixels`, every pixel once, so that a damaged one is refused;
// without, only its header); other pictures are decoded whole as ReadPictureSize does, within
// its cap.
bool ReadBackgroundPictureSize(const QString& path, TktPictureSize& size, QString* error = nullptr,
                               bool readPixels = true);

// The map box of a new project on a picture that is tiled: the picture fitted into a box a
// screen shows whole, so that the page opens on the whole picture and zooms in to 1:1. Other
// pictures keep a box of their own size.
TktPictureSize MapBoxForPicture(const TktPictureSize& picture);

// A key that changes when the picture file changes: its size and a hash of its first and last
// megabyte and of samples across it. Empty when the file cannot be read.
QString PictureTileKey(const QString& path);

// Progress from 0 to 1; returning false cancels the work.
using TktTileProgress = std::function<bool(double)>;

struct TktTileResult {
  bool ok = false;
  bool cancelled = false;
  bool reused = false;  // the pyramid was there already
  TktMapTiles tiles;    // set when ok
  QString error;
};

// Makes (or finds) the pyramid of the picture `relativePicture` of `workingFolder`. The tiles are
// built in a hidden folder and moved into place whole, so that a folder under its final name is
// always complete; pyramids of earlier versions of the picture are removed.
TktTileResult MakePictureTiles(const QString& workingFolder, const QString& relativePicture,
                               const TktTileProgress& progress = {});

// Brings the map's "tiles" member in line with its picture: tiles are made (or reused) when the
// picture is big, or for any picture when `request` is set or the member is already there (the
// author asked for tiles); otherwise the member is cleared. False when tiles were needed and
// could not be made, with the reason; the member is then cleared, so that the page shows the
// picture whole rather than missing tiles.
bool EnsureMapTiles(const QString& workingFolder, TktMap& map, bool request = false,
                    const TktTileProgress& progress = {}, QString* error = nullptr,
                    bool* cancelled = nullptr);

// The files of the pyramid named by `tiles`, relative to the working folder ("/" separated);
// empty when there are none or the path climbs out of the folder.
QStringList TileFiles(const QString& workingFolder, const TktMapTiles& tiles);

// Whether a relative name ("/" separated) lies in a tile pyramid of the working folder.
bool IsTileFile(const QString& relativeName);
