#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Project files are plain ZIP archives. Writing stores every entry with "/" separators and
// deflate level 3 (pictures and archives stored as they are when saving a project); reading
// accepts "/" and "\" and never writes outside its target folder.

// Called with a fraction from 0 to 1 while an archive is written or unpacked.
using TktArchiveProgress = std::function<void(double)>;

// One file or folder to pack: its path on disk and its name inside the archive. A folder entry
// has a name ending with "/" and no disk path.
struct TktArchiveEntry {
  QString diskPath;
  QString name;
};

// Every file and sub-folder of a folder tree as archive entries, relative to the folder.
std::vector<TktArchiveEntry> ArchiveEntriesOfFolder(const QString& folder);

// Writes a new archive (replacing any file of that name) with the given entries, every file
// deflated at level 3. The archive is read back and checked against the CRCs taken while
// writing before this returns true; on any failure no file of that name is left and `error`
// says why.
bool PackArchive(const std::vector<TktArchiveEntry>& entries, const QString& archivePath,
                 QString* error = nullptr, const TktArchiveProgress& progress = {});

// Saving a project: writes the archive next to `target` and renames it over `target` only when
// it is complete and checked, so that `target` is at every moment either the previous file or
// the whole new one. Pictures and archives (JPEG, PNG, GIF, WebP, ZIP) are stored as they are,
// everything else is deflated at level 3 on all cores. On failure `target` is untouched and
// `error` says why (with the system's reason where there is one).
bool PackArchiveOver(const std::vector<TktArchiveEntry>& entries, const QString& target,
                     QString* error = nullptr, const TktArchiveProgress& progress = {});

struct TktUnpackLimits {
  // Far above any real project; an archive that declares or inflates to more is refused.
  qint64 maxTotalBytes = qint64(4) * 1024 * 1024 * 1024;
};

// Unpacks an archive into `targetFolder`, which must be empty or missing (it is created).
// Entries with absolute paths, drive letters, ".." or links, encrypted entries, entries that
// inflate beyond their declared size or past the size cap, and damaged data are refused. On
// refusal the target folder is removed again, so nothing half-unpacked is left behind.
bool UnpackArchive(const QString& archivePath, const QString& targetFolder, QString* error = nullptr,
                   const TktUnpackLimits& limits = {}, const TktArchiveProgress& progress = {});

// The entry names of an archive, with "\" turned into "/", in archive order; false when the
// file is not a readable ZIP archive.
bool ListArchive(const QString& archivePath, QStringList& names, QString* error = nullptr);

// The safe relative form of a stored path ("a\b" or "./a/b" gives "a/b"), or an empty text when
// the path is absolute, names a drive, climbs out with ".." or is empty. Used for archive entries
// and for file references stored in documents.
QString SafeRelativePath(const QString& stored);
