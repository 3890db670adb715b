/*
 * Packs, lists and unpacks the ZIP archives that hold projects. Writing goes through
 * WriteArchiveOver: entries that fit the plain format go to WriteZip through a QSaveFile, larger
 * sets go to libzip in a temporary file beside the target, and each path reads its result back
 * before it replaces the target. Unpacking has two passes. PlanUnpack checks every entry's name,
 * encryption, file type and declared size before anything is created. ExtractEntry then writes the
 * entries one by one, counting real bytes against the declared sizes and the shared cap.
 */
#include "project/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "project/zip_writer.h"
#include "shell/file_ops.h"

namespace {

constexpr int kDeflateLevel = 3;
// One read buffer of this size is used for every entry, both in VerifyArchive and during
// extraction.
constexpr qint64 kBufferSize = 256 * 1024;

// zip_discard drops every pending change, so a handle that should write its archive must be
// released and passed to zip_close by hand, as PackWithLibzip does.
struct ZipCloser {
  void operator()(zip_t* za) const {
    if (za) zip_discard(za);
  }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* zf) const {
    if (zf) zip_fclose(zf);
  }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileCloser>;

// The error out-parameter may be null everywhere in this file; this keeps each failure path to one
// call.
void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Turns the code that zip_open reports into text; the zip_error_t needs its fini call after use.
QString ZipErrorText(int code) {
  zip_error_t ze;
  zip_error_init_with_code(&ze, code);
  const QString text = QString::fromUtf8(zip_error_strerror(&ze));
  zip_error_fini(&ze);
  return text;
}

QString ArchiveErrorText(zip_t* za) { return QString::fromUtf8(zip_strerror(za)); }

ZipHandle OpenForReading(const QString& archivePath, QString* error) {
  int code = 0;
  // ZIP_CHECKCONS asks libzip to check the archive's consistency when opening, so a damaged
  // directory is refused here rather than later.
  zip_t* za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!za) SetError(error, ZipErrorText(code));
  return ZipHandle(za);
}

// A link or device stored by a Unix zip tool; we only ever make plain files and folders.
bool IsSpecialEntry(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  // When the attributes cannot be read, or the entry was not made on Unix, there is no file type
  // to judge, and the entry counts as plain.
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return false;
  // The Unix mode sits in the upper 16 bits; CentralHeader in zip_writer.cpp stores it in the same
  // place.
  const mode_t mode = mode_t(attributes >> 16);
  const mode_t type = mode & S_IFMT;
  // A mode with no type bits is accepted, as are plain files and folders; links, devices, pipes
  // and sockets are refused.
  return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// libzip hands back the state pointer registered in PackWithLibzip, which is the caller's progress
// function; an empty function is never called.
void ProgressTrampoline(zip_t*, double fraction, void* state) {
  const auto* progress = static_cast<const TktArchiveProgress*>(state);
  if (progress && *progress) (*progress)(fraction);
}

// Reads every entry to its end, which makes libzip check sizes and CRCs.
bool VerifyArchive(const QString& archivePath, zip_int64_t expectedEntries, QString* error) {
  ZipHandle za = OpenForReading(archivePath, error);
  if (!za) return false;
  // The count is compared first, so a lost or extra entry fails before any data is read.
  if (zip_get_num_entries(za.get(), 0) != expectedEntries) {
    SetError(error, QStringLiteral("entry count differs after writing"));
    return false;
  }
  std::vector<char> buffer(static_cast<size_t>(kBufferSize));
  for (zip_int64_t i = 0; i < expectedEntries; ++i) {
    zip_stat_t st;
    if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0) {
      SetError(error, ArchiveErrorText(za.get()));
      return false;
    }
    // Empty entries have nothing to read or check.
    if (st.size == 0) continue;
    ZipFileHandle zf(zip_fopen_index(za.get(), zip_uint64_t(i), 0));
    if (!zf) {
      SetError(error, ArchiveErrorText(za.get()));
      return false;
    }
    zip_uint64_t total = 0;
    for (;;) {
      // zip_fread reports a bad CRC or a broken stream as a negative count once the entry's end is
      // reached.
      const zip_int64_t n = zip_fread(zf.get(), buffer.data(), kBufferSize);
      if (n < 0) {
        SetError(error, QString::fromUtf8(zip_file_strerror(zf.get())));
        return false;
      }
      if (n == 0) break;
      total += zip_uint64_t(n);
    }
    // Even when every read succeeds, an entry that yields fewer or more bytes than its stat size
    // is refused.
    if (total != st.size) {
      SetError(error, QStringLiteral("entry size differs after writing"));
      return false;
    }
  }
  return true;
}

}  // namespace

