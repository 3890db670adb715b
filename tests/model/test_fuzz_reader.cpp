// Randomised reader test: mutated data files never crash the reader; a load either fails as a
// whole (null, with a message) or gives a document that writes and reads back stable.
// PF_FUZZ_ITERATIONS and PF_FUZZ_SEED run it longer or elsewhere by hand.
#include <gtest/gtest.h>

#include <QByteArray>
#include <random>

#include "model/data_file.h"
#include "sample_document.h"

namespace {

class Mutator {
 public:
  explicit Mutator(unsigned seed) : m_rng(seed) {}

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

  std::string Mutate(std::string s) {
    for (int n = Int(1, 4); n > 0; --n) mutateOnce(s);
    return s;
  }

 private:
  void mutateOnce(std::string& s) {
    if (s.empty()) {
      s = token();
      return;
    }
    const size_t at = size_t(Int(0, int(s.size()) - 1));
    switch (Int(0, 9)) {
      case 0: s[at] = char(Int(0, 255)); break;                     // random byte
      case 1: s.resize(at); break;                                  // truncate
      case 2: s.erase(at, size_t(Int(1, 40))); break;               // cut a range
      case 3: s.insert(at, token()); break;                         // insert a token
      case 4: {                                                     // duplicate a range
        const std::string part = s.substr(at, size_t(Int(1, 200)));
        s.insert(size_t(Int(0, int(s.size()))), part);
        break;
      }
      case 5: replaceValue(s, at); break;                           // value of another type
      case 6: s.insert(at, std::string(size_t(Int(1, 3000)), '[')); break;  // deep nesting
      case 7: s.insert(at, "\xC3\x28\xFF\xED\xA0\x80"); break;     // invalid UTF-8
      case 8: renameMember(s, at); break;                          // list ids that are not integers
      default: s[at] = "{}[]\",:0-eE.\\"[Int(0, 12)]; break;        // structural character
    }
  }

  std::string token() {
    static const char* tokens[] = {
        "null", "true", "false", "0", "-0", "1e400", "-1e400", "1e-400", "123456789012345678901234567890",
        "2147483648", "-2147483649", "\"\"", "\"px\"", "\"NaNpx\"", "\"infpx\"", "\"1e99999px\"", "{}", "[]",
        "{\"a\":1}", "\"\\u0000\"", "\"\\ud800\"", "\"\\uDFFF\\uD800\"", ",", ":", "}", "]", "\"none\"",
        "\"inset\"", "\"#\"", "\"#GGHHII\"", "1.7976931348623157e308", "4.9e-324"};
    return tokens[Int(0, int(std::size(tokens)) - 1)];
  }

  // Replaces the value after the next ':' with a token.
  void replaceValue(std::string& s, size_t at) {
    const size_t colon = s.find(':', at);
    if (colon == std::string::npos) return;
    size_t end = colon + 1;
    if (end < s.size() && s[end] == '"') {
      end = s.find('"', end + 1);
      if (end == std::string::npos) return;
      ++end;
    } else {
      while (end < s.size() && s[end] != ',' && s[end] != '}' && s[end] != '{') ++end;
    }
    s.replace(colon + 1, end - colon - 1, token());
  }

  // Turns the next member name into one of the forms list ids must not take.
  void renameMember(std::string& s, size_t at) {
    const size_t q = s.find("\":", at);
    if (q == std::string::npos) return;
    const size_t open = s.rfind('"', q - 1);
    if (open == std::string::npos) return;
    static const char* names[] = {"x", "1.5", "-", "+", " 1", "1 ", "0x10", "99999999999", "", "007", "-0"};
    s.replace(open + 1, q - open - 1, names[Int(0, int(std::size(names)) - 1)]);
  }

  std::mt19937 m_rng;
};

int envInt(const char* name, int fallback) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(name, &ok);
  return ok ? v : fallback;
}

