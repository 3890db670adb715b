// The shapefile converter: pictures of real and hand-made shapefiles, and refusal of bad ones.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "shapefile_fixture.h"

namespace {

// Folder of the real shapefiles; row names are appended to it with their .shp suffix.
const QString kData = QStringLiteral(PF_SHARED_DATA_DIR "/shapefiles/");
constexpr QRgb kTransparent = 0;

// Folds any pixel with alpha 0 to kTransparent whatever its colour channels hold, so a fully clear
// pixel compares equal to 0.
QRgb pixel(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return c.alpha() == 0 ? kTransparent : c.rgba();
}
// Adds full alpha to a 0xRRGGBB value so it matches what pixel() returns for a solid pixel.
QRgb opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

class ShpToPngTest : public ::testing::Test {
 protected:
  // Every test writes into the temporary folder, so a test stops at once if it could not be made.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path(const QString& name) const { return dir.filePath(name); }
  // Writes the shapes as case.shp/.shx, converts them with a white border and a default line width
  // of 0, so no outlines show, and loads case.png; each call overwrites the files of the call
  // before.
  QImage render(int type, const std::vector<Shape>& shapes, int w = 100, int h = 100,
                uint32_t region = 0x9FC606, double line = 0) {
    const QString shp = WriteShapefile(path(QStringLiteral("case")), type, shapes);
    const Conversion c = Convert(shp, path(QStringLiteral("case.png")), w, h, region, 0xFFFFFF, line);
    EXPECT_EQ(c.result, 0) << c.messages.join(QLatin1Char('\n')).toStdString();
    return QImage(path(QStringLiteral("case.png")));
  }
  QTemporaryDir dir;
};

// Real shapefiles made by others: each either renders or is refused with a clear reason.
TEST_F(ShpToPngTest, RealShapefilesRenderOrAreRefusedClearly) {
  struct Row {
    const char* name;
    int result;
    const char* says;  // a part of the last message
  };
  // Every row is converted at 320 x 200; the refused rows cover a single spot, no shapes, an
  // unsupported type, a missing index and a file that is no shapefile.
  const Row rows[] = {
      {"polygons_hole_multipart", 0, "Map image written"},
      {"hole_ring_first", 0, "Map image written"},
      {"ccw_outer_rings_no_fields", 0, "Map image written"},
      {"world_tm_borders", 0, "Map image written"},
      {"nj_counties_many_vertices", 0, "Map image written"},
      {"lga_aust_null_shapes", 0, "Map image written"},
      {"mexico_states_garbage_z", 0, "Map image written"},
      {"csah_polyline_nulls", 0, "Map image written"},
      {"brklinz_polylinez_big_offset", 0, "Map image written"},
      {"points_with_nulls", 0, "Map image written"},
      {"multipoints", 0, "Map image written"},
      {"null_line_in_middle", 0, "Map image written"},
      {"polygonz_bad_header_length", 0, "Map image written"},
      {"zero_padded_tail", 0, "Map image written"},
      {"single_point_zero_bbox", SHPTOPNG_NOTHING_TO_DRAW, "all lie on one spot"},
      {"empty_polyline", SHPTOPNG_NOTHING_TO_DRAW, "has no shapes to draw"},
      {"multipatch_unsupported", SHPTOPNG_BAD_INPUT, "MultiPatch"},
      {"polygonm_shp_only", SHPTOPNG_BAD_INPUT, "polygonm_shp_only.shx is missing"},
      {"time_zones_junk_bytes", SHPTOPNG_BAD_INPUT, ".shx is missing"},
      {"not_a_shapefile", SHPTOPNG_BAD_INPUT, "is not a shapefile"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString png = path(QString::fromLatin1(row.name) + QStringLiteral(".png"));
    const Conversion c = Convert(kData + QString::fromLatin1(row.name) + QStringLiteral(".shp"), png, 320, 200);
    EXPECT_EQ(c.result, row.result) << c.messages.join(QLatin1Char('\n')).toStdString();
    // Stops the row before last() is called on an empty list.
    ASSERT_FALSE(c.messages.isEmpty());
    EXPECT_TRUE(c.messages.last().contains(QString::fromLatin1(row.says))) << c.messages.last().toStdString();
    // A picture exists only after success; a refused file leaves none behind.
    EXPECT_EQ(QFileInfo::exists(png), row.result == 0);
    if (row.result == 0) {
      const QImage image(png);
      EXPECT_EQ(image.size(), QSize(320, 200));
      EXPECT_EQ(c.percents.back(), 100);
    } else {
      // A refusal ends with an "Error: " message, and its progress never reaches 100.
      EXPECT_TRUE(c.messages.last().startsWith(QStringLiteral("Error: ")));
      EXPECT_NE(c.percents.back(), 100);
    }
  }
}

TEST_F(ShpToPngTest, NullShapesArePassedOverAndCounted) {
  const Conversion c = Convert(kData + QStringLiteral("lga_aust_null_shapes.shp"), path(QStringLiteral("o.png")));
  EXPECT_EQ(c.result, 0);
  // Null records are passed over without failing the conversion and are counted apart from the one
  // drawn shape.
  EXPECT_EQ(c.drawn, 1);
  EXPECT_EQ(c.skipped, 12);
}

// Pixel checks on hand-made polygons, 0..10 fitted into 100 x 100 without outlines: file x maps
// to about 1 + 9.8 x, file y to about 99 - 9.8 y.
TEST_F(ShpToPngTest, HolesAndPartsAreFilledAsTheRingsSay) {
  // Each fault names the mistake a wrong fill would make; the three pixel values are what a right
  // fill gives.
  struct Row {
    const char* fault;
    std::vector<Shape> shapes;
    QRgb centre;  // (50,50): file (5,5)
    QRgb ring;    // (15,50): file (1.5,5)
    QRgb corner;  // (95,5): file (9.6,9.6)
  };
  const QRgb fill = opaque(0x9FC606);
  // With file x at 1 + 9.8x, file (1.5,5) lands at about (15.7,50), inside every shell below but
  // outside every hole, and (9.6,9.6) lands at about (95,5).
  const std::vector<Row> rows = {
      {"hole not cut when rings are not told apart",
       {{SquareCW(0, 0, 10, 10), SquareCCW(3, 3, 7, 7)}}, kTransparent, fill, fill},
      {"hole filled when listed before its shell",
       {{SquareCCW(3, 3, 7, 7), SquareCW(0, 0, 10, 10)}}, kTransparent, fill, fill},
      {"hole filled when wound like its shell",
       {{SquareCW(0, 0, 10, 10), SquareCW(3, 3, 7, 7)}}, kTransparent, fill, fill},
      {"counter-clockwise shell treated as a hole",
       {{SquareCCW(0, 0, 10, 10)}}, fill, fill, fill},
      {"second part of a multipart shape lost",
       {{SquareCW(0, 0, 2, 10), SquareCW(8, 8, 10, 10)}}, kTransparent, fill, fill},
      {"later shape inside an earlier hole not drawn over it",
       {{SquareCW(0, 0, 10, 10), SquareCCW(3, 3, 7, 7)}, {SquareCW(4, 4, 6, 6)}}, fill, fill, fill},
      {"two shells with two holes mixed up",
       {{SquareCW(0, 0, 4, 10), SquareCCW(2, 4, 3.5, 6), SquareCW(6, 0, 10, 10), SquareCCW(7, 4, 9, 6)}},
       kTransparent, fill, fill},
  };
  // In the multipart row the centre falls between the parts at x 0..2 and 8..10, while the ring
  // point sits in the first and the corner in the second; in the two-shell row the centre lies in
  // the gap from 4 to 6; the later 4..6 square must cover the centre left open by the earlier
  // hole.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // Drawn with the default region colour and no outline.
    const QImage image = render(SHPT_POLYGON, row.shapes);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(pixel(image, 50, 50), row.centre);
    EXPECT_EQ(pixel(image, 15, 50), row.ring);
    EXPECT_EQ(pixel(image, 95, 5), row.corner);
  }
}

TEST_F(ShpToPngTest, ColoursArriveAsRedGreenBlue) {
  // The region colour is taken as 0xRRGGBB with red in the top byte, unlike TColor in the shell
  // helpers, whose red is the lowest byte.
  for (uint32_t rgb : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0x9FC606u}) {
    SCOPED_TRACE(rgb);
    const QImage image = render(SHPT_POLYGON, {{SquareCW(0, 0, 10, 10)}}, 100, 100, rgb);
    const QColor c = image.pixelColor(50, 50);
    EXPECT_EQ(c.red(), int(rgb >> 16));
    EXPECT_EQ(c.green(), int((rgb >> 8) & 0xFF));
    EXPECT_EQ(c.blue(), int(rgb & 0xFF));
  }
}