QString SafeRelativePath(const QString& stored) {
  QString path = stored;
  // Backslashes count as separators. For example, "a\\b" and "./a//b/" both become "a/b".
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A leading "/" makes the path absolute, so it is refused; an empty path gets the same empty
  // answer.
  if (path.isEmpty() || path.startsWith(QLatin1Char('/'))) return {};
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  // Any drive prefix, such as "C:x" or "c:/x", is refused, with or without a slash after the
  // colon.
  if (drive.match(path).hasMatch()) return {};
  QStringList parts;
  for (const QString& part : path.split(QLatin1Char('/'))) {
    // Empty and "." parts are dropped, so a trailing "/" disappears; callers that care whether an
    // entry is a folder must look at the stored name first.
    if (part.isEmpty() || part == QLatin1String(".")) continue;
    // Any ".." is refused, even one that would stay inside the folder, such as "a/../b".
    if (part == QLatin1String("..")) return {};
    parts.append(part);
  }
  // A path made only of "." and separators joins to an empty text, which callers treat as a
  // refusal.
  return parts.join(QLatin1Char('/'));
}

std::vector<TktArchiveEntry> ArchiveEntriesOfFolder(const QString& folder) {
  // The base keeps its trailing separator, so its length is exactly the prefix cut off each listed
  // path.
  const QString base = IncludeBackslash(QDir(folder).absolutePath());
  QStringList listed;
  ListFolderTree(base, listed, true);
  std::vector<TktArchiveEntry> entries;
  entries.reserve(size_t(listed.size()));
  for (const QString& path : listed) {
    // This assumes every listed path starts with the base.
    const QString name = path.mid(base.size());
    // A listed path ending in "/" becomes a folder entry, which has no disk path and keeps the
    // slash in its name.
    if (name.endsWith(QLatin1Char('/')))
      entries.push_back({QString(), name});
    else
      entries.push_back({path, name});
  }
  return entries;
}

