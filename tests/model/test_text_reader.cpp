// The data file's text is read straight into the records, and parsed trees (clipboard, build
// definitions) are read by the same member tables. Each row is read both ways: the outcome and
// the document must agree, and match the row's expectation. Then truncated texts and deep
// nesting in members the document does not know.
#include <gtest/gtest.h>

#include <functional>

#include "model/data_file.h"
#include "model/json_reader.h"
#include "sample_document.h"

namespace {

// Loads means a document was read. WrongType means the JSON parsed but a member the document knows
// has the wrong type. Unreadable means the text is damaged or is not a JSON object.
enum class Outcome { Loads, WrongType, Unreadable };

struct Read {
  Outcome outcome;
  // This is null when the text reader refuses. The tree reader still hands back a default document
  // when it finds the text unreadable, but the test returns before using it.
  std::unique_ptr<TktUserMap> map;
};

// The text reader refuses text that is not one complete document (the tree reader's callers
// take the default document instead), so an unreadable text gives no document at all.
Read fromText(const std::string& json) {
  QString error;
  // The length is passed explicitly, which lets the truncation test hand over any prefix of a
  // longer buffer.
  auto map = UserMapFromJson(json.data(), json.size(), &error);
  if (map) return {Outcome::Loads, std::move(map)};
  // The refusal's message decides the outcome: a damaged-data message counts as Unreadable, and
  // any other refusal counts as a wrong type.
  return {IsDamagedMapData(error) ? Outcome::Unreadable : Outcome::WrongType, nullptr};
}

Read fromTree(const std::string& json) {
  TktJsonDocument doc;
  // A root that is not an object counts as unreadable, matching the text reader, which refuses
  // array and string roots as damaged.
  if (!doc.Parse(json) || !doc.IsObject()) return {Outcome::Unreadable, std::make_unique<TktUserMap>()};
  auto map = std::make_unique<TktUserMap>();
  // A false return means a known member had the wrong type. The partly filled record is then
  // dropped.
  if (!map->LoadFromJson(doc.Root())) return {Outcome::WrongType, nullptr};
  return {Outcome::Loads, std::move(map)};
}

std::string str(const QString& s) { return s.toStdString(); }

struct ReaderRow {
  const char* rule;
  std::string json;
  Outcome outcome;
  // This is an optional extra check. It runs only when both readers loaded and their documents are
  // equal.
  std::function<void(const TktUserMap&)> check = nullptr;
};

// Prints the rule as the parameter's name in failure output.
void PrintTo(const ReaderRow& row, std::ostream* os) { *os << row.rule; }

class TextAndTree : public ::testing::TestWithParam<ReaderRow> {};

TEST_P(TextAndTree, AgreeAndKeepTheRule) {
  const ReaderRow& row = GetParam();
  const Read text = fromText(row.json);
  const Read tree = fromTree(row.json);
  // These are assertions, so a wrong outcome stops the test before it dereferences a null map.
  ASSERT_EQ(text.outcome, row.outcome) << row.rule;
  ASSERT_EQ(tree.outcome, row.outcome) << row.rule << " (parsed tree)";
  if (row.outcome != Outcome::Loads) return;
  EXPECT_EQ(*text.map, *tree.map) << row.rule;
  if (row.check) row.check(*text.map);
}

// Item takes a position in the list in document order, not an item id.
const TktMarkerItem& marker(const TktUserMap& m, int index) { return m.Map.Markers.Item(index); }

INSTANTIATE_TEST_SUITE_P(
    Rules, TextAndTree,
    ::testing::Values(
        ReaderRow{"later duplicate of the wrong type is ignored",
                  R"({"title":"A","title":5,"deprecated":true,"deprecated":"x"})", Outcome::Loads,
                  [](const TktUserMap& m) {
                    // The first "title" (a string) and the first "deprecated" (a bool) win. The
                    // later 5 and "x" are skipped even though their types are wrong.
                    EXPECT_EQ(str(m.Title), "A");
                    EXPECT_TRUE(m.Deprecated);
                  }},
        ReaderRow{"first duplicate of the wrong type fails", R"({"title":5,"title":"A"})",
                  Outcome::WrongType},
        ReaderRow{"later duplicate sub-record and list are ignored",
                  R"({"infobox":{"show":"onmouseclick"},"infobox":3,
                      "map":{"marker":{"1":{"name":"a"}},"marker":[],"maptitle":{"text":"T"},"maptitle":{"text":"U"}}})",
                  Outcome::Loads,
                  [](const TktUserMap& m) {
                    // Only the first infobox object, the first marker object and the first
                    // maptitle ("T") are read. The later 3, [] and "U" are ignored.
                    EXPECT_EQ(m.InfoBox.Show, kTriggerMouseClick);
                    ASSERT_EQ(m.Map.Markers.Count(), 1);
                    EXPECT_EQ(str(marker(m, 0).Name), "a");
                    EXPECT_EQ(str(m.Map.MapTitle.Text), "T");
                  }},
        ReaderRow{"duplicate inside an item keeps the first",
                  R"({"map":{"marker":{"4":{"y":1.5,"y":"no","icon":{"path":"p"},"icon":null}}}})",
                  Outcome::Loads,
                  [](const TktUserMap& m) {
                    // Inside the item the first y (1.5) and the first icon object are kept. The
                    // later "no" and null are skipped.
                    EXPECT_EQ(marker(m, 0).Y, 1.5);
                    EXPECT_EQ(str(marker(m, 0).Icon.Path), "p");
                  }},
        ReaderRow{"unknown members are skipped whatever they hold",
                  R"({"extra":{"title":5,"a":[1,{"b":[[],{}]},null,"s"]},"title":"T","more":[{"map":3}],
                      "map":{"marker":{"2":{"unknown":{"name":7},"name":"n"}},"other":{"1":2}}})",
                  Outcome::Loads,
                  [](const TktUserMap& m) {
                    // Unknown members are skipped whole, even where they contain known names with
                    // wrong types, such as "title":5 in extra, "map":3 in more and "name":7 in
                    // unknown.
                    EXPECT_EQ(str(m.Title), "T");
                    EXPECT_EQ(str(marker(m, 0).Name), "n");
                  }},
        ReaderRow{"names differ in case are other members", R"({"Title":5,"TITLE":"x","title":"t"})",
                  Outcome::Loads, [](const TktUserMap& m) { EXPECT_EQ(str(m.Title), "t"); }},
        ReaderRow{"non-canonical id makes the item, fields from the canonical member",
                  R"({"map":{"marker":{"012":{"name":"spelled"},"3":{},"12":{"name":"canonical"},"+12":{"name":"plus"}}}})",
                  Outcome::Loads,
                  [](const TktUserMap& m) {
                    // Trace: "012" creates item 12 at position 0 but its fields are not read, and
                    // "3" makes item 3. The canonical "12" fills in the name. "+12" adds no third
                    // item and leaves the name alone.
                    ASSERT_EQ(m.Map.Markers.Count(), 2);
                    EXPECT_EQ(marker(m, 0).Id, 12);
                    EXPECT_EQ(str(marker(m, 0).Name), "canonical");
                    EXPECT_EQ(marker(m, 1).Id, 3);
                  }},
        ReaderRow{"non-canonical member of the wrong type is not read", R"({"map":{"marker":{"07":5}}})",
                  Outcome::Loads,
                  [](const TktUserMap& m) {
                    // The member "07" holds a wrong-typed 5, yet item 7 is still created, with
                    // only default fields.
                    ASSERT_EQ(m.Map.Markers.Count(), 1);
                    EXPECT_EQ(marker(m, 0), TktMarkerItem(7));
                  }},
        ReaderRow{"second member of an id is not read", R"({"map":{"marker":{"5":{"x":2},"5":"bad"}}})",
                  Outcome::Loads, [](const TktUserMap& m) { EXPECT_EQ(marker(m, 0).X, 2); }},
        ReaderRow{"ids out of order keep document order",
                  R"({"map":{"mappath":{"9":{},"2":{},"9":{"name":"late"},"5":{"name":"five"},"2":[]}}})",
                  Outcome::Loads,
                  [](const TktUserMap& m) {
                    // Trace: the ids appear as 9, 2, 9, 5, 2. The repeated 9 (with "late") and the
                    // repeated 2 (with []) are not read, which leaves three items in
                    // first-appearance order 9, 2, 5, with path 9 unnamed.
                    ASSERT_EQ(m.Map.MapPaths.Count(), 3);
                    EXPECT_EQ(m.Map.MapPaths.Item(0).Id, 9);
                    EXPECT_EQ(m.Map.MapPaths.Item(0).Name, QString());
                    EXPECT_EQ(m.Map.MapPaths.Item(1).Id, 2);
                    EXPECT_EQ(str(m.Map.MapPaths.Item(2).Name), "five");
                  }},
        ReaderRow{"legend key members before the kind are read by the kind",
                  R"({"map":{"maplegend":{"1":{"items":{
                      "1":{"fill":"#FF0000","opacity":0.25,"image":5,"type":3},
                      "2":{"stroke":"#00FF00","type":4,"fill":false},
                      "3":{"image":"i.svg","type":2,"opacity":"x"}}}}}})",
                  Outcome::Loads,
                  [](const TktUserMap& m) {
                    // Each key is read by its kind even though "type" comes last. Key 1 (kind 3)
                    // takes fill and opacity, and its numeric image does not fail the load. Key 2
                    // (kind 4) takes its stroke. Key 3 (kind 2) takes its image while its string
                    // opacity is left at 1.
                    const auto& keys = m.Map.MapLegends.Item(0).Items;
                    EXPECT_EQ(keys.Item(0).Fill, RGBColor(255, 0, 0));
                    EXPECT_EQ(keys.Item(0).Opacity, 0.25);
                    EXPECT_EQ(str(keys.Item(0).Image), "mapicons/icon001.svg");
                    EXPECT_EQ(keys.Item(1).Stroke, RGBColor(0, 255, 0));
                    EXPECT_EQ(keys.Item(1).Fill, 0u);
                    EXPECT_EQ(str(keys.Item(2).Image), "i.svg");
                    EXPECT_EQ(keys.Item(2).Opacity, 1);
                  }},
        ReaderRow{"legend key member of its kind with the wrong type fails, before the kind",
                  R"({"map":{"maplegend":{"1":{"items":{"1":{"fill":[],"type":3}}}}}})", Outcome::WrongType},
        ReaderRow{"category entry reads its category only as kind 2",
                  R"({"map":{"categorylegend":{"items":{"1":{"categoryid":"x","type":1},"2":{"checked":false,"categoryid":4,"type":2}}}}})",
                  Outcome::Loads,
                  [](const TktUserMap& m) {
                    // Entry 1 is kind 1, so its string categoryid is not read and does not fail
                    // the load, which leaves 0. Entry 2 is kind 2 and takes 4 even though the kind
                    // comes after it.
                    const auto& entries = m.Map.CategoryLegend.Items;
                    EXPECT_EQ(entries.Item(0).CategoryId, 0);
                    EXPECT_EQ(entries.Item(1).CategoryId, 4);
                    EXPECT_FALSE(entries.Item(1).Checked);
                  }},
        ReaderRow{"infobox width presence, even unreadable, sets the size",
                  R"({"infobox":{"style":{"width":"wide","sensitivity":3}}})", Outcome::Loads,
                  [](const TktUserMap& m) {
                    // The width member is present but not a readable size, which is still enough
                    // to turn AutoWidth off with width 0. The height is absent, so it stays
                    // automatic.
                    EXPECT_FALSE(m.InfoBox.Style.AutoWidth);
                    EXPECT_EQ(m.InfoBox.Style.Width, 0);
                    EXPECT_TRUE(m.InfoBox.Style.AutoHeight);
                    EXPECT_EQ(m.InfoBox.Style.Sensitivity, 3);
                  }},
        ReaderRow{"infobox width of the wrong type fails", R"({"infobox":{"style":{"width":12}}})",
                  Outcome::WrongType},
        ReaderRow{"cluster stays unset when absent, set from a number",
                  R"({"map":{"zoom_setting":{"cluster":0,"cluster":true}}})", Outcome::Loads,
                  [](const TktUserMap& m) { EXPECT_EQ(m.Map.ZoomSetting.Cluster, std::optional<bool>(false)); }},
        ReaderRow{"text equal to the default stays the default, others are read",
                  R"({"map":{"marker":{"1":{"icon":{"type":"local"},"label":{"style":{"fontFamily":"Arial","fontWeight":"bold"}}}}}})",
                  Outcome::Loads,
                  [](const TktUserMap& m) {
                    // Only the values that differ from the defaults are checked here.
                    EXPECT_EQ(str(marker(m, 0).Icon.Type), "local");
                    EXPECT_EQ(str(marker(m, 0).Label.Style.FontWeight), "bold");
                  }},
        ReaderRow{"invalid UTF-8 and a lone low surrogate read as U+FFFD",
                  "{\"title\":\"a\xC3(b\\uDC00c\"}", Outcome::Loads,
                  [](const TktUserMap& m) {
                    // The expected title is Qt's own decoding of the same invalid bytes, with the
                    // escaped low surrogate given as its three-byte form. So the reader must put
                    // U+FFFD in the same places.
                    EXPECT_EQ(m.Title, QString::fromUtf8("a\xC3(b\xED\xB0\x80" "c"));
                    EXPECT_TRUE(m.Title.contains(QChar(0xFFFD)));
                  }},
        ReaderRow{"a lone high surrogate is not JSON", R"({"title":"a\uD800b"})", Outcome::Unreadable},
        ReaderRow{"wrong type before invalid JSON fails as invalid JSON",
                  R"({"title":5,"map":{"marker":{"1":{}})", Outcome::Unreadable},
        ReaderRow{"wrong type before a number past the range fails as unreadable",
                  R"({"title":5,"x":[1e400]})", Outcome::Unreadable},
        ReaderRow{"number past the range in an unknown member is unreadable",
                  R"({"skip":{"a":[-2e309]},"title":"t"})", Outcome::Unreadable},
        ReaderRow{"number past the range after a rewritten one is unreadable",
                  R"({"title":"t","map":{"zoom":0e999,"marker":{"1":{"x":1e400,"y":2}}}})", Outcome::Unreadable},
        ReaderRow{"long exponents within range read as their value",
                  R"({"title":"t","map":{"zoom":0e999,"x":1e-999,"y":1.5e2}})", Outcome::Loads,
                  [](const TktUserMap& m) {
                    // 0e999 is zero, 1e-999 underflows to zero rather than counting as past the
                    // range, and 1.5e2 traces to 150.
                    EXPECT_EQ(str(m.Title), "t");
                    EXPECT_EQ(m.Map.Zoom, 0);
                    EXPECT_EQ(m.Map.Y, 150);
                  }},

        ReaderRow{"array root is unreadable", R"([{"title":"t"}])", Outcome::Unreadable},
        ReaderRow{"string root is unreadable", R"("title")", Outcome::Unreadable}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// Every prefix of a document's text is refused as damaged, with the place: never a part of the