TEST_F(ShpToPngTest, EdgesAreSmoothAndStoredWithoutPremultipliedColour) {
  // A triangle's slanted side crosses pixels partly: they are partly transparent, and their
  // colour is still the pure fill colour (the picture keeps straight, not premultiplied, alpha).
  const QImage image = render(SHPT_POLYGON, {{{{0, 0}, {0, 10}, {10, 0}, {0, 0}}}}, 100, 100, 0xFF0000);
  int partial = 0;
  for (int x = 0; x < 100; ++x) {
    const QColor c = image.pixelColor(x, x);
    // Alpha between 20 and 235 marks a partly covered pixel; pixels with near-zero or near-full
    // alpha count as outside or inside.
    if (c.alpha() > 20 && c.alpha() < 235) {
      ++partial;
      // Premultiplied storage would lower red along with alpha; straight alpha keeps red near 255
      // and green and blue near 0.
      EXPECT_GE(c.red(), 245) << x;
      EXPECT_LE(c.green() + c.blue(), 10) << x;
    }
  }
  EXPECT_GT(partial, 10) << "edges are not antialiased";
}

TEST_F(ShpToPngTest, OutlinesLinesAndPointsUseTheBorderColour) {
  // Two polylines cross at file (5,5), the centre of a 101 x 101 picture.
  const QString shp = WriteShapefile(path(QStringLiteral("l")), SHPT_ARC, {{{{0, 5}, {10, 5}}}, {{{5, 0}, {5, 10}}}});
  // Green region, red border and a line width of 3; polylines must take the border colour.
  Conversion c = Convert(shp, path(QStringLiteral("l.png")), 101, 101, 0x00FF00, 0xFF0000, 3.0);
  ASSERT_EQ(c.result, 0);
  QImage image(path(QStringLiteral("l.png")));
  EXPECT_EQ(pixel(image, 50, 50), opaque(0xFF0000)) << "line not drawn in the border colour";
  EXPECT_EQ(pixel(image, 25, 25), kTransparent) << "lines must not be filled";

  // Points are drawn in the border colour too; the middle point (5,5) lands on the centre, and
  // nothing is drawn between the points.
  const QString pts = WriteShapefile(path(QStringLiteral("p")), SHPT_POINT, {{{{0, 0}}}, {{{10, 10}}}, {{{5, 5}}}});
  c = Convert(pts, path(QStringLiteral("p.png")), 101, 101, 0x00FF00, 0x0000FF);
  ASSERT_EQ(c.result, 0);
  image = QImage(path(QStringLiteral("p.png")));
  EXPECT_EQ(pixel(image, 50, 50), opaque(0x0000FF));
  EXPECT_EQ(pixel(image, 25, 50), kTransparent);

  // A 4-wide white outline: the top edge at file y 10 falls near pixel row 1, so row 2 lies within
  // the outline while the middle keeps the fill.
  const QImage framed = render(SHPT_POLYGON, {{SquareCW(0, 0, 10, 10)}}, 100, 100, 0x00FF00, 4.0);
  EXPECT_EQ(pixel(framed, 50, 50), opaque(0x00FF00));
  EXPECT_EQ(pixel(framed, 50, 2), opaque(0xFFFFFF)) << "outline missing at the top edge";
}

