/*
 * Writes a user map as JSON between kDataFilePrefix and kDataFileSuffix, and reads such a file
 * back into a TktUserMap. Writing goes through QSaveFile, so the target is replaced only when
 * commit succeeds. Reading skips the fixed-length prefix, hands the rest to ReadUserMapText and
 * then checks what follows the document with CheckTail. Each structural fault becomes a message
 * that starts with kDamagedPrefix and names a byte offset in the whole file. IsDamagedMapData
 * recognises such a message, and DamagedMapDataSentence turns it into a sentence.
 */
#include "model/data_file.h"

#include <QFile>
#include <QSaveFile>

#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/record_reader.h"
#include "shell/file_ops.h"

// ReadDataFileBytes skips this many bytes without comparing them with the prefix.
static_assert(sizeof(kDataFilePrefix) - 1 == 24, "the reader skips exactly the prefix");

std::string UserMapToJson(const TktUserMap& map, bool compact) {
  TktJsonWriter w(!compact);
  w.BeginObject();
  map.SaveToJson(w);
  w.EndObject();
  return w.Take();
}

QByteArray DataFileBytes(const TktUserMap& map, bool compact) {
  const std::string json = UserMapToJson(map, compact);
  QByteArray bytes;
  bytes.reserve(qsizetype(json.size()) + 26);
  bytes.append(kDataFilePrefix);
  bytes.append(json.data(), qsizetype(json.size()));
  bytes.append(kDataFileSuffix);
  return bytes;
}

bool WriteDataFile(const TktUserMap& map, bool compact, const QString& path, QString* error) {
  QSaveFile file(path);
  const QByteArray bytes = DataFileBytes(map, compact);
  QString reason;
  // QSaveFile writes to a temporary file until commit, so a failure at any step leaves the
  // existing file untouched.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    reason = file.errorString();
  } else if (!WriteFully(file, bytes.constData(), bytes.size(), &reason)) {
    file.cancelWriting();  // the previous file stays as it was
  } else if (!file.commit()) {
    reason = file.errorString();
  }
  if (reason.isEmpty()) return true;
  if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, reason);
  return false;
}

namespace {

// What is wrong with a text that is not one complete document.
const char kDamagedPrefix[] = "the map data is damaged: ";
const char kEndsEarly[] = "the text ends inside the document";
const char kNotJson[] = "the text is not valid JSON";
const char kNotObject[] = "the document is not an object";
const char kNotClosed[] = "the script call is not closed";
const char kTextAfter[] = "unexpected text after the document";

QString DamagedText(const char* what, size_t at) {
  return QString::fromLatin1(kDamagedPrefix) + QString::fromLatin1(what) +
         QStringLiteral(", at byte %1").arg(qulonglong(at));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// How the text after the document may go on: `framed` for the data file, where the page runs
// the script call's ")" and a ";" and blanks; a bare text allows blanks only. The offending
// byte's offset in `at` and the reason otherwise.
const char* CheckTail(const char* data, size_t size, size_t& at, bool framed) {
  while (at < size && IsBlank(data[at])) ++at;
  // A bare text may end only in blanks. A framed text must then reach a ")" and may be followed
  // only by blanks and semicolons, so a document followed by " );" passes, while a document alone
  // fails with kNotClosed.
  if (!framed) return at == size ? nullptr : kTextAfter;
  if (at == size) return kNotClosed;
  if (data[at] != ')') return kTextAfter;
  ++at;
  while (at < size && (IsBlank(data[at]) || data[at] == ';')) ++at;
  return at == size ? nullptr : kTextAfter;
}

// Reads the text; `base` is the text's offset in the file, for the byte named in messages.
std::unique_ptr<TktUserMap> ReadDocumentText(const char* data, size_t size, size_t base, bool framed,
                                             QString* error) {
  std::unique_ptr<TktUserMap> map;
  size_t stop = size;
  const TktTextLoad load = ReadUserMapText(data, size, map, &stop);
  const char* fault = nullptr;
  switch (load) {
    case TktTextLoad::Unreadable:
      // A stop at or past the end means the reader ran out of text; an earlier stop is a syntax
      // fault at that byte.
      fault = stop >= size ? kEndsEarly : kNotJson;
      break;
    case TktTextLoad::NotObject:
      fault = kNotObject;
      // For a non-object, the offset points at the first non-blank byte after any byte order mark,
      // where the document's value starts.
      stop = size_t(WithoutByteOrderMark(data, size).data() - data);
      while (stop < size && IsBlank(data[stop])) ++stop;
      break;
    case TktTextLoad::WrongType:
    // WrongType still checks the tail first, so a damaged frame is reported before a type fault.
    case TktTextLoad::Ok:
      fault = CheckTail(data, size, stop, framed);
      break;
  }
  if (fault) {
    // base turns the offset into a file offset; in a data file, a fault at text byte 10 is
    // reported at byte 34, after the 24-byte prefix.
    if (error) *error = DamagedText(fault, base + stop);
    return nullptr;
  }
  if (load == TktTextLoad::WrongType) {
    if (error) *error = QStringLiteral("The map document holds a member of the wrong type.");
    return nullptr;
  }
  return map;
}

}  // namespace

std::unique_ptr<TktUserMap> UserMapFromJson(const char* data, size_t size, QString* error) {
  return ReadDocumentText(data, size, 0, false, error);
}

std::unique_ptr<TktUserMap> ReadDataFileBytes(const QByteArray& bytes, QString* error) {
  const size_t prefix = sizeof(kDataFilePrefix) - 1;
  // A file no longer than the prefix holds no document, and the fault is reported at the file's
  // length.
  if (size_t(bytes.size()) <= prefix) {
    if (error) *error = DamagedText(kEndsEarly, size_t(bytes.size()));
    return nullptr;
  }
  return ReadDocumentText(bytes.constData() + prefix, size_t(bytes.size()) - prefix, prefix, true, error);
}

std::unique_ptr<TktUserMap> ReadDataFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
    return nullptr;
  }
  return ReadDataFileBytes(file.readAll(), error);
}

bool IsDamagedMapData(const QString& error) { return error.startsWith(QLatin1String(kDamagedPrefix)); }

QString DamagedMapDataSentence(const QString& error) {
  if (error.isEmpty()) return error;
  QString sentence = error;
  // Capitalises the first character and adds a final period; an empty error comes back unchanged.
  sentence[0] = sentence[0].toUpper();
  return sentence + QLatin1Char('.');
}

const QStringList& DamagedMapDataSentences() {
  static const QStringList sentences = [] {
    QStringList out;
    // Each sentence keeps the %1 placeholder where the byte number would stand, giving one
    // template per fault kind.
    for (const char* what : {kEndsEarly, kNotJson, kNotObject, kNotClosed, kTextAfter})
      out << DamagedMapDataSentence(QString::fromLatin1(kDamagedPrefix) + QString::fromLatin1(what) +
                                    QStringLiteral(", at byte %1"));
    return out;
  }();
  return sentences;
}
