#include "editor/page_message.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstring>

namespace {

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  // The first of two equal member names counts, as everywhere else in the program.
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
    if (std::strcmp(it->name.GetString(), name) == 0) return &it->value;
  return nullptr;
}

std::optional<double> Real(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* v = Member(object, name);
  if (!v || !v->IsNumber()) return std::nullopt;
  const double d = v->GetDouble();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<qint32> Integer(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* v = Member(object, name);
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

std::optional<QString> Text(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* v = Member(object, name);
  if (!v || !v->IsString()) return std::nullopt;
  return QString::fromUtf8(v->GetString(), int(v->GetStringLength()));
}

}  // namespace

std::optional<TktPageMessage> ParsePageMessage(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseStopWhenDoneFlag>(utf8.constData(), utf8.size());
  if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;
  TktPageMessage m;
  const auto object = Text(doc, "object");
  const auto event = Text(doc, "event");
  if (!object || !event) return std::nullopt;
  m.object = *object;
  m.event = *event;
  m.id = Integer(doc, "id");
  m.x = Real(doc, "x");
  m.y = Real(doc, "y");
  m.zoom = Real(doc, "zoom");
  m.prezoom = Integer(doc, "prezoom");
  m.points = Text(doc, "points");
  m.url = Text(doc, "url");
  return m;
}
