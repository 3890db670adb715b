#include "model/json_reader.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
// Numbers arrive as their text and are converted here: RapidJSON's own conversion gives wrong
// values for some valid texts (zero with a large exponent, long digit strings).
constexpr unsigned kParseFlags = rapidjson::kParseStopWhenDoneFlag |
                                 rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag |
                                 rapidjson::kParseNumbersAsStringsFlag;

constexpr double kMaxReal = std::numeric_limits<double>::max();

// Builds the document from the reader's events, turning each number's text into the value.
class NumberConvertingHandler {
 public:
  explicit NumberConvertingHandler(rapidjson::Document& doc) : m_doc(doc) {}

  bool Null() { return m_doc.Null(); }
  bool Bool(bool b) { return m_doc.Bool(b); }
  bool Int(int i) { return m_doc.Int(i); }
  bool Uint(unsigned i) { return m_doc.Uint(i); }
  bool Int64(int64_t i) { return m_doc.Int64(i); }
  bool Uint64(uint64_t i) { return m_doc.Uint64(i); }
  bool Double(double d) { return m_doc.Double(d); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.String(s, n, copy); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.Key(s, n, copy); }
  bool StartObject() { return m_doc.StartObject(); }
  bool EndObject(rapidjson::SizeType n) { return m_doc.EndObject(n); }
  bool StartArray() { return m_doc.StartArray(); }
  bool EndArray(rapidjson::SizeType n) { return m_doc.EndArray(n); }

  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    TktJsonNumber number;
    if (!ReadJsonNumberText(std::string_view(s, n), number)) {
      m_tooLarge = true;
      return false;
    }
    switch (number.kind) {
      case TktJsonNumber::Signed: return m_doc.Int64(number.i);
      case TktJsonNumber::Unsigned: return m_doc.Uint64(number.u);
      case TktJsonNumber::Real: break;
    }
    return m_doc.Double(number.d);
  }

  bool TooLarge() const { return m_tooLarge; }

 private:
  rapidjson::Document& m_doc;
  bool m_tooLarge = false;
};

// JSON number token starting at `at` (grammar of RFC 8259); its length, 0 when none starts there.
size_t NumberTokenLength(const char* text, size_t size, size_t at) {
  size_t i = at;
  const auto digit = [&](size_t k) { return k < size && text[k] >= '0' && text[k] <= '9'; };
  if (i < size && text[i] == '-') ++i;
  if (!digit(i)) return 0;
  if (text[i] == '0') ++i;
  else while (digit(i)) ++i;
  if (i < size && text[i] == '.' && digit(i + 1)) {
    ++i;
    while (digit(i)) ++i;
  }
  if (i < size && (text[i] == 'e' || text[i] == 'E')) {
    size_t k = i + 1;
    if (k < size && (text[k] == '+' || text[k] == '-')) ++k;
    if (digit(k)) {
      i = k;
      while (digit(i)) ++i;
    }
  }
  return i - at;
}

}  // namespace

bool ShortenLongNumbers(std::vector<char>& text) {
  bool changed = false;
  char* const data = text.data();
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    const char c = data[i];
    if (c == '"') {
      for (++i; i < size && data[i] != '"'; ++i)
        if (data[i] == '\\') ++i;
      ++i;
      continue;
    }
    const size_t length = (c == '-' || (c >= '0' && c <= '9')) ? NumberTokenLength(data, size, i) : 0;
    if (length == 0) {
      ++i;
      continue;
    }
    const std::string_view token(data + i, length);
    double d = 0;
    if ((length > 24 || token.find_first_of("eE") != std::string_view::npos) && ReadJsonNumber(token, d)) {
      char shortest[40];
      auto r = std::to_chars(shortest, shortest + sizeof(shortest) - 2, d);
      // Keep it a real number: an integer text would be read as an integer.
      if (std::string_view(shortest, size_t(r.ptr - shortest)).find_first_of(".e") == std::string_view::npos) {
        *r.ptr++ = 'e';
        *r.ptr++ = '0';
      }
      const size_t n = size_t(r.ptr - shortest);
      if (n <= length) {
        std::copy(shortest, shortest + n, data + i);
        std::fill(data + i + n, data + i + length, ' ');
        changed = true;
      }
    }
    i += length;
  }
  return changed;
}