TEST_F(ShpToPngTest, AspectRatioIsKeptAndThePictureCentred) {
  // 20 x 10 units into 100 x 100: a band 49 pixels high in the middle.
  const QImage image = render(SHPT_POLYGON, {{SquareCW(0, 0, 20, 10)}});
  const QRgb fill = opaque(0x9FC606);
  EXPECT_EQ(pixel(image, 50, 50), fill);
  EXPECT_EQ(pixel(image, 2, 50), fill);
  EXPECT_EQ(pixel(image, 50, 20), kTransparent);
  EXPECT_EQ(pixel(image, 50, 80), kTransparent);
}

TEST_F(ShpToPngTest, LargeOffsetsKeepTheirDetail) {
  // A 10-unit square with a 2-unit hole, 6.3 million units from the origin.
  const double x = 6294338.0, y = 1978444.0;
  const QImage image = render(SHPT_POLYGON, {{SquareCW(x, y, x + 10, y + 10), SquareCCW(x + 4, y + 4, x + 6, y + 6)}});
  EXPECT_EQ(pixel(image, 50, 50), kTransparent);
  EXPECT_EQ(pixel(image, 30, 50), opaque(0x9FC606));
  EXPECT_EQ(pixel(image, 97, 97), opaque(0x9FC606));
}

