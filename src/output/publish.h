#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "project/project_files.h"
#include "shell/folders.h"

class TktProject;

// Publishing: the open project's working copy turned into a self-contained folder for a web
// server. No windows here; the folder chooser, the progress window and the result dialog are
// the caller's.

namespace PublishMessages {
inline const QString UnableToPublish = QStringLiteral("Unable to publish map!");
inline const QString ChooseFolder = QStringLiteral("Please choose a folder to publish");
}  // namespace PublishMessages

// Files of the working copy that only the editor uses: the three preview layout pages and the
// editing script. They are never published and never packed into project files.
const QStringList& EditorOnlyFiles();
bool IsEditorOnlyFile(const QString& relativeName);

// Called with a fraction from 0 to 1 while files are copied.
using TktPublishProgress = std::function<void(double)>;

struct TktPublishedTree {
  bool ok = false;          // every file the publication needs was written
  QStringList failedFiles;  // relative names ("/" separated) that could not be written
  QString detail;           // why the whole step failed, when it did
};

// Writes the published form of a working folder into `destination`, which must be empty or
// missing: every file and folder, except the editor-only files; "mapicons/" holding only the
// icons that `references` names, "mapmedia/" only the media files an infobox refers to
// (without regard to case) and the share picture; each of the two folders left out when
// nothing is in it. References that climb out of the working folder are ignored; a referenced
// file that does not exist is passed over. Publishing and sharing both build on this.
TktPublishedTree PreparePublishedTree(const QString& workingFolder,
                                      const TktProjectReferences& references,
                                      const QString& destination,
                                      const TktPublishProgress& progress = {});

// Moves a complete published tree (made by PreparePublishedTree) into `target`: each file is
// renamed over the file of the same name (copied and then renamed where the two folders lie on
// different file systems), so no target file is ever half written. Afterwards the target's
// "mapicons/" and "mapmedia/" hold exactly what the new tree holds (removed when empty), the
// editor-only files are gone, and every other older file stays. The names that could not be
// placed are added to `failed`; true when there are none.
bool SwapPublishedTree(const QString& staged, const QString& target, QStringList& failed);

struct TktPublishResult {
  bool ok = false;          // the whole publication is in the target folder
  QString target;           // the target folder, ending with "/"
  QStringList failedFiles;  // files that could not be written, relative to the target
  QString message;          // for the user when not ok
  QString detail;           // why, for the console and the command-line tool
};

// Publishes the open project into `targetFolder` (made when missing). In order: the editing
// view is left out of the data file while it is written into the working copy; the published
// tree is prepared in a staging folder beside the target (inside it when its parent cannot be
// written) and only when it is complete moved into the target; then the editing view is set
// again, the data file written once more, and the project marked modified, whatever happened.
// A publication that could not be prepared leaves the target as it was.
TktPublishResult PublishProject(const TktFolders& folders, TktProject& project,
                                const QString& targetFolder,
                                const TktPublishProgress& progress = {});

// The text shown when a publication is not complete: the fixed message, then the files that
// could not be written (at most `maxNames`, then how many more).
QString PublishFailureText(const TktPublishResult& result, int maxNames = 12);

// The embed code's base address: the trimmed address with "/" appended when it lacks one, or
// empty when the full-path option is off.
QString EmbedBaseAddress(bool fullPath, const QString& address);

// The embed code from the template "code.txt" (UTF-8), line by line: "%_PROJECT_ID_%" by the
// project id, "%_BASE_%" by the base address, "%_RESPONSIVEMAP_%" by "true" or "false", every
// occurrence, case-sensitive, in that order. Empty when the template cannot be read.
QString EmbedCodeText(const QString& codeTemplatePath, qint64 projectId, const QString& baseAddress,
                      bool responsive);
