// The picture library first: its GLib headers use names that Qt defines as keywords.
#include <vips/vips.h>

#include "project/tiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>

#include "project/zip_archive.h"
#include "shell/file_ops.h"

namespace {

// Starts the picture library once per process, whichever thread asks first; later calls only
// report the stored outcome, so a failed start is never retried.
bool StartVips(QString* error) {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    started = VIPS_INIT("plotforge") == 0;
    if (started) {
      // Results are streamed once: keeping finished operations around only costs memory.
      vips_cache_set_max(0);
      // Pictures come from anywhere: only the library's own well-tested loaders read them, never
      // the catch-all ones (ImageMagick and the like), which a damaged file can bring down.
      vips_block_untrusted_set(TRUE);
      // The ImageMagick loader is also blocked by name, on top of the general block of untrusted
      // operations.
      vips_operation_block_set("VipsForeignLoadMagick", TRUE);
      // A damaged picture is reported once, by our own message; the library's running
      // commentary on it would only clutter the command-line tool's output.
      g_log_set_handler("VIPS", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
                        [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    }
  });
  // The error is filled on every failed call, not only the first one, so each caller gets a
  // reason.
  if (!started && error) *error = QStringLiteral("the picture library could not be started");
  return started;
}

// Takes the library's error text and clears the buffer so the next failure starts fresh. Only the
// first line is kept, and an empty buffer gives a generic message.
QString VipsError() {
  QString text = QString::fromUtf8(vips_error_buffer()).trimmed();
  vips_error_clear();
  const qsizetype line = text.indexOf(QLatin1Char('\n'));
  if (line > 0) text.truncate(line);
  return text.isEmpty() ? QStringLiteral("the picture cannot be read") : text;
}

// The deleter lets ImagePtr drop the image's GObject reference when it goes out of scope, so each
// early return below releases it.
struct UnrefImage {
  void operator()(VipsImage* image) const {
    if (image) g_object_unref(image);
  }
};
using ImagePtr = std::unique_ptr<VipsImage, UnrefImage>;

// Sequential access lets the library stream the picture top to bottom in bounded memory, and
// "fail" makes a damaged file an error rather than partly read pixels. Null on failure.
ImagePtr OpenSequential(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  return ImagePtr(vips_image_new_from_file(native.constData(), "access", VIPS_ACCESS_SEQUENTIAL,
                                           "fail", TRUE, nullptr));
}

// The size the page shows: a JPEG's orientation tag turns it.
void ShownSize(VipsImage* image, int& width, int& height) {
  width = vips_image_get_width(image);
  height = vips_image_get_height(image);
  int orientation = 1;
  // Orientations 5 to 8 include a quarter turn, so the stored 3000x2000 becomes a shown 2000x3000.
  if (vips_image_get_typeof(image, VIPS_META_ORIENTATION) &&
      vips_image_get_int(image, VIPS_META_ORIENTATION, &orientation) == 0 && orientation >= 5 &&
      orientation <= 8)
    std::swap(width, height);
}

// Shared between MakePictureTiles and the library's "eval" callback; the flag is atomic because
// the callback can run on the library's worker threads.
struct ProgressState {
  const TktTileProgress* progress = nullptr;
  std::atomic<bool> cancelled{false};
};

void OnEval(VipsImage* image, VipsProgress* p, void* data) {
  auto* state = static_cast<ProgressState*>(data);
  if (state->cancelled) return;
  // Percent 0..100 is mapped to 0..1 for the caller. A false answer sets the kill flag, which
  // makes the running operation fail, and marks the work cancelled so MakePictureTiles reports it
  // as a cancellation rather than an error.
  if (state->progress && *state->progress && !(*state->progress)(std::clamp(p->percent / 100.0, 0.0, 1.0))) {
    state->cancelled = true;
    vips_image_set_kill(image, TRUE);
  }
}

bool IsLevelName(const QString& name, int& level) {
  bool ok = false;
  level = name.toInt(&ok);
  // The round trip rejects names that parse but are not written as produced: "07" gives 7, but "7"
  // differs from "07", so that folder is skipped; "-1" fails the sign check.
  return ok && level >= 0 && name == QString::number(level);
}

// Levels found in a finished pyramid; false when there are none.
bool ReadLevels(const QString& levelsFolder, int& minLevel, int& maxLevel) {
  // The starting values make any real level win; maxLevel stays -1 only when no folder was a
  // level.
  minLevel = INT_MAX;
  maxLevel = -1;
  for (const QString& name : QDir(levelsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    int level = 0;
    if (!IsLevelName(name, level)) continue;
    minLevel = std::min(minLevel, level);
    maxLevel = std::max(maxLevel, level);
  }
  return maxLevel >= 0;
}

// What a finished pyramid folder holds: "tiles_files/<level>/<column>_<row>.<format>".
bool DescribePyramid(const QString& folder, const QString& relativeFolder, TktMapTiles& tiles) {
  const QString levels = folder + QStringLiteral("tiles_files/");
  int minLevel = 0;
  int maxLevel = 0;
  if (!ReadLevels(levels, minLevel, maxLevel)) return false;
  // Only tile 0_0 of the smallest level is probed to learn the format. PNG is checked last, so it
  // wins if both files exist.
  const QString probe = levels + QString::number(minLevel) + QStringLiteral("/0_0.");
  QString format;
  for (const char* ext : {"jpg", "png"})
    if (QFileInfo(probe + QLatin1String(ext)).isFile()) format = QLatin1String(ext);
  if (format.isEmpty()) return false;
  tiles.Path = relativeFolder + QStringLiteral("tiles_files/");
  tiles.Format = format;
  tiles.Size = kTileSize;
  tiles.MinLevel = minLevel;
  tiles.MaxLevel = maxLevel;
  return true;
}

// Failures are ignored by the callers below: a leftover folder is either swept by a later run or
// gets in the way of the rename, which is then reported.
bool RemoveFolderTree(const QString& folder) { return QDir(folder).removeRecursively(); }

}  // namespace

bool ReadPictureHeader(const QString& path, TktPictureHeader& header, QString* error) {
  const auto fail = [&](const QString& reason) {
    if (error) *error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), reason);
    return false;
  };
  if (!QFileInfo(path).isFile()) return fail(QStringLiteral("the file does not exist"));
  QString startError;
  if (!StartVips(&startError)) return fail(startError);
  // Opening reads only the header; pixels are decoded when an operation pulls them, so a picture
  // of any size can be measured here.
  ImagePtr image = OpenSequential(path);
  if (!image) return fail(VipsError());
  ShownSize(image.get(), header.width, header.height);
  header.alpha = vips_image_hasalpha(image.get());
  // The file name is put in front of the reason by fail(), for example "map.png: the picture has
  // no pixels".
  if (header.width <= 0 || header.height <= 0) return fail(QStringLiteral("the picture has no pixels"));
  return true;
}

