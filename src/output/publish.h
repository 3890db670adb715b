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
// Asked before publishing into a folder with files that no earlier publication wrote.
inline const QString ForeignFolder = QStringLiteral(
    "The folder %1 holds files that were not written by an earlier publication.\n"
    "Publish into it anyway? Files with the names of the map's files are replaced; all other files stay.");
}  // namespace PublishMessages

// The list of the files a publication wrote, a hidden file inside it. A later publication
// removes only what is listed there and keeps everything else.
inline const QString kPublicationManifest = QStringLiteral(".plotforge-publication");

// Files of the working copy that only the editor uses: the three preview layout pages and the
// editing script. They are never published and never packed into project files.
const QStringList& EditorOnlyFiles();
bool IsEditorOnlyFile(const QString& relativeName);

// The files of the working copy a publication holds, by relative name ("/" separated): the two
// published pages, the page core, the data file, the map template's two scripts, the background
// picture, the icons that `references` names and the media files an infobox refers to (without
// regard to case), and the share picture; each only when it is a file of the working folder.
// Nothing else: never the editor's own files or the export page, never other files a project
// file brought along. References that climb out of the working folder are ignored.
QStringList PublishedFiles(const QString& workingFolder, const TktProjectReferences& references);

// Called with a fraction from 0 to 1 while files are copied.
using TktPublishProgress = std::function<void(double)>;

struct TktPublishedTree {
  bool ok = false;          // every file the publication needs was written
  QStringList failedFiles;  // relative names ("/" separated) that could not be written
  QString detail;           // why the whole step failed, when it did
};

// Writes the published form of a working folder (PublishedFiles) into `destination`, which
// must be empty or missing. Publishing and sharing both build on this.
TktPublishedTree PreparePublishedTree(const QString& workingFolder,
                                      const TktProjectReferences& references,
                                      const QString& destination,
                                      const TktPublishProgress& progress = {});

struct TktPublishResult {
  bool ok = false;          // the whole publication is in the target folder
  QString target;           // the target folder, ending with "/"
  QStringList failedFiles;  // files that could not be written, relative to the target
  QString message;          // for the user when not ok
  QString detail;           // why, for the console and the command-line tool
  // Nothing was written: the target holds files no earlier publication wrote (or such a file
  // stands where the publication writes one); publishing again with `intoForeignFolder` set
  // replaces those of the same names and keeps the others.
  bool needsConfirmation = false;
  // How the new publication took the old one's place: "exchange" (one atomic swap of the two
  // folders), "rename" (the old folder moved aside, then the new one in: for a moment there is
  // none, never a mix), "new" (there was none) or "in place" (file by file, where no folder can
  // be made beside the target).
  QString method;
};

// Publishes the open project into `targetFolder` (made when missing). The editing view is left
// out of the data file while it is written into the working copy. The publication is built
// complete in a fresh hidden folder beside the target (".<name>.publishing-<pid>-XXXXXX"), the
// user's own files of the target are carried into it (hard links, copies where linking is not
// possible), a manifest of the files written is added, and then the new folder and the target
// swap in one step a reader can see; the old tree is removed last. Files an earlier
// publication wrote (its manifest) are the only ones left behind. Hidden folders that killed
// runs left beside the target are removed first. A publication that could not be prepared
// leaves the target as it was. Then, whatever happened, the editing view is set again, the
// data file written once more, and the project marked modified.
TktPublishResult PublishProject(const TktFolders& folders, TktProject& project,
                                const QString& targetFolder,
                                const TktPublishProgress& progress = {},
                                bool intoForeignFolder = false);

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