void checkOne(const std::string& json, const std::string& label) {
  const std::string file = std::string(kDataFilePrefix) + json + kDataFileSuffix;
  QString error;
  auto m = ReadDataFileBytes(QByteArray(file.data(), qsizetype(file.size())), &error);
  if (!m) {
    ASSERT_FALSE(error.isEmpty()) << label;
    return;
  }
  // What loads writes valid text that reads back and writes the same text again. (Documents
  // need not compare equal: members the writer leaves out, such as a link target without a
  // link or an editing view that was never reported, stay only in memory.)
  for (bool compact : {true, false}) {
    const QByteArray written = DataFileBytes(*m, compact);
    auto back = ReadDataFileBytes(written, &error);
    ASSERT_TRUE(back) << label << ": " << error.toStdString();
    const QByteArray again = DataFileBytes(*back, compact);
    if (again != written) {
      qsizetype i = 0;
      while (i < again.size() && i < written.size() && again[i] == written[i]) ++i;
      FAIL() << label << ": written text not stable at " << i << "\n  "
             << written.mid(i - 80, 160).toStdString() << "\n  " << again.mid(i - 80, 160).toStdString();
    }
  }
}

TEST(FuzzReader, MutatedDocumentsNeverCrash) {
  const int iterations = envInt("PF_FUZZ_ITERATIONS", 6000);
  const unsigned seed = unsigned(envInt("PF_FUZZ_SEED", 20261212));
  Mutator mut(seed);
  std::vector<std::string> seeds;
  for (unsigned s = 1; s <= 4; ++s) {
    sample::Sizes sizes;
    sizes.markers = 2;
    sizes.vertices = 3;
    sample::Generator gen(s);
    const TktUserMap doc = gen.Document(sizes);
    seeds.push_back(UserMapToJson(doc, s % 2 == 0));
  }
  seeds.push_back(UserMapToJson(TktUserMap(), true));
  for (int i = 0; i < iterations; ++i) {
    const std::string& base = seeds[size_t(i) % seeds.size()];
    const std::string input = mut.Mutate(base);
    checkOne(input, "iteration " + std::to_string(i) + " seed " + std::to_string(seed));
    if (HasFatalFailure()) {
      ADD_FAILURE() << "input: " << input;
      return;
    }
  }
}

// Inputs that once broke the reader or are worth keeping as fixed rows.
TEST(FuzzReader, KeptInputs) {
  const char* rows[] = {
      R"({"map":{"marker":{"1":{"icon":[[[[[[[[[[]]]]]]]]]]}}}})",
      R"({"map":{"maplegend":{"1":{"items":{"1":{"type":1e400}}}}}})",
      R"({"map":{"maplegend":{"1":{"items":{"1":{"type":-1e300,"text":"x"}}}}}})",
      R"({"map":{"marker":{"007":{},"7":[],"7":{}}}})",
      R"({"map":{"marker":{"7":{},"007":[]}}})",
      R"({"infobox":{"style":{"boxShadow":"inset"}}})",
      R"({"infobox":{"style":{"boxShadow":", , ,"}}})",
      R"({"div":{"style":{"boxShadow":"1px 2px 3px 4px 5px 6px 7px"}}})",
      R"({"map":{"width":"1e99999px","height":"-0px","zoom":4.9e-324}})",
      R"({"map":{"zoom_setting":{"maxzoomlevel":1.7976931348623157e308,"minzoomlevel":-1.7976931348623157e308}}})",
      R"({"title":"\ud800","subtitle":"\uDFFF\uD800"})",
      R"({"id":9223372036854775807,"map":{"id":-9223372036854775808}})",
      R"({"id":18446744073709551615})",
      // Numbers just past the largest double (as the writer gives the largest double itself).
      R"({"div":{"style":{"opacity":1.79769313486232E308}}})",
      R"({"map":{"zoom":-1.79769313486232E308,"maptitle":{"anchor":1.79769313486232E308}}})",
      R"({"map":{"zoom_setting":{"homeControl":1.79769313486232E308}}})",
  };
  for (const char* row : rows) checkOne(row, row);
}

}  // namespace