TktJsonNumber TktJsonNumber::Of(const TktJsonValue& v) {
  TktJsonNumber n;
  if (v.IsInt64()) {
    n.i = v.GetInt64();
  } else if (v.IsUint64()) {
    n.kind = Unsigned;
    n.u = v.GetUint64();
  } else {
    n.kind = Real;
    n.d = v.GetDouble();
  }
  return n;
}

double TktJsonNumber::ToReal() const {
  switch (kind) {
    case Signed: return double(i);
    case Unsigned: return double(u);
    case Real: break;
  }
  if (std::isnan(d)) return 0;
  return std::clamp(d, -kMaxReal, kMaxReal);
}

long long TktJsonNumber::ToInt64() const {
  if (kind == Signed) return i;
  if (kind == Unsigned && u <= uint64_t(std::numeric_limits<long long>::max())) return (long long)u;
  const double r = std::nearbyint(ToReal());
  if (r >= 9.2233720368547758e18) return std::numeric_limits<long long>::max();
  if (r <= -9.2233720368547758e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(r);
}

int TktJsonNumber::ToInt() const {
  const long long v = ToInt64();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return int(v);
}

bool ReadJsonNumberText(std::string_view text, TktJsonNumber& number) {
  // Integers that fit 64 bits stay integers, as RapidJSON itself keeps them.
  const char* const first = text.data();
  const char* const last = first + text.size();
  bool integer = true;  // no fraction, no exponent (one pass; most numbers are short)
  for (const char c : text) integer = integer && c != '.' && c != 'e' && c != 'E';
  if (integer) {
    if (text.front() == '-') {
      const auto r = std::from_chars(first, last, number.i);
      if (r.ec == std::errc() && r.ptr == last) {
        number.kind = TktJsonNumber::Signed;
        return true;
      }
    } else {
      const auto r = std::from_chars(first, last, number.u);
      if (r.ec == std::errc() && r.ptr == last) {
        // As RapidJSON's tree holds them: what fits the signed range reads as signed.
        if (number.u <= uint64_t(std::numeric_limits<long long>::max())) {
          number.kind = TktJsonNumber::Signed;
          number.i = (long long)number.u;
        } else {
          number.kind = TktJsonNumber::Unsigned;
        }
        return true;
      }
    }
  }
  number.kind = TktJsonNumber::Real;
  return ReadJsonNumber(text, number.d);
}

std::string_view WithoutByteOrderMark(const char* data, size_t size) {
  if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
      static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF)
    return std::string_view(data + 3, size - 3);
  return std::string_view(data, size);
}

bool ReadJsonNumber(std::string_view text, double& value) {
  const char* const first = text.data();
  const char* const last = first + text.size();
  double d = 0;
  const auto r = std::from_chars(first, last, d);
  if (r.ec == std::errc()) {
    value = d;
    return true;
  }
  if (r.ec != std::errc::result_out_of_range) return false;
  // Out of range either way: the number of integer digits it would have when written out tells
  // a number too small (nearest double: zero of the same sign) from one too large.
  const bool negative = first != last && *first == '-';
  const char* p = negative ? first + 1 : first;
  long long integerDigits = 0, leadingZeros = 0;
  bool seenNonZero = false, inFraction = false;
  for (; p != last && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      inFraction = true;
      continue;
    }
    if (!inFraction) ++integerDigits;
    if (!seenNonZero) {
      if (*p == '0') ++leadingZeros;
      else seenNonZero = true;
    }
  }
  long long exponent = 0;
  if (p != last) {
    ++p;
    bool expNegative = false;
    if (p != last && (*p == '+' || *p == '-')) expNegative = *p++ == '-';
    for (; p != last; ++p) exponent = std::min(exponent * 10 + (*p - '0'), 1000000000LL);
    if (expNegative) exponent = -exponent;
  }
  const long long digits = integerDigits - leadingZeros + exponent;
  if (digits <= 0) {
    value = negative ? -0.0 : 0.0;
    return true;
  }
  // Just past the largest double (below 1e309) is the largest double: the writer's 15 digits
  // round the largest double itself up to such a number. Anything larger cannot be read.
  if (digits > 309) return false;
  value = negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
  return true;
}

