// The data file's exact bytes, reading with the 24-byte skip and the L - 25 rule, and loads
// that must fail as a whole or fall back to the default document.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "model/data_file.h"

namespace {

std::string frame(const std::string& json) {
  return std::string("zorvocustom.initUserMap(") + json + ");";
}

std::unique_ptr<TktUserMap> readText(const std::string& bytes, QString* error = nullptr) {
  return ReadDataFileBytes(QByteArray(bytes.data(), qsizetype(bytes.size())), error);
}

TEST(DataFileBytes, EmptyDocumentCompactFrame) {
  const QByteArray b = DataFileBytes(TktUserMap(), true);
  EXPECT_TRUE(b.startsWith("zorvocustom.initUserMap({\"id\":0,")) << b.left(60).constData();
  EXPECT_TRUE(b.endsWith("});"));
  EXPECT_FALSE(b.contains('\n'));
}

TEST(DataFileBytes, IndentedUsesCrlfAndTwoBlanks) {
  const QByteArray b = DataFileBytes(TktUserMap(), false);
  EXPECT_TRUE(b.startsWith("zorvocustom.initUserMap({\r\n  \"id\":0,\r\n  \"title\":\"\",\r\n"));
  EXPECT_TRUE(b.contains("\r\n  \"infobox\":{\r\n    \"show\":\"onmouseover\",\r\n"));
  EXPECT_TRUE(b.endsWith("\r\n  }\r\n});"));
  // No bare line feed: every line break is CRLF.
  for (qsizetype i = 0; i < b.size(); ++i)
    if (b[i] == '\n') ASSERT_EQ(b[i - 1], '\r') << "bare LF at " << i;
}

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

TEST(DataFileRead, PrefixBytesAreNotChecked) {
  auto m = readText(std::string("XXXXXXXXXXXXXXXXXXXXXXXX") + R"({"id":42});)");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Id, 42);
}

// The read takes L - 25 bytes from offset 24: exactly the last byte of the file is left out,
// whatever it is. These files tell that rule from its neighbours (reading to the end, or
// leaving out the last two bytes).
struct LengthRow {
  const char* name;
  std::string bytes;
  qint64 id;  // 0: the default document
};

TEST(DataFileRead, LastByteOnlyIsLeftOut) {
  const std::vector<LengthRow> rows = {
      {"as written", R"(zorvocustom.initUserMap({"id":5});)", 5},
      {"without the final semicolon", R"(zorvocustom.initUserMap({"id":5}))", 5},
      {"without parenthesis and semicolon: the brace is cut", R"(zorvocustom.initUserMap({"id":5})", 0},
      {"a blank instead of the parenthesis", R"(zorvocustom.initUserMap({"id":5} )", 5},
      {"a line break after the semicolon", "zorvocustom.initUserMap({\"id\":5});\n", 5},
      {"two bytes too short", R"(zorvocustom.initUserMap({"id":5)", 0},
  };
  for (const LengthRow& row : rows) {
    QString error;
    auto m = readText(row.bytes, &error);
    ASSERT_TRUE(m) << row.name << ": " << error.toStdString();
    EXPECT_EQ(m->Id, row.id) << row.name;
    if (row.id == 0) EXPECT_EQ(*m, TktUserMap()) << row.name;
  }
}

struct DefaultRow {
  const char* fault;
  std::string bytes;
};

class FallsBackToDefaults : public ::testing::TestWithParam<DefaultRow> {};

TEST_P(FallsBackToDefaults, GivesDefaultDocument) {
  QString error;
  auto m = readText(GetParam().bytes, &error);
  ASSERT_TRUE(m) << GetParam().fault << ": " << error.toStdString();
  EXPECT_EQ(*m, TktUserMap()) << GetParam().fault;
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, FallsBackToDefaults,
    ::testing::Values(
        DefaultRow{"empty file crashed", ""},
        DefaultRow{"file shorter than 25 bytes crashed", "zorvocustom.initUser"},
        DefaultRow{"file of exactly 25 bytes crashed", "zorvocustom.initUserMap()"},
        DefaultRow{"truncated JSON loaded partly", frame(R"({"id":5,"map":{"id":3)").substr(0, 40)},
        DefaultRow{"array root loaded", frame("[1,2]")},
        DefaultRow{"number root loaded", frame("17")},
        DefaultRow{"huge number not handled", frame(R"({"id":1e400})")},
        DefaultRow{"deep nesting crashed", frame(std::string(100000, '[') + std::string(100000, ']'))}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

struct FailRow {
  const char* fault;
  std::string json;
};

class FailsAsAWhole : public ::testing::TestWithParam<FailRow> {};

TEST_P(FailsAsAWhole, ReturnsNullWithMessage) {
  QString error;
  auto m = readText(frame(GetParam().json), &error);
  EXPECT_FALSE(m) << GetParam().fault;
  EXPECT_FALSE(error.isEmpty()) << GetParam().fault;
}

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

TEST(DataFileRead, MapWidthHalfPixel) {
  TktUserMap m;
  m.Map.Width = 640.5;
  const QByteArray b = DataFileBytes(m, true);
  EXPECT_TRUE(b.contains("\"width\":\"640.5px\""));
  auto back = ReadDataFileBytes(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Map.Width, 640.5);
}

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
