#pragma once

#include <QtGlobal>

// UTF-16 to UTF-8 one character at a time, the way the document writes text: a surrogate pair is
// one character, a lone surrogate has no UTF-8 form and becomes U+FFFD. The writer and the texts
// held as UTF-8 share it, so that both give the same bytes.

// The character at s[i]; a pair moves i onto its second unit.
inline unsigned Utf16CharAt(const char16_t* s, qsizetype n, qsizetype& i) {
  const unsigned c = s[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
    ++i;
    return 0x10000 + ((c - 0xD800) << 10) + (unsigned(s[i]) - 0xDC00);
  }
  return c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c;
}

inline int Utf8Length(unsigned c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes the UTF-8 form of character c at p; returns the end.
inline char* PutUtf8(char* p, unsigned c) {
  if (c < 0x80) {
    *p++ = char(c);
  } else if (c < 0x800) {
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
  return p;
}
