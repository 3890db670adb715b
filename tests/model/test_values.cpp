// Value encodings, the JSON writer's byte forms and the box shadow text.
#include <gtest/gtest.h>

#include <cmath>

#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/values.h"

namespace {

// One expectation for RealText: the double given, the exact text wanted, and a message streamed on
// failure that names what a wrong result would mean.
struct RealRow {
  const char* fault;
  double value;
  const char* text;
};

// Empty fixture that only lets the test below run once per RealRow.
class RealForm : public ::testing::TestWithParam<RealRow> {};

// Comparing as std::string makes gtest print both byte strings on a mismatch, followed by the
// row's message.
TEST_P(RealForm, WritesFifteenDigitsCapitalEBareExponent) {
  EXPECT_EQ(RealText(GetParam().value).toStdString(), GetParam().text) << GetParam().fault;
}

// The rows set the form: at most fifteen significant digits, a capital E and an exponent with no
// plus sign or padding. Fixed form reaches down to 0.00001 (1e-6 gives "1E-6") and up to fifteen
// integer digits (1e15 gives "1E15"); 0.1 + 0.2 rounds to "0.3", -0.0 gives "0", and NaN and
// infinity give "0". Subnormals print their value rounded to fifteen digits. Rows are named "row"
// plus their index because the messages hold spaces and punctuation that gtest parameter names
// cannot.
INSTANTIATE_TEST_SUITE_P(
    Values, RealForm,
    ::testing::Values(
        RealRow{"integral value gets a decimal point", 2, "2"},
        RealRow{"trailing zeros kept", 0.9, "0.9"},
        RealRow{"negative sign lost", -8, "-8"},
        RealRow{"small magnitude written fixed", 1e-6, "1E-6"},
        RealRow{"lower bound of fixed form wrong", 0.00001, "0.00001"},
        RealRow{"just below fixed form", 0.000009, "9E-6"},
        RealRow{"large number plus sign or padding", 1.5e20, "1.5E20"},
        RealRow{"fifteen integer digits written scientific", 999999999999999.0, "999999999999999"},
        RealRow{"sixteen integer digits written fixed", 1e15, "1E15"},
        RealRow{"more than fifteen digits written", 0.1 + 0.2, "0.3"},
        RealRow{"rounding carries into exponent", 9.9999999999999999e14, "1E15"},
        RealRow{"negative zero", -0.0, "0"},
        RealRow{"zero", 0.0, "0"},
        RealRow{"fraction lost", 640.5, "640.5"},
        RealRow{"negative small", -1.25e-7, "-1.25E-7"},
        RealRow{"NaN leaks invalid JSON", std::nan(""), "0"},
        RealRow{"infinity leaks invalid JSON", HUGE_VAL, "0"},
        // Subnormal numbers: their shortest round-trip text has fewer digits than their value.
        RealRow{"smallest subnormal shortened", 5e-324, "4.94065645841247E-324"},
        RealRow{"negative smallest subnormal shortened", -5e-324, "-4.94065645841247E-324"},
        RealRow{"subnormal 1e-320 shortened", 1e-320, "9.99988867182683E-321"},
        RealRow{"subnormal 2.225e-310 shortened", 2.225e-310, "2.22500000000002E-310"},
        RealRow{"subnormal 1e-310 shortened", 1e-310, "9.99999999999997E-311"},
        RealRow{"largest subnormal", 2.225073858507201e-308, "2.2250738585072E-308"},
        RealRow{"smallest normal", 2.2250738585072014e-308, "2.2250738585072E-308"}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// i and d start at 7 so each successful parse shows its own value. "1pX2Px" reads as 12 because
// every px, in any letter case, is removed before the number is read; texts with a fraction, no
// digits, a value beyond 32 bits, NaN, infinity or an overflowing exponent are refused.
TEST(PxValues, ReadRules) {
  int i = 7;
  double d = 7;
  EXPECT_TRUE(ParsePxInt(std::string_view("12px"), i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(ParsePxInt(std::string_view("12PX"), i)) << "letter case of px must not matter";
  EXPECT_TRUE(ParsePxInt(std::string_view("1pX2Px"), i)) << "every px is removed";
  EXPECT_EQ(i, 12);
  EXPECT_FALSE(ParsePxInt(std::string_view("12.5px"), i)) << "integer field must not take a real";
  EXPECT_FALSE(ParsePxInt(std::string_view("abc"), i));
  EXPECT_FALSE(ParsePxInt(std::string_view(""), i));
  EXPECT_FALSE(ParsePxInt(std::string_view("99999999999px"), i)) << "out of 32-bit range";
  EXPECT_TRUE(ParsePxReal(std::string_view("640.5px"), d));
  EXPECT_EQ(d, 640.5);
  EXPECT_TRUE(ParsePxReal(std::string_view("-8px"), d));
  EXPECT_EQ(d, -8);
  EXPECT_TRUE(ParsePxReal(std::string_view("1E-6px"), d));
  EXPECT_EQ(d, 1e-6);
  EXPECT_FALSE(ParsePxReal(std::string_view("infpx"), d)) << "infinity must not be taken";
  EXPECT_FALSE(ParsePxReal(std::string_view("nan"), d)) << "NaN must not be taken";
  EXPECT_FALSE(ParsePxReal(std::string_view("1e999px"), d)) << "overflow must not be taken";
  // PxText writes the number in RealText's form and adds "px", so 12 gives "12px" with no decimal
  // point.
  EXPECT_EQ(PxText(640.5), QStringLiteral("640.5px"));
  EXPECT_EQ(PxText(12), QStringLiteral("12px"));
}

// Find ignores letter case and returns kWordOutside for any word not in the table, such as
// "double" for border styles; Word gives "" both for kWordOutside and for an index past the table,
// such as 99.
TEST(WordTables, CaseInsensitiveAndOutsideValue) {
  EXPECT_EQ(BorderStyleWords().Find(std::string_view("Dashed")), kBorderDashed);
  EXPECT_EQ(BorderStyleWords().Find(std::string_view("double")), kWordOutside);
  EXPECT_STREQ(BorderStyleWords().Word(kWordOutside), "");
  EXPECT_STREQ(BorderStyleWords().Word(99), "");
  EXPECT_EQ(OverflowWords().Find(std::string_view("INHERIT")), kOverflowInherit);
  EXPECT_EQ(LabelPositionWords().Find(std::string_view("center")), kLabelCenter);
  EXPECT_EQ(InfoboxTriggerWords().Find(std::string_view("onmouseclick")), kTriggerMouseClick);
  EXPECT_EQ(WordWrapWords().Find(std::string_view("break-word")), kWordWrapBreakWord);
}

TEST(JsonEscapeForm, EscapesEveryControlAndQuote) {
  const QString in = QStringLiteral("a\"b/c\\d\b\t\n\f\r") + QChar(0x1F) + QChar(0x01) +
                     QStringLiteral("é€");
  EXPECT_EQ(JsonEscape(in),
            QStringLiteral("a\\\"b\\/c\\\\d\\b\\t\\n\\f\\r\\u001F\\u0001é€"));
}

// AppendJsonString writes raw UTF-8 bytes, escapes "/" so "</x>" becomes "<\/x>", and replaces a
// lone surrogate with U+FFFD, the bytes EF BF BD.
TEST(JsonWriter, StringEscapesAndRawUtf8) {
  std::string out;
  AppendJsonString(out, QStringLiteral("</x>\x1f") + QChar(0x00E9) + QString::fromUtf8("😀"));
  EXPECT_EQ(out, "\"<\\/x>\\u001F\xC3\xA9\xF0\x9F\x98\x80\"");
  out.clear();
  AppendJsonString(out, QString(QChar(0xD800)));
  EXPECT_EQ(out, "\"\xEF\xBF\xBD\"") << "a lone surrogate must still give valid UTF-8";
}

// The same calls in both layouts: compact has no whitespace at all, indented uses CRLF and two
// spaces per level, and an empty object stays "{}" on its line.
TEST(JsonWriter, CompactAndIndentedLayout) {
  for (bool indented : {false, true}) {
    TktJsonWriter w(indented);
    w.BeginObject();
    w.Integer("id", 0);
    w.BeginObject("empty");
    w.EndObject();
    w.BeginObject("o");
    w.Text("a", QStringLiteral("x"));
    w.BeginObject("p");
    w.Flag("b", true);
    w.EndObject();
    w.EndObject();
    w.EndObject();
    if (!indented) {
      EXPECT_EQ(w.Result(), R"({"id":0,"empty":{},"o":{"a":"x","p":{"b":true}}})");
    } else {
      EXPECT_EQ(w.Result(),
                "{\r\n  \"id\":0,\r\n  \"empty\":{},\r\n  \"o\":{\r\n    \"a\":\"x\",\r\n"
                "    \"p\":{\r\n      \"b\":true\r\n    }\r\n  }\r\n}");
    }
  }
}

// Colours come out as upper-case "#RRGGBB", px values are quoted strings with the suffix, and
// kWordOutside writes an empty string.
TEST(JsonWriter, ColoursAndPx) {
  TktJsonWriter w;
  w.BeginObject();
  w.Color("c", RGBColor(0xFF, 0x80, 0x00));
  w.PxReal("w", 640.5);
  w.PxInt("i", -3);
  w.Word("s", kWordOutside, BorderStyleWords());
  w.EndObject();
  EXPECT_EQ(w.Result(), R"({"c":"#FF8000","w":"640.5px","i":"-3px","s":""})");
}

// A text given to ReadCssText and the whole shadow expected after it.
struct ShadowRow {
  const char* fault;
  const char* text;
  TktBoxShadow expected;
};

class ShadowText : public ::testing::TestWithParam<ShadowRow> {};

// s starts from kStart's values, so each row shows which fields a text leaves alone. "none", an
// empty text and a single token change nothing; two or more tokens set the offsets and clear inset
// unless the word inset appears.
TEST_P(ShadowText, ReadsTokensByPlace) {
  TktBoxShadow s(7, 8, 9, 10, RGBColor(1, 2, 3), true);
  s.ReadCssText(QString::fromUtf8(GetParam().text));
  EXPECT_EQ(s, GetParam().expected) << GetParam().fault << ": got " << s.ToCssText().toStdString();
}

// Must hold the same values s starts from in ReadsTokensByPlace, since rows that expect no change
// compare against it.
const TktBoxShadow kStart(7, 8, 9, 10, RGBColor(1, 2, 3), true);

// Tokens are taken by place and split on spaces or commas: two offsets, then blur and spread, with
// a colour allowed right after the offsets, so "3px 4px #00FF00" keeps blur 9 and spread 10. Bare
// zeros read as lengths, and offsets that do not parse read as 0.
INSTANTIATE_TEST_SUITE_P(
    Values, ShadowText,
    ::testing::Values(
        ShadowRow{"none with blank changed values", "NONE ", kStart},
        ShadowRow{"empty text must be like none", "", kStart},
        ShadowRow{"one token must be like none", "5px", kStart},
        ShadowRow{"two offsets changed more", "10px 10px", TktBoxShadow(10, 10, 9, 10, RGBColor(1, 2, 3), false)},
        ShadowRow{"colour third token", "3px 4px #00FF00", TktBoxShadow(3, 4, 9, 10, RGBColor(0, 255, 0), false)},
        ShadowRow{"blur then colour", "2px 2px 5px #C0C0C0", TktBoxShadow(2, 2, 5, 10, RGBColor(0xC0, 0xC0, 0xC0), false)},
        ShadowRow{"inset and bare zeros", "0 0 5px 0px #000000 inset", TktBoxShadow(0, 0, 5, 0, 0, true)},
        ShadowRow{"commas separate", "1px,2px,3px,4px,#FF0000", TktBoxShadow(1, 2, 3, 4, RGBColor(255, 0, 0), false)},
        ShadowRow{"garbage offsets read 0", "ab cd", TktBoxShadow(0, 0, 9, 10, RGBColor(1, 2, 3), false)}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// Every length carries px even when zero, and inset is added as a last word only when set.
TEST(BoxShadow, CssTextForm) {
  EXPECT_EQ(TktBoxShadow().ToCssText(), QStringLiteral("10px 10px 0px 0px #000000"));
  EXPECT_EQ(TktBoxShadow(0, 0, 5, 0, 0, true).ToCssText(),
            QStringLiteral("0px 0px 5px 0px #000000 inset"));
}

// Parse reads the first complete value and ignores what follows it, and of two equal names the
// first is found. A leading UTF-8 byte-order mark is skipped, a cut-off or empty text fails, and
// 200000 open brackets must give false rather than end the process.
TEST(JsonReader, FirstValueOnlyAndFirstOfEqualNames) {
  TktJsonDocument doc;
  ASSERT_TRUE(doc.Parse(std::string_view(R"({"a":1,"a":2});trailing)")));
  ASSERT_TRUE(doc.IsObject());
  const TktJsonValue* a = FindJsonMember(doc.Root(), "a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetInt(), 1);
  EXPECT_TRUE(doc.Parse(std::string_view("\xEF\xBB\xBF{}"))) << "byte-order mark must be skipped";
  EXPECT_FALSE(doc.Parse(std::string_view("{\"a\":")));
  EXPECT_FALSE(doc.Parse(std::string_view("")));
  std::string deep(200000, '[');
  EXPECT_FALSE(doc.Parse(deep)) << "deep nesting must fail, not crash";
}

// Names that share their length and first byte, and the empty name: the first of equal names
// is found, and only an exact name matches.
TEST(JsonReader, MemberNamesAlike) {
  TktJsonDocument doc;
  // Names alike in length and first byte, duplicates of "ab" and of the empty name, and a longer
  // name sharing a prefix; FindJsonMember returns nullptr for a name that is absent.
  ASSERT_TRUE(doc.Parse(std::string_view(R"({"":1,"ab":2,"ac":3,"ab":4,"":5,"b":6,"abc":7})")));
  const struct {
    const char* name;
    int value;  // 0: no such member
  } cases[] = {{"", 1}, {"ab", 2}, {"ac", 3}, {"b", 6}, {"abc", 7}, {"a", 0}, {"abd", 0}, {"bb", 0}};
  for (const auto& c : cases) {
    const TktJsonValue* v = FindJsonMember(doc.Root(), c.name);
    if (c.value == 0) {
      EXPECT_EQ(v, nullptr) << "'" << c.name << "'";
    } else {
      ASSERT_NE(v, nullptr) << "'" << c.name << "'";
      EXPECT_EQ(v->GetInt(), c.value) << "'" << c.name << "'";
    }
  }
}

// "<number>px" is read without building a stripped copy; it must read exactly as the same text
// with "PX", which takes the general path that removes every px of any case.
TEST(PxValues, PlainFormReadsAsGeneralForm) {
  // Each text ends in lower-case px; the loop turns its last two characters into "PX" so the same
  // number goes through the general path. Both results must agree on success, value and sign, and
  // the outputs start at -77 so a parse that leaves its output untouched must do so on both paths.
  const char* texts[] = {"12px",  "-8px",   "+5px",  "+-5px", "px",     "0px",  "1e3px",
                         "1E-6px", ".5px",  "5.px",  "0x10px", "12.5px", "abcpx", "1pxpx",
                         "5ppx",  "99999999999px", "-0px", "1e999px", "nanpx", "infpx", "\t7px"};
  for (const char* text : texts) {
    std::string upper = text;
    upper.replace(upper.size() - 2, 2, "PX");
    int i1 = -77, i2 = -77;
    double d1 = -77, d2 = -77;
    EXPECT_EQ(ParsePxInt(std::string_view(text), i1), ParsePxInt(std::string_view(upper), i2)) << text;
    EXPECT_EQ(i1, i2) << text;
    EXPECT_EQ(ParsePxReal(std::string_view(text), d1), ParsePxReal(std::string_view(upper), d2)) << text;
    // -0.0 == 0.0 is true, so only signbit tells whether "-0px" read as negative zero on one path
    // and not the other.
    EXPECT_EQ(std::signbit(d1), std::signbit(d2)) << text;
    EXPECT_EQ(d1, d2) << text;
  }
  // Spot checks that the plain path gives real values: "+5px" reads 5 and a bare "px" is refused.
  int i = 0;
  double d = 0;
  EXPECT_TRUE(ParsePxInt(std::string_view("12px"), i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(ParsePxReal(std::string_view("+5px"), d));
  EXPECT_EQ(d, 5);
  EXPECT_FALSE(ParsePxReal(std::string_view("px"), d)) << "no number before px";
}

}  // namespace

namespace {
// A longer exponent written just before must not leak into the next number's exponent.
TEST(RealFormSequence, ExponentOfPreviousNumberDoesNotLeak) {
  // The first call writes a three-digit exponent; the second has none and must come out without
  // digits left over from the first.
  EXPECT_EQ(RealText(-1.5e200).toStdString(), "-1.5E200");
  EXPECT_EQ(RealText(0.41).toStdString(), "0.41");
  // AppendReal adds to the end of out with no separator, so the result is the two texts back to
  // back.
  std::string out;
  AppendReal(out, 1.25e-300);
  AppendReal(out, 0.41);
  EXPECT_EQ(out, "1.25E-3000.41");
}
}  // namespace

namespace {
// The largest double rounds to fifteen digits, "1.79769313486231E308", which must still read back
// as finite. "1.79769313486232E308" is larger than the largest double, yet ToReal must give a
// finite value for it.
TEST(RealFormLimits, LargestDoublesStayFinite) {
  EXPECT_EQ(RealText(1.7976931348623157e308).toStdString(), "1.79769313486231E308");
  EXPECT_EQ(RealText(-1.7976931348623157e308).toStdString(), "-1.79769313486231E308");
  EXPECT_EQ(RealText(1.79769313486231e308).toStdString(), "1.79769313486231E308");
  TktJsonDocument doc;
  ASSERT_TRUE(doc.Parse(std::string_view(R"({"v":1.79769313486232E308})")));
  const double v = TktJsonNumber::Of(*FindJsonMember(doc.Root(), "v")).ToReal();
  EXPECT_TRUE(std::isfinite(v)) << "a number that rounds past the largest double must stay finite";
}
}  // namespace
