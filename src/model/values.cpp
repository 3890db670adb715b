/*
 * Converts the document's value texts to numbers and back. Word tables map style keywords to their
 * indices without regard to case. Pixel lengths such as "12px" are parsed into int or double, and
 * decimal ids into int. Reals are printed with at most 15 significant digits, strings are escaped
 * for JSON, and box-shadow CSS text is both written and read. Each parser writes its output only
 * on success, so on bad input the caller's value stays as it was.
 */
#include "model/values.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Only ASCII letters are lowered, and bytes from 0x80 up are compared unchanged.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// A word's position in its array is the value that Find returns and Word takes, so the order
// carries meaning; for example, BorderStyleWords().Find("DASHED") is 2.
const char* const kBorderStyles[] = {"none", "solid", "dashed", "dotted"};
const char* const kWordWraps[] = {"normal", "break-word"};
const char* const kOverflows[] = {"visible", "hidden", "scroll", "auto", "inherit"};
const char* const kTriggers[] = {"onmouseover", "onmouseclick"};
const char* const kPositions[] = {"top", "bottom", "left", "right", "center"};

// Removes every "px" (any case) and surrounding ASCII blanks.
std::string stripPx(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Pairs are removed in a single pass anywhere in the text, not just at the end: " 12 PX "
    // becomes "12" after trimming, while "ppxx" becomes "px".
    if (i + 1 < text.size() && lowerAscii(text[i]) == 'p' && lowerAscii(text[i + 1]) == 'x') {
      ++i;
      continue;
    }
    s += text[i];
  }
  // Only spaces and tabs are trimmed, so a newline left in the text makes the number parse fail.
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// The text without its "px" when it is the common "<number>px" (no other "p", no blanks): the
// same text stripPx gives, without building a string. Otherwise false.
bool plainPx(std::string_view text, std::string_view& number) {
  const size_t n = text.size();
  // Only a lowercase suffix matches here. "12PX", or a text with a 'p' or a blank before the
  // suffix, takes the stripPx route, which could remove more.
  if (n < 2 || text[n - 2] != 'p' || text[n - 1] != 'x') return false;
  for (size_t i = 0; i + 2 < n; ++i) {
    const char c = text[i];
    if (c == 'p' || c == 'P' || c == ' ' || c == '\t') return false;
  }
  number = text.substr(0, n - 2);
  return true;
}

bool parseInt64(std::string_view s, long long& v) {
  if (s.empty()) return false;
  size_t start = 0;
  // std::from_chars does not accept '+', so it is skipped by hand. "+" alone and "+-5" are refused
  // so that only one sign is read.
  if (s[0] == '+') {
    start = 1;
    if (s.size() == 1 || s[1] == '-') return false;
  }
  const char* first = s.data() + start;
  const char* last = s.data() + s.size();
  auto r = std::from_chars(first, last, v, 10);
  // The whole text must be consumed. A value outside long long reports result_out_of_range and
  // fails here.
  return r.ec == std::errc() && r.ptr == last;
}

}  // namespace

int TktWordTable::Find(std::string_view word) const {
  for (int i = 0; i < count; ++i)
    if (equalsNoCase(word, words[i])) return i;
  // An unknown word, or an empty one, gives kWordOutside instead of an index.
  return kWordOutside;
}

int TktWordTable::Find(const QString& word) const { return Find(word.toUtf8().toStdString()); }

const char* TktWordTable::Word(int value) const {
  // A value outside the table gives the empty text, never a null pointer.
  return (value >= 0 && value < count) ? words[value] : "";
}

const TktWordTable& BorderStyleWords() {
  static const TktWordTable t{kBorderStyles, 4};
  return t;
}
const TktWordTable& WordWrapWords() {
  static const TktWordTable t{kWordWraps, 2};
  return t;
}
const TktWordTable& OverflowWords() {
  static const TktWordTable t{kOverflows, 5};
  return t;
}
const TktWordTable& InfoboxTriggerWords() {
  static const TktWordTable t{kTriggers, 2};
  return t;
}
const TktWordTable& LabelPositionWords() {
  static const TktWordTable t{kPositions, 5};
  return t;
}

