#pragma once

#include <QString>
#include <QTime>
#include <cstdint>

// A colour value as stored in documents and settings: red in the low byte, green in the second,
// blue in the third (0x00BBGGRR).
using TColor = std::uint32_t;

constexpr TColor RGBColor(int r, int g, int b) {
  return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int ColorRed(TColor c) { return int(c & 0xFF); }
constexpr int ColorGreen(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int ColorBlue(TColor c) { return int((c >> 16) & 0xFF); }

// "#RRGGBB" in upper case.
QString ColorToText(TColor color);
// Characters 2-3, 4-5 and 6-7 as red, green, blue; the first character is not checked.
TColor TextToColor(const QString& text);
// Hexadecimal digits read from the right; a character that is not a digit adds nothing but
// still takes its position ("1g" is 16).
std::int64_t HexToInt(const QString& text);

// The trimmed link, or empty when it is only the "http://" prompt.
QString LinkForStorage(const QString& link);
// The trimmed link, or "http://" when it is empty, as a prompt for typing.
QString LinkForEditing(const QString& link);

// A template's or project's script files, named by the decimal map or project id.
QString MapScriptName(qint64 id);      // zorvocustommap_N.js
QString MapDataScriptName(qint64 id);  // zorvocustommapdata_N.js
QString DataFileName(qint64 id);       // zorvocustomusermap_N.js
// folder + name, and folder + N + "/" + name (inside a template's own sub-folder).
QString MapScriptPath(const QString& folder, qint64 id);
QString MapDataScriptPath(const QString& folder, qint64 id);
QString DataFilePath(const QString& folder, qint64 id);
QString TemplateMapScriptPath(const QString& templateFolder, qint64 id);
QString TemplateMapDataScriptPath(const QString& templateFolder, qint64 id);
QString TemplateDataFilePath(const QString& templateFolder, qint64 id);

// The local time of day in milliseconds (0 .. 86399999).
qint64 NewProjectId();
qint64 ProjectIdAt(const QTime& time);
