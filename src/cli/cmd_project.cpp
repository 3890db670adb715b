// plotforge-cli new / info / check: project files without the editor. Each run works in a
// private temporary folder, never in the editor's own preview folder.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "cli/cli_command.h"
#include "cli/cli_work.h"
#include "model/overlays.h"
#include "project/picture.h"
#include "project/project_ops.h"
#include "project/tiles.h"
#include "shell/folders.h"

namespace {

// Working folders come from CliWorkFolders: named after this process, and those of killed runs
// removed first.
using PrivateFolders = CliWorkFolders;

// Joins a message and its detail into one line such as "cannot open (no such file)"; a detail that
// is empty or equal to the message is dropped, and simplified() folds newlines and runs of spaces
// so the text fits on one line of standard error.
QString OneLine(const QString& message, const QString& detail) {
  QString line = message;
  if (!detail.isEmpty() && detail != message) line += QStringLiteral(" (") + detail + QLatin1Char(')');
  return line.simplified();
}

// Parses the options, builds the project from the picture inside this run's work folders, cuts
// tiles when asked, saves the result to --out and prints the saved path; returns 0 when saved, 1
// when a step fails and 2 for wrong arguments.
int RunNew(const QStringList& args, QTextStream& out, QTextStream& err) {
  QString picture, target;
  // Template 0 unless --template is given; toLongLong gives 0 for text that is not a number, so
  // "--template abc" also means template 0.
  long long templateId = 0;
  bool tiles = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // A value option given as the last argument has nothing to read, so it falls through to the
    // unexpected-argument branch instead of reading past the end of args.
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--tiles")) tiles = true;
    else if (a == QLatin1String("--picture") && hasValue) picture = args[++i];
    else if (a == QLatin1String("--out") && hasValue) target = args[++i];
    else if (a == QLatin1String("--template") && hasValue) templateId = args[++i].toLongLong();
    else {
      // Any unknown word, or a value option without its value, stops the run with status 2 before
      // any folder is made.
      err << "plotforge-cli new: unexpected argument \"" << a << "\"\n";
      return 2;
    }
  }
  // Both required options are checked after the loop, so they may appear in any order.
  if (picture.isEmpty() || target.isEmpty()) {
    err << "plotforge-cli new: --picture FILE and --out PROJECT.pf5 are required\n";
    return 2;
  }
  // Every later call gets work.folders, so the project is built and saved only in this run's
  // folders.
  PrivateFolders work;
  if (!work.root.isValid()) {
    err << "plotforge-cli new: cannot make a temporary folder\n";
    return 1;
  }
  // On failure the result's message and detail are printed as one line.
  TktOpenResult created = CreateProjectFromPicture(work.folders, templateId, picture, true);
  if (!created) {
    err << "plotforge-cli new: " << OneLine(created.message, created.detail) << "\n";
    return 1;
  }
  // Tiles asked for are cut once here, which also proves that every pixel of the picture
  // reads; the document keeps the request, and publishing cuts them again in its own folder.
  QString tileError;
  // Runs only with --tiles; the tiles go to this run's preview folder, and tileError holds the
  // reason when EnsureMapTiles returns false.
  if (tiles && !EnsureMapTiles(work.folders.PreviewFolder, created.project->UserMap.Map, true, {}, &tileError)) {
    err << "plotforge-cli new: the picture's tiles cannot be made: " << tileError << "\n";
    return 1;
  }
  // Saving comes only after every earlier step has succeeded, so a failed picture or tile step
  // writes nothing at the target path.
  const TktSaveResult saved = SaveProjectFile(work.folders, *created.project, target);
  if (!saved.ok) {
    err << "plotforge-cli new: " << OneLine(saved.message, saved.detail) << "\n";
    return 1;
  }
  // saved.target is printed rather than the --out text, so the path reported is the one the save
  // returned.
  out << saved.target << "\n";
  return 0;
}

// Opens the project privately; prints the one-line reason and returns null when that fails.
std::unique_ptr<TktProject> OpenPrivately(const PrivateFolders& work, const QString& path,
                                          const char* command, QTextStream& err) {
  // On failure the command word is the prefix, e.g. "plotforge-cli info: ..." or "plotforge-cli
  // check: ...".
  TktOpenResult opened = OpenProjectFile(work.folders, path, true);
  if (!opened) {
    err << "plotforge-cli " << command << ": " << OneLine(opened.message, opened.detail) << "\n";
    return nullptr;
  }
  // The project's ownership moves to the caller; opened no longer holds it.
  return std::move(opened.project);
}

