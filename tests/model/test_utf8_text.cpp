// The shapes' points texts are held as UTF-8. Whatever a file or the editor puts into them, the
// document must read and write exactly what the QString it replaced read and wrote.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/data_file.h"
#include "model/json_writer.h"
#include "model/overlays.h"
#include "model/utf8_text.h"

namespace {

// The JSON string value after "points": in `json`, quotes included.
std::string pointsValue(const std::string& json) {
  const std::string key = "\"points\":";
  const size_t at = json.find(key);
  if (at == std::string::npos) return "(no points member)";
  size_t i = at + key.size() + 1;
  while (i < json.size() && json[i] != '"') i += json[i] == '\\' ? 2 : 1;
  return json.substr(at + key.size(), i + 1 - at - key.size());
}

// The writer's bytes for a QString (the path the points took before).
std::string utf16Written(const QString& text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

std::string utf8Written(const TktUtf8Text& text) {
  std::string out;
  AppendJsonString(out, text.View());
  return out;
}

// QString::fromUtf16 would take a leading U+FFFE for a byte-order mark.
QString q(const std::u16string& s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
}

struct FileCase {
  const char* name;
  std::string inFile;   // the value as the data file spells it
  std::u16string read;  // the text QString::fromUtf8 made of it
  std::string written;  // the value the writer gives back
};

const FileCase kFileCases[] = {
    {"plain", R"("1.5,2 -3,4")", u"1.5,2 -3,4", R"("1.5,2 -3,4")"},
    {"empty", R"("")", u"", R"("")"},
    {"quote, backslash, slash", R"("a\"b\\c\/d/e")", u"a\"b\\c/d/e", R"("a\"b\\c\/d\/e")"},
    {"short escapes", R"("\b\f\n\r\t")", u"\b\f\n\r\t", R"("\b\f\n\r\t")"},
    {"other controls", R"("\u0001\u001f\u0000x")", std::u16string(u"\x01\x1f") + u'\0' + u"x",
     R"("\u0001\u001F\u0000x")"},
    {"delete stays raw", "\"a\x7f\"", u"a\x7f", "\"a\x7f\""},
    {"line and paragraph separators raw", "\"\xE2\x80\xA8\xE2\x80\xA9\"", u"\u2028\u2029",
     "\"\xE2\x80\xA8\xE2\x80\xA9\""},
    {"line separator escaped", R"("\u2028")", u"\u2028", "\"\xE2\x80\xA8\""},
    {"non-ASCII raw", "\"\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80\"", u"\u00e9\u20ac\u4e2d\U0001F600",
     "\"\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80\""},
    {"non-ASCII escaped", R"("\u00e9\ud83d\ude00")", u"\u00e9\U0001F600", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
    {"noncharacters and the last code point", "\"\xEF\xBF\xBE\xEF\xBF\xBF\xF4\x8F\xBF\xBF\"",
     u"\uFFFE\uFFFF\U0010FFFF", "\"\xEF\xBF\xBE\xEF\xBF\xBF\xF4\x8F\xBF\xBF\""},
    {"byte-order mark in the middle", "\"1\xEF\xBB\xBF" "2\"", u"1\uFEFF2", "\"1\xEF\xBB\xBF" "2\""},
    {"leading byte-order mark dropped", "\"\xEF\xBB\xBF" "1,2\"", u"1,2", R"("1,2")"},
    {"leading escaped byte-order mark dropped", R"("\ufeff1,2")", u"1,2", R"("1,2")"},
    {"broken two-byte sequence", "\"\xC3(\"", u"\uFFFD(", "\"\xEF\xBF\xBD(\""},
    {"lone continuation byte", "\"1\x80" "2\"", u"1\uFFFD2", "\"1\xEF\xBF\xBD" "2\""},
    {"overlong NUL", "\"\xC0\x80\"", u"\uFFFD\uFFFD", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"encoded surrogate", "\"\xED\xA0\x80\"", u"\uFFFD\uFFFD\uFFFD",
     "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"past U+10FFFF", "\"\xF4\x90\x80\x80\"", u"\uFFFD\uFFFD\uFFFD\uFFFD",
     "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"cut off at the end", "\"1\xE2\x82\"", u"1\uFFFD\uFFFD", "\"1\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"byte 0xFF", "\"\xFF\"", u"\uFFFD", "\"\xEF\xBF\xBD\""},
    {"lone low surrogate escape", R"("\udc00,1")", u"\uFFFD\uFFFD\uFFFD,1",
     "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD,1\""},
};

TEST(PointsText, FileValuesReadAndWriteAsTheirQString) {
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.name);
    const std::string json = R"({"map":{"mappath":{"7":{"points":)" + c.inFile + "}}}}";
    QString error;
    const auto map = UserMapFromJson(json.data(), json.size(), &error);
    ASSERT_TRUE(map) << error.toStdString();
    const TktMapPathItem* path = map->Map.MapPaths.FindById(7);
    ASSERT_TRUE(path);
    const QString expected = q(c.read);
    EXPECT_TRUE(path->Points.toString() == expected);
    EXPECT_TRUE(path->Points == expected);
    EXPECT_EQ(utf16Written(expected), c.written) << "the former path";
    const std::string out = UserMapToJson(*map, true);
    EXPECT_EQ(pointsValue(out), c.written);
    // The script form carries the same text as before.
    EXPECT_NE(path->ToScriptText().indexOf(QStringLiteral("\"points\":") + JsonQuote(expected)), -1);
    // Reading what was written changes nothing more.
    const auto again = UserMapFromJson(out.data(), out.size());
    ASSERT_TRUE(again);
    EXPECT_EQ(UserMapToJson(*again, true), out);
  }
}