TEST_F(ShpToPngTest, ALineWithoutWidthStillFitsByItsHeight) {
  // A vertical line has zero width, so only its 10-unit height can set the scale; a red border and
  // a line width of 2 make it visible.
  const QString shp = WriteShapefile(path(QStringLiteral("v")), SHPT_ARC, {{{{5, 0}, {5, 10}}}});
  const Conversion c = Convert(shp, path(QStringLiteral("v.png")), 100, 100, 0, 0xFF0000, 2.0);
  ASSERT_EQ(c.result, 0) << c.messages.join(QLatin1Char('\n')).toStdString();
  const QImage image(path(QStringLiteral("v.png")));
  // Rows 10 and 90, near both ends, are red, so the line spans most of the picture height.
  EXPECT_EQ(pixel(image, 50, 10), opaque(0xFF0000));
  EXPECT_EQ(pixel(image, 50, 90), opaque(0xFF0000));
}

TEST_F(ShpToPngTest, ProgressRunsUpToAHundredOnceAtTheEnd) {
  // A real file gives enough steps to check the order: percentages never fall, and 100 comes
  // exactly once, as the last value.
  const Conversion c = Convert(kData + QStringLiteral("world_tm_borders.shp"), path(QStringLiteral("w.png")), 640, 480);
  ASSERT_EQ(c.result, 0);
  ASSERT_FALSE(c.percents.empty());
  for (size_t i = 1; i < c.percents.size(); ++i) EXPECT_LE(c.percents[i - 1], c.percents[i]);
  EXPECT_EQ(std::count(c.percents.begin(), c.percents.end(), 100), 1);
  EXPECT_EQ(c.percents.back(), 100);
  // The first message names the file, and a later one gives its shape count and type.
  EXPECT_TRUE(c.messages.first().startsWith(QStringLiteral("Opening shapefile world_tm_borders.shp")));
  EXPECT_TRUE(c.messages.contains(QStringLiteral("246 shapes of type Polygon")));
  EXPECT_EQ(c.drawn, 246);
}

