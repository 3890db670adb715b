/*
 * Keeps one recovery copy of the working project in a "recovery/" subfolder of the per-user data
 * folder: an archive packed as on save, plus a small JSON description beside it. WriteRecoveryCopy
 * writes the given document into a staging folder and packs the preview folder's entries, with
 * that data file put in place of the preview folder's own. It packs to a ".part" file, renames it
 * over the archive, then writes the description. FindRecoveryCopy treats the archive alone as
 * proof that a copy exists, and reads the description only for details. RemoveRecoveryCopy deletes
 * both files, and the three functions share only the fixed paths built by the helpers below.
 */
#include "project/recovery_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cstdio>

#include "model/data_file.h"
#include "project/project_files.h"
#include "project/project_ops.h"
#include "shell/folders.h"

namespace {
QString ArchivePath(const TktFolders& folders) { return RecoveryFolder(folders) + QStringLiteral("recovery.pf5"); }
QString InfoPath(const TktFolders& folders) { return RecoveryFolder(folders) + QStringLiteral("recovery.json"); }
// The name carries the project id, so the preview folder's entry for this project's data file can
// be found by name and swapped below.
QString RecoveryDataFileName(qint64 id) { return QStringLiteral("zorvocustomusermap_%1.js").arg(id); }
}  // namespace

QString RecoveryFolder(const TktFolders& folders) { return folders.UserDataFolder + QStringLiteral("recovery/"); }

bool WriteRecoveryCopy(const TktFolders& folders, const TktUserMap& map, qint64 projectId,
                       const QString& projectPath, bool compactJson, QString* error) {
  const QString folder = RecoveryFolder(folders);
  const QString staging = folder + QStringLiteral("staging/");
  // Anything an earlier run left in the staging folder is cleared before the new data file is
  // written.
  QDir(staging).removeRecursively();
  if (!QDir().mkpath(staging)) {
    if (error) *error = QStringLiteral("cannot make %1").arg(staging);
    return false;
  }
  const QString dataFile = staging + RecoveryDataFileName(projectId);
  // The data file is written from the given copy of the document, not taken from the preview
  // folder, so the archive holds the unsaved state.
  if (!WriteDataFile(map, compactJson, dataFile, error)) return false;

  std::vector<TktArchiveEntry> entries = ProjectArchiveEntries(folders.PreviewFolder, ProjectReferences(map));
  bool placed = false;
  // An entry already named like the data file is pointed at the staged file; when the packing rule
  // listed none, the staged file is added, so the archive always has exactly this data file.
  for (TktArchiveEntry& e : entries)
    if (e.name == RecoveryDataFileName(projectId)) {
      e.diskPath = dataFile;
      placed = true;
    }
  if (!placed) entries.push_back({dataFile, RecoveryDataFileName(projectId)});

  // Packing goes to a file beside the archive, so a failed pack leaves the previous recovery.pf5
  // untouched.
  const QString part = folder + QStringLiteral("recovery.pf5.part");
  const bool packed = PackArchive(entries, part, error);
  // The staged data file is no longer needed once packing has ended, whether it succeeded or not.
  QDir(staging).removeRecursively();
  if (!packed) return false;
  if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(ArchivePath(folders)).constData()) != 0) {
    QFile::remove(part);
    if (error) *error = QStringLiteral("cannot rename %1").arg(part);
    return false;
  }
  QJsonObject info;
  info.insert(QStringLiteral("projectPath"), projectPath);
  // The id is stored as text because JSON numbers are doubles and lose digits above 2^53;
  // FindRecoveryCopy parses it back with toLongLong.
  info.insert(QStringLiteral("projectId"), QString::number(projectId));
  info.insert(QStringLiteral("written"), QDateTime::currentDateTime().toString(Qt::ISODate));
  QSaveFile out(InfoPath(folders));
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(QJsonDocument(info).toJson());
  return out.commit();
}

// A missing or unparsable description leaves the path empty and the id 0, and the time then comes
// from the archive's modification time.
std::optional<TktRecoveryInfo> FindRecoveryCopy(const TktFolders& folders) {
  const QString archive = ArchivePath(folders);
  if (!QFileInfo(archive).isFile()) return std::nullopt;
  TktRecoveryInfo info;
  info.archivePath = archive;
  info.written = QFileInfo(archive).lastModified();
  QFile file(InfoPath(folders));
  if (file.open(QIODevice::ReadOnly)) {
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    info.projectPath = o.value(QStringLiteral("projectPath")).toString();
    info.projectId = o.value(QStringLiteral("projectId")).toString().toLongLong();
    const QDateTime written = QDateTime::fromString(o.value(QStringLiteral("written")).toString(), Qt::ISODate);
    if (written.isValid()) info.written = written;
  }
  return info;
}

// Either file may already be gone; QFile::remove then simply fails and the other is still removed.
void RemoveRecoveryCopy(const TktFolders& folders) {
  QFile::remove(ArchivePath(folders));
  QFile::remove(InfoPath(folders));
}
