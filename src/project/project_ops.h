#pragma once

#include <QString>
#include <memory>

#include "project/project.h"
#include "project/project_files.h"
#include "project/zip_archive.h"
#include "shell/folders.h"

// The file-level project commands the main window and the command-line tool call. They take
// the folder table explicitly (tests and the command-line tool use private roots) and never
// touch windows: disabling the window, the progress window, the browser and the message box are
// the caller's. Every failure leaves the previous state as it was, unless said otherwise.

// User-facing texts of the commands, shown as they are.
namespace ProjectMessages {
inline const QString DoesNotExist = QStringLiteral("Project does not exist!");
inline const QString NotValid = QStringLiteral("This is not a valid project file or corrupted!");
inline const QString MissingDataFile = QStringLiteral("Project is invalid or missing datafile!");
inline const QString UnableToSave = QStringLiteral("Unable to save project!");
inline const QString UpdateSucceeded = QStringLiteral("Updated successfully!");
inline const QString UpdateFailed = QStringLiteral("Update Failed!");
}  // namespace ProjectMessages

// Outcome of opening or creating: the new project, or the message for the user.
struct TktOpenResult {
  std::unique_ptr<TktProject> project;  // null on failure
  QString message;                      // user-facing text on failure
  QString detail;                       // why, for the console and the command-line tool
  // A second line for the user under the message, or empty: a damaged data file says what is
  // wrong and where ("The map data is damaged: ..., at byte N.").
  QString explanation;
  explicit operator bool() const { return bool(project); }
};

struct TktSaveResult {
  bool ok = false;
  QString target;   // the file written: the given path with the extension ".pf5"
  QString message;  // user-facing text on failure
  QString detail;
};

// Opens a project file into the preview folder. The archive is unpacked and its document read
// in a private staging folder first; only when all of that succeeded is the preview folder
// emptied and filled, so a missing, damaged or foreign file leaves the open project's working
// copy untouched (a data file that is not one complete document is refused: message NotValid,
// the reason in `detail` and `explanation`). Then the installed page core, icon set and map
// template scripts are copied in (a project file's own copies of those scripts never run),
// older projects' "icons/" folder is converted, the data file is written again and the five
// pages are filled.
// The project path stays empty for files inside the installation's system folder (samples).
TktOpenResult OpenProjectFile(const TktFolders& folders, const QString& path, bool compactJson,
                              const TktArchiveProgress& progress = {});

// Saves the open project to `path` (extension replaced by ".pf5"): writes the data file, packs
// the preview folder under the packing rule into a file beside the target, checks the archive,
// and only then renames it over the target. A failure never loses the previous file. On success the
// project path becomes the target and the modified flag is cleared; the caller adds the target
// to the recent projects.
TktSaveResult SaveProjectFile(const TktFolders& folders, TktProject& project, const QString& path,
                              const TktArchiveProgress& progress = {});

// Gives the open project a new id (time of day in milliseconds, also the document's id): the
// old data file is removed from the preview folder, the new one written and the pages filled.
bool RenewProjectId(const TktFolders& folders, TktProject& project, QString* error = nullptr);

// "Save As": a new id, then SaveProjectFile. The caller reloads the page afterwards.
TktSaveResult SaveProjectFileAs(const TktFolders& folders, TktProject& project, const QString& path,
                                const TktArchiveProgress& progress = {});

// A new project from map template `templateMapId` and a picture. The picture and the template's
// document are read before anything is emptied: an unreadable picture changes nothing and gives
// the picture loader's message.
TktOpenResult CreateProjectFromPicture(const TktFolders& folders, long long templateMapId,
                                       const QString& picturePath, bool compactJson);

// Why the project's background picture cannot be used, or empty when it can (or there is
// none): it lies outside the project, is missing, or cannot be read as a picture.
QString BackgroundPictureFault(const TktFolders& folders, const TktProject& project);

// Copies the template's map script over the project's copy in the preview folder. False when
// the template has none or it cannot be copied; the old copy then stays.
bool UpdateTemplateMapScript(const TktFolders& folders, const TktProject& project,
                             QString* error = nullptr);

// The data file of the project in the preview folder (`WriteDataFile` of the main window).
QString PreviewDataFilePath(const TktFolders& folders, const TktProject& project);
// Also brings the layout pages' <title> up to the map's title (UpdatePageTitles).
bool WritePreviewDataFile(const TktFolders& folders, const TktProject& project,
                          QString* error = nullptr);
// The <title> of the five layout pages in the preview folder := the map's title (the template's
// name while the map has none), escaped.
void UpdatePageTitles(const TktFolders& folders, const TktProject& project);

// Fills the five layout pages from the system folder into the preview folder.
bool FillLayoutPages(const TktFolders& folders, const TktProject& project, QString* error = nullptr);

// What the document names in its working folder, for the packing rule.
TktProjectReferences ProjectReferences(const TktUserMap& map);