// Damaged input: non-zero, a clear message, and an earlier picture under the output name kept.
TEST_F(ShpToPngTest, BadInputIsRefusedAndTheOldPictureKept) {
  // Two squares give two records, so a fault can hit either the first or the second record.
  const QString good = WriteShapefile(path(QStringLiteral("good")), SHPT_POLYGON,
                                      {{SquareCW(0, 0, 10, 10)}, {SquareCW(20, 0, 30, 10)}});
  QFile shpFile(good);
  ASSERT_TRUE(shpFile.open(QIODevice::ReadOnly));
  const QByteArray shp = shpFile.readAll();
  QFile shxFile(path(QStringLiteral("good.shx")));
  ASSERT_TRUE(shxFile.open(QIODevice::ReadOnly));
  const QByteArray shx = shxFile.readAll();
  // The byte writers take the array by value and return a changed copy, so shp and shx stay intact
  // for every row; put32be writes the high byte first, put32le the low byte first, and putDouble
  // copies the double in the machine's own byte order.
  auto put32be = [](QByteArray b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
    return b;
  };
  auto put32le = [](QByteArray b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
    return b;
  };
  auto putDouble = [](QByteArray b, int at, double v) {
    memcpy(b.data() + at, &v, 8);
    return b;
  };
  // First record: header at 100, type at 108, box 112..143, parts 144, points 148, part list
  // 152, points from 156.
  struct Row {
    const char* fault;
    QByteArray shp, shx;
    bool writeShx;
    int result;
    const char* says;
  };
  // A null QByteArray means the file is not written, while QByteArray("") writes an empty one.
  // shx.left(108) keeps the 100-byte header and one 8-byte entry, so one record of two remains. 50
  // + 4 * 5000000 is chosen so that (value - 50) / 4 gives the 5000000 records in the message.
  // Byte 100 of the shx holds the first record's offset, and byte 32 of the shp holds the file's
  // shape type.
  const std::vector<Row> rows = {
      {"missing shp", QByteArray(), shx, true, SHPTOPNG_BAD_INPUT, "is missing"},
      {"empty shp", QByteArray(""), shx, true, SHPTOPNG_BAD_INPUT, "is empty"},
      {"shp shorter than its header", shp.left(60), shx, true, SHPTOPNG_BAD_INPUT, "too short"},
      {"shp cut inside the second record", shp.left(shp.size() - 30), shx, true, SHPTOPNG_BAD_INPUT, "Shape 2 of 2 cannot be read"},
      {"shp with a wrong file code", put32be(shp, 0, 9995), shx, true, SHPTOPNG_BAD_INPUT, "is not a shapefile"},
      {"missing shx", shp, QByteArray(), false, SHPTOPNG_BAD_INPUT, "index file case.shx is missing"},
      {"empty shx", shp, QByteArray(""), true, SHPTOPNG_BAD_INPUT, "is empty"},
      {"shx cut short", shp, shx.left(108), true, SHPTOPNG_BAD_INPUT, "claims 2 records but holds only 1"},
      {"shx claiming millions of records", shp, put32be(shx, 24, 50 + 4 * 5000000), true, SHPTOPNG_BAD_INPUT, "claims 5000000 records"},
      {"shx offset past the end", shp, put32be(shx, 100, 100000), true, SHPTOPNG_BAD_INPUT, "Shape 1 of 2 cannot be read"},
      {"unknown shape type", put32le(shp, 32, 77), shx, true, SHPTOPNG_BAD_INPUT, "unsupported shape type 77"},
      {"record of another type than the file", put32le(shp, 108, SHPT_ARC), shx, true, SHPTOPNG_BAD_INPUT, "Shape 1 has shape type 3"},
      {"part count beyond the record", put32le(shp, 144, 1000000), shx, true, SHPTOPNG_BAD_INPUT, "Shape 1 of 2 cannot be read"},
      {"point count beyond the record", put32le(shp, 148, 0x7FFFFFFF), shx, true, SHPTOPNG_BAD_INPUT, "Shape 1 of 2 cannot be read"},
      {"NaN coordinate", putDouble(shp, 156, std::nan("")), shx, true, SHPTOPNG_BAD_INPUT, "not a finite number"},
      {"infinite coordinate", putDouble(shp, 164, std::numeric_limits<double>::infinity()), shx, true, SHPTOPNG_BAD_INPUT, "not a finite number"},
  };
  const QString png = path(QStringLiteral("case.png"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // Both files are removed first, so a row never sees the files of the row before.
    QFile::remove(path(QStringLiteral("case.shp")));
    QFile::remove(path(QStringLiteral("case.shx")));
    if (!row.shp.isNull()) {
      QFile f(path(QStringLiteral("case.shp")));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(row.shp);
    }
    if (row.writeShx) {
      QFile f(path(QStringLiteral("case.shx")));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(row.shx);
    }
    {
      // An earlier picture is placed under the output name; it must survive the failed conversion
      // byte for byte.
      QFile old(png);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("earlier picture");
    }
    const Conversion c = Convert(path(QStringLiteral("case.shp")), png);
    EXPECT_EQ(c.result, row.result);
    ASSERT_FALSE(c.messages.isEmpty());
    EXPECT_TRUE(c.messages.last().contains(QString::fromLatin1(row.says))) << c.messages.last().toStdString();
    QFile old(png);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("earlier picture"));
  }
  // The pattern case.png*, with hidden files counted, finds any extra file beside the output.
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("case.png*")}, QDir::Files | QDir::Hidden).size(), 1)
      << "a temporary picture was left behind";
}

TEST_F(ShpToPngTest, ShapefilesWithNothingToDrawAreRefused) {
  struct Row {
    const char* fault;
    int type;
    std::vector<Shape> shapes;
    const char* says;
  };
  // Empty Shape vectors become null records; two records at (3,4) give an extent of zero width and
  // zero height.
  const std::vector<Row> rows = {
      {"only null shapes", SHPT_POLYGON, {{}, {}}, "has no shapes to draw"},
      {"no records at all", SHPT_POLYGON, {}, "has no shapes to draw"},
      {"all points on one spot", SHPT_POINT, {{{{3, 4}}}, {{{3, 4}}}}, "all lie on one spot"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    const QString shp = WriteShapefile(path(QStringLiteral("n")), row.type, row.shapes);
    const Conversion c = Convert(shp, path(QStringLiteral("n.png")));
    EXPECT_EQ(c.result, SHPTOPNG_NOTHING_TO_DRAW);
    EXPECT_TRUE(c.messages.last().contains(QString::fromLatin1(row.says))) << c.messages.last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("n.png"))));
  }
}

