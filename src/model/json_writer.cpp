#include "model/json_writer.h"

#include "model/utf8_encode.h"

#include <charconv>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Copies the leading units of `s` that are plain ASCII needing no escape as bytes to `p`, eight
// at a time; returns how many were copied. Most texts (names, paths, fonts, points) are all
// plain, so the per-unit loop below only sees the rest.
inline qsizetype putPlainRun(char*& p, const char16_t* s, qsizetype n) {
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi16(0x20);
  const __m128i quote = _mm_set1_epi16('"');
  const __m128i slash = _mm_set1_epi16('/');
  const __m128i backslash = _mm_set1_epi16('\\');
  const __m128i high = _mm_set1_epi16(short(0xFF80));
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // A unit is plain when it is ASCII, not a control character and none of the escaped three.
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128());
    __m128i escaped = _mm_cmplt_epi16(v, below);
    escaped = _mm_or_si128(escaped, _mm_cmpeq_epi16(v, quote));
    escaped = _mm_or_si128(escaped, _mm_cmpeq_epi16(v, slash));
    escaped = _mm_or_si128(escaped, _mm_cmpeq_epi16(v, backslash));
    if (_mm_movemask_epi8(_mm_andnot_si128(escaped, ascii)) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
    p += 8;
  }
#endif
  for (; i < n; ++i) {
    const unsigned c = s[i];
    if (c >= 0x80 || kEscape.escape[c]) break;
    *p++ = char(c);
  }
  return i;
}

// The quoted, escaped UTF-8 form of UTF-16 text; needs room for 6 bytes per unit plus 2.
char* putString(char* p, const char16_t* s, qsizetype n) {
  *p++ = '"';
  for (qsizetype i = 0; i < n; ++i) {
    i += putPlainRun(p, s + i, n - i);
    if (i == n) break;
    const unsigned c = s[i];
    if (c < 0x80) {
      if (kEscape.escape[c]) p = putEscape(p, c);
      else *p++ = char(c);
      continue;
    }
    p = PutUtf8(p, Utf16CharAt(s, n, i));
  }
  *p++ = '"';
  return p;
}

// Length of the leading bytes of `s` that are copied as they are (every byte but the escaped
// ones below 128).
inline size_t plainRun(const char* s, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(0x20);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i slash = _mm_set1_epi8('/');
  const __m128i backslash = _mm_set1_epi8('\\');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // Bytes from 0x80 are negative as signed bytes: only 0x00-0x1F are below 0x20 among the
    // bytes that are not.
    const __m128i ascii = _mm_cmpgt_epi8(v, _mm_set1_epi8(-1));
    __m128i escaped = _mm_and_si128(ascii, _mm_cmplt_epi8(v, below));
    escaped = _mm_or_si128(escaped, _mm_cmpeq_epi8(v, quote));
    escaped = _mm_or_si128(escaped, _mm_cmpeq_epi8(v, slash));
    escaped = _mm_or_si128(escaped, _mm_cmpeq_epi8(v, backslash));
    if (_mm_movemask_epi8(escaped) != 0) break;
  }
#endif
  for (; i < n; ++i) {
    const unsigned c = static_cast<unsigned char>(s[i]);
    if (c < 0x80 && kEscape.escape[c]) break;
  }
  return i;
}

// The same for UTF-8 bytes, which are copied as they are apart from the escapes.
char* putString(char* p, std::string_view s) {
  *p++ = '"';
  for (size_t i = 0; i < s.size();) {
    const size_t run = plainRun(s.data() + i, s.size() - i);
    std::memcpy(p, s.data() + i, run);
    p += run;
    i += run;
    if (i == s.size()) break;
    p = putEscape(p, static_cast<unsigned char>(s[i++]));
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

void TktJsonWriter::grow(size_t n) {
  const size_t cap = std::max(m_cap * 2, m_len + n + 4096);
  char* p = static_cast<char*>(std::realloc(m_buf.get(), cap));
  if (!p) throw std::bad_alloc();
  m_buf.release();
  m_buf.reset(p);
  m_cap = cap;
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
  char* p = room(1);
  *p++ = '{';
  done(p);
  ++m_depth;
  m_first = true;
}

void TktJsonWriter::BeginObject(TktJsonName key) {
  Key(key);
  BeginObject();
}

void TktJsonWriter::EndObject() {
  --m_depth;
  if (!m_first && m_indented) indent(m_depth);
  put("}");
  m_first = false;  // the enclosing object now has this member
}

void TktJsonWriter::keyEscaped(TktJsonName name) {
  if (!m_first) put(",");
  if (m_indented) indent(m_depth);
  m_first = false;
  const std::string_view key = name.View();
  char* p = room(key.size() * 6 + 3);
  if (name.Plain()) {
    *p++ = '"';
    std::memcpy(p, key.data(), key.size());
    p += key.size();
    *p++ = '"';
  } else {
    p = putString(p, key);
  }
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

void TktJsonWriter::ColorValue(TColor value) {
  const char buf[9] = {'"', '#', kHex[(value >> 4) & 15], kHex[value & 15],
                       kHex[(value >> 12) & 15], kHex[(value >> 8) & 15],
                       kHex[(value >> 20) & 15], kHex[(value >> 16) & 15], '"'};
  put(std::string_view(buf, 9));
}

void TktJsonWriter::PxIntValue(int value) {
  char* p = room(kMaxNumber + 4);
  *p++ = '"';
  p = putInteger(p, value);
  std::memcpy(p, "px\"", 3);
  done(p + 3);
}

void TktJsonWriter::PxRealValue(double value) {
  char* p = room(kMaxNumber + 4);
  *p++ = '"';
  p = PutReal(p, value);
  std::memcpy(p, "px\"", 3);
  done(p + 3);
}
