// The panels' conversions without windows: opacity, widths, dash arrays, links and targets,
// infobox modes, positions, the per-kind apply into items and template items, the shape
// transforms and duplicates.
#include <gtest/gtest.h>

#include "editor/doc_access.h"
#include "editor/panel_values.h"
#include "editor/shape_transforms.h"
#include "model/user_map.h"

using namespace PanelValues;

namespace {

// One row of the opacity table: a name streamed into the failure message, the stored opacity as a
// fraction, and the whole percent the panel is expected to show.
struct OpacityCase {
  const char* name;
  double opacity;
  int percent;
};

// The panel shows opacity times a hundred, rounded to a whole percent with ties going to the even
// neighbour. For example, 0.125 gives 12.5 and then 12, 0.135 gives 13.5 and then 14, 0.005 gives
// 0.5 and then 0, and 0.015 gives 1.5 and then 2.
TEST(PanelValues, OpacityShownAsWholePercentHalvesToEven) {
  const OpacityCase cases[] = {
      {"half", 0.5, 50},          {"full", 1, 100},          {"none", 0, 0},
      {"half-down-to-even", 0.125, 12}, {"half-up-to-even", 0.135, 14},
      {"tiny-half-to-zero", 0.005, 0},  {"one-and-half-to-two", 0.015, 2},
  };
  // EXPECT_EQ does not stop the loop, so every row is checked, and the streamed name tells which
  // one failed.
  for (const OpacityCase& c : cases) EXPECT_EQ(OpacityPercent(c.opacity), c.percent) << c.name;
}

// One row of the text-to-opacity table: the text typed into an opacity box and the fraction that
// is stored for it.
struct OpacityTextCase {
  const char* name;
  const char* text;
  double opacity;
};

// Only a plain integer is divided by a hundred ("30" gives 0.3). Anything else falls back to 1.0,
// fully opaque, including a decimal, letters and an empty box. Nothing is clamped, so "150" gives
// 1.5.
TEST(PanelValues, OpacityTextReadAsIntegerOrHundred) {
  const OpacityTextCase cases[] = {
      {"integer", "30", 0.3},   {"not-a-number", "abc", 1.0}, {"empty", "", 1.0},
      {"decimal", "30.5", 1.0}, {"not-clamped-high", "150", 1.5}, {"zero", "0", 0.0},
  };
  for (const OpacityTextCase& c : cases)
    EXPECT_DOUBLE_EQ(OpacityFromText(QString::fromLatin1(c.text)), c.opacity) << c.name;
}

// Width entries are the whole widths 1 to 10 at indices 0 to 9, so the index is the width minus
// one. A fractional width is first rounded half to even. A width outside 1 to 10 has no entry and
// gives -1.
TEST(PanelValues, StrokeWidthEntries) {
  EXPECT_EQ(StrokeWidthIndex(1), 0);
  EXPECT_EQ(StrokeWidthIndex(10), 9);
  EXPECT_EQ(StrokeWidthIndex(2.5), 1);  // halves to even: 2
  EXPECT_EQ(StrokeWidthIndex(3.5), 3);  // 4
  EXPECT_EQ(StrokeWidthIndex(0), -1);
  EXPECT_EQ(StrokeWidthIndex(11), -1);
  // A dash text is looked up as a whole string: "8,8" is entry 3, and a pattern not in the list,
  // such as "3,1", gives -1.
  EXPECT_EQ(DashIndex(QStringLiteral("8,8")), 3);
  EXPECT_EQ(DashIndex(QStringLiteral("3,1")), -1);
}

TEST(PanelValues, LinkTargetsAndHistory) {
  // Caption and keyword share an index. Entry 3 is the caption "Root Frame (_top)" with keyword
  // "_top", and entry 0 is "_blank". Index 4 is past the list and gives an empty keyword.
  EXPECT_EQ(LinkTargetCaptions().at(3), QStringLiteral("Root Frame (_top)"));
  EXPECT_EQ(LinkTargetKeyword(3), QStringLiteral("_top"));
  EXPECT_EQ(LinkTargetKeyword(0), QStringLiteral("_blank"));
  EXPECT_TRUE(LinkTargetKeyword(4).isEmpty());

  // The entered text goes to the front, followed by the rest of the list in reverse order. ABC
  // plus D gives D C B A. Entering A on that list removes the old A, reverses D C B into B C D,
  // and gives A B C D.
  const QStringList abc = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  const auto first = LinkHistoryAfterEnter(abc, QStringLiteral("D"));
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, (QStringList{QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
  const auto second = LinkHistoryAfterEnter(*first, QStringLiteral("A"));
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
  EXPECT_FALSE(LinkHistoryAfterEnter(abc, QStringLiteral("http://")));
  EXPECT_FALSE(LinkHistoryAfterEnter(abc, QStringLiteral("   ")));
}

TEST(PanelValues, LabelPositions) {
  // The text is trimmed and compared without regard to case, so "  RIGHT " gives 3. A word that is
  // not a position, such as "middle", gives -1. Going the other way, a number with no name (7)
  // gives empty text.
  EXPECT_EQ(LabelPositionFromText(QStringLiteral("  RIGHT ")), 3);
  EXPECT_EQ(LabelPositionFromText(QStringLiteral("center")), 4);
  EXPECT_EQ(LabelPositionFromText(QStringLiteral("middle")), -1);
  EXPECT_EQ(LabelPositionText(1), QStringLiteral("bottom"));
  EXPECT_TRUE(LabelPositionText(7).isEmpty());
}

TEST(PanelValues, InfoboxModes) {
  // A panel never shows an empty infobox. Empty or blank text appears as the lock marker alone,
  // and storing the marker alone, even with spaces around it, gives back empty text. The block
  // test finds the marker in any letter case.
  EXPECT_EQ(InfoboxForPanel(QString()), QStringLiteral("<!--KTLOCK-->"));
  EXPECT_EQ(InfoboxForPanel(QStringLiteral("  ")), QStringLiteral("<!--KTLOCK-->"));
  EXPECT_TRUE(InfoboxForStorage(QStringLiteral(" <!--KTLOCK--> ")).isEmpty());
  EXPECT_EQ(InfoboxForStorage(QStringLiteral("<b>x</b>")), QStringLiteral("<b>x</b>"));
  EXPECT_TRUE(IsBlockInfobox(QStringLiteral("<!--ktlock--><p>")));
  EXPECT_FALSE(IsBlockInfobox(QStringLiteral("<p>free</p>")));
  // Free HTML given to the content editor is wrapped as one text block in layout 2. Text that
  // already starts with the lock and block markers is passed on unchanged, so it is never wrapped
  // twice.
  EXPECT_EQ(InfoboxForContentEditor(QStringLiteral("<p>free</p>")),
            QStringLiteral("<!--KTLOCK--><!--KTBLOCKS--><!--KTLAYOUT:2--><!--KTTEXTS--><p>free</p>"
                           "<!--KTTEXTE--><!--KTBLOCKE-->"));
  const QString block = QStringLiteral("<!--KTLOCK--><!--KTBLOCKS-->x");
  EXPECT_EQ(InfoboxForContentEditor(block), block);
}

// One row of the longitude table: the typed longitude and the value it is expected to wrap to.
struct LngCase {
  const char* name;
  double in;
  double out;
};

TEST(PanelValues, LatitudeClampsAndLongitudeWraps) {
  // Latitude is clamped to ±89.5. Longitude is wrapped by whole turns: 190 becomes -170, -730
  // becomes -10, and 540 lands on -180. In this table an exact ±180 is kept as it is.
  EXPECT_DOUBLE_EQ(ClampLatitude(95), 89.5);
  EXPECT_DOUBLE_EQ(ClampLatitude(-95), -89.5);
  EXPECT_DOUBLE_EQ(ClampLatitude(56.25), 56.25);
  const LngCase cases[] = {{"east-overflow", 190, -170}, {"west-overflow", -190, 170}, {"one-and-half-turns", 540, -180},
                           {"edge-east", 180, 180},      {"edge-west", -180, -180},    {"inside", 112.35, 112.35},
                           {"two-turns-west", -730, -10}};
  for (const LngCase& c : cases) EXPECT_DOUBLE_EQ(WrapLongitude(c.in), c.out) << c.name;
  // The text is trimmed and read with "." as the decimal point. Anything unreadable gives 0.
  EXPECT_DOUBLE_EQ(ReadReal(QStringLiteral(" 56.25 ")), 56.25);
  EXPECT_DOUBLE_EQ(ReadReal(QStringLiteral("abc")), 0);
  EXPECT_DOUBLE_EQ(ReadReal(QStringLiteral("1,5")), 0);  // "." is the only separator
  // The caption is the latitude, a space and a comma, then the longitude, with no space after the
  // comma and each number in its shortest form.
  EXPECT_EQ(PositionCaption(56.25, -112.5), QStringLiteral("56.25 ,-112.5"));
}

// --- per-kind apply

TEST(PanelApply, RectangleTakesEveryGroupAndItsTemplateTheStyle) {
  TktUserMap map;
  TktMapRectItem& rect = map.Map.MapRects.GetOrAdd(7);
  rect.Points = QStringLiteral("1,2 3,4");
  // Starts from the values the panel would show for item 7, then overrides every group before
  // writing them back.
  TktPanelValues v = PanelApply::ReadValues(map, TktKind::MapRect, 7).value();
  v.Name = QStringLiteral("Field");
  v.CategoryId = 4;
  v.Fill = 0x0000FF;
  // Letters in the opacity box follow the opacity-text rule and are stored as 1.0, as the check
  // below shows.
  v.FillOpacity = QStringLiteral("abc");
  v.FillHighlight = 0x00FF00;
  v.FillHighlightOpacity = QStringLiteral("25");
  v.Stroke = 0x123456;
  v.StrokeOpacity = QStringLiteral("40");
  // Index 6 is stored as width 7 (index plus one), and dash index 2 is stored as "4,4".
  v.StrokeWidthIndex = 6;
  v.DashIndex = 2;
  // The link is trimmed on write. An infobox holding only the lock marker is stored as empty text.
  v.Link = QStringLiteral(" http://example.org ");
  v.LinkTarget = QStringLiteral("_top");
  v.Infobox = QStringLiteral("<!--KTLOCK-->");
  ASSERT_TRUE(PanelApply::WriteValues(map, TktKind::MapRect, 7, v));
  EXPECT_EQ(rect.Name, QStringLiteral("Field"));
  EXPECT_EQ(rect.CategoryId, 4);
  EXPECT_EQ(rect.Fill, TColor(0x0000FF));
  EXPECT_DOUBLE_EQ(rect.FillOpacity, 1.0);  // "abc" stores 1
  EXPECT_DOUBLE_EQ(rect.FillHighlightOpacity, 0.25);
  EXPECT_DOUBLE_EQ(rect.Style.StrokeOpacity, 0.4);
  EXPECT_DOUBLE_EQ(rect.Style.StrokeWidth, 7);
  EXPECT_EQ(rect.Style.StrokeDasharray, QStringLiteral("4,4"));
  EXPECT_EQ(rect.Link, QStringLiteral("http://example.org"));
  EXPECT_EQ(rect.LinkTarget, QStringLiteral("_top"));
  EXPECT_TRUE(rect.Infobox.isEmpty());
  // Write touches only the panel's groups, so the shape's points come through untouched.
  EXPECT_EQ(rect.Points, QStringLiteral("1,2 3,4"));

  TktTemplateItems templates;
  // Copying to the template carries the fill, the highlight opacity and the whole stroke style,
  // but not the link or the name.
  PanelApply::CopyToTemplate(map, TktKind::MapRect, 7, templates);
  const TktMapRectItem& t = templates.Get().mapRect;
  EXPECT_EQ(t.Fill, TColor(0x0000FF));
  EXPECT_DOUBLE_EQ(t.FillHighlightOpacity, 0.25);
  EXPECT_EQ(t.Style, rect.Style);
  EXPECT_TRUE(t.Link.isEmpty());  // links and names stay with the item
  EXPECT_TRUE(t.Name.isEmpty());
}

// A stored width of 14 and the dash "3,1" have no entries in the lists, so reading gives -1 for
// both, and writing -1 back keeps the stored values instead of replacing them.
TEST(PanelApply, EmptySelectionsKeepTheStoredWidthAndDash) {
  TktUserMap map;
  TktMapPolyItem& poly = map.Map.MapPolys.GetOrAdd(1);
  poly.Style.StrokeWidth = 14;
  poly.Style.StrokeDasharray = QStringLiteral("3,1");
  const TktPanelValues v = PanelApply::ReadValues(map, TktKind::MapPoly, 1).value();
  EXPECT_EQ(v.StrokeWidthIndex, -1);
  EXPECT_EQ(v.DashIndex, -1);
  ASSERT_TRUE(PanelApply::WriteValues(map, TktKind::MapPoly, 1, v));
  EXPECT_DOUBLE_EQ(poly.Style.StrokeWidth, 14);
  EXPECT_EQ(poly.Style.StrokeDasharray, QStringLiteral("3,1"));
}

// The arrow types are written to the path itself. The template takes the stroke and width (index 4
// gives width 5) but leaves both arrow fields as they were: the start keeps its default of 0 and
// the end keeps the preset 2, not 3.
TEST(PanelApply, PathTemplateTakesTheStrokeButNotTheArrows) {
  TktUserMap map;
  map.Map.MapPaths.GetOrAdd(3);
  TktPanelValues v = PanelApply::ReadValues(map, TktKind::MapPath, 3).value();
  v.Stroke = 0x00AA00;
  v.StrokeWidthIndex = 4;
  v.ArrowStart = 1;
  v.ArrowEnd = 3;
  ASSERT_TRUE(PanelApply::WriteValues(map, TktKind::MapPath, 3, v));
  const TktMapPathItem& path = *map.Map.MapPaths.FindById(3);
  EXPECT_EQ(path.Style.ArrowStartType, 1);
  EXPECT_EQ(path.Style.ArrowEndType, 3);
  TktTemplateItems templates;
  templates.Get().mapPath.Style.ArrowEndType = 2;
  PanelApply::CopyToTemplate(map, TktKind::MapPath, 3, templates);
  EXPECT_EQ(templates.Get().mapPath.Style.Stroke, TColor(0x00AA00));
  EXPECT_DOUBLE_EQ(templates.Get().mapPath.Style.StrokeWidth, 5);
  EXPECT_EQ(templates.Get().mapPath.Style.ArrowStartType, 0);
  EXPECT_EQ(templates.Get().mapPath.Style.ArrowEndType, 2);
}

TEST(PanelApply, MarkerIconSizeSetsAnchorsAndLabel) {
  TktUserMap map;
  TktMarkerItem& marker = map.Map.Markers.GetOrAdd(2);
  marker.Icon.Path = QStringLiteral("mapicons/icon017.svg");
  marker.Label.OffsetX = 5;
  marker.Label.Style.FontSize = 19;
  // With this icon, reading gives the width text "16" and the position "right".
  TktPanelValues v = PanelApply::ReadValues(map, TktKind::Marker, 2).value();
  EXPECT_EQ(v.IconWidth, QStringLiteral("16"));
  EXPECT_EQ(v.LabelPosition, QStringLiteral("right"));
  v.IconWidth = QStringLiteral("2");
  v.IconHeight = QStringLiteral("2");
  v.LabelText = QStringLiteral("Harbour");
  v.LabelPosition = QStringLiteral("Top");
  v.Link = QStringLiteral("http://");
  ASSERT_TRUE(PanelApply::WriteValues(map, TktKind::Marker, 2, v));
  EXPECT_DOUBLE_EQ(marker.Icon.Width, 2);
  EXPECT_DOUBLE_EQ(marker.Icon.AnchorX, -1);
  EXPECT_DOUBLE_EQ(marker.Icon.AnchorY, -1);
  EXPECT_EQ(marker.Icon.Path, QStringLiteral("mapicons/icon017.svg"));
  EXPECT_EQ(marker.Label.Text, QStringLiteral("Harbour"));
  EXPECT_EQ(marker.Label.Position, 0);
  EXPECT_TRUE(marker.Link.isEmpty());  // the bare prompt is no link
  TktTemplateItems templates;
  // The template takes the icon size, the anchors, the label position, the offset and the font
  // size, but not the label text or the icon path.
  PanelApply::CopyToTemplate(map, TktKind::Marker, 2, templates);
  const TktMarkerItem& t = templates.Get().marker;
  EXPECT_DOUBLE_EQ(t.Icon.Width, 2);
  EXPECT_DOUBLE_EQ(t.Icon.AnchorY, -1);
  EXPECT_EQ(t.Label.Position, 0);
  EXPECT_DOUBLE_EQ(t.Label.OffsetX, 5);
  EXPECT_EQ(t.Label.Style.FontSize, 19);
  EXPECT_TRUE(t.Label.Text.isEmpty());
  EXPECT_TRUE(t.Icon.Path.isEmpty());

  // An unreadable size is stored as 0. Opacity text falls back to 1 instead.
  v.IconWidth = QStringLiteral("wide");
  ASSERT_TRUE(PanelApply::WriteValues(map, TktKind::Marker, 2, v));
  EXPECT_DOUBLE_EQ(marker.Icon.Width, 0);  // not a number: 0
}

// Only the label text and name are changed here; the template still receives the font size 30 that
// was set on the item.
TEST(PanelApply, MapLabelAndMissingItems) {
  TktUserMap map;
  TktMapLabelItem& label = map.Map.MapLabels.GetOrAdd(5);
  label.Label.Style.FontSize = 30;
  TktPanelValues v = PanelApply::ReadValues(map, TktKind::MapLabel, 5).value();
  v.LabelText = QStringLiteral("North");
  v.Name = QStringLiteral("Label N");
  ASSERT_TRUE(PanelApply::WriteValues(map, TktKind::MapLabel, 5, v));
  EXPECT_EQ(label.Label.Text, QStringLiteral("North"));
  TktTemplateItems templates;
  PanelApply::CopyToTemplate(map, TktKind::MapLabel, 5, templates);
  EXPECT_EQ(templates.Get().mapLabel.Label.Style.FontSize, 30);
  // Reading an id with no item gives an empty result. Writing fails for a kind whose list has no
  // item at that id (there are no circles at all).
  EXPECT_FALSE(PanelApply::ReadValues(map, TktKind::MapLabel, 6));
  EXPECT_FALSE(PanelApply::WriteValues(map, TktKind::MapCircle, 5, v));
}

// --- transforms, duplicates, positions

using ShapeTransforms::TktTransform;

// A quarter turn goes around the shape's centre, which here is (15,15) for the square and (0,0)
// for the triangle. Offsets map as (dx,dy) to (dy,-dx): 10,10 lies at (-5,-5) and goes to (-5,5),
// which is 10,20.
TEST(ShapeTransforms, QuarterTurnIsExactAndFourGiveTheFirstText) {
  const QString square = QStringLiteral("10,10 10,20 20,20 20,10");
  QString text = square;
  text = ShapeTransforms::Transform(text, TktTransform::Rotate90).value();
  EXPECT_EQ(text, QStringLiteral("10,20 20,20 20,10 10,10"));
  // After three more turns, four in all, the exact starting text must come back, with no rounding
  // drift in the numbers.
  for (int i = 0; i < 3; ++i) text = ShapeTransforms::Transform(text, TktTransform::Rotate90).value();
  EXPECT_EQ(text, square);
  // A coordinate that becomes 0 is written as 0, not as a residue like -3.06E-16.
  const QString turned = ShapeTransforms::Transform(QStringLiteral("-1,1 1,1 1,-1"), TktTransform::Rotate90).value();
  EXPECT_FALSE(turned.contains(QLatin1Char('E'))) << qPrintable(turned);
  EXPECT_EQ(turned, QStringLiteral("1,1 1,-1 -1,-1"));
}

// FlipVertical mirrors x inside the shape's x range (0 to 2, so x becomes 2 - x). FlipHorizontal
// mirrors y inside its y range (0 to 10, so y becomes 10 - y). In the second example the y range
// is 1 to 3, so y becomes 4 - y.
TEST(ShapeTransforms, Flips) {
  const QString tri = QStringLiteral("0,0 0,10 2,10");
  EXPECT_EQ(ShapeTransforms::Transform(tri, TktTransform::FlipVertical).value(), QStringLiteral("2,0 2,10 0,10"));
  EXPECT_EQ(ShapeTransforms::Transform(tri, TktTransform::FlipHorizontal).value(), QStringLiteral("0,10 0,0 2,0"));
  // Every number is written again in its shortest form.
  EXPECT_EQ(ShapeTransforms::Transform(QStringLiteral("12.50,1 14.50,3"), TktTransform::FlipHorizontal).value(),
            QStringLiteral("12.5,3 14.5,1"));
}

TEST(ShapeTransforms, ReadingSeparatorsQuotesAndFaults) {
  // Pairs are split on any whitespace, including tab and newline, and quotes around numbers are
  // accepted. Each pair is read as y then x: "10",20 gives y 10, and 30,"40" gives x 40.
  const auto v = ShapeTransforms::ReadVertices(QStringLiteral("  \"10\",20\t\n30,\"40\"  "));
  ASSERT_TRUE(v);
  ASSERT_EQ(v->size(), 2u);
  EXPECT_DOUBLE_EQ((*v)[0].y, 10);
  EXPECT_DOUBLE_EQ((*v)[1].x, 40);
  // An odd count of numbers or a non-number makes the transform fail. Empty text transforms to
  // empty text.
  EXPECT_FALSE(ShapeTransforms::Transform(QStringLiteral("1,2 3"), TktTransform::Rotate90));
  EXPECT_FALSE(ShapeTransforms::Transform(QStringLiteral("1,2 a,b"), TktTransform::FlipVertical));
  EXPECT_EQ(ShapeTransforms::Transform(QString(), TktTransform::Rotate90).value(), QString());
}

// The transform arrives as an int. When the points cannot be read, the call reports false and the
// stored text is left unchanged. Readable points are replaced by the transformed text.
TEST(PanelApply, TransformLeavesABrokenShapeAlone) {
  TktUserMap map;
  map.Map.MapPolys.GetOrAdd(1).Points = QStringLiteral("1,2 x");
  EXPECT_FALSE(PanelApply::TransformPoints(map, TktKind::MapPoly, 1, int(TktTransform::Rotate90)));
  EXPECT_EQ(map.Map.MapPolys.FindById(1)->Points, QStringLiteral("1,2 x"));
  map.Map.MapRects.GetOrAdd(2).Points = QStringLiteral("0,0 0,10 2,10");
  EXPECT_TRUE(PanelApply::TransformPoints(map, TktKind::MapRect, 2, int(TktTransform::FlipVertical)));
  EXPECT_EQ(map.Map.MapRects.FindById(2)->Points, QStringLiteral("2,0 2,10 0,10"));
}

// The next id is the largest id in the list plus one, so 3, 12 and 7 give 13. An empty list gives
// 1.
TEST(PanelApply, DuplicateTakesLargestIdPlusOne) {
  TktUserMap map;
  for (int id : {3, 12, 7}) map.Map.MapRects.GetOrAdd(id);
  TktMapRectItem& seven = *map.Map.MapRects.FindById(7);
  seven.Points = QStringLiteral("1,1 2,2");
  seven.Fill = 0x0000FF;
  seven.FillOpacity = 0.2;
  seven.Style.StrokeWidth = 6;
  seven.Link = QStringLiteral("http://example.org");
  seven.Infobox = QStringLiteral("<p>x</p>");
  seven.CategoryId = 3;
  const qint32 id = PanelApply::NextId(map, TktKind::MapRect);
  EXPECT_EQ(id, 13);
  ASSERT_TRUE(PanelApply::Duplicate(map, TktKind::MapRect, 7, id));
  // Duplicating onto an id that is already in use fails.
  EXPECT_FALSE(PanelApply::Duplicate(map, TktKind::MapRect, 7, id));  // taken
  // Item takes a position, not an id. The copy is the fourth entry, after 3, 12 and 7 in the order
  // they were added.
  const TktMapRectItem& copy = map.Map.MapRects.Item(3);
  EXPECT_EQ(copy.Id, 13);
  // The copy is named after its kind and its new id. It takes the points, fill, opacity and style,
  // while the link, infobox and category are cleared. Duplicating an id with no item fails.
  EXPECT_EQ(copy.Name, QStringLiteral("Rectangle 13"));
  EXPECT_EQ(copy.Points, seven.Points);
  EXPECT_EQ(copy.Fill, seven.Fill);
  EXPECT_DOUBLE_EQ(copy.FillOpacity, 0.2);
  EXPECT_EQ(copy.Style, seven.Style);
  EXPECT_TRUE(copy.Link.isEmpty());
  EXPECT_TRUE(copy.Infobox.isEmpty());
  EXPECT_EQ(copy.CategoryId, 0);
  EXPECT_EQ(PanelApply::NextId(map, TktKind::MapCircle), 1);
  EXPECT_FALSE(PanelApply::Duplicate(map, TktKind::MapPath, 7, 99));
}

TEST(PanelApply, Positions) {
  TktUserMap map;
  map.Map.Markers.GetOrAdd(1);
  // The outputs start at 1, so a read that wrote nothing could not pass as 89.5 and -170.
  double lat = 1, lng = 1;
  ASSERT_TRUE(PanelApply::SetPosition(map, TktKind::Marker, 1, 89.5, -170));
  ASSERT_TRUE(PanelApply::Position(map, TktKind::Marker, 1, lat, lng));
  EXPECT_DOUBLE_EQ(lat, 89.5);
  EXPECT_DOUBLE_EQ(lng, -170);
  // Setting a position fails for a rectangle id where the map holds no rectangle.
  EXPECT_FALSE(PanelApply::SetPosition(map, TktKind::MapRect, 1, 0, 0));
}

}  // namespace
