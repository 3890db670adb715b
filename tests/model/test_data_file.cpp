// The data file's exact bytes, reading with the 24-byte skip, damaged files refused with their
// place, and loads that must fail as a whole.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "model/data_file.h"

namespace {

// The prefix is exactly 24 bytes, which is the offset where the reader expects the document to
// start.
std::string frame(const std::string& json) {
  return std::string("zorvocustom.initUserMap(") + json + ");";
}

// Copies the test bytes into a QByteArray. error may be null when a test only checks the result.
std::unique_ptr<TktUserMap> readText(const std::string& bytes, QString* error = nullptr) {
  return ReadDataFileBytes(QByteArray(bytes.data(), qsizetype(bytes.size())), error);
}

// The compact form is a single line that starts with the id member.
TEST(DataFileBytes, EmptyDocumentCompactFrame) {
  const QByteArray b = DataFileBytes(TktUserMap(), true);
  EXPECT_TRUE(b.startsWith("zorvocustom.initUserMap({\"id\":0,")) << b.left(60).constData();
  EXPECT_TRUE(b.endsWith("});"));
  EXPECT_FALSE(b.contains('\n'));
}

// The indented form breaks lines with CRLF and indents two blanks per level, e.g. infobox members
// sit at four blanks.
TEST(DataFileBytes, IndentedUsesCrlfAndTwoBlanks) {
  const QByteArray b = DataFileBytes(TktUserMap(), false);
  EXPECT_TRUE(b.startsWith("zorvocustom.initUserMap({\r\n  \"id\":0,\r\n  \"title\":\"\",\r\n"));
  EXPECT_TRUE(b.contains("\r\n  \"infobox\":{\r\n    \"show\":\"onmouseover\",\r\n"));
  EXPECT_TRUE(b.endsWith("\r\n  }\r\n});"));
  // No bare line feed: every line break is CRLF.
  for (qsizetype i = 0; i < b.size(); ++i)
    if (b[i] == '\n') ASSERT_EQ(b[i - 1], '\r') << "bare LF at " << i;
}

// Fixes the member order, units such as "0px", upper-case #RRGGBB colours and every default, so
// any change in the writer's output breaks this comparison.
TEST(DataFileBytes, EmptyDocumentGolden) {
  const std::string json = UserMapToJson(TktUserMap(), true);
  EXPECT_EQ(json,
            R"({"id":0,"title":"","subtitle":"","deprecated":false,)"
            R"("infobox":{"show":"onmouseover","style":{"backgroundColor":"#FFFFFF","width":"0px","height":"0px",)"
            R"("padding":"0px","borderColor":"#000000","borderWidth":"1px","borderStyle":"solid","borderRadius":"5px",)"
            R"("opacity":0.9,"fontSize":"12px","fontFamily":"Arial, Helvetica, sans-serif","color":"#000000",)"
            R"("wordWrap":"break-word","overflow":"auto","boxShadow":"10px 10px 0px 0px #000000","sensitivity":15}},)"
            R"("map":{"id":0,"src":"","width":"0px","height":"0px","zoom":1,"y":0,"x":0,)"
            R"("maptitle":{"text":"","style":{"fontSize":"16px","fontColor":"#000000","fontFamily":"Arial",)"
            R"("fontStyle":"normal","fontWeight":"bold","shadowColor":"#FFFFFF","shadowOpacity":0.7},"anchor":2},)"
            R"("categorylegend":{"mode":0,"enable":false,"style":{"backgroundColor":"#FFFFFF","padding":"5px",)"
            R"("borderColor":"#000000","borderWidth":"0px","borderStyle":"solid","borderRadius":"0px","opacity":0.9,)"
            R"("fontSize":"12px","fontFamily":"Arial, Helvetica, sans-serif","color":"#000000",)"
            R"("boxShadow":"2px 2px 5px 0px #000000"},"columnsPerRow":1,"columnWidth":"100px","anchor":3,)"
            R"("categoryitems":{},"items":{}},)"
            R"("zoom_setting":{"homeControl":true,"zoomControl":true,"draggable":true,"mouseWheel":true,)"
            R"("init":{"zoom":1,"y":0,"x":0},"style":{"backgroundColor":"#0000FF","borderColor":"#0000FF",)"
            R"("symbolColor":"#0000FF"},"maxzoomlevel":20,"minzoomlevel":1},)"
            R"("marker":{},"maplabel":{},"mappath":{},"mappoly":{},"maprect":{},"mapcurve":{},"maplegend":{},"mapcircle":{}},)"
            R"("div":{"style":{"backgroundColor":"#000000","backgroundImage":"","backgroundPosition":"left top",)"
            R"("backgroundRepeat":"repeat","backgroundSize":"cover","width":"0px","height":"0px","borderColor":"#000000",)"
            R"("borderWidth":"1px","borderStyle":"solid","opacity":0.5,"boxShadow":"10px 10px 0px 0px #000000"}},)"
            R"("sharesetting":{"title":"Plotforge - Interactive Image Map Editor","desc":"","imagepath":"","width":0,"height":0}})");
}

// Only the prefix length matters: the 24 bytes are skipped without being compared to the call
// name.
TEST(DataFileRead, PrefixBytesAreNotChecked) {
  auto m = readText(std::string("XXXXXXXXXXXXXXXXXXXXXXXX") + R"({"id":42});)");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Id, 42);
}