TktJsonDocument::TktJsonDocument() : m_doc(std::make_unique<rapidjson::Document>()) {}
TktJsonDocument::~TktJsonDocument() = default;

bool TktJsonDocument::Parse(const char* data, size_t size) {
  const std::string_view text = WithoutByteOrderMark(data, size);
  data = text.data();
  size = text.size();
  // Parsing a private copy in place leaves decoded strings inside the copy instead of
  // allocating each one again, which makes reading large documents markedly faster.
  // Room for the end parseText adds, so that adding it copies nothing.
  m_text.clear();
  m_text.reserve(size + kParsePadding);
  m_text.assign(data, data + size);
  if (parseText()) {
    m_text.assign(data, data + size);
    if (ShortenLongNumbers(m_text)) parseText();
  }
  m_ok = !m_result.IsError();
  return m_ok;
}

bool TktJsonDocument::parseText() {
  EndForParse(m_text);
  m_doc = std::make_unique<rapidjson::Document>();
  rapidjson::InsituStringStream stream(m_text.data());
  rapidjson::Reader reader;
  bool tooLarge = false;
  auto generate = [&](rapidjson::Document& doc) {
    NumberConvertingHandler handler(doc);
    m_result = reader.Parse<kParseFlags>(stream, handler);
    tooLarge = handler.TooLarge();
    return !m_result.IsError();
  };
  m_doc->Populate(generate);
  // A number past the largest double stops the parse; report it as the number it is.
  if (tooLarge) {
    m_result.Set(rapidjson::kParseErrorNumberTooBig, m_result.Offset());
    return false;
  }
  return m_result.Code() == rapidjson::kParseErrorNumberTooBig;
}

bool TktJsonDocument::IsObject() const { return m_ok && m_doc->IsObject(); }

const TktJsonValue& TktJsonDocument::Root() const { return *m_doc; }

QString TktJsonDocument::ErrorText() const {
  if (!m_result.IsError()) return {};
  return QStringLiteral("%1 (at byte %2)")
      .arg(QString::fromUtf8(rapidjson::GetParseError_En(m_result.Code())))
      .arg(m_result.Offset());
}

const TktJsonValue* FindJsonMember(const TktJsonValue& object, std::string_view name) {
  if (!object.IsObject()) return nullptr;
  // A linear search from the start finds the first of two members with the same name. Names
  // are short and differ early: the length and first byte settle most comparisons.
  const size_t size = name.size();
  if (size == 0) {
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
      if (it->name.GetStringLength() == 0) return &it->value;
    return nullptr;
  }
  const char first = name[0];
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
    const char* n = it->name.GetString();
    if (it->name.GetStringLength() != size || n[0] != first) continue;
    size_t i = 1;
    while (i < size && n[i] == name[i]) ++i;
    if (i == size) return &it->value;
  }
  return nullptr;
}

QString JsonString(const TktJsonValue& value) {
  return QString::fromUtf8(value.GetString(), qsizetype(value.GetStringLength()));
}

void AssignJsonText(QString& field, std::string_view utf8) {
  // An ASCII text equal to the field (most fonts and words are their defaults) keeps sharing
  // the field's storage and allocates nothing.
  if (field.size() == qsizetype(utf8.size())) {
    const char16_t* held = reinterpret_cast<const char16_t*>(field.constData());
    size_t i = 0;
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80 && held[i] == char16_t(utf8[i])) ++i;
    if (i == utf8.size()) return;
  }
  field = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

TColor JsonColorText(std::string_view s) {
  // Colour texts are ASCII; bytes are then characters and need no conversion.
  if (s.size() >= 7 && std::all_of(s.begin(), s.begin() + 7, [](char c) { return c > 0; })) {
    auto hex = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return 0;  // not a digit: counts 0 and keeps its place
    };
    return RGBColor(hex(s[1]) * 16 + hex(s[2]), hex(s[3]) * 16 + hex(s[4]),
                    hex(s[5]) * 16 + hex(s[6]));
  }
  return TextToColor(QString::fromUtf8(s.data(), qsizetype(s.size())));
}