char* PutReal(char* out, double value) {
  // NaN, the infinities, zero and negative zero are all written as "0".
  if (!std::isfinite(value) || value == 0) {
    *out++ = '0';
    return out;
  }
  // Rounded to 15 digits, the largest doubles would read back as infinity; write the largest
  // 15-digit number instead.
  if (std::fabs(value) > 1.79769313486231e308) {
    const char* text = value < 0 ? "-1.79769313486231E308" : "1.79769313486231E308";
    const size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
  }
  if (value < 0) {
    *out++ = '-';
    value = -value;
  }
  // Digits and exponent of the value rounded to 15 significant digits. For normal numbers the
  // shortest form that reads back exactly is the same number whenever it has 15 digits or
  // fewer (it lies within half a unit of the value, far inside the 15-digit rounding
  // interval), and it is much cheaper to produce than a fixed precision. Subnormal numbers
  // carry fewer digits, so their shortest form ("5E-324") is not their 15-digit rounding
  // ("4.94065645841247E-324"): they always take the fixed precision.
  char buf[48];
  // Without a precision, scientific to_chars gives the shortest form that reads back exactly; for
  // example, 0.1 gives "1e-01", whose digit is "1".
  auto r = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific);
  char digits[24];
  int nd = 0;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[nd++] = *p;
  // Precision 14 after the point gives 15 significant digits. For example, 0.1+0.2 has the
  // 17-digit shortest form 30000000000000004, which rounds to "3.00000000000000e-01" and, once
  // trailing zeros are dropped, to the single digit 3.
  if (nd > 15 || value < std::numeric_limits<double>::min()) {
    r = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, 14);
    nd = 0;
    for (p = buf; p < r.ptr && *p != 'e'; ++p)
      if (*p != '.') digits[nd++] = *p;
  }
  int exp = 0;
  // p stops on the 'e', and a '+' after it is skipped because from_chars does not read one; a '-'
  // is kept.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exp);
  while (nd > 1 && digits[nd - 1] == '0') --nd;

  // Exponents from -5 to 14 are written in plain notation, and all others in scientific form with
  // 'E' and no '+'. For example, 1234.5 (digits 12345, exponent 3) gives "1234.5", 0.00012 gives
  // "0.00012", and 1e15 gives "1E15".
  if (exp >= -5 && exp < 15) {
    if (exp >= 0) {
      // Integer places beyond the digits are filled with '0'; for example, 1.5e10 (digits 15,
      // exponent 10) gives "15000000000".
      for (int i = 0; i <= exp; ++i) *out++ = i < nd ? digits[i] : '0';
      if (nd > exp + 1) {
        *out++ = '.';
        std::memcpy(out, digits + exp + 1, size_t(nd - exp - 1));
        out += nd - exp - 1;
      }
    } else {
      *out++ = '0';
      *out++ = '.';
      std::memset(out, '0', size_t(-exp - 1));
      out += -exp - 1;
      std::memcpy(out, digits, size_t(nd));
      out += nd;
    }
    return out;
  }
  *out++ = digits[0];
  if (nd > 1) {
    *out++ = '.';
    std::memcpy(out, digits + 1, size_t(nd - 1));
    out += nd - 1;
  }
  *out++ = 'E';
  return std::to_chars(out, out + 8, exp).ptr;
}

void AppendReal(std::string& out, double value) {
  // The longest form, a sign with 15 digits and "0.0000" or an exponent such as "E-308", is about
  // 22 characters.
  char buf[32];
  out.append(buf, size_t(PutReal(buf, value) - buf));
}