// document and never the default document.
TEST(TextReader, TruncatedAtEveryByteIsRefusedAsDamaged) {
  sample::Sizes sizes;
  // A small document with one item of most kinds keeps the text short, since every prefix of it is
  // read.
  sizes.markers = sizes.labels = sizes.paths = sizes.polys = sizes.legends = 1;
  sizes.curves = sizes.rects = sizes.circles = 0;
  sizes.vertices = 2;
  sizes.categories = 1;
  const TktUserMap doc = sample::Generator(11).Document(sizes);
  TktUserMap expected = doc;
  expected.Map.ZoomSetting.Editing.EditingView = false;  // reading never sets it
  for (bool compact : {true, false}) {
    const std::string text = UserMapToJson(doc, compact);
    // Prefixes stop just before the last closing brace. Any bytes after it are not tried, because
    // a prefix that reaches them holds the whole object.
    const size_t end = text.rfind('}') + 1;
    for (size_t n = 0; n < end; ++n) {
      QString error;
      // n runs from 0 to end minus 1, so the empty text is included and every prefix lacks at
      // least the final brace.
      auto map = UserMapFromJson(text.data(), n, &error);
      ASSERT_FALSE(map) << "prefix of " << n << " bytes loaded";
      ASSERT_TRUE(IsDamagedMapData(error)) << "prefix of " << n << " bytes: " << error.toStdString();
      // The message must either name the byte where the text ended, which is n, or be the general
      // invalid-JSON message.
      EXPECT_TRUE(error.endsWith(QStringLiteral(", at byte %1").arg(n)) ||
                  error.startsWith(QStringLiteral("the map data is damaged: the text is not valid JSON")))
          << error.toStdString();
    }
    // The whole text loads and equals the expected document, so the prefixes above fail only
    // because they are cut short.
    auto whole = UserMapFromJson(text.data(), text.size());
    ASSERT_TRUE(whole);
    EXPECT_TRUE(*whole == expected);
  }
}