// ConvertShapeToPng is called directly so that reserved values, null pointers and null counters
// can be passed.
TEST_F(ShpToPngTest, BadArgumentsAreRefused) {
  const QString shp = WriteShapefile(path(QStringLiteral("a")), SHPT_POLYGON, {{SquareCW(0, 0, 10, 10)}});
  const QByteArray in = QFile::encodeName(shp);
  const QByteArray out = QFile::encodeName(path(QStringLiteral("a.png")));
  struct Row {
    const char* fault;
    int32_t reserved;
    const char* in;
    const char* out;
    int w, h;
    double line;
  };
  // 100000 x 100000 pixels is refused as too large to allocate; an empty output name counts as no
  // output.
  const Row rows[] = {
      {"zero width", 0, in.constData(), out.constData(), 0, 10, 1},
      {"negative height", 0, in.constData(), out.constData(), 10, -5, 1},
      {"picture too large to allocate", 0, in.constData(), out.constData(), 100000, 100000, 1},
      {"reserved not zero", 7, in.constData(), out.constData(), 10, 10, 1},
      {"no input", 0, nullptr, out.constData(), 10, 10, 1},
      {"no output", 0, in.constData(), "", 10, 10, 1},
      {"line width not a number", 0, in.constData(), out.constData(), 10, 10, std::nan("")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    Conversion c;
    g_conversion = &c;
    const int32_t r = ConvertShapeToPng(row.reserved, row.in, row.out, row.w, row.h, row.line,
                                        0, 0, nullptr, nullptr, RecordProgress);
    g_conversion = nullptr;
    EXPECT_EQ(r, SHPTOPNG_BAD_ARGUMENT);
    // Each refused argument yields exactly one message, an error, with no progress text before it.
    ASSERT_EQ(c.messages.size(), 1);
    EXPECT_TRUE(c.messages[0].startsWith(QStringLiteral("Error: ")));
  }
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("a.png"))));
}

TEST_F(ShpToPngTest, UnwritableOutputIsReported) {
  const QString shp = WriteShapefile(path(QStringLiteral("a")), SHPT_POLYGON, {{SquareCW(0, 0, 10, 10)}});
  // The output folder does not exist, so only the writing step can fail.
  const Conversion c = Convert(shp, path(QStringLiteral("no/such/folder/a.png")));
  EXPECT_EQ(c.result, SHPTOPNG_WRITE_FAILED);
  EXPECT_TRUE(c.messages.last().contains(QStringLiteral("cannot be written")));
}

TEST_F(ShpToPngTest, WorksWithoutAProgressCallback) {
  const QString png = path(QStringLiteral("q.png"));
  // With a null callback and null counters, a good file must still convert, and a missing input
  // must still be reported through the result alone.
  EXPECT_EQ(ConvertShapeToPng(0, QFile::encodeName(kData + QStringLiteral("mexico_states_garbage_z.shp")).constData(),
                              QFile::encodeName(png).constData(), 64, 64, 1.0, 0x9FC606, 0xFFFFFF, nullptr,
                              nullptr, nullptr),
            0);
  EXPECT_EQ(ConvertShapeToPng(0, "/no/such.shp", QFile::encodeName(png).constData(), 64, 64, 1.0, 0, 0,
                              nullptr, nullptr, nullptr),
            SHPTOPNG_BAD_INPUT);
}

}  // namespace

namespace {
TEST_F(ShpToPngTest, ExtentsBeyondDoublesAreRefused) {
  struct Row {
    const char* fault;
    double lo, hi;
  };
  // The span from -1e308 to 1e308 is 2e308, beyond the largest double; a span of 1e-310 is
  // subnormal, and fitting it into 100 pixels needs a factor near 1e312, which overflows too.
  const Row rows[] = {
      {"extent overflows to infinity", -1e308, 1e308},
      {"scale overflows to infinity", 0, 1e-310},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // One polyline from (lo,lo) to (hi,hi) sets both extents at once.
    const QString shp = WriteShapefile(path(QStringLiteral("x")), SHPT_ARC, {{{{row.lo, row.lo}, {row.hi, row.hi}}}});
    const Conversion c = Convert(shp, path(QStringLiteral("x.png")));
    EXPECT_EQ(c.result, SHPTOPNG_BAD_INPUT);
    EXPECT_TRUE(c.messages.last().contains(QStringLiteral("too large or too small"))) << c.messages.last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.png"))));
  }
}
}  // namespace
