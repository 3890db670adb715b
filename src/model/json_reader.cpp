#include "model/json_reader.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr unsigned kParseFlags = rapidjson::kParseStopWhenDoneFlag |
                                 rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseFullPrecisionFlag;

constexpr double kMaxReal = std::numeric_limits<double>::max();

// The parser gives NaN or infinity for numbers just past the largest double; the document
// holds finite numbers only.
double finiteNumber(const TktJsonValue& v) {
  const double d = v.GetDouble();
  if (std::isnan(d)) return 0;
  return std::clamp(d, -kMaxReal, kMaxReal);
}

std::string_view stringView(const TktJsonValue& v) {
  return std::string_view(v.GetString(), v.GetStringLength());
}
}  // namespace

TktJsonDocument::TktJsonDocument() : m_doc(std::make_unique<rapidjson::Document>()) {}
TktJsonDocument::~TktJsonDocument() = default;

bool TktJsonDocument::Parse(const char* data, size_t size) {
  if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
      static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF) {
    data += 3;
    size -= 3;
  }
  // Parsing a private copy in place leaves decoded strings inside the copy instead of
  // allocating each one again, which makes reading large documents markedly faster.
  m_text.assign(data, data + size);
  m_text.push_back('\0');
  m_doc = std::make_unique<rapidjson::Document>();
  m_doc->ParseInsitu<kParseFlags>(m_text.data());
  m_ok = !m_doc->HasParseError();
  return m_ok;
}

bool TktJsonDocument::IsObject() const { return m_ok && m_doc->IsObject(); }

const TktJsonValue& TktJsonDocument::Root() const { return *m_doc; }

QString TktJsonDocument::ErrorText() const {
  if (!m_doc->HasParseError()) return {};
  return QStringLiteral("%1 (at byte %2)")
      .arg(QString::fromUtf8(rapidjson::GetParseError_En(m_doc->GetParseError())))
      .arg(m_doc->GetErrorOffset());
}

const TktJsonValue* FindJsonMember(const TktJsonValue& object, std::string_view name) {
  if (!object.IsObject()) return nullptr;
  // A linear search from the start finds the first of two members with the same name.
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
    if (it->name.GetStringLength() == name.size() &&
        std::char_traits<char>::compare(it->name.GetString(), name.data(), name.size()) == 0)
      return &it->value;
  }
  return nullptr;
}

QString JsonString(const TktJsonValue& value) {
  return QString::fromUtf8(value.GetString(), qsizetype(value.GetStringLength()));
}

bool JsonNumberToInt64(const TktJsonValue& value, long long& out) {
  if (value.IsBool()) {
    out = value.GetBool() ? 1 : 0;
    return true;
  }
  if (!value.IsNumber()) return false;
  if (value.IsInt64()) {
    out = value.GetInt64();
    return true;
  }
  const double d = std::nearbyint(finiteNumber(value));
  if (d >= 9.2233720368547758e18) out = std::numeric_limits<long long>::max();
  else if (d <= -9.2233720368547758e18) out = std::numeric_limits<long long>::min();
  else out = static_cast<long long>(d);
  return true;
}

bool JsonNumberToInt(const TktJsonValue& value, int& out) {
  long long v = 0;
  if (!JsonNumberToInt64(value, v)) return false;
  if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) v = std::numeric_limits<int>::min();
  out = int(v);
  return true;
}

TktJsonFields::TktJsonFields(const TktJsonValue& parent, std::string_view name) {
  const TktJsonValue* v = FindJsonMember(parent, name);
  if (!v) return;
  if (!v->IsObject()) {
    m_ok = false;
    return;
  }
  m_object = v;
}

TktJsonFields::TktJsonFields(const TktJsonValue& object) {
  if (object.IsObject()) m_object = &object;
  else m_ok = false;
}

const TktJsonValue* TktJsonFields::Find(std::string_view name) const {
  return m_object ? FindJsonMember(*m_object, name) : nullptr;
}

bool TktJsonFields::String(std::string_view name, std::string_view& utf8) {
  const TktJsonValue* v = Find(name);
  if (!v) return false;
  if (!v->IsString()) {
    Fail();
    return false;
  }
  utf8 = stringView(*v);
  return true;
}

TktJsonFields& TktJsonFields::Text(std::string_view name, QString& field) {
  const TktJsonValue* v = Find(name);
  if (!v) return *this;
  if (!v->IsString()) {
    Fail();
    return *this;
  }
  QString s = JsonString(*v);
  // Keeping an equal value keeps sharing the default's storage (most fonts and words are).
  if (s != field) field = std::move(s);
  return *this;
}

TktJsonFields& TktJsonFields::Color(std::string_view name, TColor& field) {
  std::string_view s;
  if (!String(name, s)) return *this;
  // Colour texts are ASCII; bytes are then characters and need no conversion.
  if (s.size() >= 7 && std::all_of(s.begin(), s.begin() + 7, [](char c) { return c > 0; })) {
    auto hex = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return 0;  // not a digit: counts 0 and keeps its place
    };
    field = RGBColor(hex(s[1]) * 16 + hex(s[2]), hex(s[3]) * 16 + hex(s[4]),
                     hex(s[5]) * 16 + hex(s[6]));
  } else {
    field = TextToColor(QString::fromUtf8(s.data(), qsizetype(s.size())));
  }
  return *this;
}

TktJsonFields& TktJsonFields::PxInt(std::string_view name, int& field, int readDefault) {
  std::string_view s;
  if (String(name, s) && !ParsePxInt(s, field)) field = readDefault;
  return *this;
}

TktJsonFields& TktJsonFields::PxReal(std::string_view name, double& field, double readDefault) {
  std::string_view s;
  if (String(name, s) && !ParsePxReal(s, field)) field = readDefault;
  return *this;
}

TktJsonFields& TktJsonFields::Integer(std::string_view name, int& field) {
  const TktJsonValue* v = Find(name);
  if (v && !JsonNumberToInt(*v, field)) Fail();
  return *this;
}

TktJsonFields& TktJsonFields::Integer(std::string_view name, long long& field) {
  const TktJsonValue* v = Find(name);
  if (v && !JsonNumberToInt64(*v, field)) Fail();
  return *this;
}

TktJsonFields& TktJsonFields::Real(std::string_view name, double& field) {
  const TktJsonValue* v = Find(name);
  if (!v) return *this;
  if (v->IsBool()) field = v->GetBool() ? 1 : 0;
  else if (v->IsNumber()) field = finiteNumber(*v);
  else Fail();
  return *this;
}

TktJsonFields& TktJsonFields::Flag(std::string_view name, bool& field) {
  const TktJsonValue* v = Find(name);
  if (!v) return *this;
  if (v->IsBool()) field = v->GetBool();
  else if (v->IsNumber()) field = finiteNumber(*v) != 0;
  else Fail();
  return *this;
}

TktJsonFields& TktJsonFields::Word(std::string_view name, int& field, const TktWordTable& table) {
  std::string_view s;
  if (String(name, s)) field = table.Find(s);
  return *this;
}
