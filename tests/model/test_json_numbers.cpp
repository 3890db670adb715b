// How the data file's numbers are read: every JSON number gives the nearest double, integers
// that fit 64 bits stay exact, zero with any exponent is zero, magnitudes just past the largest
// double (below 1e309) read as the largest double, and only a magnitude of 1e309 or more makes
// the load fail as damaged data (as any unreadable text).
// The table goes through the whole reader, so it holds for any way of parsing the JSON.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

#include "model/data_file.h"

namespace {

std::string frame(const std::string& json) {
  return std::string("zorvocustom.initUserMap(") + json + ");";
}

std::unique_ptr<TktUserMap> readJson(const std::string& json) {
  const std::string bytes = frame(json);
  QString error;
  auto map = ReadDataFileBytes(QByteArray(bytes.data(), qsizetype(bytes.size())), &error);
  if (!map) EXPECT_TRUE(IsDamagedMapData(error)) << error.toStdString();
  return map;
}

// A real member read from `text`; nullopt when the document was refused.
std::optional<double> readReal(const std::string& text) {
  const auto map = readJson(R"({"title":"Kept","map":{"zoom_setting":{"init":{"x":)" + text + "}}}}");
  if (!map || map->Title != QLatin1String("Kept")) return std::nullopt;
  return map->Map.ZoomSetting.Init.X;
}

std::string repeat(char c, size_t n) { return std::string(n, c); }

// Exact decimal values around the top of the double range: DBL_MAX, and the point halfway
// between DBL_MAX and 2^1024, which rounds (to even) past the range.
const std::string kMaxDoubleDigits =
    "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863"
    "27668781715404589535143824642343213268894641827684675467035375169860499105765512820762454900"
    "90389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177"
    "180919299881250404026184124858368";
const std::string kHalfPastMaxDigits =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797"
    "75872070963302864166928879109465555478519404026306574886715058206819089020007083836762738548"
    "45817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711"
    "559699508093042880177904174497792";
// The same less one (it ends in 2): the largest integer that still rounds to DBL_MAX.
const std::string kHalfPastMaxMinusOne =
    kHalfPastMaxDigits.substr(0, kHalfPastMaxDigits.size() - 1) + "1";

struct NumberRow {
  const char* name;
  std::string text;
  double expected;      // compared bit for bit, so the sign of zero counts
  bool outOfRange = false;
};

constexpr double kOut = 0;

void PrintTo(const NumberRow& row, std::ostream* os) { *os << row.name; }

class JsonNumberTable : public ::testing::TestWithParam<NumberRow> {};

TEST_P(JsonNumberTable, ReadsTheNearestDouble) {
  const NumberRow& row = GetParam();
  const std::optional<double> value = readReal(row.text);
  if (row.outOfRange) {
    EXPECT_FALSE(value) << row.text.substr(0, 60) << " read as " << *value;
    return;
  }
  ASSERT_TRUE(value) << row.text.substr(0, 60) << " made the document be refused";
  EXPECT_EQ(std::bit_cast<uint64_t>(*value), std::bit_cast<uint64_t>(row.expected))
      << row.text.substr(0, 60) << " read as " << *value << ", nearest double is " << row.expected;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonNumberTable,
    ::testing::Values(
        // Zero with an exponent of any size is zero.
        NumberRow{"zero_e222", "0e222", 0.0},
        NumberRow{"zero_E100", "0E100", 0.0},
        NumberRow{"zero_e400", "0e400", 0.0},
        NumberRow{"minus_zero_e400", "-0e400", -0.0},
        NumberRow{"zero_point_zeros", "0." + repeat('0', 27), 0.0},
        NumberRow{"zero_point_zero_e_minus_400", "0.0e-400", 0.0},
        NumberRow{"zero_huge_exponent", "0e99999999999999999999", 0.0},
        NumberRow{"minus_zero", "-0.0", -0.0},
        // Long digit strings.
        NumberRow{"digits225_e_minus222", "1" + repeat('0', 224) + "e-222", 100.0},
        NumberRow{"fraction225_e222", "0." + repeat('0', 224) + "1e222", 0.001},
        NumberRow{"digits401_e_minus100", "1" + repeat('0', 400) + "e-100", 1e300},
        NumberRow{"halfway_above_one_ties_to_even",
                  "1.00000000000000011102230246251565404236316680908203125", 1.0},
        NumberRow{"just_above_halfway_above_one",
                  "1.00000000000000011102230246251565404236316680908203126", 0x1.0000000000001p+0},
        NumberRow{"two_pow_53_plus_one_real", "9007199254740993.0", 9007199254740992.0},
        NumberRow{"one_e23", "1e23", 1e23},
        NumberRow{"one_tenth", "0.1", 0.1},
        NumberRow{"negative_real", "-12.5E-1", -1.25},
        NumberRow{"integer_as_real", "42", 42.0},
        // The bottom of the range: numbers too small for a double are zero of their sign.
        NumberRow{"min_subnormal", "4.9406564584124654e-324", 0x0.0000000000001p-1022},
        NumberRow{"below_half_min_subnormal", "2.4703282292062327e-324", 0.0},
        NumberRow{"above_half_min_subnormal", "2.4703282292062328e-324", 0x0.0000000000001p-1022},
        NumberRow{"max_subnormal", "2.2250738585072009e-308", 0x0.fffffffffffffp-1022},
        NumberRow{"between_subnormal_and_normal", "2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
        NumberRow{"min_normal", "2.2250738585072014e-308", 0x1p-1022},
        NumberRow{"underflow_e_minus400", "1e-400", 0.0},
        NumberRow{"negative_underflow", "-1e-400", -0.0},
        NumberRow{"underflow_huge_exponent", "1e-99999999999999999999", 0.0},
        // The top of the range.
        NumberRow{"max_double", "1.7976931348623157e308", std::numeric_limits<double>::max()},
        NumberRow{"rounds_down_to_max", "1.7976931348623158e308", std::numeric_limits<double>::max()},
        NumberRow{"negative_max", "-1.7976931348623157e308", -std::numeric_limits<double>::max()},
        NumberRow{"max_as_309_digits", kMaxDoubleDigits, std::numeric_limits<double>::max()},
        NumberRow{"just_below_halfway_past_max", kHalfPastMaxMinusOne,
                  std::numeric_limits<double>::max()},
        // Past the largest double but below 1e309: the largest double. The writer's 15 digits
        // give the largest double as 1.79769313486232E308, which must read back.
        NumberRow{"written_max", "1.79769313486232E308", std::numeric_limits<double>::max()},
        NumberRow{"halfway_past_max", kHalfPastMaxDigits, std::numeric_limits<double>::max()},
        NumberRow{"rounds_up_past_max", "1.7976931348623159e308", std::numeric_limits<double>::max()},
        NumberRow{"just_below_e309", "9.999e308", std::numeric_limits<double>::max()},
        NumberRow{"negative_just_below_e309", "-0.0009999e312", -std::numeric_limits<double>::max()},
        // From 1e309 up the document cannot be read and falls back to its defaults.
        NumberRow{"e309", "1e309", kOut, true},
        NumberRow{"e309_as_fraction", "0.1e310", kOut, true},
        NumberRow{"e400", "1e400", kOut, true},
        NumberRow{"negative_e400", "-1e400", kOut, true},
        NumberRow{"huge_exponent", "1e99999999999999999999", kOut, true},
        NumberRow{"fraction_huge_exponent", "0.001e400", kOut, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct IntegerRow {
  const char* name;
  const char* text;
  long long expected;
};

void PrintTo(const IntegerRow& row, std::ostream* os) { *os << row.name; }

class JsonIntegerTable : public ::testing::TestWithParam<IntegerRow> {};

TEST_P(JsonIntegerTable, ReadsExactly) {
  const IntegerRow& row = GetParam();
  const auto map = readJson(std::string(R"({"title":"Kept","id":)") + row.text + "}");
  ASSERT_TRUE(map);
  ASSERT_EQ(map->Title, QLatin1String("Kept")) << row.text << " made the document fall back";
  EXPECT_EQ(map->Id, row.expected) << row.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonIntegerTable,
    ::testing::Values(
        IntegerRow{"zero", "0", 0},
        IntegerRow{"minus_zero", "-0", 0},
        IntegerRow{"two_pow_53_plus_one", "9007199254740993", 9007199254740993LL},
        IntegerRow{"int64_max", "9223372036854775807", std::numeric_limits<long long>::max()},
        IntegerRow{"int64_min", "-9223372036854775808", std::numeric_limits<long long>::min()},
        IntegerRow{"past_int64_max_is_limited", "18446744073709551615",
                   std::numeric_limits<long long>::max()},
        IntegerRow{"past_int64_min_is_limited", "-9223372036854775809",
                   std::numeric_limits<long long>::min()},
        IntegerRow{"real_rounds_to_nearest", "41.5e0", 42},
        IntegerRow{"zero_e400", "0e400", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonNumbers, NumbersInsideStringsAreLeftAlone) {
  // A long number elsewhere makes the reader look at number texts again; strings stay intact.
  const auto map = readJson(R"({"title":"0e400 \"1e999\" )" + kMaxDoubleDigits +
                            R"(","map":{"zoom_setting":{"init":{"x":0e400,"y":)" +
                            kMaxDoubleDigits + "}}}}");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->Title.toStdString(), "0e400 \"1e999\" " + kMaxDoubleDigits);
  EXPECT_EQ(std::bit_cast<uint64_t>(map->Map.ZoomSetting.Init.X), 0u);
  EXPECT_EQ(map->Map.ZoomSetting.Init.Y, std::numeric_limits<double>::max());
}

}  // namespace
