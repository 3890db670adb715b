#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "model/values.h"

// Reading side of the document's JSON form. RapidJSON parses; these helpers apply the
// document's rules: only the first JSON value counts (trailing text is ignored), a member name
// that occurs twice is found at its first occurrence, and a member of the wrong JSON type
// makes the whole load fail.
using TktJsonValue = rapidjson::Value;

// A parsed JSON text. Parsing skips a UTF-8 byte-order mark, reads the first value only and
// never recurses (deeply nested input cannot exhaust the stack). Every number reads as the
// nearest double (integers that fit 64 bits as integers); a number of 1e309 or more makes the
// parse fail.
class TktJsonDocument {
 public:
  TktJsonDocument();
  ~TktJsonDocument();
  TktJsonDocument(const TktJsonDocument&) = delete;
  TktJsonDocument& operator=(const TktJsonDocument&) = delete;

  // False when the text does not start with a valid JSON value.
  bool Parse(const char* data, size_t size);
  bool Parse(const QByteArray& data) { return Parse(data.constData(), size_t(data.size())); }
  bool Parse(std::string_view data) { return Parse(data.data(), data.size()); }

  bool IsObject() const;
  const TktJsonValue& Root() const;
  // Parser message and offset of the last failed parse.
  QString ErrorText() const;

 private:
  // Parses m_text in place; true when the parser's own scan refused a number as too big.
  bool parseText();

  std::vector<char> m_text;  // the parsed text; string values point into it
  std::unique_ptr<rapidjson::Document> m_doc;
  rapidjson::ParseResult m_result;
  bool m_ok = false;
};

// The value of a JSON number's text (RFC 8259 grammar) as the nearest double; numbers too small
// for a double give zero of their sign, numbers past the largest double but below 1e309 the
// largest double of their sign. False from 1e309 up (and for text that is not a number).
bool ReadJsonNumber(std::string_view text, double& value);

// A JSON number as the reader holds it: integers that fit 64 bits exactly, every other number
// as its nearest double.
struct TktJsonNumber {
  enum Kind : unsigned char { Signed, Unsigned, Real };
  Kind kind = Signed;
  long long i = 0;           // Signed
  unsigned long long u = 0;  // Unsigned (non-negative integers)
  double d = 0;              // Real

  static TktJsonNumber Of(const TktJsonValue& number);  // `number` must be a number
  // Rounded to the nearest integer and limited to the range.
  long long ToInt64() const;
  int ToInt() const;
  // As a finite double (magnitudes past the range give the largest double).
  double ToReal() const;
};
// The number of a JSON number's text; false from 1e309 up (the text is not readable then).
bool ReadJsonNumberText(std::string_view text, TktJsonNumber& number);

// The text without a leading UTF-8 byte-order mark.
std::string_view WithoutByteOrderMark(const char* data, size_t size);
// RapidJSON's scanner refuses some valid numbers before handing their text over (zero with an
// exponent past 308, integers of more than 308 digits). Rewrites every number with an exponent
// or a long text that lies within the double range as its shortest exact form, padded with
// blanks; texts inside strings stay. True when anything was rewritten.
bool ShortenLongNumbers(std::vector<char>& text);
// A private copy of a JSON text made ready for RapidJSON's in-place reading: the terminating
// zero, and zeros after it so that its 16-byte scans never read past the copy.
constexpr size_t kParsePadding = 16;
inline void EndForParse(std::vector<char>& text) { text.resize(text.size() + kParsePadding, '\0'); }

// First member of `object` called `name`, or nullptr (also when `object` is not an object).
const TktJsonValue* FindJsonMember(const TktJsonValue& object, std::string_view name);
// A JSON string as a QString.
QString JsonString(const TktJsonValue& value);
// A string member's UTF-8 text into a text field (invalid UTF-8 as U+FFFD); an equal text
// leaves the field, and its storage, as it is.
void AssignJsonText(QString& field, std::string_view utf8);
// A colour text "#RRGGBB" (any case; a non-digit counts 0 and keeps its place).
TColor JsonColorText(std::string_view text);

