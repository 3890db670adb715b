#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "model/user_map.h"

// The data file "zorvocustomusermap_<id>.js": the document's JSON wrapped in one script call,
//   "zorvocustom.initUserMap(" + JSON (UTF-8, no byte-order mark) + ");"
// with nothing before or after. Map templates carry the same layout.

// The document's JSON text, compact or indented (CRLF, two blanks per level).
std::string UserMapToJson(const TktUserMap& map, bool compact);
// The whole framed file content.
QByteArray DataFileBytes(const TktUserMap& map, bool compact);

// Writes the data file, replacing any file of that name (written aside, then renamed, so a
// failed write never leaves half a file). False with a message in `error` on failure.
bool WriteDataFile(const TktUserMap& map, bool compact, const QString& path,
                   QString* error = nullptr);

// Reading. The first 24 bytes are skipped unseen; the document starts at offset 24 (a UTF-8
// byte-order mark there is skipped). It must be one complete JSON object, followed by what the
// page itself runs after it: ")" and then only blanks, line breaks and ";" (the writer's ");").
// Anything else (text cut short, unterminated nesting, a first value that is not an object,
// other text after the document) fails the load with "the map data is damaged: <what>, at byte
// N", N counted in the file: such a file is never read as an empty map. A document whose
// members have the wrong JSON types (or whose list member names are not integers) fails as a
// whole too. On failure the result is null and `error` says why; the caller's document is never
// touched, it swaps on success.
std::unique_ptr<TktUserMap> ReadDataFileBytes(const QByteArray& bytes, QString* error = nullptr);
std::unique_ptr<TktUserMap> ReadDataFile(const QString& path, QString* error = nullptr);

// Loads a document from a bare JSON text (no frame) with the same rules: one complete object,
// nothing but blanks and line breaks after it.
std::unique_ptr<TktUserMap> UserMapFromJson(const char* data, size_t size, QString* error = nullptr);

// Whether a load error is the damaged-data reason above (rather than a file that cannot be
// opened or a member of the wrong type).
bool IsDamagedMapData(const QString& error);
// That reason as a sentence for a message box: "The map data is damaged: ..., at byte N."
QString DamagedMapDataSentence(const QString& error);
// The sentences DamagedMapDataSentence gives, "%1" standing for the byte (for the translations).
const QStringList& DamagedMapDataSentences();

// The frame's parts.
inline constexpr char kDataFilePrefix[] = "zorvocustom.initUserMap(";  // 24 bytes
inline constexpr char kDataFileSuffix[] = ");";
