// plotforge-cli resave: opens a project file and saves it again the way the editor's Save does
// (data file written anew, icons and media that nothing refers to left out), to tidy and shrink
// projects from a terminal. The output may be the input itself: it is replaced only once the
// new file is complete.

#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_work.h"
#include "project/project_ops.h"

namespace {

const char kUsage[] =
    "Usage: plotforge-cli resave IN.pf5 OUT.pf5 [--indented]\n"
    "\n"
    "Opens the project file IN.pf5 and saves it as OUT.pf5 exactly as the editor's Save does:\n"
    "the data file is written anew, and icons and media files that no overlay, legend or\n"
    "infobox refers to are left out. OUT may be IN itself; the previous file is replaced only\n"
    "once the new one is complete and checked. The saved path is printed.\n"
    "\n"
    "  --indented   write the data file indented instead of compact\n";

int RunResave(const QStringList& args, QTextStream& out, QTextStream& err) {
  QStringList files;
  bool indented = false;
  for (const QString& a : args) {
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      out << kUsage;
      return 0;
    }
    if (a == QLatin1String("--indented")) indented = true;
    else if (a.startsWith(QLatin1String("--"))) {
      err << "plotforge-cli resave: unexpected argument \"" << a << "\" (see --help)\n";
      return 2;
    } else files.append(a);
  }
  if (files.size() != 2) {
    err << "plotforge-cli resave: give a project file and the file to save it as (see --help)\n";
    return 2;
  }
  CliWorkFolders work;
  if (!work.root.isValid()) {
    err << "plotforge-cli resave: cannot make a temporary folder\n";
    return 1;
  }
  TktOpenResult opened = OpenProjectFile(work.folders, files[0], !indented);
  if (!opened) {
    err << "plotforge-cli resave: " << CliOneLine(opened.message, opened.detail) << "\n";
    return 1;
  }
  // A project that check refuses is not saved over a good file either.
  const QString pictureFault = BackgroundPictureFault(work.folders, *opened.project);
  if (!pictureFault.isEmpty()) {
    err << "plotforge-cli resave: " << pictureFault << "\n";
    return 1;
  }
  const TktSaveResult saved = SaveProjectFile(work.folders, *opened.project, files[1]);
  if (!saved.ok) {
    err << "plotforge-cli resave: " << CliOneLine(saved.message, saved.detail) << "\n";
    return 1;
  }
  out << saved.target << "\n";
  return 0;
}

const CliRegistration resaveCommand(
    {QStringLiteral("resave"),
     QStringLiteral("resave IN.pf5 OUT.pf5 [--indented]    save a project again as the editor does"),
     RunResave});

}  // namespace
