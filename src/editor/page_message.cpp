/*
 * Turns a console message from the map page into a TktPageMessage using rapidjson. The helpers
 * look up members by name and return std::nullopt for a member that is absent or of the wrong
 * type, so each member is optional on its own. Only the "object" and "event" texts are required.
 * Parsing stops after the first complete JSON value, so trailing text after the object does not
 * cause a failure.
 */
#include "editor/page_message.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstring>

namespace {

// A linear scan that returns the first member whose name matches.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  // The first of two equal member names counts, as everywhere else in the program.
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
    if (std::strcmp(it->name.GetString(), name) == 0) return &it->value;
  return nullptr;
}

// Non-finite values count as missing, so later arithmetic never sees NaN or infinity.
std::optional<double> Real(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* v = Member(object, name);
  if (!v || !v->IsNumber()) return std::nullopt;
  const double d = v->GetDouble();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

// Accepts an int, or a double with no fraction inside the qint32 range. For example, 5.0 gives 5,
// while 5.5 and 3e9 give nothing. A value rapidjson stores as a large unsigned or 64-bit integer
// is neither IsInt nor IsDouble, so it is rejected as well.
std::optional<qint32> IntegerValue(const rapidjson::Value* v) {
  if (!v) return std::nullopt;
  if (v->IsInt()) return v->GetInt();
  // Pages send numbers from script, where 5 and 5.0 are the same value.
  if (v->IsDouble()) {
    const double d = v->GetDouble();
    if (std::isfinite(d) && d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0)
      return qint32(d);
  }
  return std::nullopt;
}

std::optional<qint32> Integer(const rapidjson::Value& object, const char* name) {
  return IntegerValue(Member(object, name));
}

std::optional<QString> Text(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* v = Member(object, name);
  if (!v || !v->IsString()) return std::nullopt;
  // The stored length is passed, so a string with embedded NUL characters is not cut short.
  return QString::fromUtf8(v->GetString(), int(v->GetStringLength()));
}

std::optional<QList<qint32>> Integers(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* v = Member(object, name);
  if (!v || !v->IsArray()) return std::nullopt;
  QList<qint32> out;
  for (const rapidjson::Value& element : v->GetArray()) {
    const std::optional<qint32> n = IntegerValue(&element);
    // One non-integer element drops the whole list, not just that element.
    if (!n) return std::nullopt;
    out << *n;
  }
  return out;
}

std::optional<QList<TktPagePlace>> Places(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* v = Member(object, name);
  if (!v || !v->IsArray()) return std::nullopt;
  QList<TktPagePlace> out;
  for (const rapidjson::Value& element : v->GetArray()) {
    // Each place must be an object with an integer id. Its x, y and points stay individually
    // optional, and the handler checks which of them the kind needs.
    if (!element.IsObject()) return std::nullopt;
    const std::optional<qint32> id = Integer(element, "id");
    if (!id) return std::nullopt;
    out << TktPagePlace{*id, Real(element, "x"), Real(element, "y"), Text(element, "points")};
  }
  return out;
}

}  // namespace

std::optional<TktPageMessage> ParsePageMessage(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseStopWhenDoneFlag>(utf8.constData(), utf8.size());
  // Text that is not a JSON object, such as an array or a bare string, gives no result.
  if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;
  TktPageMessage m;
  const auto object = Text(doc, "object");
  const auto event = Text(doc, "event");
  if (!object || !event) return std::nullopt;
  m.object = *object;
  m.event = *event;
  // The remaining members never fail the parse; each one is simply left empty when absent or
  // malformed.
  m.id = Integer(doc, "id");
  m.x = Real(doc, "x");
  m.y = Real(doc, "y");
  m.zoom = Real(doc, "zoom");
  m.prezoom = Integer(doc, "prezoom");
  m.points = Text(doc, "points");
  m.url = Text(doc, "url");
  m.ids = Integers(doc, "ids");
  m.items = Places(doc, "items");
  return m;
}
