// Deep-zoom tiles: when pictures are tiled, the pyramid libvips cuts into the working folder,
// its reuse and renewal, the data file member, and pictures that cannot be read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "model/data_file.h"
#include "model/user_map.h"
#include "project/tiles.h"

namespace {

// Tests deep-zoom tiling on pictures drawn with QPainter and saved into temporary folders. Write
// saves a QImage and returns its path, Picture draws a red rectangle over the centre of a plain or
// transparent canvas, and LevelFiles lists the tile files of one pyramid level. The tests pin the
// size threshold for tiling, the box a picture gets on the map, the pyramid MakePictureTiles cuts
// and its progress reports, reuse and cancellation, and the refusal of unreadable or outside
// pictures. They also cover the size read from headers alone, how EnsureMapTiles keeps the map's
// tiles member, and how the data file writes that member.
QString Write(const QString& folder, const QString& name, const QImage& image, const char* format) {
  const QString path = folder + name;
  EXPECT_TRUE(image.save(path, format));
  return path;
}

// The transparent canvas is fully clear around the rectangle, so a PNG pyramid must keep an alpha
// channel; the opaque canvas is near-white.
QImage Picture(int w, int h, bool alpha) {
  QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(alpha ? QColor(0, 0, 0, 0) : QColor(250, 250, 240));
  QPainter p(&image);
  // The rectangle spans w/4 to 3w/4, so the centre pixel stays red at every scale.
  p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), QColor(200, 30, 30));
  return image;
}

// folder ends with '/', so the files of a level are in the subfolder named by its number, sorted
// by name.
QStringList LevelFiles(const QString& folder, int level) {
  return QDir(folder + QString::number(level)).entryList(QDir::Files, QDir::Name);
}

TEST(Tiles, ThresholdOfSideAndArea) {
  struct Case {
    qint64 w, h;
    bool tiled;
  } cases[] = {
      {4096, 4096, true},    // 16.8 MP: above the area limit
      {4096, 3000, false},   // at the side limit, 12.3 MP
      {4097, 100, true},     // a side above the limit
      {100, 4097, true},
      {4000, 4000, false},   // exactly 16 MP
      {4000, 4001, true},
      {800, 600, false},
      {20000, 15000, true},
  };
  // The cases fit one rule: a picture is tiled when a side exceeds 4096 or the area exceeds
  // 16,000,000 pixels. For example, 4096 x 3000 sits at the side limit with 12.3 MP, while 4000 x
  // 4001 makes 16,004,000.
  for (const Case& c : cases) EXPECT_EQ(PictureWantsTiles(c.w, c.h), c.tiled) << c.w << " x " << c.h;
}

TEST(Tiles, BoxOfABigPictureFitsTheScreenAndSmallOnesKeepTheirSize) {
  // The cases fit a 1200 x 800 box. 20000 x 15000 is scaled to 800 high, and 20000 * 800 / 15000 =
  // 1066.7 rounds to 1067. 6000 x 1000 is scaled to 1200 wide, giving 200. 640 x 480 already fits
  // and is not enlarged.
  EXPECT_EQ(MapBoxForPicture({20000, 15000}).width, 1067);
  EXPECT_EQ(MapBoxForPicture({20000, 15000}).height, 800);
  EXPECT_EQ(MapBoxForPicture({6000, 1000}).width, 1200);
  EXPECT_EQ(MapBoxForPicture({6000, 1000}).height, 200);
  EXPECT_EQ(MapBoxForPicture({640, 480}).width, 640);
  EXPECT_EQ(MapBoxForPicture({640, 480}).height, 480);
}

