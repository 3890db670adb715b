// Records of the document: read rules per value kind, the member rules of links, legend keys
// and category entries, list behaviour and the script forms the page receives.
#include <functional>
#include <gtest/gtest.h>

#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/legends.h"
#include "model/overlays.h"
#include "model/styles.h"
#include "model/user_map.h"

namespace {

// Loads `record` from the JSON object text `json` (the record's parent object).
template <class R>
bool load(R& record, const char* json) {
  // A parse failure is reported through EXPECT so the calling test keeps running and shows the
  // offending text; the value returned is only the record's own load verdict, which the
  // mistyped-member tests expect to be false.
  TktJsonDocument doc;
  EXPECT_TRUE(doc.Parse(std::string_view(json))) << json;
  return record.LoadFromJson(doc.Root());
}

// What `record` writes into an otherwise empty parent object.
template <class R>
std::string save(const R& record) {
  // Records write themselves as a named member ("5":{...}, "categorylegend":{...}, "style":{...}),
  // so they need an open object around them to give a complete JSON text.
  TktJsonWriter w;
  w.BeginObject();
  record.SaveToJson(w);
  w.EndObject();
  return w.Result();
}

// Converts to std::string so EXPECT_EQ can compare against raw string literals and print both
// sides readably on failure.
std::string str(const QString& s) { return s.toStdString(); }

// --- styles ---

TEST(InfoboxStyle, AutoSizeFollowsPresenceOfMembers) {
  TktInfoboxStyle s;
  // A fresh infobox style writes both sizes as 0px. After a load that names only height, width
  // counts as automatic and its member is left out, while height is kept as 40 and written back in
  // px.
  const std::string fresh = save(s);
  EXPECT_NE(fresh.find(R"("width":"0px","height":"0px")"), std::string::npos);
  ASSERT_TRUE(load(s, R"({"style":{"height":"40px"}})"));
  EXPECT_TRUE(s.AutoWidth);
  EXPECT_FALSE(s.AutoHeight);
  EXPECT_EQ(s.Height, 40);
  const std::string after = save(s);
  EXPECT_EQ(after.find(R"("width")"), std::string::npos) << after;
  EXPECT_NE(after.find(R"("height":"40px")"), std::string::npos) << after;
}

TEST(StyleRead, ColourTextCaseAndBadDigits) {
  TktDivStyle d;
  // The border colour text has non-hex characters mixed with hex digits, to show how each pair of
  // characters becomes one channel.
  ASSERT_TRUE(load(d, R"({"style":{"backgroundColor":"#ff8000","borderColor":"#G1zz0F"}})"));
  EXPECT_EQ(d.BackgroundColor, RGBColor(0xFF, 0x80, 0x00));
  // Colours are written back as upper-case hex whatever case they were read in.
  EXPECT_EQ(ColorToText(d.BackgroundColor), QStringLiteral("#FF8000"));
  // Worked example: "#G1zz0F" splits into G1, zz and 0F. G counts 0, giving 0x01; zz gives 0x00;
  // 0F gives 0x0F.
  EXPECT_EQ(d.BorderColor, RGBColor(0x01, 0x00, 0x0F)) << "a non-digit counts 0 and keeps its place";
}

TEST(StyleRead, UnreadablePixelsTakeEachFieldsReadDefault) {
  const char* doc =
      R"({"style":{"borderWidth":"thick","borderRadius":"round","padding":"x","fontSize":"big",)"
      R"("width":"w","height":"h"}})";
  // The fallback replaces the previous value rather than keeping it: BorderWidth starts at 9 and
  // reads back as 0 for the div style.
  TktDivStyle div;
  div.BorderWidth = 9;
  ASSERT_TRUE(load(div, doc));
  EXPECT_EQ(div.BorderWidth, 0);
  // The legend box's read fallbacks (border 1, radius 5) differ from its constructed defaults seen
  // in its script form (borderWidth 0px, borderRadius 0px, padding 5px). So a type's defaults
  // cannot be assumed to be its read fallbacks.
  TktLegendBoxStyle legend;
  ASSERT_TRUE(load(legend, doc));
  EXPECT_EQ(legend.BorderWidth, 1);
  EXPECT_EQ(legend.BorderRadius, 5);
  EXPECT_EQ(legend.Padding, 0);
  EXPECT_EQ(legend.FontSize, 12);
  TktInfoboxStyle info;
  ASSERT_TRUE(load(info, doc));
  EXPECT_EQ(info.BorderWidth, 1);
  EXPECT_EQ(info.BorderRadius, 5);
  EXPECT_EQ(info.FontSize, 12);
  // The text style's unreadable font size falls back to 0, while a missing one keeps 12 (see
  // MemberNamesAreCaseSensitive).
  TktTextStyle text;
  ASSERT_TRUE(load(text, doc));
  EXPECT_EQ(text.FontSize, 0);
}

TEST(StyleRead, WordsIgnoreCaseAndUnknownWordsWriteEmpty) {
  TktLegendBoxStyle s;
  // "Dashed" matches the dashed border word, so word members are compared without regard to case.
  ASSERT_TRUE(load(s, R"({"style":{"borderStyle":"Dashed"}})"));
  EXPECT_EQ(s.BorderStyle, kBorderDashed);
  // An unknown word is still accepted by the load, but it writes back as an empty string in both
  // the JSON and the script form.
  ASSERT_TRUE(load(s, R"({"style":{"borderStyle":"double"}})"));
  EXPECT_NE(save(s).find(R"("borderStyle":"")"), std::string::npos);
  EXPECT_NE(s.ToScriptText().indexOf(QStringLiteral("\"borderStyle\":\"\"")), -1);
}

TEST(StyleRead, MemberNamesAreCaseSensitive) {
  TktTextStyle s;
  // "FontSize" does not match the member "fontSize", so nothing is read and the default 12 stays.
  ASSERT_TRUE(load(s, R"({"style":{"FontSize":"30px"}})"));
  EXPECT_EQ(s.FontSize, 12);
}

TEST(StyleRead, BoxShadowReadLastAndShortTextIgnored) {
  TktLegendBoxStyle s;
  // An empty shadow text is skipped, leaving the default shadow 2,2,5,0.
  ASSERT_TRUE(load(s, R"({"style":{"boxShadow":""}})"));
  EXPECT_EQ(s.BoxShadow, TktBoxShadow(2, 2, 5, 0));
  // A full shadow text gives four pixel sizes, then a colour, then the inset flag, each in that
  // order.
  ASSERT_TRUE(load(s, R"({"style":{"boxShadow":"1px 2px 3px 4px #112233 inset"}})"));
  EXPECT_EQ(s.BoxShadow, TktBoxShadow(1, 2, 3, 4, RGBColor(0x11, 0x22, 0x33), true));
}

TEST(StyleScript, ValueForms) {
  TktTextStyle text;
  text.FontFamily = QStringLiteral("My \"Font\"");
  // In script form, sizes are px strings and shadowOpacity is a bare number. Quotes inside the
  // font family are escaped so the object stays a valid literal.
  EXPECT_EQ(str(text.ToScriptText()),
            R"({"fontSize":"12px","fontColor":"#000000","fontFamily":"My \"Font\"","fontStyle":"normal",)"
            R"("fontWeight":"normal","shadowColor":"#FFFFFF","shadowOpacity":0.7})");
  EXPECT_EQ(str(TktLegendBoxStyle().ToScriptText()),
            R"({"backgroundColor":"#FFFFFF","padding":"5px","borderColor":"#000000","borderWidth":"0px",)"
            R"("borderStyle":"solid","borderRadius":"0px","opacity":"0.9","fontSize":"12px",)"
            R"("fontFamily":"Arial, Helvetica, sans-serif","color":"#000000","boxShadow":"2px 2px 5px 0px #000000"})");
  // A line style carries arrow types after its dash array; the outline style below has no arrow
  // members.
  TktLineStyle line;
  line.StrokeDasharray = QStringLiteral("4,4");
  EXPECT_EQ(str(line.ToScriptText()),
            R"({"stroke":"#000000","strokeWidth":"2","strokeOpacity":"1","strokeDasharray":"4,4",)"
            R"("arrowStartType":0,"arrowEndType":0})");
  TktOutlineStyle outline;
  outline.StrokeDasharray = QStringLiteral("2\",alert(1),\"");
  EXPECT_EQ(str(outline.ToScriptText()),
            R"({"stroke":"#000000","strokeWidth":"2","strokeOpacity":"1","strokeDasharray":"2\",alert(1),\""})")
      << "a dash array must not end the string literal of a page call";
}

// The JSON form writes strokeWidth and strokeOpacity as numbers, whereas the script form writes
// them as strings. Circles stop after strokeDasharray, and paths add the two arrow members.
TEST(StyleWrite, CircleStyleHasNoArrowMembers) {
  TktMapCircleItem c(4);
  const std::string json = save(c);
  EXPECT_NE(json.find(R"("style":{"stroke":"#000000","strokeWidth":2,"strokeOpacity":1,"strokeDasharray":"none"})"),
            std::string::npos)
      << json;
  TktMapPathItem p(4);
  EXPECT_NE(save(p).find(R"("strokeDasharray":"none","arrowStartType":0,"arrowEndType":0})"),
            std::string::npos);
}

TEST(StyleDefaults, TitleDiffersFromLabelsInSizeAndWeight) {
  TktMapTitleStyle title;
  TktMarkerLabelStyle label;
  EXPECT_EQ(title.FontSize, 16);
  EXPECT_EQ(title.FontWeight, QStringLiteral("bold"));
  EXPECT_EQ(label.FontSize, 12);
  EXPECT_EQ(label.FontWeight, QStringLiteral("normal"));
}

// --- overlay items ---

TEST(MarkerScript, DefaultMarkerSeven) {
  // Coordinates are strings with y before x. The icon's anchor is -8px on both axes for its 16px
  // size, and an empty label text is still written.
  EXPECT_EQ(str(TktMarkerItem(7).ToScriptText()),
            R"("7":{"categoryid":0,"y":"0","x":"0","name":"","icon":{"type":"local","path":"",)"
            R"("width":"16px","height":"16px","anchorx":"-8px","anchory":"-8px"},)"
            R"("label":{"text":"","position":"right","offsetX":"0px","offsetY":"0px",)"
            R"("style":{"fontSize":"12px","fontColor":"#000000","fontFamily":"Arial","fontStyle":"normal",)"
            R"("fontWeight":"normal","shadowColor":"#FFFFFF","shadowOpacity":0.7}}})");
}

TEST(MarkerLinks, TargetWithoutLinkIsKeptButNotWritten) {
  TktMarkerItem m(1);
  m.LinkTarget = QStringLiteral("_blank");
  // With an empty Link, neither link member is written in either form, even though LinkTarget is
  // set. An empty Infobox is left out of the JSON as well.
  std::string json = save(m);
  EXPECT_EQ(json.find("\"link"), std::string::npos) << json;
  EXPECT_EQ(m.ToScriptText().indexOf(QStringLiteral("link")), -1);
  EXPECT_EQ(json.find("\"infobox\""), std::string::npos);
  m.Link = QStringLiteral("http://a/b");
  json = save(m);
  // Slashes are written as \/ and link_target directly follows link, closing the marker object.
  EXPECT_NE(json.find(R"("link":"http:\/\/a\/b","link_target":"_blank"})"), std::string::npos) << json;
  m.Infobox = QStringLiteral("<b>x</b>");
  // In script form, the infobox member comes after the link members at the very end, and its slash
  // is escaped too.
  EXPECT_TRUE(m.ToScriptText().endsWith(
      QStringLiteral(R"(,"link":"http:\/\/a\/b","link_target":"_blank","infobox":"<b>x<\/b>"})")));
  // Clearing only Link drops both link members again, so the script form ends straight after the
  // label with the infobox.
  m.Link.clear();
  EXPECT_TRUE(m.ToScriptText().endsWith(QStringLiteral(R"(}},"infobox":"<b>x<\/b>"})")));
}

TEST(MarkerLinks, TargetIsEscapedInScriptForm) {
  TktMarkerItem m(1);
  m.Link = QStringLiteral("x");
  m.LinkTarget = QStringLiteral("a\"b");
  EXPECT_NE(m.ToScriptText().indexOf(QStringLiteral(R"("link_target":"a\"b")")), -1);
}

TEST(MarkerLinks, MissingInfoboxReadsEmpty) {
  TktMarkerList list;
  // The list member "3" holds a marker with no "infobox" member; it still loads and Infobox reads
  // as empty.
  ASSERT_TRUE(load(list, R"({"marker":{"3":{"name":"n","link":"L"}}})"));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.Item(0).Infobox.isEmpty());
  EXPECT_EQ(list.Item(0).Link, QStringLiteral("L"));
}

TEST(ShapeScript, PointsCarriedUnchangedAndEscaped) {
  TktMapPathItem p(2);
  p.Points = QStringLiteral("10.5,20 30,40.25");
  EXPECT_EQ(str(p.ToScriptText()),
            R"("2":{"categoryid":0,"name":"","points":"10.5,20 30,40.25","style":{"stroke":"#000000",)"
            R"("strokeWidth":"2","strokeOpacity":"1","strokeDasharray":"none","arrowStartType":0,"arrowEndType":0}})");
  // Points are one string passed through untouched. A quote and "//" inside them are escaped, so
  // the text cannot close the string or comment out the rest of the call.
  p.Points = QStringLiteral("1,2\"});alert(1);//");
  EXPECT_NE(p.ToScriptText().indexOf(QStringLiteral(R"("points":"1,2\"});alert(1);\/\/")")), -1);
}

TEST(ShapeScript, AreaShapeFillMembers) {
  TktMapRectItem r(5);
  r.Name = QStringLiteral("Rectangle 5");
  // Area shapes add the fill members before style. The script form writes the opacities as
  // strings, while the saved JSON below writes them as numbers.
  EXPECT_EQ(str(r.ToScriptText()),
            R"("5":{"categoryid":0,"name":"Rectangle 5","points":"","fill":"#000000","fillOpacity":"0.5",)"
            R"("fillHighlight":"#FFFFFF","fillHighlightOpacity":"0.5","style":{"stroke":"#000000",)"
            R"("strokeWidth":"2","strokeOpacity":"1","strokeDasharray":"none"}})");
  EXPECT_EQ(save(r),
            R"({"5":{"categoryid":0,"name":"Rectangle 5","points":"","fill":"#000000","fillOpacity":0.5,)"
            R"("fillHighlight":"#FFFFFF","fillHighlightOpacity":0.5,"style":{"stroke":"#000000",)"
            R"("strokeWidth":2,"strokeOpacity":1,"strokeDasharray":"none"}}})");
}

TEST(MapLabelScript, LabelObject) {
  TktMapLabelItem l(3);
  l.Label.Text = QStringLiteral("Hi\n");
  // The newline in the text is escaped as \n inside the script literal.
  EXPECT_EQ(str(l.ToScriptText()),
            R"("3":{"categoryid":0,"y":"0","x":"0","name":"","label":{"text":"Hi\n","style":{"fontSize":"12px",)"
            R"("fontColor":"#000000","fontFamily":"Arial","fontStyle":"normal","fontWeight":"normal",)"
            R"("shadowColor":"#FFFFFF","shadowOpacity":0.7}}})");
}

// --- lists ---

TEST(ItemList, Operations) {
  TktMapPolyList list;
  // NextId is one more than the largest id present: 1 when empty, then 13 after ids 12, 3 and 7,
  // whatever their order.
  EXPECT_EQ(list.NextId(), 1);
  list.GetOrAdd(12).Name = QStringLiteral("a");
  list.GetOrAdd(3);
  list.GetOrAdd(7);
  EXPECT_EQ(&list.GetOrAdd(12), &list.Item(0)) << "GetOrAdd created a second item with a present id";
  EXPECT_EQ(list.Count(), 3);
  // Items stay in insertion order: 12, 3, 7, so id 7 is at index 2.
  EXPECT_EQ(list.IndexOfId(7), 2);
  EXPECT_EQ(list.IndexOfId(99), -1);
  EXPECT_EQ(list.FindById(99), nullptr);
  EXPECT_EQ(list.NextId(), 13);
  // Deleting index 0 removes id 12 and shifts the rest down, so id 3 moves to index 0.
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0).Id, 3);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ItemList, AssignGivesOwnCopies) {
  TktMarkerList a;
  a.GetOrAdd(1).Label.Style.FontSize = 20;
  a.GetOrAdd(2);
  TktMarkerList b;
  b.GetOrAdd(9);
  // Assign replaces the contents: id 9 is gone and b then holds copies of ids 1 and 2.
  b.Assign(a);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(b.IndexOfId(9), -1) << "Assign must clear the destination first";
  // Editing b or the copy-constructed c must not reach the items of a.
  b.Item(0).Label.Style.FontSize = 30;
  EXPECT_EQ(a.Item(0).Label.Style.FontSize, 20);
  TktMarkerList c = a;
  c.Item(1).Name = QStringLiteral("changed");
  EXPECT_TRUE(a.Item(1).Name.isEmpty());
}

// Large lists answer lookups from a table; every way of changing the list must leave the answers
// equal to a scan from the front.
TEST(ItemList, LookupsInLargeListsFollowEveryChange) {
  // Reference answer taken by a plain scan from the front, against which the list's own lookups
  // are checked.
  const auto scan = [](const TktMapRectList& list, int id) {
    for (int i = 0; i < list.Count(); ++i)
      if (list.Item(i).Id == id) return i;
    return -1;
  };
  struct Step {
    const char* name;
    std::function<void(TktMapRectList&)> change;
  };
  const std::vector<Step> steps = {
      {"append", [](TktMapRectList& l) { l.GetOrAdd(5000); }},
      {"delete near the front", [](TktMapRectList& l) { l.Delete(3); }},
      {"delete the last", [](TktMapRectList& l) { l.Delete(l.Count() - 1); }},
      {"renumber through Item()", [](TktMapRectList& l) { l.Item(10).Id = 7777; }},
      {"swap two items", [](TktMapRectList& l) { std::swap(l.Item(20), l.Item(21)); }},
      {"swap contents, ids stay", [](TktMapRectList& l) {
         // The two items trade places and then trade ids back, so each id stays at its index while
         // the contents move.
         std::swap(l.Item(30), l.Item(31));
         std::swap(l.Item(30).Id, l.Item(31).Id);
       }},
      {"assign from a reordered copy", [](TktMapRectList& l) {
         TktMapRectList other;
         // Ids are copied back to front, so after Assign each id sits at a new index.
         for (int i = l.Count() - 1; i >= 0; --i) other.GetOrAdd(l.Item(i).Id);
         l.Assign(other);
       }},
      {"clear and refill", [](TktMapRectList& l) {
         l.Clear();
         // Ids are added in descending order 300..101, so index and id no longer run together.
         for (int id = 300; id > 100; --id) l.GetOrAdd(id);
       }},
  };
  TktMapRectList list;
  // Ids 1..200 sit at indexes 0..199 before the first step.
  for (int id = 1; id <= 200; ++id) list.GetOrAdd(id);
  for (const Step& step : steps) {
    // Looking ids up before each change fills any lookup table first, so a step that left stale
    // entries behind would show up in the checks below.
    for (int id = 1; id <= 210; id += 3) list.IndexOfId(id);  // fill the table before the change
    step.change(list);
    // The probes mix ids never present (0), ids that are added or removed by a step (4, 200, 5000,
    // 7777), and ids next to the indexes a step touches. For example, deleting index 3 removes id
    // 4 and moves every later id down one index.
    for (int id : {0, 1, 4, 11, 21, 22, 31, 32, 150, 199, 200, 250, 299, 300, 5000, 7777}) {
      EXPECT_EQ(list.IndexOfId(id), scan(list, id)) << step.name << ", id " << id;
      EXPECT_EQ(list.FindById(id) != nullptr, scan(list, id) >= 0) << step.name << ", id " << id;
    }
  }
  const int count = list.Count();
  // Asking for an id already present returns the existing item, so the count is unchanged.
  list.GetOrAdd(list.Item(5).Id);
  EXPECT_EQ(list.Count(), count) << "GetOrAdd added an id that is present";
}

TEST(ItemList, LoadMergesAndFirstOfEqualNamesWins) {
  TktMapRectList list;
  list.GetOrAdd(5).Name = QStringLiteral("kept");
  // Loading merges into existing items by id: item 5 keeps its name and gains points. Of the two
  // "9" members only the first is taken, and new items go after existing ones.
  ASSERT_TRUE(load(list, R"({"maprect":{"9":{"name":"first"},"5":{"points":"1,2"},"9":{"name":"second"}}})"));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0).Name, QStringLiteral("kept"));
  EXPECT_EQ(list.Item(0).Points, QStringLiteral("1,2"));
  EXPECT_EQ(list.Item(1).Name, QStringLiteral("first"));
}

TEST(ItemList, NonCanonicalNameReadsItsCanonicalMember) {
  TktMapRectList list;
  // The id parsed from a member name is added, but its contents are read from the canonical member
  // for that id. "012" and "12" both give item 12 with "plain". "+4" gives item 4, whose lookup
  // under "4" finds nothing, so its name stays empty.
  ASSERT_TRUE(load(list, R"({"maprect":{"012":{"name":"padded"},"12":{"name":"plain"},"+4":{"name":"p"}}})"));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0).Id, 12);
  EXPECT_EQ(list.Item(0).Name, QStringLiteral("plain"));
  EXPECT_EQ(list.Item(1).Id, 4);
  EXPECT_TRUE(list.Item(1).Name.isEmpty());
  TktMapRectList neg;
  // "-3" is already canonical, so the negative id and its name are both read.
  ASSERT_TRUE(load(neg, R"({"maprect":{"-3":{"name":"n"}}})"));
  EXPECT_EQ(neg.Item(0).Id, -3);
  EXPECT_EQ(neg.Item(0).Name, QStringLiteral("n"));
}

TEST(KindTable, WordsAndCalls) {
  // Overlay kinds are found by their list member word; an unknown word gives nullptr.
  const TktOverlayKindInfo* k = OverlayKindByWord(std::string_view("maprect"));
  ASSERT_TRUE(k);
  EXPECT_EQ(k->kind, TktOverlayKind::MapRect);
  EXPECT_STREQ(k->setCall, "setMapRects");
  EXPECT_STREQ(k->namePrefix, "Rectangle ");
  EXPECT_EQ(OverlayKindByWord(std::string_view("nothing")), nullptr);
  // Markers have no select call, so that entry is a null pointer.
  EXPECT_STREQ(OverlayKindInfo(TktOverlayKind::Marker).selectCall, nullptr);
  EXPECT_STREQ(TktMapCircleItem::kListMember, "mapcircle");
}

// --- legends ---

TEST(LegendKeys, KindDecidesWrittenMembers) {
  TktMapLegendKeyItem key(1);
  // Only the members of the current Type are written. Icon writes image (defaulting to the shown
  // path), box writes fill and opacity, and line writes stroke and opacity. An unknown type 9 gets
  // only type and text; Fill and Opacity are kept but unwritten.
  key.Type = kKeyIcon;
  key.Fill = RGBColor(255, 0, 0);
  key.Opacity = 0.25;
  EXPECT_EQ(save(key), R"({"1":{"type":2,"text":"","image":"mapicons\/icon001.svg"}})");
  key.Type = kKeyBox;
  EXPECT_EQ(save(key), R"({"1":{"type":3,"text":"","fill":"#FF0000","opacity":0.25}})");
  key.Type = kKeyLine;
  EXPECT_EQ(save(key), R"({"1":{"type":4,"text":"","stroke":"#000000","opacity":0.25}})");
  key.Type = 9;
  EXPECT_EQ(save(key), R"({"1":{"type":9,"text":""}})");
  key.Type = kKeyBox;
  EXPECT_EQ(str(key.ToScriptText()), R"("1":{"type":3,"text":"","fill":"#FF0000","opacity":0.25})");
}

TEST(LegendKeys, ReadOnlyMembersOfTheKind) {
  TktMapLegendKeyList keys;
  // For an icon key, fill is ignored even though present, so it stays 0.
  ASSERT_TRUE(load(keys, R"({"items":{"1":{"type":2,"text":"t","fill":"#FF0000","image":"a.svg"}}})"));
  EXPECT_EQ(keys.Item(0).Image, QStringLiteral("a.svg"));
  EXPECT_EQ(keys.Item(0).Fill, 0u) << "fill must not be read for an icon key";
  // Without "type" the key keeps its kind and reads that kind's members.
  ASSERT_TRUE(load(keys, R"({"items":{"1":{"image":"b.svg","fill":"#00FF00"}}})"));
  EXPECT_EQ(keys.Item(0).Image, QStringLiteral("b.svg"));
  EXPECT_EQ(keys.Item(0).Fill, 0u);
}

TEST(Legend, EmptyKeysWrittenAsEmptyObjectAndMissingItemsRead) {
  TktMapLegendItem legend(2);
  // A legend with no keys still writes "items" as an empty object.
  const std::string json = save(legend);
  EXPECT_NE(json.find(R"("items":{}}})"), std::string::npos) << json;
  TktMapLegendList list;
  // The reverse also holds: a legend without "items" loads with zero keys.
  ASSERT_TRUE(load(list, R"({"maplegend":{"2":{"name":"L"}}})"));
  EXPECT_EQ(list.Item(0).Items.Count(), 0);
}

TEST(Legend, IconSizeReadDefaultAndPx) {
  TktMapLegendList list;
  // Height "big" is unreadable, so it takes 16; width 24px is read. Both are written back in px.
  ASSERT_TRUE(load(list, R"({"maplegend":{"1":{"icon":{"width":"24px","height":"big"}}}})"));
  EXPECT_EQ(list.Item(0).Icon.Width, 24);
  EXPECT_EQ(list.Item(0).Icon.Height, 16);
  EXPECT_NE(save(list).find(R"("icon":{"width":"24px","height":"16px"})"), std::string::npos);
}

TEST(Legend, ScriptForm) {
  TktMapLegendItem legend(4);
  legend.Name = QStringLiteral("Legend 4");
  legend.Items.GetOrAdd(1).Text = QStringLiteral("Map Legend");
  legend.Items.GetOrAdd(2).Type = kKeyIcon;
  // The legend's style appears exactly as its own script form. Key 1 of the default text kind
  // writes only type and text.
  EXPECT_EQ(str(legend.ToScriptText()),
            R"("4":{"categoryid":0,"name":"Legend 4","style":)" + str(legend.Style.ToScriptText()) +
                R"(,"icon":{"width":"16px","height":"16px"},"columnsPerRow":1,"columnWidth":"100px",)"
                R"("anchor":3,"items":{"1":{"type":1,"text":"Map Legend"},"2":{"type":2,"text":"",)"
                R"("image":"mapicons\/icon001.svg"}}})");
}

TEST(CategoryLegend, DefaultsEntriesAndScriptForm) {
  TktCategoryLegend legend;
  const std::string json = save(legend);
  // A fresh category legend writes both of its lists as empty objects after its layout members.
  EXPECT_NE(json.find(R"({"categorylegend":{"mode":0,"enable":false,"style":{)"), std::string::npos);
  EXPECT_NE(json.find(R"("columnsPerRow":1,"columnWidth":"100px","anchor":3,"categoryitems":{},"items":{}}})"),
            std::string::npos)
      << json;
  legend.CategoryItems.GetOrAdd(1).Name = QStringLiteral("Shops");
  TktCategoryLegendKeyItem& title = legend.Items.GetOrAdd(1);
  title.Text = QStringLiteral("Show");
  title.Checked = false;
  TktCategoryLegendKeyItem& entry = legend.Items.GetOrAdd(2);
  entry.Type = kEntryCategory;
  entry.CategoryId = 1;
  const QString script = legend.ToScriptText();
  EXPECT_TRUE(script.startsWith(QStringLiteral(R"("categorylegend":{"mode":0,"enable":false,"style":{)")));
  // A title entry (type 1) writes no checked member, while a category entry writes its category id
  // and checked, which defaults to true.
  EXPECT_TRUE(script.endsWith(QStringLiteral(
      R"("columnsPerRow":1,"columnWidth":"100px","anchor":3,"categoryitems":{"1":{"name":"Shops"}},)"
      R"("items":{"1":{"type":1,"text":"Show"},"2":{"type":2,"text":"","categoryid":1,"checked":true}}})")))
      << str(script);

  TktMap map;
  map.CategoryLegend = legend;
  // Round trip: since a title entry's Checked=false is never written, it reads back as its default
  // true.
  TktCategoryLegend back;
  TktJsonWriter w;
  w.BeginObject();
  legend.SaveToJson(w);
  w.EndObject();
  TktJsonDocument doc;
  ASSERT_TRUE(doc.Parse(w.Result()));
  ASSERT_TRUE(back.LoadFromJson(doc.Root()));
  EXPECT_TRUE(back.Items.Item(0).Checked) << "a title entry reads back with its default";
}

TEST(CategoryLegend, MissingListsReadEmpty) {
  TktCategoryLegend legend;
  ASSERT_TRUE(load(legend, R"({"categorylegend":{"enable":true}})"));
  EXPECT_TRUE(legend.Enable);
  EXPECT_EQ(legend.CategoryItems.Count(), 0);
  EXPECT_EQ(legend.Items.Count(), 0);
}

// --- title and zoom setting ---

TEST(MapTitle, ScriptFormCarriesMemberName) {
  TktMapTitle t;
  t.Text = QStringLiteral("A/B");
  // The script form is the named member "maptitle" with its slash escaped. The title style differs
  // from label styles only in 16px and bold.
  EXPECT_EQ(str(t.ToScriptText()),
            R"("maptitle":{"text":"A\/B","style":{"fontSize":"16px","fontColor":"#000000","fontFamily":"Arial",)"
            R"("fontStyle":"normal","fontWeight":"bold","shadowColor":"#FFFFFF","shadowOpacity":0.7},"anchor":2})");
}

TEST(ZoomSetting, EditingViewWrittenOnlyWhileFlagged) {
  TktZoomSetting z;
  z.Editing.Zoom = 3;
  // The editing view is left out while EditingView is false, even though its zoom was changed.
  EXPECT_EQ(save(z).find("\"editing\""), std::string::npos);
  z.Editing.EditingView = true;
  // Once flagged, "editing" follows "init"; note it writes x before y, whereas init writes y
  // before x.
  EXPECT_NE(save(z).find(R"("init":{"zoom":1,"y":0,"x":0},"editing":{"zoom":3,"x":0,"y":0},"style":{)"),
            std::string::npos);
  TktZoomSetting back;
  ASSERT_TRUE(load(back, save(z).c_str()));
  EXPECT_EQ(back.Editing.Zoom, 3);
  // The editing values are read back, but the flag itself stays false after loading.
  EXPECT_FALSE(back.Editing.EditingView) << "reading must never set the editing-view flag";
}

// Marker clustering is the zoom setting's last member and only there once chosen, so that
// documents that never chose it keep their bytes.
TEST(ZoomSetting, ClusterWrittenOnlyWhenChosen) {
  TktZoomSetting z;
  // An unset Cluster writes nothing, and reading that text leaves it unset, so the bytes are
  // unchanged.
  EXPECT_EQ(save(z).find("cluster"), std::string::npos);
  TktZoomSetting read;
  ASSERT_TRUE(load(read, save(z).c_str()));
  EXPECT_FALSE(read.Cluster.has_value());
  EXPECT_EQ(save(read), save(z));

  z.Cluster = true;
  // When set, cluster is written after minzoomlevel, at the very end of the zoom setting.
  EXPECT_NE(save(z).find(R"("maxzoomlevel":20,"minzoomlevel":1,"cluster":true}})"), std::string::npos);
  ASSERT_TRUE(load(read, save(z).c_str()));
  ASSERT_TRUE(read.Cluster.has_value());
  EXPECT_TRUE(*read.Cluster);

  // A cleared choice stays a choice: written as false, read back as false.
  z.Cluster = false;
  TktZoomSetting cleared;
  ASSERT_TRUE(load(cleared, save(z).c_str()));
  ASSERT_TRUE(cleared.Cluster.has_value());
  EXPECT_FALSE(*cleared.Cluster);
  EXPECT_NE(save(cleared).find(R"("cluster":false)"), std::string::npos);

  // Not a flag: the document is refused like any other mistyped member.
  TktZoomSetting bad;
  // A string where a boolean is expected fails the whole load, not just the member.
  EXPECT_FALSE(load(bad, R"({"zoom_setting":{"cluster":"yes"}})"));
}

// The visitor features follow clustering, each only there once chosen, in a fixed order; a
// document that never chose them reads and writes back the same bytes.
TEST(ZoomSetting, VisitorFeaturesWrittenOnlyWhenChosen) {
  using Field = std::optional<bool> TktZoomSetting::*;
  // A member-pointer table drives the same checks over each of the four optional features.
  const std::pair<Field, const char*> rows[] = {{&TktZoomSetting::Search, "search"},
                                                {&TktZoomSetting::Links, "links"},
                                                {&TktZoomSetting::Fullscreen, "fullscreen"},
                                                {&TktZoomSetting::Embedded, "embedded"}};
  TktZoomSetting plain;
  TktZoomSetting read;
  ASSERT_TRUE(load(read, save(plain).c_str()));
  EXPECT_EQ(save(read), save(plain));
  for (const auto& [field, name] : rows) {
    EXPECT_EQ(save(plain).find(name), std::string::npos) << name;
    EXPECT_FALSE((read.*field).has_value()) << name;
    for (bool value : {true, false}) {
      TktZoomSetting z;
      z.*field = value;
      const std::string text = save(z);
      // Chosen alone, each feature sits directly after minzoomlevel and closes the object, for
      // both true and false.
      EXPECT_NE(text.find("\"minzoomlevel\":1,\"" + std::string(name) + "\":" + (value ? "true" : "false") + "}}"),
                std::string::npos) << text;
      TktZoomSetting back;
      ASSERT_TRUE(load(back, text.c_str())) << name;
      EXPECT_EQ(back.*field, std::optional<bool>(value)) << name;
      EXPECT_EQ(save(back), text);
    }
    TktZoomSetting bad;
    // As with cluster, a string value makes the load return false.
    EXPECT_FALSE(load(bad, (std::string(R"({"zoom_setting":{")") + name + R"(":"yes"}})").c_str())) << name;
  }
  TktZoomSetting all;
  all.Cluster = true;
  all.Search = true;
  all.Links = false;
  all.Fullscreen = true;
  all.Embedded = true;
  // With all of them set, the order is fixed: cluster, search, links, fullscreen, embedded,
  // whatever order they were assigned in.
  EXPECT_NE(save(all).find(R"("cluster":true,"search":true,"links":false,"fullscreen":true,"embedded":true}})"),
            std::string::npos);
}

TEST(IntegerRead, RoundsAndClamps) {
  TktMapTitle t;
  // Fractions are rounded to the nearest integer: 2.6 gives 3.
  ASSERT_TRUE(load(t, R"({"maptitle":{"anchor":2.6}})"));
  EXPECT_EQ(t.Anchor, 3);
  // Values outside the 32-bit range are clamped to INT32_MAX or INT32_MIN rather than wrapping.
  ASSERT_TRUE(load(t, R"({"maptitle":{"anchor":1e300}})"));
  EXPECT_EQ(t.Anchor, INT32_MAX);
  ASSERT_TRUE(load(t, R"({"maptitle":{"anchor":-1e300}})"));
  EXPECT_EQ(t.Anchor, INT32_MIN);
}

}  // namespace

namespace {
// Colour texts of odd lengths and characters read like the shared colour helper reads them.
TEST(StyleRead, ColourTextsMatchSharedHelper) {
  // The texts cover a valid colour in both cases, non-hex characters, too-short, empty, too-long,
  // missing '#' and non-ASCII input.
  const char* texts[] = {"#FF8000", "#ff8000", "#G1zz0F", "#F", "#F8", "", "#1234567", "x12345",
                         "#12\xC3\xA9" "456", "#ABCDE"};
  for (const char* t : texts) {
    TktDivStyle d;
    // Each text goes through a real JSON parse and style load, then must equal what TextToColor
    // gives for the same characters.
    const std::string json = std::string(R"({"style":{"backgroundColor":")") + t + "\"}}";
    TktJsonDocument doc;
    ASSERT_TRUE(doc.Parse(json));
    ASSERT_TRUE(d.LoadFromJson(doc.Root()));
    EXPECT_EQ(d.BackgroundColor, TextToColor(QString::fromUtf8(t))) << t;
  }
}
}  // namespace
