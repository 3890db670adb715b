// Export to a picture without a browser: the capture's sizes and tiles, the picture files in
// the format of the button whatever the name says, and the save dialog's filters.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "output/export_image.h"

namespace {

// One row of the geometry table. Width, height, border and scale go into ExportGeometry, and area
// and picture are the sizes expected back. For example, 600x500 with border 3 gives a picture of
// 606x506, which is the map plus the border on each side, and an area of 622x522, which is 8 more
// on each side.
struct GeometryCase {
  const char* name;
  int width, height, border;
  double scale;
  QSize area, picture;
};

class Geometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, AreaAndPicture) {
  const GeometryCase& c = GetParam();
  const TktExportGeometry g = ExportGeometry(c.width, c.height, c.border, c.scale);
  EXPECT_EQ(g.area, c.area);
  EXPECT_EQ(g.picture, c.picture);
  // The area must exceed the picture by the reported margin on every side. The table's numbers
  // imply a margin of 8 at scale 1 ((622-606)/2) and 16 at scale 2 ((1244-1212)/2).
  EXPECT_EQ(g.area - g.picture, QSize(2 * g.margin, 2 * g.margin));
}

// The last argument names each instantiated test after the case's name field, so a failure reads
// as, for example, Export/Geometry.AreaAndPicture/large_map.
INSTANTIATE_TEST_SUITE_P(
    Export, Geometry,
    ::testing::Values(
        GeometryCase{"border_counted_on_both_sides", 600, 500, 3, 1, {622, 522}, {606, 506}},
        GeometryCase{"large_map", 2000, 1500, 1, 1, {2018, 1518}, {2002, 1502}},
        GeometryCase{"no_border", 800, 400, 0, 1, {816, 416}, {800, 400}},
        GeometryCase{"twice_for_print", 600, 500, 3, 2, {1244, 1044}, {1212, 1012}}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

// One row of the tile table: the area to capture, the scroll box's client size, whether each
// direction has a scroll range, and the expected column and row counts. The last field is the
// expected last tile, clipped to the area.
struct TileCase {
  const char* name;
  QSize area, client;
  bool hRange, vRange;
  int columns, rows;
  QRect last;
};

class Tiles : public ::testing::TestWithParam<TileCase> {};

TEST_P(Tiles, ColumnsRowsAndClippedTiles) {
  const TileCase& c = GetParam();
  const TktTilePlan plan = PlanTiles(c.area, c.client, c.hRange, c.vRange);
  EXPECT_EQ(plan.columns, c.columns);
  EXPECT_EQ(plan.rows, c.rows);
  // This is an ASSERT so that last() and first() below are never reached on a list of the wrong
  // length.
  ASSERT_EQ(plan.tiles.size(), c.columns * c.rows);
  EXPECT_EQ(plan.tiles.last(), c.last);
  // The tiles cover the area exactly once.
  qint64 covered = 0;
  // The sum is taken in qint64 so that large areas cannot overflow int. For 2018x1518 in 600x400
  // tiles, there are 4 columns (3x600 + 218) and 4 rows (3x400 + 318), so the last tile is 218x318
  // at (1800, 1200).
  for (const QRect& t : plan.tiles) covered += qint64(t.width()) * t.height();
  EXPECT_EQ(covered, qint64(c.area.width()) * c.area.height());
  EXPECT_EQ(plan.tiles.first().topLeft(), QPoint(0, 0));
  // The second tile must lie one client height below the first, so tiles run down a column before
  // moving across. This check only makes sense when there is more than one row.
  if (plan.tiles.size() > 1 && c.rows > 1) EXPECT_EQ(plan.tiles[1].topLeft(), QPoint(0, c.client.height()));
}

INSTANTIATE_TEST_SUITE_P(
    Export, Tiles,
    ::testing::Values(
        TileCase{"smaller_than_the_box_is_one_tile", {622, 522}, {900, 700}, false, false, 1, 1, {0, 0, 622, 522}},
        TileCase{"large_map_four_by_four", {2018, 1518}, {600, 400}, true, true, 4, 4, {1800, 1200, 218, 318}},
        TileCase{"only_too_wide", {2018, 300}, {600, 400}, true, false, 4, 1, {1800, 0, 218, 300}},
        TileCase{"exact_multiple", {1200, 800}, {600, 400}, true, true, 2, 2, {600, 400, 600, 400}}),
    [](const ::testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

// Every pixel differs, and all channel values stay within 0..255 (at most 240, 240 and 230). A
// lossless round trip can therefore be checked pixel for pixel.
QImage Sample() {
  QImage image(31, 17, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 8, y * 15, (x + y) * 5));
  return image;
}

// Returns an empty array when the file cannot be opened, so a missing file fails the comparison
// instead of stopping the test.
QByteArray Head(const QString& path, int n) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// The name ends in .tiff, but the PNG button wins. The file starts with the PNG signature and
// reads back as PNG.
TEST(ExportFiles, WrittenInTheButtonsFormatWhateverTheName) {
  QTemporaryDir tmp;
  const QImage picture = Sample();
  const QString tiff = tmp.path() + "/map.tiff";
  ASSERT_TRUE(WriteExportPicture(picture, tiff, TktExportFormat::Png));
  EXPECT_EQ(Head(tiff, 8), QByteArray("\x89PNG\r\n\x1a\n", 8));
  // The reader may return another pixel format, so it is converted to RGB32 before comparing with
  // the RGB32 sample.
  EXPECT_EQ(QImage(tiff, "PNG").convertToFormat(QImage::Format_RGB32), picture) << "PNG keeps every pixel";

  const QString bmp = tmp.path() + "/map.bmp";
  ASSERT_TRUE(WriteExportPicture(picture, bmp, TktExportFormat::Bmp));
  EXPECT_EQ(Head(bmp, 2), "BM");
  EXPECT_EQ(QImage(bmp).convertToFormat(QImage::Format_RGB32), picture);

  const QString jpg = tmp.path() + "/map.jpg";
  ASSERT_TRUE(WriteExportPicture(picture, jpg, TktExportFormat::Jpeg));
  // JPEG is lossy, so only the signature, the reader's format and the size are checked, not the
  // pixels.
  EXPECT_EQ(Head(jpg, 3), QByteArray("\xFF\xD8\xFF", 3));
  QImageReader reader(jpg);
  EXPECT_EQ(reader.format(), "jpeg");
  EXPECT_EQ(reader.size(), picture.size());
}

TEST(ExportFiles, UnwritableTargetFailsWithReason) {
  QString error;
  EXPECT_FALSE(WriteExportPicture(Sample(), "/no/such/folder/map.png", TktExportFormat::Png, &error));
  EXPECT_FALSE(error.isEmpty());
}

// Filter indexes count from 1 in the order of the filter string. ExportFormatOfName ignores letter
// case and accepts .jpeg, but it refuses .tiff even though the filter string offers it.
TEST(ExportFiles, SaveDialogFiltersAndChoices) {
  EXPECT_EQ(ExportSaveFilter(),
            "JPEG Image (*.jpg);;BMP Image (*.bmp);;PNG Image (*.png);;Tiff Image (*.tiff)");
  EXPECT_EQ(ExportFilterIndex(TktExportFormat::Jpeg), 1);
  EXPECT_EQ(ExportFilterIndex(TktExportFormat::Bmp), 2);
  EXPECT_EQ(ExportFilterIndex(TktExportFormat::Png), 3);
  EXPECT_EQ(ExportDefaultSuffix(TktExportFormat::Jpeg), ".jpg");
  EXPECT_EQ(ExportDefaultSuffix(TktExportFormat::Png), ".png");
  EXPECT_EQ(ExportDefaultSuffix(TktExportFormat::Bmp), ".bmp");
  TktExportFormat f;
  EXPECT_TRUE(ExportFormatOfName("a/B.JPEG", f));
  EXPECT_EQ(f, TktExportFormat::Jpeg);
  EXPECT_TRUE(ExportFormatOfName("x.Png", f));
  EXPECT_EQ(f, TktExportFormat::Png);
  EXPECT_FALSE(ExportFormatOfName("x.tiff", f));
}

// MakeWorkPicture returns a null image for a size too large for memory. It returns an image filled
// with white for a small size.
TEST(ExportFiles, CaptureTooLargeForMemoryIsRefused) {
  EXPECT_FALSE(CaptureFits(ExportGeometry(40000, 40000, 1)));
  EXPECT_TRUE(MakeWorkPicture(QSize(40016, 40016)).isNull());
  EXPECT_TRUE(CaptureFits(ExportGeometry(2000, 1500, 1)));
  const QImage work = MakeWorkPicture(QSize(20, 10));
  ASSERT_FALSE(work.isNull());
  EXPECT_EQ(work.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(ExportMessagesText, AsUsersKnowThem) {
  EXPECT_EQ(ExportMessages::JpegExported("/a/m.jpg"), "Interactive Image exported to /a/m.jpg.");
  EXPECT_EQ(ExportMessages::Exported("/a/m.png"), "Interactive Image exported to /a/m.png.");
  EXPECT_TRUE(ExportMessages::OutOfMemory.startsWith("We cannot export this interactive image"));
}

}  // namespace