// The document starts at offset 24 and must be followed by what the page runs after it: the
// call's ")" and then only blanks, line breaks and semicolons. Everything else is damaged data,
// refused with what is wrong and the byte (counted in the file) where it was found; never read
// as the default document.
struct FrameRow {
  const char* name;
  std::string bytes;
  qint64 id;            // the document read, when `damage` is empty
  const char* damage;   // the reason expected, or empty
};

TEST(DataFileRead, OneCompleteDocumentAndThePageEnding) {
  // The prefix fills bytes 0 to 23 and the brackets fill 24 to 100023, so the expected place,
  // 100024, is the ")" right after them.
  const std::string big(100000, '[');
  // Places count from the start of the file. {"id":5} fills bytes 24 to 31, so a missing ")" is
  // reported at 32, and the "alert" that follows ");" starts at 34.
  const std::vector<FrameRow> rows = {
      {"as written", R"(zorvocustom.initUserMap({"id":5});)", 5, ""},
      {"without the final semicolon", R"(zorvocustom.initUserMap({"id":5}))", 5, ""},
      {"a line break after the semicolon", "zorvocustom.initUserMap({\"id\":5});\r\n", 5, ""},
      {"blanks around the parenthesis", "zorvocustom.initUserMap( {\"id\":5}\n) ;;\n", 5, ""},
      {"a byte-order mark before the document", "zorvocustom.initUserMap(\xEF\xBB\xBF{\"id\":5});", 5, ""},
      {"empty file", "", 0, "the text ends inside the document, at byte 0"},
      {"file shorter than the prefix", "zorvocustom.initUser", 0, "the text ends inside the document, at byte 20"},
      {"nothing after the prefix", "zorvocustom.initUserMap(", 0, "the text ends inside the document, at byte 24"},
      {"only the call", "zorvocustom.initUserMap()", 0, "the text is not valid JSON, at byte 24"},
      {"parenthesis and semicolon cut", R"(zorvocustom.initUserMap({"id":5})", 0, "the script call is not closed, at byte 32"},
      {"brace cut", R"(zorvocustom.initUserMap({"id":5)", 0, "the text ends inside the document, at byte 31"},
      {"cut inside a string", R"(zorvocustom.initUserMap({"title":"ab)", 0, "the text ends inside the document, at byte 36"},
      {"unterminated nesting", R"(zorvocustom.initUserMap({"map":{"marker":{}});)", 0, "the text is not valid JSON, at byte 44"},
      {"unclosed deep nesting", "zorvocustom.initUserMap(" + big + ");", 0, "the text is not valid JSON, at byte 100024"},
      {"array root", "zorvocustom.initUserMap([1,2]);", 0, "the document is not an object, at byte 24"},
      {"number root", "zorvocustom.initUserMap( 17);", 0, "the document is not an object, at byte 25"},
      {"second document", R"(zorvocustom.initUserMap({"id":5}{"id":6});)", 0, "unexpected text after the document, at byte 32"},
      {"text after the call", R"(zorvocustom.initUserMap({"id":5});alert(1))", 0, "unexpected text after the document, at byte 34"},
      {"a semicolon for the parenthesis", R"(zorvocustom.initUserMap({"id":5};)", 0, "unexpected text after the document, at byte 32"},
      {"number past the range", R"(zorvocustom.initUserMap({"id":1e400});)", 0, "the text is not valid JSON, at byte 30"},
  };
  // A row with an empty reason must load with its id. Every other row must fail with exactly the
  // prefixed reason and be recognised by IsDamagedMapData.
  for (const FrameRow& row : rows) {
    QString error;
    auto m = readText(row.bytes, &error);
    // *row.damage is the first character, so an empty reason takes the success branch.
    if (!*row.damage) {
      ASSERT_TRUE(m) << row.name << ": " << error.toStdString();
      EXPECT_EQ(m->Id, row.id) << row.name;
      continue;
    }
    EXPECT_FALSE(m) << row.name;
    EXPECT_EQ(error.toStdString(), std::string("the map data is damaged: ") + row.damage) << row.name;
    EXPECT_TRUE(IsDamagedMapData(error)) << row.name;
  }
}