int RunInfo(const QStringList& args, QTextStream& out, QTextStream& err) {
  // Exactly one argument is required; none, or two or more, gives status 2.
  if (args.size() != 1) {
    err << "plotforge-cli info: give one project file\n";
    return 2;
  }
  PrivateFolders work;
  const std::unique_ptr<TktProject> project = OpenPrivately(work, args[0], "info", err);
  if (!project) return 1;
  const TktMap& map = project->UserMap.Map;

  QJsonObject overlays;
  // ForEachList hands over each overlay list with its own type, so the generic lambda reads the
  // kind from the list's ItemType and stores the count under that kind's word in the JSON object.
  map.ForEachList([&overlays](const auto& list) {
    using Item = typename std::decay_t<decltype(list)>::ItemType;
    overlays.insert(QString::fromLatin1(OverlayKindInfo(Item::kKind).word), list.Count());
  });
  QStringList names;
  // Icons and media are listed from the archive's entry names, not from the opened project.
  ListArchive(args[0], names);
  QJsonArray icons, media;
  for (const QString& name : names) {
    // Entries ending in '/' are folders and are skipped, so only files are listed.
    if (name.endsWith(QLatin1Char('/'))) continue;
    // Both prefixes are 9 characters long, so mid(9) keeps the name inside the folder:
    // "mapicons/pin.png" gives "pin.png". Entries in any other folder are left out.
    if (name.startsWith(QLatin1String("mapicons/"))) icons.append(name.mid(9));
    else if (name.startsWith(QLatin1String("mapmedia/"))) media.append(name.mid(9));
  }
  QJsonObject picture{{QStringLiteral("file"), map.Src},
                      {QStringLiteral("width"), map.Width},
                      {QStringLiteral("height"), map.Height}};
  // The path is made absolute, so a relative argument such as "a.pf5" is printed with its full
  // folder.
  QJsonObject info{{QStringLiteral("file"), QFileInfo(args[0]).absoluteFilePath()},
                   {QStringLiteral("projectId"), project->ProjectId},
                   {QStringLiteral("mapId"), project->TemplateMapId},
                   {QStringLiteral("title"), project->UserMap.Title},
                   {QStringLiteral("picture"), picture},
                   {QStringLiteral("overlays"), overlays},
                   {QStringLiteral("icons"), icons},
                   {QStringLiteral("media"), media}};
  out << QJsonDocument(info).toJson(QJsonDocument::Indented);
  return 0;
}

// Passes only when the project opens and BackgroundPictureFault returns empty text; then it prints
// "ok: project" followed by the project id.
int RunCheck(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args.size() != 1) {
    err << "plotforge-cli check: give one project file\n";
    return 2;
  }
  PrivateFolders work;
  const std::unique_ptr<TktProject> project = OpenPrivately(work, args[0], "check", err);
  if (!project) return 1;
  // Empty text means no fault; any other text is the reason, printed after the command prefix.
  const QString pictureFault = BackgroundPictureFault(work.folders, *project);
  if (!pictureFault.isEmpty()) {
    err << "plotforge-cli check: " << pictureFault << "\n";
    return 1;
  }
  out << "ok: project " << project->ProjectId << "\n";
  return 0;
}

// The long text is the command's details. Because it is not empty, main answers --help for this
// command itself and never calls RunNew for it.
const CliRegistration newCommand({QStringLiteral("new"),
                                  QStringLiteral("new --picture FILE --out PROJECT.pf5   a project on a picture, saved"),
                                  RunNew, false,
                                  QStringLiteral(
                                      "Makes a new project on the picture FILE (JPEG, PNG or GIF), as the New dialog\n"
                                      "does, and saves it as PROJECT.pf5 (under that name with the extension .pf5).\n"
                                      "--template N builds on map template N instead of the custom-picture template 0.\n"
                                      "Pictures above 4096 pixels on a side or 16 megapixels (TIFF, JPEG, PNG) are shown\n"
                                      "as deep-zoom tiles, cut when the project is published; --tiles asks for tiles\n"
                                      "for any picture.\n"
                                      "Prints the saved file. Exit status: 0 saved, 1 failed, 2 wrong arguments.\n")});
// As for new, the non-empty details let main print this help without running RunInfo.
const CliRegistration infoCommand({QStringLiteral("info"),
                                   QStringLiteral("info PROJECT.pf5                      what a project file holds, as JSON"),
                                   RunInfo, false,
                                   QStringLiteral(
                                       "Opens the project privately (the editor's folders are not touched) and prints its\n"
                                       "file, ids, title, background picture, the number of overlays of each kind and\n"
                                       "the icons and media it holds, as JSON.\n")});
// The help text promises exit status 0 for a sound file and 1 with the fault named, which matches
// RunCheck's returns.
const CliRegistration checkCommand({QStringLiteral("check"),
                                    QStringLiteral("check PROJECT.pf5                     exit 0 for a sound project file"),
                                    RunCheck, false,
                                    QStringLiteral(
                                        "Opens the project privately and checks that its data file reads and that its\n"
                                        "background picture is inside the project and readable. Prints \"ok\" and exits\n"
                                        "with 0 for a sound file; otherwise names the fault and exits with 1.\n")});

}  // namespace