// Nesting inside members the document does not know costs no stack, read either way.
TEST(TextReader, DeepNestingInUnknownMembers) {
  // At 200000 levels, reading with one call per level would be likely to overflow a thread's
  // stack.
  const size_t depth = 200000;
  // Trace: {"x":[[...]],"title":"t"}, with 200000 brackets opened and then closed.
  const std::string arrays = "{\"x\":" + std::string(depth, '[') + std::string(depth, ']') + R"(,"title":"t"})";
  std::string objects = R"({"map":{"marker":{"1":{"deep":)";
  // The objects nest inside marker 1's unknown "deep" member. Known members follow it at each
  // outer level.
  for (size_t i = 0; i < depth; ++i) objects += "{\"a\":";
  objects += "1" + std::string(depth, '}') + R"(,"name":"n"}}},"title":"t"})";
  const std::string* texts[] = {&arrays, &objects};
  for (const std::string* json : texts) {
    // Each text goes through both the text reader and the tree reader.
    for (auto read : {&fromText, &fromTree}) {
      const Read r = read(*json);
      ASSERT_EQ(r.outcome, Outcome::Loads);
      EXPECT_EQ(str(r.map->Title), "t");
    }
  }
  // A second read checks that the name placed after the deep member still reaches marker 1.
  const Read nested = fromText(objects);
  EXPECT_EQ(str(nested.map->Map.Markers.Item(0).Name), "n");
  // The arrays are never closed, so the text reader must refuse the text as damaged rather than
  // load it.
  const std::string unclosed = "{\"x\":" + std::string(depth, '[');
  const Read open = fromText(unclosed);
  EXPECT_EQ(open.outcome, Outcome::Unreadable);
}

}  // namespace