// Texts the editor assigns: the bytes written are those the QString gave.
TEST(PointsText, EditorTextsWriteAsTheirQString) {
  const struct {
    const char* name;
    std::u16string text;
  } cases[] = {
      {"plain", u"1,2 3,4"},
      {"escapes", u"\"\\/\b\f\n\r\t\x01\x1f\x7f"},
      {"NUL inside", std::u16string(u"1") + u'\0' + u"2"},
      {"non-ASCII", u"\u00e9\u07ff\u0800\u20ac\u2028\u2029\uFEFF\uFFFF\U0001F600\U0010FFFF"},
      {"lone high surrogate", u"1\xD800" u"2"},
      {"lone low surrogate", u"\xDC00"},
      {"high surrogate at the end", u"12\xDBFF"},
      {"swapped pair", u"\xDC00\xD800"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = q(c.text);
    TktMapRectItem rect(3);
    rect.Points = text;
    EXPECT_EQ(utf8Written(rect.Points), utf16Written(text));
    EXPECT_TRUE(rect.Points == text);
    TktJsonWriter w;
    w.BeginObject();
    rect.SaveToJson(w);
    w.EndObject();
    EXPECT_EQ(pointsValue(w.Result()), utf16Written(text));
  }
}

// The reading shortcut (bytes kept as they are) against the QString route, on byte strings made
// mostly of the bytes that start, continue or break sequences.
TEST(PointsText, KeptBytesAreWhatQStringMakesOfThem) {
  const unsigned char alphabet[] = {'1', ',', ' ', 0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                    0xBB, 0xBD, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE2, 0xED, 0xEE,
                                    0xEF, 0xF0, 0xF4, 0xF5, 0xF8, 0xFF};
  std::mt19937 rng(18);
  for (int round = 0; round < 50000; ++round) {
    std::string bytes(size_t(rng() % 9), '\0');
    for (char& b : bytes) b = char(alphabet[rng() % sizeof alphabet]);
    const TktUtf8Text kept = TktUtf8Text::FromUtf8(bytes);
    const QString viaQString = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    ASSERT_EQ(kept.Bytes(), TktUtf8Text(viaQString).Bytes()) << QByteArray::fromStdString(bytes).toHex().toStdString();
    ASSERT_TRUE(kept.toString() == viaQString);
  }
}

TEST(PointsText, ComparesAndConvertsLikeAQString) {
  TktUtf8Text t = QStringLiteral("1,2 3,4");
  EXPECT_TRUE(t == QStringLiteral("1,2 3,4"));
  EXPECT_TRUE(QStringLiteral("1,2 3,4") == t);
  EXPECT_TRUE(t != QStringLiteral("1,2 3,5"));
  EXPECT_FALSE(t == QString());
  EXPECT_EQ(t.size(), 7);
  const QString back = t;
  EXPECT_EQ(back, QStringLiteral("1,2 3,4"));
  t = "5,6";
  EXPECT_EQ(t.toString(), QStringLiteral("5,6"));
  t = QString();
  EXPECT_TRUE(t.isEmpty());
  EXPECT_TRUE(t == QStringLiteral(""));
  EXPECT_TRUE(t == TktUtf8Text::FromUtf8(""));
}

}  // namespace
