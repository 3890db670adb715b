#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

// A text held as its UTF-8 bytes: half the memory of a QString for ASCII, which matters for
// the shapes' points texts (most of a large document). Implicitly shared like QString, and
// convertible both ways so that editor code keeps working with QString.
//
// The bytes are always what the writer makes of the equivalent QString: text read from a file
// is normalised exactly as QString::fromUtf8 reads it (invalid sequences become U+FFFD, a
// leading byte-order mark is dropped), and a QString's lone surrogates become U+FFFD. Writing
// the bytes therefore gives the same output as writing the QString did.
class TktUtf8Text {
 public:
  TktUtf8Text() = default;
  TktUtf8Text(const QString& text);  // NOLINT: implicit, editor code assigns QStrings
  TktUtf8Text(const char* utf8);     // NOLINT: read as QString(const char*) would
  // Bytes as read from a file, taken as QString::fromUtf8 takes them.
  static TktUtf8Text FromUtf8(std::string_view bytes);

  QString toString() const;
  operator QString() const { return toString(); }  // NOLINT: implicit on purpose
  bool isEmpty() const { return m_bytes.isEmpty(); }
  // Length in UTF-8 bytes (characters for ASCII text).
  qsizetype size() const { return m_bytes.size(); }
  std::string_view View() const { return std::string_view(m_bytes.constData(), size_t(m_bytes.size())); }
  const QByteArray& Bytes() const { return m_bytes; }

  friend bool operator==(const TktUtf8Text& a, const TktUtf8Text& b) { return a.m_bytes == b.m_bytes; }
  // Equal when `b` would be held as these bytes.
  friend bool operator==(const TktUtf8Text& a, const QString& b);

 private:
  QByteArray m_bytes;
};
