#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>
#include <vector>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// Small fixtures shared by the project tests.

// Writes bytes to a file, making its folder.
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFileBytes(const QString& path);

// Every file and folder below `folder`, relative, "/" separated, sorted; folders end with "/".
QStringList TreeOf(const QString& folder);

// Runs a program and returns its exit code (-1 when it could not start); output is collected.
int RunProgram(const QString& program, const QStringList& arguments, QString* output = nullptr,
               const QString& workingFolder = QString());

// Checks an archive with Python's zipfile (testzip) and returns its names, or fails.
bool PythonZipNames(const QString& archive, QStringList& names, QString* output = nullptr);

// Folder of the shared real-world test material.
QString SharedDataDir();

// A hand-made ZIP archive, for entries no well-behaved tool writes: names that climb out, links,
// members whose declared size lies.
struct RawZipEntry {
  QByteArray name;
  QByteArray data;            // uncompressed content
  bool deflate = false;
  quint8 madeBy = 3;          // 3 = Unix, 0 = DOS
  quint32 externalAttributes = 0100644u << 16;
  qint64 declaredSize = -1;   // the uncompressed size written in the headers; -1 = the real one
};
QByteArray BuildRawZip(const std::vector<RawZipEntry>& entries);
