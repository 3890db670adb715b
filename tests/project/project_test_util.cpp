/*
 * Helpers for the project tests: writing and reading files, listing a folder tree, running
 * external programs with merged output, and building ZIP archives byte by byte. PythonZipNames
 * runs a short Python zipfile script through RunProgram to verify an archive and list its member
 * names. BuildRawZip writes each entry's local header and data straight into the output while
 * collecting the matching central directory records in a second buffer, then appends that
 * directory and the end record. Because every field is written by hand, tests can give an entry a
 * false size or foreign attributes.
 */
#include "project_test_util.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <zlib.h>

void WriteFile(const QString& path, const QByteArray& bytes) {
  // The folder is made first so that nested targets such as "maps/12/x.js" work in a fresh
  // temporary folder; if the file cannot be opened, nothing is written and nothing is reported.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  // A missing or unreadable file gives an empty array, which cannot be told apart from an empty
  // file.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TreeOf(const QString& folder) {
  QStringList result;
  // The base ends with "/" so that mid(base.size()) also strips the separator; with base "/t/",
  // the entry "/t/a/b.txt" becomes "a/b.txt".
  const QString base = QDir(folder).absolutePath() + QLatin1Char('/');
  QDirIterator it(base, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QString relative = path.mid(base.size());
    // A symlink to a folder is listed without the slash, and it is not descended into because the
    // iterator is not asked to follow links.
    if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) relative += QLatin1Char('/');
    result.append(relative);
  }
  // Sorting makes the result independent of file system order, so whole trees can be compared as
  // lists.
  result.sort();
  return result;
}

int RunProgram(const QString& program, const QStringList& arguments, QString* output,
               const QString& workingFolder) {
  QProcess process;
  // Standard error is merged into standard output, so the collected output holds both in arrival
  // order.
  process.setProcessChannelMode(QProcess::MergedChannels);
  if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
  process.start(program, arguments);
  if (!process.waitForStarted()) return -1;
  process.waitForFinished(-1);
  if (output) *output = QString::fromUtf8(process.readAll());
  // A crash returns -1, the same as a failed start, so callers cannot tell the two apart.
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool PythonZipNames(const QString& archive, QStringList& names, QString* output) {
  static const QString script = QStringLiteral(
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "bad = z.testzip()\n"
      "if bad is not None: sys.exit('bad member ' + bad)\n"
      "for i in z.infolist(): print(i.filename)\n");
  QString text;
  const int code = RunProgram(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), script, archive}, &text);
  if (output) *output = text;
  if (code != 0) return false;
  // Each printed line is one name; SkipEmptyParts drops the empty piece after the final newline.
  names = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return true;
}

QString SharedDataDir() {
  const QByteArray env = qgetenv("PF_SHARED_DATA_DIR");
  // The environment variable overrides the build-time default, and the trailing slash lets callers
  // append "images/..." directly.
  return QDir(env.isEmpty() ? QStringLiteral(PF_SHARED_DATA_DIR) : QString::fromLocal8Bit(env))
             .absolutePath() + QLatin1Char('/');
}

namespace {
// Fields are little-endian, as ZIP requires: Put32(out, 0x06054b50) appends the bytes 50 4B 05 06.
void Put16(QByteArray& out, quint32 v) {
  out.append(char(v & 0xFF));
  out.append(char((v >> 8) & 0xFF));
}
void Put32(QByteArray& out, quint32 v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
QByteArray RawDeflate(const QByteArray& data) {
  z_stream zs{};
  // Window bits of -15 give raw deflate without a zlib header or trailer, which is the form ZIP
  // method 8 stores.
  deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // deflateBound sizes the buffer so that one Z_FINISH call can complete the stream; the buffer is
  // then cut to total_out.
  QByteArray out(int(deflateBound(&zs, uLong(data.size()))), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  zs.avail_in = uInt(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(int(zs.total_out));
  deflateEnd(&zs);
  return out;
}
}  // namespace

QByteArray BuildRawZip(const std::vector<RawZipEntry>& entries) {
  QByteArray out;
  QByteArray central;
  for (const RawZipEntry& e : entries) {
    const QByteArray stored = e.deflate ? RawDeflate(e.data) : e.data;
    // The CRC is always taken over the real uncompressed data, whatever declaredSize says.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()),
                                      uInt(e.data.size())));
    const quint32 size = quint32(e.declaredSize >= 0 ? e.declaredSize : e.data.size());
    // For a stored entry the compressed size copies the possibly false declared size, so a lying
    // stored entry lies in both fields; a deflated entry reports its real compressed length.
    const quint32 compressed = e.deflate ? quint32(stored.size()) : size;
    // The offset is taken before the local header is written, so the central record points at that
    // header.
    const quint32 offset = quint32(out.size());
    // Local file header: signature, version needed 20, no flags, method 8 for deflate or 0 for
    // stored.
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, e.deflate ? 8 : 0);
    Put32(out, 0);  // time and date
    Put32(out, crc);
    Put32(out, compressed);
    Put32(out, size);
    Put16(out, quint32(e.name.size()));
    Put16(out, 0);
    out.append(e.name);
    out.append(stored);

    // The central directory record repeats the local fields and adds the offset and attributes.
    Put32(central, 0x02014b50);
    // madeBy goes in the high byte of "version made by"; 3 gives 0x0314.
    Put16(central, (quint32(e.madeBy) << 8) | 20);
    Put16(central, 20);
    Put16(central, 0);
    Put16(central, e.deflate ? 8 : 0);
    Put32(central, 0);
    Put32(central, crc);
    Put32(central, compressed);
    Put32(central, size);
    Put16(central, quint32(e.name.size()));
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, e.externalAttributes);
    Put32(central, offset);
    central.append(e.name);
  }
  // The end record stores where the central directory starts.
  const quint32 centralOffset = quint32(out.size());
  out.append(central);
  // End of central directory record: both disk numbers are zero, the entry count is written twice
  // (this disk and total) in 16 bits, and there is no comment.
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, quint32(entries.size()));
  Put16(out, quint32(entries.size()));
  Put32(out, quint32(central.size()));
  Put32(out, centralOffset);
  Put16(out, 0);
  return out;
}