TEST(Tiles, PyramidOfAPhotoInJpegAndOfATransparentPictureInPng) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QLatin1Char('/');
  struct Case {
    const char* name;
    const char* format;
    bool alpha;
    const char* tiles;
  } cases[] = {{"photo.jpg", "JPEG", false, "jpg"}, {"plan.png", "PNG", true, "png"}};
  for (const Case& c : cases) {
    Write(folder, QLatin1String(c.name), Picture(1000, 600, c.alpha), c.format);
    int calls = 0;
    double last = 0;
    // The callback must be called at least once with fractions that never decrease; returning true
    // lets the work go on.
    const TktTileResult made = MakePictureTiles(folder, QLatin1String(c.name), [&](double f) {
      ++calls;
      EXPECT_GE(f, last);
      last = f;
      return true;
    });
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_FALSE(made.reused);
    EXPECT_EQ(made.tiles.Format, QLatin1String(c.tiles));
    EXPECT_EQ(made.tiles.Size, 256);
    // 1000 px: 1000, 500, 250 -> three levels, the smallest one tile.
    EXPECT_EQ(made.tiles.MinLevel, 0);
    // Levels count from the smallest: level 0 is 250 x 150 in one tile, and level 2 is the full
    // 1000 x 600.
    EXPECT_EQ(made.tiles.MaxLevel, 2);
    EXPECT_TRUE(made.tiles.Path.startsWith(kTilesFolderPrefix));
    // Path is relative to the working folder and ends with '/', so folder + Path + a level number
    // names a level folder.
    EXPECT_TRUE(made.tiles.Path.endsWith(QLatin1String("/tiles_files/")));
    EXPECT_GT(calls, 0);
    const QString levels = folder + made.tiles.Path;
    const QString ext = QLatin1Char('.') + QLatin1String(c.tiles);
    EXPECT_EQ(LevelFiles(levels, 0), QStringList{QStringLiteral("0_0") + ext});
    // Level 2 is 1000 x 600 cut into 256 px tiles: ceil(1000/256) = 4 columns and ceil(600/256) =
    // 3 rows, named column_row.
    EXPECT_EQ(LevelFiles(levels, 2).size(), 4 * 3);
    const QImage corner(levels + QStringLiteral("2/3_2") + ext);
    // Tile 3_2 is in the last column and row: 1000 - 768 = 232 wide and 600 - 512 = 88 high.
    EXPECT_EQ(corner.size(), QSize(1000 - 3 * 256, 600 - 2 * 256));  // edge tiles are cut short
    const QImage whole(levels + QStringLiteral("0/0_0") + ext);
    EXPECT_EQ(whole.size(), QSize(250, 150));
    EXPECT_EQ(whole.hasAlphaChannel(), c.alpha);
    // The centre is red in every level.
    EXPECT_GT(qRed(whole.pixel(125, 75)), 150);
    EXPECT_LT(qGreen(whole.pixel(125, 75)), 90);
    // The properties file libvips writes must not be left among the tiles.
    EXPECT_FALSE(QFileInfo::exists(levels + QStringLiteral("vips-properties.xml")));
    // Every published file is a tile of the pyramid, named relative to the working folder.
    const QStringList files = TileFiles(folder, made.tiles);
    // 1 + 4 + 12 = 17 tiles, because level 1 is 500 x 300, which makes 2 x 2 tiles.
    EXPECT_EQ(files.size(), 1 + 4 + 12);
    for (const QString& f : files) EXPECT_TRUE(IsTileFile(f)) << f.toStdString();
  }
}

TEST(Tiles, ReusedWhileThePictureIsUnchangedAndRenewedWhenItChanges) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QLatin1Char('/');
  Write(folder, QStringLiteral("p.png"), Picture(600, 300, false), "PNG");
  // Without a callback, the second call must find the pyramid of the first and return identical
  // tile settings.
  const TktTileResult first = MakePictureTiles(folder, QStringLiteral("p.png"));
  ASSERT_TRUE(first.ok);
  const TktTileResult again = MakePictureTiles(folder, QStringLiteral("p.png"));
  ASSERT_TRUE(again.ok);
  EXPECT_TRUE(again.reused);
  EXPECT_EQ(again.tiles, first.tiles);

  // Rewriting p.png 100 px wider changes the picture, so the next call cuts a new pyramid under a
  // different path.
  Write(folder, QStringLiteral("p.png"), Picture(700, 300, false), "PNG");
  const TktTileResult changed = MakePictureTiles(folder, QStringLiteral("p.png"));
  ASSERT_TRUE(changed.ok);
  EXPECT_FALSE(changed.reused);
  EXPECT_NE(changed.tiles.Path, first.tiles.Path);
  // The old pyramid was ours and is gone; nothing half-built is left beside the new one.
  EXPECT_FALSE(QFileInfo::exists(folder + first.tiles.Path));
  const QStringList left = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  // Only the folder of the new pyramid may remain.
  EXPECT_EQ(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
}

TEST(Tiles, CancelLeavesNoPyramid) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QLatin1Char('/');
  Write(folder, QStringLiteral("big.png"), Picture(3000, 2000, false), "PNG");
  // Returning false from progress cancels the work. The result is neither ok nor a pyramid, and no
  // folder stays behind.
  const TktTileResult made = MakePictureTiles(folder, QStringLiteral("big.png"), [](double) { return false; });
  EXPECT_FALSE(made.ok);
  EXPECT_TRUE(made.cancelled);
  const QStringList left = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