bool PictureWantsTiles(qint64 width, qint64 height) {
  // Examples: 5000x3000 exceeds the side limit; 4000x4000 is exactly 16,000,000 pixels, which is
  // not above the limit, so it is not tiled; 4096x4096 is 16,777,216 pixels and is tiled.
  return width > kTileSideLimit || height > kTileSideLimit || width * height > kTilePixelLimit;
}

bool ReadBackgroundPictureSize(const QString& path, TktPictureSize& size, QString* error, bool readPixels) {
  TktPictureHeader header;
  // An unreadable header, a picture too small to tile or one above kTiledPixelCap (65536x65536 =
  // 4,294,967,296 pixels) goes to ReadPictureSize and its ordinary cap. The product is taken in 64
  // bits so it cannot overflow int.
  if (!ReadPictureHeader(path, header) || !PictureWantsTiles(header.width, header.height) ||
      header.width * qint64(header.height) > kTiledPixelCap)
    return ReadPictureSize(path, size, error);
  // Only formats whose pixels are read a strip at a time; others (a GIF claiming a gigantic
  // frame, say) would be decoded whole, and are held to the ordinary cap.
  const QByteArray native = QFile::encodeName(path);
  // The loader is chosen from the file's contents and named as a string, and its name is matched
  // by substring. A failed lookup leaves a message in the error buffer, which is cleared so it
  // does not show up in a later VipsError.
  const char* loader = vips_foreign_find_load(native.constData());
  const QString name = loader ? QString::fromLatin1(loader) : QString();
  vips_error_clear();
  if (!name.contains(QLatin1String("Tiff")) && !name.contains(QLatin1String("Jpeg")) &&
      !name.contains(QLatin1String("Png")))
    return ReadPictureSize(path, size, error);
  if (readPixels) {
    // Every pixel is read once, in bounded memory, so that a damaged picture is refused now.
    ImagePtr image = OpenSequential(path);
    double average = 0;
    // vips_avg has to pull every pixel through the sequential reader, so a picture truncated
    // partway fails here; the average itself is not used.
    if (!image || vips_avg(image.get(), &average, nullptr) != 0) {
      if (error) *error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), VipsError());
      return false;
    }
  }
  size.width = header.width;
  size.height = header.height;
  return true;
}

