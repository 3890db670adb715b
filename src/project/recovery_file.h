#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "model/user_map.h"

class TktFolders;

// The recovery copy of a modified project: a project file (the working folder packed as on
// save, with the data file written from a copy of the document) in the per-user data folder,
// and a small description beside it naming the project and when the copy was made. There is
// one slot: the program runs once per user.
struct TktRecoveryInfo {
  QString projectPath;  // the project's own file, empty for a project never saved
  qint64 projectId = 0;
  QDateTime written;    // local time
  QString archivePath;  // the recovery project file
};

QString RecoveryFolder(const TktFolders& folders);

// Writes the copy. Safe on a worker thread: it reads the working folder and writes only inside
// the recovery folder; `map` is the worker's own copy. The archive is packed aside and renamed
// into place, then the description is written; a failed write leaves the previous copy whole.
bool WriteRecoveryCopy(const TktFolders& folders, const TktUserMap& map, qint64 projectId,
                       const QString& projectPath, bool compactJson, QString* error = nullptr);

// The description of the copy left behind, when there is one. A description that cannot be
// read counts as a copy of an unknown project (the archive is then checked when opened).
std::optional<TktRecoveryInfo> FindRecoveryCopy(const TktFolders& folders);

// Removes the copy (after a save or a clean exit).
void RemoveRecoveryCopy(const TktFolders& folders);
