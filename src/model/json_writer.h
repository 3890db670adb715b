#pragma once

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "model/values.h"
#include "model/utf8_text.h"

// A member name for the writer. Names given as literals (or other constants) are checked while
// compiling, so the writer copies them without looking at each byte; names known only at run
// time (ids, file names) are escaped as needed.
class TktJsonName {
 public:
  consteval TktJsonName(const char* name) : m_data(name), m_size(0), m_plain(true) {
    for (; name[m_size]; ++m_size) {
      const char c = name[m_size];
      if ((c >= 0 && c < 0x20) || c == '"' || c == '/' || c == '\\') m_plain = false;
    }
  }
  TktJsonName(std::string_view name) : m_data(name.data()), m_size(name.size()), m_plain(false) {}
  TktJsonName(const std::string& name) : TktJsonName(std::string_view(name)) {}

  std::string_view View() const { return std::string_view(m_data, m_size); }
  const char* Data() const { return m_data; }
  size_t Size() const { return m_size; }
  // True when the name is known to need no escape.
  bool Plain() const { return m_plain; }

 private:
  const char* m_data;
  size_t m_size;
  bool m_plain;
};

// Writes the JSON text of the data file straight into a UTF-8 buffer. Members appear in the
// order they are written. Compact output has no blanks at all; indented output puts every
// member on its own line (CRLF), two blanks per level, and "}" on a line of its own one level
// out; an object without members is "{}".
//
// Records write themselves with SaveToJson(TktJsonWriter&): inside the object that is open,
// they add their member (name and value).
class TktJsonWriter {
 public:
  explicit TktJsonWriter(bool indented = false) : m_indented(indented) {}

  // Opens an object as a value: the root, or the value after Key().
  void BeginObject();
  // Adds the member `key` holding a new object.
  void BeginObject(TktJsonName key);
  void EndObject();

  // The name of the next member; the value follows with one of the *Value calls. Inline, so
  // that a constant name becomes a copy of known size in the caller.
  void Key(TktJsonName name) {
    if (m_indented || !name.Plain()) return keyEscaped(name);
    char* p = room(name.Size() + 4);
    *p = ',';
    p += m_first ? 0 : 1;
    m_first = false;
    *p++ = '"';
    std::memcpy(p, name.Data(), name.Size());
    p += name.Size();
    *p++ = '"';
    *p++ = ':';
    done(p);
  }
  void StringValue(const QString& value);
  void StringValue(std::string_view utf8);
  void RealValue(double value);
  void IntegerValue(long long value);
  void BoolValue(bool value);

  // Members by value kind.
  void Text(TktJsonName key, const QString& value) {
    Key(key);
    StringValue(value);
  }
  void Text(TktJsonName key, const TktUtf8Text& value) {
    Key(key);
    StringValue(value.View());
  }
  void Integer(TktJsonName key, long long value) {
    Key(key);
    IntegerValue(value);
  }
  void Real(TktJsonName key, double value) {
    Key(key);
    RealValue(value);
  }
  void Flag(TktJsonName key, bool value) {
    Key(key);
    BoolValue(value);
  }
  void Color(TktJsonName key, TColor value) {
    Key(key);
    ColorValue(value);
  }
  void PxInt(TktJsonName key, int value) {
    Key(key);
    PxIntValue(value);
  }
  void PxReal(TktJsonName key, double value) {
    Key(key);
    PxRealValue(value);
  }
  void Word(TktJsonName key, int value, const TktWordTable& table) {
    Key(key);
    StringValue(std::string_view(table.Word(value)));
  }

  bool Indented() const { return m_indented; }
  // The text written so far.
  const std::string& Result() const {
    m_result.assign(m_buf.get(), m_len);
    return m_result;
  }
  // The text written so far; the writer starts over empty.
  std::string Take() {
    std::string text(m_buf.get(), m_len);
    m_len = 0;
    return text;
  }
  void Reserve(size_t bytes) {
    if (m_cap < m_len + bytes) grow(bytes);
  }

 private:
  // Room for `n` more bytes; the caller writes through the pointer and hands back the end.
  char* room(size_t n) {
    if (m_len + n > m_cap) grow(n);
    return m_buf.get() + m_len;
  }
  void done(char* end) { m_len = size_t(end - m_buf.get()); }
  void grow(size_t n);
  void put(std::string_view bytes);
  void keyEscaped(TktJsonName name);
  void ColorValue(TColor value);
  void PxIntValue(int value);
  void PxRealValue(double value);
  void indent(int depth);

  // Written bytes are [0, m_len) of m_cap. A malloc'd block: growing it neither clears the new
  // room nor, for large texts, copies what is written (realloc remaps the pages).
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char, Free> m_buf;
  size_t m_cap = 0;
  size_t m_len = 0;
  mutable std::string m_result;
  bool m_indented;
  int m_depth = 0;
  bool m_first = true;  // no member written yet in the innermost open object
};

// The escaped, quoted UTF-8 form of a text as the writer produces it.
void AppendJsonString(std::string& out, const QString& text);
void AppendJsonString(std::string& out, std::string_view utf8);
