#pragma once

#include <QString>

#include "model/values.h"

// Builds the script form of a record: a JSON object assembled by hand, members in the order
// they are added, no blanks. Every text goes through JsonEscape, so nothing a user typed can
// end the string literal of a page call.
class TktScriptText {
 public:
  TktScriptText() {
    // Room for a typical record, so that it is built without growing the text step by step.
    m_text.reserve(512);
    m_text += QLatin1Char('{');
  }

  // "key":"escaped text"
  TktScriptText& Text(const char* key, const QString& value);
  // "key":"#RRGGBB"
  TktScriptText& Color(const char* key, TColor value);
  // "key":"word" ("" outside the table)
  TktScriptText& Word(const char* key, int value, const TktWordTable& table);
  // "key":12 / "key":0.7 / "key":true
  TktScriptText& Integer(const char* key, long long value);
  TktScriptText& Real(const char* key, double value);
  TktScriptText& Flag(const char* key, bool value);
  // "key":"0.9" (a number between double quotes)
  TktScriptText& QuotedReal(const char* key, double value);
  // "key":"12px" / "key":"640.5px"
  TktScriptText& Px(const char* key, int value);
  TktScriptText& Px(const char* key, double value);
  // "key":<json>, for a nested script form that is already complete.
  TktScriptText& Raw(const char* key, const QString& json);

  // The finished object, braces included.
  QString Result() const { return m_text + QLatin1Char('}'); }

 private:
  void key(const char* key);
  QString m_text;
  bool m_first = true;
};

// "\"<id>\":" + object, the form of a list item in a page call.
QString ScriptItem(int id, const QString& object);
