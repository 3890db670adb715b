// plotforge-cli publish: a project file published into a folder, as the editor's Publish does.
#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_work.h"
#include "output/publish.h"
#include "project/project_ops.h"

namespace {

int RunPublish(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args.size() != 2) {
    err << "plotforge-cli publish: give a project file and an output folder (see --help)\n";
    return 2;
  }
  CliWorkFolders work;
  if (!work.root.isValid()) {
    err << "plotforge-cli publish: cannot make a temporary folder\n";
    return 1;
  }
  TktOpenResult opened = OpenProjectFile(work.folders, args[0], true);
  if (!opened) {
    err << "plotforge-cli publish: " << CliOneLine(opened.message, opened.detail) << "\n";
    return 1;
  }
  const TktPublishResult result = PublishProject(work.folders, *opened.project, args[1]);
  if (!result.ok) {
    err << "plotforge-cli publish: " << CliOneLine(result.message, result.detail) << "\n";
    for (const QString& name : result.failedFiles) err << "  not written: " << name << "\n";
    return 1;
  }
  out << result.target << "\n";
  return 0;
}

const CliRegistration publishCommand({QStringLiteral("publish"),
                                      QStringLiteral("publish PROJECT.pf5 OUTDIR             the project published into a folder"),
                                      RunPublish, false,
                                      QStringLiteral(
                                          "Publishes the project into OUTDIR (made when missing): the pages, the data file, the\n"
                                          "page runtime, the icons and media in use. An older publication there is updated;\n"
                                          "other files in OUTDIR stay. Prints the published folder.\n")});

}  // namespace
