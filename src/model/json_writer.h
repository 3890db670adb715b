#pragma once

#include <QString>
#include <algorithm>
#include <string>
#include <string_view>

#include "model/values.h"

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
  void BeginObject(std::string_view key);
  void EndObject();

  // The name of the next member; the value follows with one of the *Value calls.
  void Key(std::string_view key);
  void StringValue(const QString& value);
  void StringValue(std::string_view utf8);
  void RealValue(double value);
  void IntegerValue(long long value);
  void BoolValue(bool value);

  // Members by value kind.
  void Text(std::string_view key, const QString& value);
  void Integer(std::string_view key, long long value);
  void Real(std::string_view key, double value);
  void Flag(std::string_view key, bool value);
  void Color(std::string_view key, TColor value);
  void PxInt(std::string_view key, int value);
  void PxReal(std::string_view key, double value);
  void Word(std::string_view key, int value, const TktWordTable& table);

  bool Indented() const { return m_indented; }
  const std::string& Result() const {
    m_buf.resize(m_len);
    return m_buf;
  }
  std::string Take() {
    m_buf.resize(m_len);
    m_len = 0;
    return std::move(m_buf);
  }
  void Reserve(size_t bytes) {
    if (m_buf.size() < m_len + bytes) m_buf.resize(m_len + bytes);
  }

 private:
  // Room for `n` more bytes; the caller writes through the pointer and hands back the end.
  char* room(size_t n) {
    if (m_len + n > m_buf.size()) m_buf.resize(std::max(m_buf.size() * 2, m_len + n + 4096));
    return m_buf.data() + m_len;
  }
  void done(char* end) { m_len = size_t(end - m_buf.data()); }
  void put(std::string_view bytes);
  void indent(int depth);

  // Written bytes are [0, m_len); the rest is spare room, cut off when the text is taken.
  mutable std::string m_buf;
  size_t m_len = 0;
  bool m_indented;
  int m_depth = 0;
  bool m_first = true;  // no member written yet in the innermost open object
};

// The escaped, quoted UTF-8 form of a text as the writer produces it.
void AppendJsonString(std::string& out, const QString& text);
void AppendJsonString(std::string& out, std::string_view utf8);
