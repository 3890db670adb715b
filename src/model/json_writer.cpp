#include "model/json_writer.h"

#include <charconv>
#include <cstring>

namespace {

const char kHex[] = "0123456789ABCDEF";

// Characters below 128 that are written escaped.
struct EscapeTable {
  bool escape[128] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 32; ++c) escape[c] = true;
    escape[int('"')] = escape[int('/')] = escape[int('\\')] = true;
  }
};
constexpr EscapeTable kEscape;

inline char* putEscape(char* p, unsigned c) {
  *p++ = '\\';
  switch (c) {
    case '\b': *p++ = 'b'; break;
    case '\t': *p++ = 't'; break;
    case '\n': *p++ = 'n'; break;
    case '\f': *p++ = 'f'; break;
    case '\r': *p++ = 'r'; break;
    case '"': case '/': case '\\': *p++ = char(c); break;
    default:
      std::memcpy(p, "u00", 3);
      p[3] = kHex[c >> 4];
      p[4] = kHex[c & 15];
      p += 5;
  }
  return p;
}

// The quoted, escaped UTF-8 form of UTF-16 text; needs room for 6 bytes per unit plus 2.
char* putString(char* p, const char16_t* s, qsizetype n) {
  *p++ = '"';
  for (qsizetype i = 0; i < n; ++i) {
    unsigned c = s[i];
    if (c < 0x80) {
      if (kEscape.escape[c]) p = putEscape(p, c);
      else *p++ = char(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unsigned(s[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (c < 0x800) {
      *p++ = char(0xC0 | (c >> 6));
      *p++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *p++ = char(0xE0 | (c >> 12));
      *p++ = char(0x80 | ((c >> 6) & 0x3F));
      *p++ = char(0x80 | (c & 0x3F));
    } else {
      *p++ = char(0xF0 | (c >> 18));
      *p++ = char(0x80 | ((c >> 12) & 0x3F));
      *p++ = char(0x80 | ((c >> 6) & 0x3F));
      *p++ = char(0x80 | (c & 0x3F));
    }
  }
  *p++ = '"';
  return p;
}

// The same for UTF-8 bytes, which are copied as they are apart from the escapes.
char* putString(char* p, std::string_view s) {
  *p++ = '"';
  for (char ch : s) {
    const unsigned c = static_cast<unsigned char>(ch);
    if (c < 0x80 && kEscape.escape[c]) p = putEscape(p, c);
    else *p++ = ch;
  }
  *p++ = '"';
  return p;
}

char* putInteger(char* p, long long v) { return std::to_chars(p, p + 24, v).ptr; }

constexpr size_t kMaxNumber = 32;

}  // namespace

void AppendJsonString(std::string& out, const QString& text) {
  const size_t old = out.size();
  out.resize(old + size_t(text.size()) * 6 + 2);
  char* end = putString(out.data() + old, reinterpret_cast<const char16_t*>(text.constData()),
                        text.size());
  out.resize(size_t(end - out.data()));
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  const size_t old = out.size();
  out.resize(old + utf8.size() * 6 + 2);
  char* end = putString(out.data() + old, utf8);
  out.resize(size_t(end - out.data()));
}

void TktJsonWriter::put(std::string_view bytes) {
  char* p = room(bytes.size());
  std::memcpy(p, bytes.data(), bytes.size());
  done(p + bytes.size());
}

void TktJsonWriter::indent(int depth) {
  const size_t n = size_t(depth) * 2;
  char* p = room(n + 2);
  *p++ = '\r';
  *p++ = '\n';
  std::memset(p, ' ', n);
  done(p + n);
}

void TktJsonWriter::BeginObject() {
  put("{");
  ++m_depth;
  m_first = true;
}

void TktJsonWriter::BeginObject(std::string_view key) {
  Key(key);
  BeginObject();
}

void TktJsonWriter::EndObject() {
  --m_depth;
  if (!m_first && m_indented) indent(m_depth);
  put("}");
  m_first = false;  // the enclosing object now has this member
}

void TktJsonWriter::Key(std::string_view key) {
  if (!m_first) put(",");
  if (m_indented) indent(m_depth);
  m_first = false;
  char* p = room(key.size() * 6 + 3);
  p = putString(p, key);
  *p++ = ':';
  done(p);
}

void TktJsonWriter::StringValue(const QString& value) {
  char* p = room(size_t(value.size()) * 6 + 2);
  done(putString(p, reinterpret_cast<const char16_t*>(value.constData()), value.size()));
}

void TktJsonWriter::StringValue(std::string_view utf8) {
  char* p = room(utf8.size() * 6 + 2);
  done(putString(p, utf8));
}

void TktJsonWriter::RealValue(double value) {
  char* p = room(kMaxNumber);
  done(PutReal(p, value));
}

void TktJsonWriter::IntegerValue(long long value) {
  char* p = room(kMaxNumber);
  done(putInteger(p, value));
}

void TktJsonWriter::BoolValue(bool value) { put(value ? "true" : "false"); }

void TktJsonWriter::Text(std::string_view key, const QString& value) {
  Key(key);
  StringValue(value);
}

void TktJsonWriter::Integer(std::string_view key, long long value) {
  Key(key);
  IntegerValue(value);
}

void TktJsonWriter::Real(std::string_view key, double value) {
  Key(key);
  RealValue(value);
}

void TktJsonWriter::Flag(std::string_view key, bool value) {
  Key(key);
  BoolValue(value);
}

void TktJsonWriter::Color(std::string_view key, TColor value) {
  Key(key);
  const char buf[9] = {'"', '#', kHex[(value >> 4) & 15], kHex[value & 15],
                       kHex[(value >> 12) & 15], kHex[(value >> 8) & 15],
                       kHex[(value >> 20) & 15], kHex[(value >> 16) & 15], '"'};
  put(std::string_view(buf, 9));
}

void TktJsonWriter::PxInt(std::string_view key, int value) {
  Key(key);
  char* p = room(kMaxNumber + 4);
  *p++ = '"';
  p = putInteger(p, value);
  std::memcpy(p, "px\"", 3);
  done(p + 3);
}

void TktJsonWriter::PxReal(std::string_view key, double value) {
  Key(key);
  char* p = room(kMaxNumber + 4);
  *p++ = '"';
  p = PutReal(p, value);
  std::memcpy(p, "px\"", 3);
  done(p + 3);
}

void TktJsonWriter::Word(std::string_view key, int value, const TktWordTable& table) {
  Key(key);
  StringValue(std::string_view(table.Word(value)));
}