// The sentence form starts with a capital and ends with a full stop. The list of templates has
// five entries, each with %1 for the byte.
TEST(DataFileRead, DamagedDataSentenceForTheUser) {
  QString error;
  EXPECT_FALSE(readText(R"(zorvocustom.initUserMap({"id":5)", &error));
  EXPECT_EQ(DamagedMapDataSentence(error), "The map data is damaged: the text ends inside the document, at byte 31.");
  EXPECT_TRUE(DamagedMapDataSentences().contains("The map data is damaged: the text ends inside the document, at byte %1."));
  EXPECT_EQ(DamagedMapDataSentences().size(), 5);
  // A member of the wrong type is no damage: it keeps its own reason.
  EXPECT_FALSE(readText(R"(zorvocustom.initUserMap({"id":"5"});)", &error));
  EXPECT_FALSE(IsDamagedMapData(error)) << error.toStdString();
}

struct FailRow {
  const char* fault;
  std::string json;
};

// Each row is a well-formed frame whose JSON has one member of the wrong type or a bad list key.
// The whole load must return null with a reason.
class FailsAsAWhole : public ::testing::TestWithParam<FailRow> {};

TEST_P(FailsAsAWhole, ReturnsNullWithMessage) {
  QString error;
  auto m = readText(frame(GetParam().json), &error);
  EXPECT_FALSE(m) << GetParam().fault;
  EXPECT_FALSE(error.isEmpty()) << GetParam().fault;
}

