/*
 * Builds a JSON object as text by appending members. Each typed method first calls key for the
 * comma and quoted name, then appends its value, and Result adds the closing brace.
 */
#include "model/script_text.h"

void TktScriptText::key(const char* key) {
  // The comma goes before every member but the first, so Integer("a",1) followed by Flag("b",true)
  // gives {"a":1,"b":true}. Names are not checked, so a repeated name is written twice.
  if (!m_first) m_text += QLatin1Char(',');
  m_first = false;
  m_text += QLatin1Char('"');
  m_text += QLatin1String(key);
  m_text += QLatin1String("\":");
}

TktScriptText& TktScriptText::Text(const char* k, const QString& value) {
  key(k);
  // Text adds no quote marks of its own; whatever JsonQuote returns is appended as is.
  m_text += JsonQuote(value);
  return *this;
}

TktScriptText& TktScriptText::Color(const char* k, TColor value) {
  key(k);
  m_text += QLatin1Char('"') + ColorToText(value) + QLatin1Char('"');
  return *this;
}

TktScriptText& TktScriptText::Word(const char* k, int value, const TktWordTable& table) {
  key(k);
  m_text += QLatin1Char('"') + QLatin1String(table.Word(value)) + QLatin1Char('"');
  return *this;
}

TktScriptText& TktScriptText::Integer(const char* k, long long value) {
  key(k);
  m_text += QString::number(value);
  return *this;
}

TktScriptText& TktScriptText::Real(const char* k, double value) {
  key(k);
  m_text += RealText(value);
  return *this;
}

TktScriptText& TktScriptText::Flag(const char* k, bool value) {
  key(k);
  m_text += value ? QLatin1String("true") : QLatin1String("false");
  return *this;
}

TktScriptText& TktScriptText::QuotedReal(const char* k, double value) {
  key(k);
  m_text += QLatin1Char('"') + RealText(value) + QLatin1Char('"');
  return *this;
}

TktScriptText& TktScriptText::Px(const char* k, int value) {
  key(k);
  m_text += QLatin1Char('"') + PxText(value) + QLatin1Char('"');
  return *this;
}

TktScriptText& TktScriptText::Px(const char* k, double value) {
  key(k);
  m_text += QLatin1Char('"') + PxText(value) + QLatin1Char('"');
  return *this;
}

TktScriptText& TktScriptText::Raw(const char* k, const QString& json) {
  key(k);
  // Appended unchecked, so json must already be a complete JSON value.
  m_text += json;
  return *this;
}

QString ScriptItem(int id, const QString& object) {
  // With id 7 and {"x":1} this gives "7":{"x":1}. No comma is added, so the caller joins the
  // items.
  return QLatin1Char('"') + QString::number(id) + QLatin1String("\":") + object;
}