namespace {

// Archives beyond the plain format (ZIP64): libzip writes them, and every entry is read back
// in full to check it.
bool PackWithLibzip(const std::vector<TktArchiveEntry>& entries, const QString& archivePath,
                    QString* error, const TktArchiveProgress& progress) {
  const QByteArray encodedPath = QFile::encodeName(archivePath);
  // Any old file is removed first, so libzip starts from nothing rather than opening it as an
  // archive.
  QFile::remove(archivePath);
  int code = 0;
  ZipHandle za(zip_open(encodedPath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!za) {
    SetError(error, ZipErrorText(code));
    return false;
  }
  for (const TktArchiveEntry& entry : entries) {
    QString name = entry.name;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QByteArray utf8 = name.toUtf8();
    zip_int64_t index = -1;
    if (entry.diskPath.isEmpty()) {
      // Folder entries carry no data, so they are added without a source and without a compression
      // setting.
      index = zip_dir_add(za.get(), utf8.constData(), ZIP_FL_ENC_UTF_8);
    } else {
      zip_source_t* source =
          zip_source_file(za.get(), QFile::encodeName(entry.diskPath).constData(), 0, 0);
      if (source) {
        // With ZIP_FL_OVERWRITE, a repeated name replaces the earlier entry instead of failing.
        index = zip_file_add(za.get(), utf8.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // libzip takes the source only when the add succeeds, so a failed add must free it here.
        if (index < 0) zip_source_free(source);
      }
      // Files are deflated at the same level as WriteZip uses.
      if (index >= 0 &&
          zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel) != 0)
        index = -1;
    }
    if (index < 0) {
      SetError(error, QStringLiteral("%1: %2").arg(name, ArchiveErrorText(za.get())));
      return false;  // the handle is discarded: nothing is written
    }
  }
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  // Progress is reported in steps of about one hundredth. The const_cast only fits libzip's void*
  // state, and ProgressTrampoline reads through a const pointer.
  if (progress)
    zip_register_progress_callback_with_state(za.get(), 0.01, ProgressTrampoline, nullptr,
                                              const_cast<TktArchiveProgress*>(&progress));
  // zip_close writes the archive and frees the handle on success, so the unique_ptr must stop
  // owning it first.
  zip_t* raw = za.release();
  if (zip_close(raw) != 0) {
    SetError(error, ArchiveErrorText(raw));
    // After a failed zip_close the handle stays open and must still be freed; the partial file is
    // then removed.
    zip_discard(raw);
    QFile::remove(archivePath);
    return false;
  }
  // An archive without entries is not written by libzip at all; make it a valid empty one.
  if (count == 0) {
    QFile file(archivePath);
    // The end record on its own: the signature, then zeros for every count, size and offset in the
    // 22 bytes.
    static const char kEmpty[22] = {'P', 'K', 5, 6};
    if (!file.open(QIODevice::WriteOnly) || file.write(kEmpty, sizeof kEmpty) != sizeof kEmpty) {
      SetError(error, file.errorString());
      return false;
    }
  }
  // count comes from libzip after the adds, so entries that replaced one another through
  // ZIP_FL_OVERWRITE are counted once.
  if (!VerifyArchive(archivePath, count, error)) {
    QFile::remove(archivePath);
    return false;
  }
  return true;
}

// Writes the archive into a file next to `target` that replaces it only once complete and
// checked; on failure that file is removed and `target` is untouched.
bool WriteArchiveOver(const std::vector<TktArchiveEntry>& entries, const QString& target,
                      const TktZipWriteOptions& options, QString* error,
                      const TktArchiveProgress& progress) {
  // The in-house writer is used only when FitsPlainZip estimates that offsets and sizes fit the
  // plain format; otherwise libzip writes a ZIP64 archive.
  if (!FitsPlainZip(entries)) {
    // The template puts the temporary file in the target's folder, so the rename below stays
    // within one file system.
    QTemporaryFile part(target + QStringLiteral(".XXXXXX"));
    if (!part.open()) {
      SetError(error, QStringLiteral("%1: %2").arg(target, part.errorString()));
      return false;
    }
    const QString partPath = part.fileName();
    // Opening only reserves a unique name. The file is closed, and PackWithLibzip removes and
    // recreates it.
    part.close();
    if (!PackWithLibzip(entries, partPath, error, progress)) return false;
    // Until this rename succeeds, the QTemporaryFile destructor deletes the temporary file on
    // every failure path.
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(target).constData()) != 0) {
      SetError(error, QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(strerror(errno))));
      return false;
    }
    // After the rename the temporary name is gone, so the destructor must not try to remove it.
    part.setAutoRemove(false);
    return true;
  }
  // QSaveFile writes to a file of its own, and commit puts it in the target's place.
  QSaveFile out(target);
  // Unbuffered, so that each write Sink makes reaches the descriptor that Writer::Verify reads
  // back with pread.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    SetError(error, QStringLiteral("%1: %2").arg(target, out.errorString()));
    return false;
  }
  // On failure, cancelWriting makes commit discard the partial file, so the target stays
  // untouched.
  if (!WriteZip(entries, out, options, error, progress)) {
    out.cancelWriting();
    return false;
  }
  if (!out.commit()) {
    SetError(error, QStringLiteral("%1: %2").arg(target, out.errorString()));
    return false;
  }
  return true;
}

}  // namespace

