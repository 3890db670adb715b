#include "model/data_file.h"

#include <QFile>
#include <QSaveFile>

#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/record_reader.h"
#include "shell/file_ops.h"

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

std::unique_ptr<TktUserMap> UserMapFromJson(const char* data, size_t size, QString* error,
                                            bool* readNothing) {
  std::unique_ptr<TktUserMap> map;
  const TktTextLoad load = ReadUserMapText(data, size, map);
  // Text that is not JSON, or not an object, leaves the document at its defaults.
  const bool readable = load == TktTextLoad::WrongType || load == TktTextLoad::Ok;
  if (readNothing) *readNothing = !readable;
  if (!readable) return std::make_unique<TktUserMap>();
  if (load == TktTextLoad::WrongType) {
    if (error) *error = QStringLiteral("The map document holds a member of the wrong type.");
    return nullptr;
  }
  return map;
}

std::unique_ptr<TktUserMap> ReadDataFileBytes(const QByteArray& bytes, QString* error,
                                              bool* readNothing) {
  const qsizetype length = bytes.size() - 25;
  if (length <= 0) {
    if (readNothing) *readNothing = true;
    return std::make_unique<TktUserMap>();
  }
  return UserMapFromJson(bytes.constData() + 24, size_t(length), error, readNothing);
}

std::unique_ptr<TktUserMap> ReadDataFile(const QString& path, QString* error, bool* readNothing) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
    return nullptr;
  }
  return ReadDataFileBytes(file.readAll(), error, readNothing);
}
