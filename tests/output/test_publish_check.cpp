// The pre-publish check: each kind of finding is reported for what causes it and not for the
// sound forms beside it (named overlays, pictures with a text, targets of 24 x 24 px and more,
// readable boxes, web, mail and telephone links), and a document without findings has none.
#include <gtest/gtest.h>

#include "model/user_map.h"
#include "output/publish_check.h"

namespace {

// A picture of 800 x 400 pixels in a box of the same size at zoom 1: one unit spans 2.353 px
// (s = 0.425 units a pixel), so 10 units are 23.5 px and 11 units 25.9 px.
TktUserMap CleanMap() {
  // The baseline document: every check passes on it, and each case in EachKindIsReported spoils
  // exactly one thing in a fresh copy, so any extra finding fails that case's count.
  TktUserMap doc;
  doc.Map.Width = 800;
  doc.Map.Height = 400;
  // Zoom is the start view that target sizes are measured at; with Zoom 0 the 11-unit rectangle
  // measures 12.9 px instead of 25.9 px, about half.
  doc.Map.Zoom = 1;
  doc.Div.Style.Width = 800;
  doc.Div.Style.Height = 400;
  // Black on white is the 21:1 maximum that ContrastRatioOfKnownPairs confirms, so the infobox
  // colours pass.
  doc.InfoBox.Style.FontColor = 0x000000;
  doc.InfoBox.Style.BackgroundColor = 0xFFFFFF;
  // Marker id 1 appears in findings as "marker-1"; the list name and the id form the reference
  // that every finding line carries.
  TktMarkerItem& m = doc.Map.Markers.GetOrAdd(1);
  m.Name = QStringLiteral("Acme");
  m.Icon.Path = QStringLiteral("mapicons/pin.svg");
  // A width of exactly 24 px passes, so the 24 x 24 floor is inclusive; the small-icon case drops
  // it to 16 and is reported as "16 x 32 px".
  m.Icon.Width = 24;
  m.Icon.Height = 32;
  m.Link = QStringLiteral("https://example.org/acme");
  // The infobox holds the sound forms side by side: a mailto link, a single-quoted tel link, a
  // relative page link and a picture with alt text; none of them may be reported.
  m.Infobox = QStringLiteral(R"(<p>Acme <a href="mailto:a@example.org">mail</a> <a href='tel:+49301'>call</a>)"
                             R"( <a href="booths/acme.html">page</a></p><img src="%_BASE_%mapmedia/a.jpg" alt="Acme's stand">)");
  // A map label's name is its label text; the case that sets it to two spaces is still reported,
  // so text that is only whitespace counts as no name.
  TktMapLabelItem& l = doc.Map.MapLabels.GetOrAdd(2);
  l.Label.Text = QStringLiteral("North Hall");
  TktMapRectItem& r = doc.Map.MapRects.GetOrAdd(3);
  r.Name = QStringLiteral("Booth 214");
  // An 11-unit square measures 25.9 px at scale 2.353 and passes; the 10-unit square in the cases
  // measures 23.5 px and is reported.
  r.Points = QStringLiteral("0,0 0,11 11,11 11,0");
  r.Style.StrokeWidth = 0;
  // Holds neither a picture nor a link; the alt and data-link cases replace this text with the
  // markup they test.
  r.Infobox = QStringLiteral("<p>Booth</p>");
  TktMapCircleItem& c = doc.Map.MapCircles.GetOrAdd(4);
  c.Name = QStringLiteral("Pond");
  c.Points = QStringLiteral("0,0 0,5.5");  // radius 5.5 units: 25.9 px across
  c.Style.StrokeWidth = 0;
  // A plain http link is accepted, while an FTP link in upper case on the same circle is reported.
  c.Link = QStringLiteral("http://example.org/pond");
  return doc;
}

// Flattens the findings to their text lines so that whole lists can be compared at once.
QStringList Lines(const TktUserMap& doc) {
  QStringList out;
  for (const TktFinding& f : CheckBeforePublishing(doc)) out << f.Line();
  return out;
}

}  // namespace

// An empty list here means no check flags any of the sound forms in CleanMap.
TEST(PublishCheck, SoundMapHasNoFindings) {
  EXPECT_EQ(Lines(CleanMap()), QStringList());
}

TEST(PublishCheck, EachKindIsReported) {
  // Each row gives a message name, a spoil that changes one thing, and the exact line and kind of
  // the single expected finding; the zoomed-out row deletes index 0 of the circles and markers so
  // that only the rectangle is left to fall under 24 px.
  const struct {
    const char* name;
    void (*spoil)(TktUserMap&);
    const char* line;
    TktFindingKind kind;
  } cases[] = {
      {"marker without name or label", [](TktUserMap& d) { d.Map.Markers.GetOrAdd(1).Name = QString(); },
       "name marker-1: no name or label", TktFindingKind::NoName},
      {"map label without text", [](TktUserMap& d) { d.Map.MapLabels.GetOrAdd(2).Label.Text = QStringLiteral("  "); },
       "name maplabel-2: no name or label", TktFindingKind::NoName},
      {"shape without name", [](TktUserMap& d) { d.Map.MapRects.GetOrAdd(3).Name = QString(); },
       "name maprect-3: no name or label", TktFindingKind::NoName},
      {"picture without alt",
       [](TktUserMap& d) { d.Map.MapRects.GetOrAdd(3).Infobox = QStringLiteral("<IMG SRC='%_BASE_%mapmedia/b.png'>"); },
       "alt maprect-3 \"Booth 214\": infobox picture \"mapmedia/b.png\" without alt text", TktFindingKind::NoAltText},
      {"picture with an empty alt",
       [](TktUserMap& d) { d.Map.MapRects.GetOrAdd(3).Infobox = QStringLiteral("<img alt=\"\" src=x.png>"); },
       "alt maprect-3 \"Booth 214\": infobox picture \"x.png\" without alt text", TktFindingKind::NoAltText},
      {"small marker icon", [](TktUserMap& d) { d.Map.Markers.GetOrAdd(1).Icon.Width = 16; },
       "target marker-1 \"Acme\": 16 x 32 px at the start view, under 24 x 24", TktFindingKind::SmallTarget},
      {"small rectangle", [](TktUserMap& d) { d.Map.MapRects.GetOrAdd(3).Points = QStringLiteral("0,0 0,10 10,10 10,0"); },
       "target maprect-3 \"Booth 214\": 23.5 x 23.5 px at the start view, under 24 x 24", TktFindingKind::SmallTarget},
      {"small circle", [](TktUserMap& d) { d.Map.MapCircles.GetOrAdd(4).Points = QStringLiteral("0,0 4,0"); },
       "target mapcircle-4 \"Pond\": 18.8 x 18.8 px at the start view, under 24 x 24", TktFindingKind::SmallTarget},
      {"a zoomed-out start view", [](TktUserMap& d) { d.Map.Zoom = 0; d.Map.MapCircles.Delete(0); d.Map.Markers.Delete(0); },
       "target maprect-3 \"Booth 214\": 12.9 x 12.9 px at the start view, under 24 x 24", TktFindingKind::SmallTarget},
      {"grey on white infobox", [](TktUserMap& d) { d.InfoBox.Style.FontColor = 0x999999; },
       "contrast infobox: text #999999 on #FFFFFF: 2.84:1, under 4.5:1", TktFindingKind::LowContrast},
      {"legend", [](TktUserMap& d) {
         // Legends are not in CleanMap; this one is added only to carry a colour pair that fails.
         TktMapLegendItem& l = d.Map.MapLegends.GetOrAdd(7);
         l.Name = QStringLiteral("Key");
         l.Style.FontColor = 0xFFFFFF;
         // The expected line prints this value as #FFFF00, so the stored colour keeps red in its
         // low byte: 0x00FFFF becomes red FF, green FF, blue 00.
         l.Style.BackgroundColor = 0x00FFFF;  // yellow
       },
       "contrast maplegend-7 \"Key\": text #FFFFFF on #FFFF00: 1.07:1, under 4.5:1", TktFindingKind::LowContrast},
      {"category legend", [](TktUserMap& d) {
         // Turned on with grey text on black, which the expected line reports at 3.65:1.
         d.Map.CategoryLegend.Enable = true;
         d.Map.CategoryLegend.Style.FontColor = 0x666666;
         d.Map.CategoryLegend.Style.BackgroundColor = 0x000000;
       },
       "contrast categorylegend: text #666666 on #000000: 3.65:1, under 4.5:1", TktFindingKind::LowContrast},
      {"javascript link", [](TktUserMap& d) { d.Map.Markers.GetOrAdd(1).Link = QStringLiteral(" \tjava\nscript:alert(1)"); },
       "link marker-1 \"Acme\": link \"java script:alert(1)\"", TktFindingKind::LinkScheme},
      {"ftp link on a shape", [](TktUserMap& d) { d.Map.MapCircles.GetOrAdd(4).Link = QStringLiteral("FTP://example.org/x"); },
       "link mapcircle-4 \"Pond\": link \"FTP://example.org/x\"", TktFindingKind::LinkScheme},
      {"data link in an infobox",
       [](TktUserMap& d) { d.Map.MapRects.GetOrAdd(3).Infobox = QStringLiteral("<a href=data:text/html,x>x</a>"); },
       "link maprect-3 \"Booth 214\": infobox link \"data:text/html,x\"", TktFindingKind::LinkScheme},
  };
  // Each case starts from a new CleanMap, so spoils never build up from one case to the next.
  for (const auto& c : cases) {
    TktUserMap doc = CleanMap();
    c.spoil(doc);
    const QList<TktFinding> found = CheckBeforePublishing(doc);
    QStringList lines;
    for (const TktFinding& f : found) lines << f.Line();
    // ASSERT_EQ returns from the whole test on a wrong count, so found[0] is never read from an
    // empty list; the message lists every line that was found.
    ASSERT_EQ(found.size(), 1) << c.name << ": " << lines.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(found[0].kind, c.kind) << c.name;
    EXPECT_EQ(lines[0].toStdString(), c.line) << c.name;
  }
}

// Every finding must name the list and id the editor selects, here "mappoly" and 12, whatever its
// kind.
TEST(PublishCheck, FindingsNameWhatTheEditorSelects) {
  TktUserMap doc = CleanMap();
  // Points that cannot be read give no size, hence no target finding, and the check goes on
  // without failing.
  doc.Map.MapPolys.GetOrAdd(12).Points = QStringLiteral("not points at all");
  // Of the three pictures, the one without alt and the one with a bare alt attribute are each
  // reported; alt='ok' passes.
  doc.Map.MapPolys.GetOrAdd(12).Infobox = QStringLiteral("<img src=a.png><img alt='ok' src=b.png><img alt src=c.png>");
  // The marker is kept to width 1 to show that no target finding comes from it while its icon path
  // is empty.
  doc.Map.Markers.GetOrAdd(1).Icon.Path = QString();  // reached by its label: size unknown here
  doc.Map.Markers.GetOrAdd(1).Icon.Width = 1;
  const QList<TktFinding> found = CheckBeforePublishing(doc);
  QStringList lines;
  for (const TktFinding& f : found) {
    EXPECT_EQ(f.list, QStringLiteral("mappoly"));
    EXPECT_EQ(f.id, 12);
    lines << f.KindWord();
  }
  // Two things are fixed here: the name finding comes before the alt findings, and no finding
  // comes from the marker.
  EXPECT_EQ(lines, QStringList({"name", "alt", "alt"}));
}

TEST(PublishCheck, ContrastRatioOfKnownPairs) {
  // The two ends of the scale: 21:1 for black on white, 1:1 for a colour on itself.
  EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(0x777777, 0x777777), 1.0, 1e-9);
  // 4.69 is above 4.5, so this pair would not be reported.
  EXPECT_NEAR(ContrastRatio(0x777777, 0x000000), 4.69, 0.01);  // passes: 4.5:1 is enough
  // Lies just above the 4.5 threshold, at 4.54.
  EXPECT_NEAR(ContrastRatio(0x767676, 0xFFFFFF), 4.54, 0.01);
}

// With width and height at zero, the scale cannot be derived, so no target finding appears even
// for a 1-unit square; names and links are still checked.
TEST(PublishCheck, MapWithoutSizeStillChecksNamesAndLinks) {
  TktUserMap doc = CleanMap();
  doc.Map.Width = 0;
  doc.Map.Height = 0;
  doc.Div.Style.Width = 0;
  doc.Div.Style.Height = 0;
  doc.Map.MapRects.GetOrAdd(3).Points = QStringLiteral("0,0 0,1 1,1 1,0");
  // A file link is reported like any other scheme that is not accepted.
  doc.Map.MapRects.GetOrAdd(3).Link = QStringLiteral("file:///etc/passwd");
  QStringList lines;
  for (const TktFinding& f : CheckBeforePublishing(doc)) lines << f.Line();
  EXPECT_EQ(lines, QStringList({"link maprect-3 \"Booth 214\": link \"file:///etc/passwd\""}));
}