bool PackArchive(const std::vector<TktArchiveEntry>& entries, const QString& archivePath,
                 QString* error, const TktArchiveProgress& progress) {
  // Removing the old file first means that if writing fails, no file of that name is left.
  QFile::remove(archivePath);
  TktZipWriteOptions options;
  // With storeCompressed false, no file is stored by kind, and a deflated file is kept even when
  // it came out larger.
  options.storeCompressed = false;
  return WriteArchiveOver(entries, archivePath, options, error, progress);
}

bool PackArchiveOver(const std::vector<TktArchiveEntry>& entries, const QString& target,
                     QString* error, const TktArchiveProgress& progress) {
  // Default write options are used here, where PackArchive turns storeCompressed off.
  return WriteArchiveOver(entries, target, TktZipWriteOptions{}, error, progress);
}

// Names are appended to `names` without clearing it. On failure, the names read so far stay in the
// list.
bool ListArchive(const QString& archivePath, QStringList& names, QString* error) {
  ZipHandle za = OpenForReading(archivePath, error);
  if (!za) return false;
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // ZIP_FL_ENC_GUESS lets libzip decide whether a name without the UTF-8 flag is UTF-8 or an
    // older code page, and gives it as UTF-8.
    const char* raw = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    if (!raw) {
      SetError(error, ArchiveErrorText(za.get()));
      return false;
    }
    QString name = QString::fromUtf8(raw);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    names.append(name);
  }
  return true;
}

namespace {

// One entry that has passed PlanUnpack's checks. index is its libzip index, and size is the
// uncompressed size the archive declares.
struct PlannedEntry {
  zip_uint64_t index;
  QString relative;  // safe, "/"-separated
  bool folder;
  zip_uint64_t size;
};

// declaredTotal returns the sum of the declared sizes, which serves as the denominator for unpack
// progress.
bool PlanUnpack(zip_t* za, const TktUnpackLimits& limits, std::vector<PlannedEntry>& plan,
                qint64& declaredTotal, QString* error) {
  const zip_int64_t count = zip_get_num_entries(za, 0);
  declaredTotal = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    // Clearing the struct first means st.valid only shows fields this stat really filled in.
    zip_stat_init(&st);
    if (zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0 || !st.name ||
        !(st.valid & ZIP_STAT_SIZE)) {
      SetError(error, ArchiveErrorText(za));
      return false;
    }
    const QString stored = QString::fromUtf8(st.name);
    // The folder flag is read from the stored name, because SafeRelativePath drops the trailing
    // separator.
    const bool folder = stored.endsWith(QLatin1Char('/')) || stored.endsWith(QLatin1Char('\\'));
    const QString relative = SafeRelativePath(stored);
    // Every check here fails the whole unpack before any file is created.
    if (relative.isEmpty()) {
      SetError(error, QStringLiteral("entry outside the archive's folder: %1").arg(stored));
      return false;
    }
    // Encryption is refused only when libzip reports an encryption method for the entry.
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      SetError(error, QStringLiteral("encrypted entry: %1").arg(stored));
      return false;
    }
    if (IsSpecialEntry(za, zip_uint64_t(i))) {
      SetError(error, QStringLiteral("link or special file: %1").arg(stored));
      return false;
    }
    // The first test keeps a huge declared size from wrapping when cast to qint64. The second
    // bounds the sum: with a 4 GiB cap, entries of 3 GiB and 2 GiB fail on the second entry.
    if (st.size > zip_uint64_t(limits.maxTotalBytes) ||
        declaredTotal + qint64(st.size) > limits.maxTotalBytes) {
      SetError(error, QStringLiteral("archive too large when unpacked"));
      return false;
    }
    // After the test above, declaredTotal never exceeds maxTotalBytes.
    declaredTotal += qint64(st.size);
    plan.push_back({zip_uint64_t(i), relative, folder, st.size});
  }
  return true;
}

