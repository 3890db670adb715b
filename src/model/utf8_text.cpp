#include "model/utf8_text.h"

#include "model/utf8_encode.h"

#include <cstdint>
#include <cstring>

namespace {

// True when every byte of `s` is ASCII (looked at eight bytes at a time).
bool allAscii(const char* s, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

// Well-formed UTF-8 (the Unicode standard's table: no overlong forms, no surrogates, nothing
// past U+10FFFF). QString::fromUtf8 reads exactly these byte sequences back to the same bytes.
bool wellFormed(const unsigned char* s, size_t n) {
  size_t i = 0;
  while (i < n) {
    const unsigned c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
      return i + k < n && s[i + k] >= lo && s[i + k] <= hi;
    };
    if (c >= 0xC2 && c <= 0xDF) {
      if (!cont(1)) return false;
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
      const unsigned hi = c == 0xED ? 0x9F : 0xBF;
      if (!cont(1, lo, hi) || !cont(2)) return false;
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      const unsigned lo = c == 0xF0 ? 0x90 : 0x80;
      const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
      if (!cont(1, lo, hi) || !cont(2) || !cont(3)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// UTF-8 of UTF-16 text as the document writer encodes it (a lone surrogate as U+FFFD, where
// QString::toUtf8 would write '?').
QByteArray encode(const QString& text) {
  const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  if (n == 0) return {};
  // Exact length first: the text is kept, so it should not keep spare room.
  qsizetype bytes = 0;
  for (qsizetype i = 0; i < n; ++i) bytes += Utf8Length(Utf16CharAt(s, n, i));
  QByteArray out(bytes, Qt::Uninitialized);
  char* p = out.data();
  if (bytes == n) {
    for (qsizetype i = 0; i < n; ++i) p[i] = char(s[i]);
    return out;
  }
  for (qsizetype i = 0; i < n; ++i) p = PutUtf8(p, Utf16CharAt(s, n, i));
  return out;
}
}  // namespace

TktUtf8Text::TktUtf8Text(const QString& text) : m_bytes(encode(text)) {}

TktUtf8Text::TktUtf8Text(const char* utf8)
    : TktUtf8Text(utf8 ? FromUtf8(std::string_view(utf8)) : TktUtf8Text()) {}

TktUtf8Text TktUtf8Text::FromUtf8(std::string_view bytes) {
  TktUtf8Text t;
  if (bytes.empty()) return t;
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
  // A leading byte-order mark is dropped by QString::fromUtf8; such texts and malformed ones
  // take the QString route, so that they hold exactly what it makes of them.
  const bool bom = bytes.size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF;
  if (!bom && (allAscii(bytes.data(), bytes.size()) || wellFormed(u, bytes.size()))) {
    t.m_bytes = QByteArray(bytes.data(), qsizetype(bytes.size()));
  } else {
    t.m_bytes = encode(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
  }
  return t;
}

QString TktUtf8Text::toString() const {
  return QString::fromUtf8(m_bytes.constData(), m_bytes.size());
}

bool operator==(const TktUtf8Text& a, const QString& b) {
  // Cheap refusals first: a UTF-16 unit takes one to three bytes.
  const qsizetype n = a.m_bytes.size();
  if (n < b.size() || n > 3 * b.size()) return false;
  return a.m_bytes == encode(b);
}