TktPictureSize MapBoxForPicture(const TktPictureSize& picture) {
  if (!PictureWantsTiles(picture.width, picture.height)) return picture;
  constexpr double kBoxW = 1200;
  constexpr double kBoxH = 800;
  // The smaller of the two ratios keeps the aspect. For 8000x4000 the ratios are 0.15 and 0.2, so
  // 0.15 gives a 1200x600 box.
  const double scale = std::min(kBoxW / picture.width, kBoxH / picture.height);
  TktPictureSize box;
  // Rounding an extreme aspect could give 0, so each side is kept at 1 or more.
  box.width = std::max(1, int(std::lround(picture.width * scale)));
  box.height = std::max(1, int(std::lround(picture.height * scale)));
  return box;
}

QString PictureTileKey(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  const qint64 size = file.size();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // The file size goes in first, so files with equal samples but different lengths still give
  // different keys.
  hash.addData(QByteArray::number(size));
  constexpr qint64 kEdge = 1 << 20;
  constexpr qint64 kSample = 1 << 16;
  constexpr int kSamples = 64;
  const auto take = [&](qint64 at, qint64 length) {
    if (at < 0 || at >= size || !file.seek(at)) return;
    hash.addData(file.read(std::min(length, size - at)));
  };
  take(0, kEdge);
  // 63 samples of 64 KiB each, one every size/64 bytes: for a 64 MiB file that is one at each MiB
  // from 1 to 63. Reads past the end are cut short and a 0-byte file hashes only its size.
  for (int i = 1; i < kSamples; ++i) take(size / kSamples * i, kSample);
  take(std::max<qint64>(0, size - kEdge), kEdge);
  // The key is the first 16 hex digits, which is 64 bits of the SHA-256.
  return QString::fromLatin1(hash.result().toHex().left(16));
}

