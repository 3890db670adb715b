#pragma once

#include <QByteArray>
#include <QString>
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

// Reading. The first 24 bytes are skipped unseen and the next L - 25 bytes (L the file length)
// are read as JSON; only the first JSON value counts. Text that is not valid JSON, or whose
// first value is not an object, gives the default document. A document whose members have the
// wrong JSON types (or whose list member names are not integers) fails as a whole: the result
// is null and `error` says why. The caller's document is never touched; it swaps on success.
// `readNothing` (optional) tells whether the default document came from text that could not be
// read at all.
std::unique_ptr<TktUserMap> ReadDataFileBytes(const QByteArray& bytes, QString* error = nullptr,
                                              bool* readNothing = nullptr);
std::unique_ptr<TktUserMap> ReadDataFile(const QString& path, QString* error = nullptr,
                                         bool* readNothing = nullptr);

// Loads a document from a bare JSON text (no frame), with the same rules.
std::unique_ptr<TktUserMap> UserMapFromJson(const char* data, size_t size, QString* error = nullptr,
                                            bool* readNothing = nullptr);

// The frame's parts.
inline constexpr char kDataFilePrefix[] = "zorvocustom.initUserMap(";  // 24 bytes
inline constexpr char kDataFileSuffix[] = ");";