QString RealText(double value) {
  std::string s;
  AppendReal(s, value);
  // PutReal writes only ASCII, so reading the bytes as Latin-1 is exact.
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString PxText(int value) { return QString::number(value) + QLatin1String("px"); }
QString PxText(double value) { return RealText(value) + QLatin1String("px"); }

bool ParsePxInt(std::string_view text, int& value) {
  long long v = 0;
  std::string_view number;
  // The cheap "<number>px" path is tried first. A value outside the int range is refused, and
  // value is left untouched.
  if (!(plainPx(text, number) ? parseInt64(number, v) : parseInt64(stripPx(text), v))) return false;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = int(v);
  return true;
}

bool ParsePxReal(std::string_view text, double& value) {
  std::string stripped;
  std::string_view s;
  if (!plainPx(text, s)) {
    stripped = stripPx(text);
    s = stripped;
  }
  if (s.empty()) return false;
  // general format accepts "1e3" but not a leading '+'. "inf" and "nan" parse, and the isfinite
  // test then refuses them.
  const char* first = s.data() + (s[0] == '+' ? 1 : 0);
  const char* last = s.data() + s.size();
  double v = 0;
  auto r = std::from_chars(first, last, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParsePxInt(const QString& text, int& value) {
  return ParsePxInt(std::string_view(text.toUtf8().toStdString()), value);
}
bool ParsePxReal(const QString& text, double& value) {
  return ParsePxReal(std::string_view(text.toUtf8().toStdString()), value);
}

// Parses like ParsePxInt but removes no "px", so "7px" fails and "+7" gives 7.
bool ParseDecimalId(std::string_view text, int& id) {
  long long v = 0;
  if (!parseInt64(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
  id = int(v);
  return true;
}

QString JsonEscape(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    switch (c) {
      case u'\b': out += QLatin1String("\\b"); break;
      case u'\t': out += QLatin1String("\\t"); break;
      case u'\n': out += QLatin1String("\\n"); break;
      case u'\f': out += QLatin1String("\\f"); break;
      case u'\r': out += QLatin1String("\\r"); break;
      case u'"': out += QLatin1String("\\\""); break;
      // '/' is escaped too, as "\/".
      case u'/': out += QLatin1String("\\/"); break;
      case u'\\': out += QLatin1String("\\\\"); break;
      default:
        if (c < 32) {
          static const char hex[] = "0123456789ABCDEF";
          out += QLatin1String("\\u00");
          out += QLatin1Char(hex[c >> 4]);
          out += QLatin1Char(hex[c & 15]);
        } else {
          out += ch;
        }
    }
  }
  return out;
}

QString JsonQuote(const QString& text) {
  return QLatin1Char('"') + JsonEscape(text) + QLatin1Char('"');
}

QString TktBoxShadow::ToCssText() const {
  // The four lengths are written in order as whole pixels before the colour, and " inset" is
  // appended last.
  QString s = QStringLiteral("%1px %2px %3px %4px %5")
                  .arg(HorizontalOffset)
                  .arg(VerticalOffset)
                  .arg(BlurRadius)
                  .arg(Spread)
                  .arg(ColorToText(Color));
  if (Inset) s += QLatin1String(" inset");
  return s;
}

void TktBoxShadow::ReadCssText(const QString& text) {
  QString t = text.toLower().trimmed();
  // "none", in any case and with any surrounding blanks, leaves every field as it was.
  if (t == QLatin1String("none")) return;
  const bool inset = t.contains(QLatin1String("inset"));
  // "inset" is removed wherever it appears before the text is split on blanks and commas.
  if (inset) t.remove(QLatin1String("inset"));
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  const QStringList tokens = t.split(separators, Qt::SkipEmptyParts);
  // A text the program never writes (empty, a single length) carries no shadow to apply.
  if (tokens.size() < 2) return;
  // Inset and the offsets change only once there are at least two tokens.
  Inset = inset;
  auto px = [](const QString& token) {
    int v = 0;
    // A length that cannot be parsed gives 0, not a failure.
    return ParsePxInt(token, v) ? v : 0;
  };
  HorizontalOffset = px(tokens[0]);
  VerticalOffset = px(tokens[1]);
  if (tokens.size() > 2) {
    // A third or fourth token counts as a length if it contains "px" and as a colour if it
    // contains '#', and is otherwise ignored. For example, "2px 3px #123456" sets the offsets to 2
    // and 3 and sets the colour, keeping blur and spread.
    if (tokens[2].contains(QLatin1String("px"))) BlurRadius = px(tokens[2]);
    else if (tokens[2].contains(QLatin1Char('#'))) Color = TextToColor(tokens[2]);
  }
  if (tokens.size() > 3) {
    if (tokens[3].contains(QLatin1String("px"))) Spread = px(tokens[3]);
    else if (tokens[3].contains(QLatin1Char('#'))) Color = TextToColor(tokens[3]);
  }
  // A fifth token is always taken as the colour, overriding any colour found earlier.
  if (tokens.size() > 4) Color = TextToColor(tokens[4]);
}