TktTileResult MakePictureTiles(const QString& workingFolder, const QString& relativePicture,
                               const TktTileProgress& progress) {
  TktTileResult result;
  const QString folder = IncludeBackslash(workingFolder);
  // SafeRelativePath gives an empty string for a path it will not accept, and that is reported as
  // lying outside the project.
  const QString relative = SafeRelativePath(relativePicture);
  if (relative.isEmpty()) {
    result.error = QStringLiteral("the picture \"%1\" lies outside the project").arg(relativePicture);
    return result;
  }
  const QString picture = folder + relative;
  const QString key = PictureTileKey(picture);
  if (key.isEmpty()) {
    result.error = QStringLiteral("the picture \"%1\" cannot be read").arg(relative);
    return result;
  }
  const QString name = kTilesFolderPrefix + key;
  const QString target = folder + name + QLatin1Char('/');
  // The folder name carries the picture's key, so a complete pyramid under it was made from this
  // same file content and is reused without starting the picture library.
  if (QFileInfo(target).isDir() && DescribePyramid(target, name + QLatin1Char('/'), result.tiles)) {
    result.ok = result.reused = true;
    return result;
  }
  if (!StartVips(&result.error)) return result;

  ImagePtr image = OpenSequential(picture);
  if (!image) {
    result.error = QStringLiteral("%1: %2").arg(relative, VipsError());
    return result;
  }
  ProgressState state;
  state.progress = &progress;
  // The callback gets a pointer to the local state, which outlives every evaluation because
  // vips_dzsave runs to completion below.
  vips_image_set_progress(image.get(), TRUE);
  g_signal_connect(image.get(), "eval", G_CALLBACK(OnEval), &state);

  // As the page shows it: turned by its orientation tag, in 8-bit sRGB (or grey) for the browser.
  VipsImage* step = nullptr;
  if (vips_autorot(image.get(), &step, nullptr) != 0) {
    result.error = QStringLiteral("%1: %2").arg(relative, VipsError());
    return result;
  }
  ImagePtr shown(step);
  const VipsInterpretation kind = vips_image_guess_interpretation(shown.get());
  // 16-bit grey becomes 8-bit B_W rather than sRGB, so a grey picture keeps a single band.
  const bool grey = kind == VIPS_INTERPRETATION_B_W || kind == VIPS_INTERPRETATION_GREY16;
  // The picture is converted only when it is not already 8-bit sRGB or B_W; the colourspace change
  // may leave a wider format, which is then cast to 8-bit.
  if (!(kind == VIPS_INTERPRETATION_sRGB || kind == VIPS_INTERPRETATION_B_W) ||
      vips_image_get_format(shown.get()) != VIPS_FORMAT_UCHAR) {
    step = nullptr;
    if (vips_colourspace(shown.get(), &step, grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB,
                         nullptr) != 0) {
      result.error = QStringLiteral("%1: %2").arg(relative, VipsError());
      return result;
    }
    shown.reset(step);
    if (vips_image_get_format(shown.get()) != VIPS_FORMAT_UCHAR) {
      step = nullptr;
      if (vips_cast_uchar(shown.get(), &step, nullptr) != 0) {
        result.error = QStringLiteral("%1: %2").arg(relative, VipsError());
        return result;
      }
      shown.reset(step);
    }
  }
  // Transparency is read after the conversion, and decides the tile format below: PNG keeps alpha,
  // JPEG is smaller.
  const bool alpha = vips_image_hasalpha(shown.get());

  // Built beside its final place and moved there whole: a pyramid under its final name is complete.
  QTemporaryDir building(folder + QLatin1Char('.') + name + QStringLiteral(".building-XXXXXX"));
  building.setAutoRemove(true);
  if (!building.isValid()) {
    result.error = QStringLiteral("cannot make a folder for the tiles in %1").arg(folder);
    return result;
  }
  const QString buildFolder = IncludeBackslash(building.path());
  const QByteArray base = QFile::encodeName(buildFolder + QStringLiteral("tiles"));
  const char* suffix = alpha ? ".png[compression=6]" : ".jpg[Q=85,strip]";
  // The DZ layout writes "tiles_files/<level>/<column>_<row>" with no overlap. Depth ONETILE stops
  // the pyramid at the level where the whole picture fits in one 256-pixel tile.
  const int written = vips_dzsave(shown.get(), base.constData(), "layout", VIPS_FOREIGN_DZ_LAYOUT_DZ,
                                  "overlap", 0, "tile_size", kTileSize, "depth",
                                  VIPS_FOREIGN_DZ_DEPTH_ONETILE, "suffix", suffix, nullptr);
  // Cancellation is checked even when the save returned success, so a stop that came in late still
  // discards the tiles.
  if (written != 0 || state.cancelled) {
    result.cancelled = state.cancelled;
    result.error = state.cancelled ? QStringLiteral("cancelled") : QStringLiteral("%1: %2").arg(relative, VipsError());
    vips_error_clear();
    return result;
  }
  // Only the tiles are for the page; the library's notes about the picture are not.
  QFile::remove(buildFolder + QStringLiteral("tiles_files/vips-properties.xml"));
  // The build is read back exactly as a reused pyramid would be, so a folder with no level or no
  // 0_0 tile is refused before it gets a final name.
  if (!DescribePyramid(buildFolder, name + QLatin1Char('/'), result.tiles)) {
    result.error = QStringLiteral("the tiles of %1 are incomplete").arg(relative);
    return result;
  }
  // Pyramids of earlier versions of the picture are ours and no longer wanted.
  for (const QString& old : QDir(folder).entryList({kTilesFolderPrefix + QLatin1Char('*')},
                                                    QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
    if (old != name) RemoveFolderTree(folder + old);
  // Another run (the editor's, a publication's) may have finished the same pyramid meanwhile.
  if (QFileInfo(target).isDir() && DescribePyramid(target, name + QLatin1Char('/'), result.tiles)) {
    result.ok = result.reused = true;
    return result;
  }
  // Whatever sits under the target name now is not a complete pyramid, so it is removed to let the
  // rename take the name.
  RemoveFolderTree(target);
  // After a successful rename the build path no longer exists, so the automatic removal has
  // nothing left to delete.
  if (!QDir().rename(buildFolder, target)) {
    result.error = QStringLiteral("cannot move the tiles into %1").arg(target);
    return result;
  }
  result.ok = true;
  return result;
}

bool EnsureMapTiles(const QString& workingFolder, TktMap& map, bool request,
                    const TktTileProgress& progress, QString* error, bool* cancelled) {
  if (cancelled) *cancelled = false;
  // A picture that is missing, or whose path SafeRelativePath rejects, clears the member and
  // counts as success, since there is nothing to tile.
  const QString picture = SafeRelativePath(map.Src);
  if (map.Src.isEmpty() || picture.isEmpty()) {
    map.Tiles = TktMapTiles();
    return true;
  }
  // An existing member counts as the author's earlier request, so tiles are kept for small
  // pictures once asked for. Otherwise only the size decides, and a header that cannot be read
  // means no tiles.
  bool wanted = request || map.Tiles.IsSet();
  if (!wanted) {
    TktPictureHeader header;
    if (ReadPictureHeader(IncludeBackslash(workingFolder) + picture, header))
      wanted = PictureWantsTiles(header.width, header.height);
  }
  if (!wanted) {
    map.Tiles = TktMapTiles();
    return true;
  }
  const TktTileResult made = MakePictureTiles(workingFolder, picture, progress);
  if (!made.ok) {
    // Clearing the member on failure makes the page fall back to the whole picture; `cancelled`
    // lets the caller tell a user's stop from an error.
    map.Tiles = TktMapTiles();
    if (error) *error = made.error;
    if (cancelled) *cancelled = made.cancelled;
    return false;
  }
  map.Tiles = made.tiles;
  return true;
}

QStringList TileFiles(const QString& workingFolder, const TktMapTiles& tiles) {
  QStringList files;
  if (!tiles.IsSet()) return files;
  const QString relative = SafeRelativePath(tiles.Path);
  // The path must pass SafeRelativePath and lie inside a tile folder, so the walk below only
  // covers a pyramid inside the working folder.
  if (relative.isEmpty() || !IsTileFile(relative)) return files;
  const QString folder = IncludeBackslash(workingFolder);
  // Symbolic links are skipped, so files outside the working folder are not listed through them.
  QDirIterator it(folder + relative, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
  const QString dot = QStringLiteral(".") + tiles.Format;
  while (it.hasNext()) {
    const QString path = it.next();
    // Only files with the pyramid's tile extension are listed, so other files under the folder are
    // left out.
    if (!path.endsWith(dot)) continue;
    files.append(path.mid(folder.size()));
  }
  // Sorting gives the same order on every run, whatever order the file system returns.
  files.sort();
  return files;
}

bool IsTileFile(const QString& relativeName) {
  // The name needs a slash after the prefix, so the bare folder name does not count, only names
  // inside it; for example kTilesFolderPrefix + "k/tiles_files/" is a tile file.
  return relativeName.startsWith(kTilesFolderPrefix) && relativeName.indexOf(QLatin1Char('/')) > 0;
}