TEST(Tiles, BadPicturesAreRefusedWithAReason) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QLatin1Char('/');
  {
    // Bytes that are not a picture, saved under a .png name.
    QFile f(folder + QStringLiteral("text.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
  }
  {
    // A PNG cut off in the middle of its pixels.
    const QString whole = Write(folder, QStringLiteral("whole.png"), Picture(2000, 1500, false), "PNG");
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QFile out(folder + QStringLiteral("cut.png"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Half the bytes of a 2000 x 1500 PNG: the start of the file is intact, but the pixel data
    // ends early.
    out.write(bytes.left(bytes.size() / 2));
  }
  // Header reading refuses these two, and each error must begin with the file's name. cut.png is
  // left out here because its header is whole.
  for (const char* name : {"text.png", "missing.png"}) {
    TktPictureHeader header;
    QString error;
    EXPECT_FALSE(ReadPictureHeader(folder + QLatin1String(name), header, &error)) << name;
    EXPECT_TRUE(error.startsWith(QLatin1String(name))) << error.toStdString();
  }
  // Tiling must also refuse the cut file, which needs its pixels, and names that lead out of the
  // working folder: a parent folder or an absolute path.
  for (const char* name : {"text.png", "missing.png", "cut.png", "../outside.png", "/etc/passwd"}) {
    const TktTileResult made = MakePictureTiles(folder, QLatin1String(name));
    EXPECT_FALSE(made.ok) << name;
    EXPECT_FALSE(made.error.isEmpty()) << name;
  }
  // Nothing was left behind by the failures.
  const QStringList left = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  // Failed attempts must leave no hidden or partial pyramid folder.
  EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

TEST(Tiles, BigPicturesAreMeasuredByStripsAndDamagedOnesRefused) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QLatin1Char('/');
  // 5000 x 200: tiled by its side; the whole file and one cut in the middle of its pixels.
  const QString whole = Write(folder, QStringLiteral("strip.png"), Picture(5000, 200, false), "PNG");
  QFile in(whole);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  QFile cut(folder + QStringLiteral("cut.png"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // Two thirds of the bytes keep the header but lose the end of the pixels.
  cut.write(bytes.left(bytes.size() * 2 / 3));
  cut.close();
  TktPictureSize size;
  QString error;
  // By default the pixels are read too, so only the whole file passes.
  ASSERT_TRUE(ReadBackgroundPictureSize(whole, size, &error)) << error.toStdString();
  EXPECT_EQ(size.width, 5000);
  EXPECT_EQ(size.height, 200);
  EXPECT_FALSE(ReadBackgroundPictureSize(folder + QStringLiteral("cut.png"), size, &error));
  // The error starts with the file name followed by ": ".
  EXPECT_TRUE(error.startsWith(QLatin1String("cut.png: "))) << error.toStdString();
  // Without reading the pixels only the header counts (the tiles' cutting reads them later).
  EXPECT_TRUE(ReadBackgroundPictureSize(folder + QStringLiteral("cut.png"), size, &error, false));
  // A TIFF cut short (its directory lost) is refused, not handed to a catch-all loader.
  {
    const QImage big = Picture(4200, 300, false);
    // At 4200 wide, this TIFF exceeds the 4096 side limit pinned above.
    ASSERT_TRUE(big.save(folder + QStringLiteral("plan.tif"), "TIFF"));
    QFile tif(folder + QStringLiteral("plan.tif"));
    ASSERT_TRUE(tif.open(QIODevice::ReadOnly));
    const QByteArray data = tif.readAll();
    QFile short_(folder + QStringLiteral("short.tif"));
    ASSERT_TRUE(short_.open(QIODevice::WriteOnly));
    short_.write(data.left(data.size() / 3));
  }
  ASSERT_TRUE(ReadBackgroundPictureSize(folder + QStringLiteral("plan.tif"), size, &error)) << error.toStdString();
  EXPECT_EQ(size.width, 4200);
  EXPECT_FALSE(ReadBackgroundPictureSize(folder + QStringLiteral("short.tif"), size, &error));
  // Tiling refuses the short TIFF as well.
  EXPECT_FALSE(MakePictureTiles(folder, QStringLiteral("short.tif")).ok);
  // Small and hostile pictures go through the ordinary reader and its cap.
  const QString images = QStringLiteral(PF_SHARED_DATA_DIR) + QStringLiteral("/images/");
  // These files come from the shared test material; INDEX.md is not a picture at all.
  for (const char* bad : {"gif_huge_dimensions.gif", "png_truncated.png", "png_huge_chunk_length.png", "INDEX.md"})
    EXPECT_FALSE(ReadBackgroundPictureSize(images + QLatin1String(bad), size, &error)) << bad;
  ASSERT_TRUE(ReadBackgroundPictureSize(images + QStringLiteral("jpeg_exif_orientation8_2x1.jpg"), size, &error));
  EXPECT_EQ(size.width, 1);
  // The expected size swaps the 2x1 in the file name, which is the swap that EXIF orientation 8, a
  // quarter turn, implies.
  EXPECT_EQ(size.height, 2);
}

TEST(Tiles, MapMemberFollowsThePicture) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QLatin1Char('/');
  Write(folder, QStringLiteral("small.png"), Picture(400, 300, false), "PNG");
  TktMap map;
  map.Src = QStringLiteral("small.png");
  // A small picture is drawn whole unless tiles are asked for; once asked, the member stays.
  EXPECT_TRUE(EnsureMapTiles(folder, map));
  // 400 x 300 is below both limits, so without the force argument no member is made.
  EXPECT_FALSE(map.Tiles.IsSet());
  EXPECT_TRUE(EnsureMapTiles(folder, map, true));
  EXPECT_TRUE(map.Tiles.IsSet());
  // At 400 px wide the levels are 400 and 200 wide, and 200 fits one 256 px tile, so there are
  // levels 0 and 1.
  EXPECT_EQ(map.Tiles.MaxLevel, 1);
  EXPECT_TRUE(EnsureMapTiles(folder, map));
  // The member made by force is kept on a later unforced call.
  EXPECT_TRUE(map.Tiles.IsSet());
  // A picture that cannot be read clears the member: the page then shows the picture whole.
  map.Src = QStringLiteral("gone.png");
  QString error;
  // The unreadable gone.png makes the call fail, clear the member and give a reason.
  EXPECT_FALSE(EnsureMapTiles(folder, map, false, {}, &error));
  EXPECT_FALSE(map.Tiles.IsSet());
  EXPECT_FALSE(error.isEmpty());
  map.Src.clear();
  EXPECT_TRUE(EnsureMapTiles(folder, map, true));
  // With no picture there is nothing to tile, which counts as success even when tiles are forced.
  EXPECT_FALSE(map.Tiles.IsSet());
}

TEST(Tiles, DataFileMemberOnlyForTiledPictures) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/zorvocustomusermap_5.js");
  TktUserMap doc;
  doc.Id = 5;
  doc.Map.Src = QStringLiteral("plan.tif");
  ASSERT_TRUE(WriteDataFile(doc, true, path));
  QFile plain(path);
  ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
  // Without a tiles path the data file has no tiles key at all.
  EXPECT_FALSE(plain.readAll().contains("\"tiles\""));
  plain.close();

  // Only Path, Format and the levels are set. Size keeps its default, which the expected JSON
  // shows as 256.
  doc.Map.Tiles.Path = QStringLiteral("zorvocustomtiles_0123456789abcdef/tiles_files/");
  doc.Map.Tiles.Format = QStringLiteral("jpg");
  doc.Map.Tiles.MinLevel = 0;
  doc.Map.Tiles.MaxLevel = 7;
  for (const bool compact : {true, false}) {
    ASSERT_TRUE(WriteDataFile(doc, compact, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The compact form must end the map object with the tiles member right after mapcircle, with
    // each '/' in the path escaped as \/.
    if (compact)
      EXPECT_TRUE(bytes.contains("\"mapcircle\":{},\"tiles\":{\"path\":\"zorvocustomtiles_0123456789abcdef\\/tiles_files\\/\","
                                 "\"format\":\"jpg\",\"size\":256,\"minlevel\":0,\"maxlevel\":7}}"))
          << bytes.toStdString();
    const std::unique_ptr<TktUserMap> back = ReadDataFile(path);
    ASSERT_TRUE(back);
    // Both forms must read back to equal tile settings.
    EXPECT_EQ(back->Map.Tiles, doc.Map.Tiles);
  }
}

}  // namespace