bool ExtractEntry(zip_t* za, const PlannedEntry& entry, const QString& target, char* buffer,
                  qint64& written, qint64 cap, qint64 declaredTotal,
                  const TktArchiveProgress& progress, QString* error) {
  // target ends with a separator, and relative has no leading one, so plain joining works.
  const QString path = target + entry.relative;
  if (entry.folder) {
    if (!QDir().mkpath(path)) {
      SetError(error, QStringLiteral("cannot make folder %1").arg(entry.relative));
      return false;
    }
    return true;
  }
  const QFileInfo info(path);
  // A file cannot take a path that already holds a folder, such as a file entry "a" after a folder
  // entry "a/".
  if (!QDir().mkpath(info.absolutePath()) || info.isDir()) {
    SetError(error, QStringLiteral("cannot place %1").arg(entry.relative));
    return false;
  }
  QFile out(path);
  // Truncate means a repeated name overwrites what the earlier entry wrote.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
    SetError(error, out.errorString());
    return false;
  }
  // An empty entry ends as the empty file just made, with nothing to open or read.
  if (entry.size == 0) return true;
  ZipFileHandle zf(zip_fopen_index(za, entry.index, 0));
  if (!zf) {
    SetError(error, ArchiveErrorText(za));
    return false;
  }
  // entryBytes counts this entry only, while written adds up across all entries for the cap.
  zip_uint64_t entryBytes = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(zf.get(), buffer, kBufferSize);
    if (n < 0) {
      SetError(error, QString::fromUtf8(zip_file_strerror(zf.get())));
      return false;
    }
    if (n == 0) break;
    entryBytes += zip_uint64_t(n);
    // Both limits are tested before the chunk is written, so no byte past them reaches the disk.
    written += n;
    // A member that inflates beyond what its header declares is a bomb or damaged.
    if (entryBytes > entry.size || written > cap) {
      SetError(error, QStringLiteral("entry larger than declared: %1").arg(entry.relative));
      return false;
    }
    QString reason;
    // WriteFully writes the whole chunk or fails with a reason.
    if (!WriteFully(out, buffer, n, &reason)) {
      SetError(error, QStringLiteral("%1: %2").arg(entry.relative, reason));
      return false;
    }
    // Progress compares real bytes with declared ones; it stays at or below 1 because the size
    // checks above stop any excess.
    if (progress && declaredTotal > 0) progress(double(written) / double(declaredTotal));
  }
  // This catches a stream that ends early without an error from zip_fread.
  if (entryBytes != entry.size) {
    SetError(error, QStringLiteral("entry shorter than declared: %1").arg(entry.relative));
    return false;
  }
  return true;
}

}  // namespace

bool UnpackArchive(const QString& archivePath, const QString& targetFolder, QString* error,
                   const TktUnpackLimits& limits, const TktArchiveProgress& progress) {
  // The absolute path with a trailing separator is what ExtractEntry joins entry names to.
  const QString target = IncludeBackslash(QDir(targetFolder).absolutePath());
  // The target must be missing or empty, so the clean-up after a failure removes only what this
  // call made.
  if (QFileInfo::exists(target) && !IsFolderEmpty(target)) {
    SetError(error, QStringLiteral("target folder is not empty"));
    return false;
  }
  if (!QFileInfo(archivePath).isFile()) {
    SetError(error, QStringLiteral("not a file"));
    return false;
  }
  ZipHandle za = OpenForReading(archivePath, error);
  if (!za) return false;
  std::vector<PlannedEntry> plan;
  qint64 declaredTotal = 0;
  // Planning comes before the target folder is made, so a refused archive leaves no folder behind.
  if (!PlanUnpack(za.get(), limits, plan, declaredTotal, error)) return false;
  if (!QDir().mkpath(target)) {
    SetError(error, QStringLiteral("cannot make the target folder"));
    return false;
  }
  std::vector<char> buffer(static_cast<size_t>(kBufferSize));
  qint64 written = 0;
  for (const PlannedEntry& entry : plan) {
    // written is shared across the calls, so maxTotalBytes caps the real total of the whole
    // archive, not only each entry.
    if (!ExtractEntry(za.get(), entry, target, buffer.data(), written, limits.maxTotalBytes,
                      declaredTotal, progress, error)) {
      // This removes the whole target folder, including one that existed and was empty before the
      // call.
      QDir(target).removeRecursively();
      return false;
    }
  }
  if (progress) progress(1.0);
  return true;
}
