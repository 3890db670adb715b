#include "model/json_writer.h"

namespace {

const char kHex[] = "0123456789ABCDEF";

// Appends the escape of one ASCII character; false when it is written as it is.
inline bool appendEscaped(std::string& out, unsigned c) {
  switch (c) {
    case '\b': out += "\\b"; return true;
    case '\t': out += "\\t"; return true;
    case '\n': out += "\\n"; return true;
    case '\f': out += "\\f"; return true;
    case '\r': out += "\\r"; return true;
    case '"': out += "\\\""; return true;
    case '/': out += "\\/"; return true;
    case '\\': out += "\\\\"; return true;
    default:
      if (c < 32) {
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        return true;
      }
      return false;
  }
}

inline bool needsEscape(unsigned c) { return c < 32 || c == '"' || c == '/' || c == '\\'; }

}  // namespace

void AppendJsonString(std::string& out, const QString& text) {
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  out += '"';
  for (qsizetype i = 0; i < n; ++i) {
    unsigned c = p[i];
    if (c < 0x80) {
      if (!needsEscape(c)) out += char(c);
      else appendEscaped(out, c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unsigned(p[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  out += '"';
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (char ch : utf8) {
    const unsigned c = static_cast<unsigned char>(ch);
    if (!needsEscape(c)) out += ch;
    else appendEscaped(out, c);
  }
  out += '"';
}

void TktJsonWriter::indent(int depth) {
  m_out += "\r\n";
  m_out.append(size_t(depth) * 2, ' ');
}

void TktJsonWriter::BeginObject() {
  m_out += '{';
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
  m_out += '}';
  m_first = false;  // the enclosing object now has this member
}

void TktJsonWriter::Key(std::string_view key) {
  if (!m_first) m_out += ',';
  if (m_indented) indent(m_depth);
  m_first = false;
  AppendJsonString(m_out, key);
  m_out += ':';
}

void TktJsonWriter::StringValue(const QString& value) { AppendJsonString(m_out, value); }
void TktJsonWriter::StringValue(std::string_view utf8) { AppendJsonString(m_out, utf8); }
void TktJsonWriter::RealValue(double value) { AppendReal(m_out, value); }
void TktJsonWriter::IntegerValue(long long value) { m_out += std::to_string(value); }
void TktJsonWriter::BoolValue(bool value) { m_out += value ? "true" : "false"; }

void TktJsonWriter::Text(std::string_view key, const QString& value) {
  Key(key);
  AppendJsonString(m_out, value);
}

void TktJsonWriter::Integer(std::string_view key, long long value) {
  Key(key);
  IntegerValue(value);
}

void TktJsonWriter::Real(std::string_view key, double value) {
  Key(key);
  AppendReal(m_out, value);
}

void TktJsonWriter::Flag(std::string_view key, bool value) {
  Key(key);
  BoolValue(value);
}

void TktJsonWriter::Color(std::string_view key, TColor value) {
  Key(key);
  char buf[10] = {'"', '#', kHex[(value >> 4) & 15], kHex[value & 15],
                  kHex[(value >> 12) & 15], kHex[(value >> 8) & 15],
                  kHex[(value >> 20) & 15], kHex[(value >> 16) & 15], '"', 0};
  m_out.append(buf, 9);
}

void TktJsonWriter::PxInt(std::string_view key, int value) {
  Key(key);
  m_out += '"';
  m_out += std::to_string(value);
  m_out += "px\"";
}

void TktJsonWriter::PxReal(std::string_view key, double value) {
  Key(key);
  m_out += '"';
  AppendReal(m_out, value);
  m_out += "px\"";
}

void TktJsonWriter::Word(std::string_view key, int value, const TktWordTable& table) {
  Key(key);
  AppendJsonString(m_out, std::string_view(table.Word(value)));
}