// Rows are named row0, row1 and so on by index, since the fault texts contain blanks that gtest
// names cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Json, FailsAsAWhole,
    ::testing::Values(
        FailRow{"style not an object accepted", R"({"infobox":{"style":3}})"},
        FailRow{"number for colour accepted", R"({"infobox":{"style":{"backgroundColor":255}}})"},
        FailRow{"string for opacity accepted", R"({"infobox":{"style":{"opacity":"0.9"}}})"},
        FailRow{"string for id accepted", R"({"id":"12"})"},
        FailRow{"map not an object accepted", R"({"map":[]})"},
        FailRow{"non-integer list member name accepted", R"({"map":{"marker":{"abc":{}}}})"},
        FailRow{"real list member name accepted", R"({"map":{"marker":{"1.5":{}}}})"},
        FailRow{"item not an object accepted", R"({"map":{"maprect":{"3":"x"}}})"},
        FailRow{"list not an object accepted", R"({"map":{"mappath":[]}})"},
        FailRow{"null text accepted", R"({"title":null})"},
        FailRow{"number for name accepted", R"({"map":{"marker":{"1":{"name":5}}}})"},
        FailRow{"legend key of wrong type accepted",
                R"({"map":{"maplegend":{"1":{"items":{"1":{"type":2,"image":false}}}}}})"},
        FailRow{"category name wrong type accepted",
                R"({"map":{"categorylegend":{"categoryitems":{"1":{"name":[]}}}}})"},
        FailRow{"box shadow number accepted", R"({"div":{"style":{"boxShadow":0}}})"},
        FailRow{"out-of-range list member name accepted", R"({"map":{"marker":{"99999999999":{}}}})"}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// Without zoom_setting, the defaults from the golden text remain: all four controls on, zoom
// levels 1 to 20, and all colours #0000FF.
TEST(DataFileRead, MissingZoomSettingKeepsDefaults) {
  auto m = readText(frame(R"({"map":{"id":7}})"));
  ASSERT_TRUE(m);
  const TktZoomSetting& z = m->Map.ZoomSetting;
  EXPECT_TRUE(z.HomeControl && z.ZoomControl && z.Draggable && z.MouseWheel);
  EXPECT_EQ(z.MinZoomLevel, 1);
  EXPECT_EQ(z.MaxZoomLevel, 20);
  EXPECT_EQ(ColorToText(z.Style.BackgroundColor), QStringLiteral("#0000FF"));
  EXPECT_EQ(ColorToText(z.Style.BorderColor), QStringLiteral("#0000FF"));
  EXPECT_EQ(ColorToText(z.Style.SymbolColor), QStringLiteral("#0000FF"));
}

// 640.5 is written as the string "640.5px" and reads back to the same double. The fraction is
// exact in binary, so comparing with EXPECT_EQ holds.
TEST(DataFileRead, MapWidthHalfPixel) {
  TktUserMap m;
  m.Map.Width = 640.5;
  const QByteArray b = DataFileBytes(m, true);
  EXPECT_TRUE(b.contains("\"width\":\"640.5px\""));
  auto back = ReadDataFileBytes(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Map.Width, 640.5);
}

// Lists keep file order, not id order: 12, 3 and 7 stay in that order when read and when written
// again.
TEST(DataFileRead, ListOrderKept) {
  auto m = readText(frame(R"({"map":{"marker":{"12":{"name":"a"},"3":{"name":"b"},"7":{"name":"c"}}}})"));
  ASSERT_TRUE(m);
  ASSERT_EQ(m->Map.Markers.Count(), 3);
  EXPECT_EQ(m->Map.Markers.Item(0).Id, 12);
  EXPECT_EQ(m->Map.Markers.Item(1).Id, 3);
  EXPECT_EQ(m->Map.Markers.Item(2).Id, 7);
  const std::string json = UserMapToJson(*m, true);
  EXPECT_NE(json.find(R"("marker":{"12":{)"), std::string::npos);
  EXPECT_LT(json.find(R"("12":{)"), json.find(R"("3":{)"));
  EXPECT_LT(json.find(R"("3":{)"), json.find(R"("7":{)"));
}

// Covers the file path: a written file reads back equal, a missing file fails with a reason, and a
// folder that does not exist makes the write fail.
TEST(DataFileFile, WriteThenReadFromDisk) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString path = tmp.filePath(QStringLiteral("zorvocustomusermap_5.js"));
  TktUserMap m;
  m.Id = 5;
  m.Map.Markers.GetOrAdd(9).Name = QStringLiteral("Marker 9");
  QString error;
  ASSERT_TRUE(WriteDataFile(m, false, path, &error)) << error.toStdString();
  auto back = ReadDataFile(path, &error);
  ASSERT_TRUE(back) << error.toStdString();
  EXPECT_EQ(*back, m);
  EXPECT_FALSE(ReadDataFile(tmp.filePath(QStringLiteral("missing.js")), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(WriteDataFile(m, true, tmp.filePath(QStringLiteral("no/such/dir/x.js")), &error));
}

}  // namespace
