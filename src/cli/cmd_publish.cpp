// plotforge-cli publish: a project file published into a folder, as the editor's Publish does.
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

#include "cli/cli_command.h"
#include "cli/cli_work.h"
#include "output/publish.h"
#include "project/project_ops.h"

namespace {

// One line on a terminal, rewritten in place; nothing when the output is a file.
class PublishProgressLine {
 public:
  PublishProgressLine() : m_terminal(::isatty(STDERR_FILENO)) {}
  void Show(double fraction) {
    if (!m_terminal) return;
    const int percent = int(fraction * 100.0 + 0.5);
    if (percent == m_shown) return;
    m_shown = percent;
    std::fprintf(stderr, "\r\033[Kpublishing: %d%%", percent);
    std::fflush(stderr);
  }
  void Finish() {
    if (m_shown >= 0) std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
  }

 private:
  bool m_terminal;
  int m_shown = -1;
};

int RunPublish(const QStringList& args, QTextStream& out, QTextStream& err) {
  QStringList files;
  bool force = false;
  for (const QString& a : args) {
    if (a == QLatin1String("--force")) force = true;
    else if (a.startsWith(QLatin1String("--"))) {
      err << "plotforge-cli publish: unexpected argument \"" << a << "\" (see --help)\n";
      return 2;
    } else files.append(a);
  }
  if (files.size() != 2) {
    err << "plotforge-cli publish: give a project file and an output folder (see --help)\n";
    return 2;
  }
  CliWorkFolders work;
  if (!work.root.isValid()) {
    err << "plotforge-cli publish: cannot make a temporary folder\n";
    return 1;
  }
  TktOpenResult opened = OpenProjectFile(work.folders, files[0], true);
  if (!opened) {
    err << "plotforge-cli publish: " << CliOneLine(opened.message, opened.detail) << "\n";
    return 1;
  }
  // A project that check refuses is not published either.
  const QString pictureFault = BackgroundPictureFault(work.folders, *opened.project);
  if (!pictureFault.isEmpty()) {
    err << "plotforge-cli publish: " << pictureFault << "\n";
    return 1;
  }
  err.flush();
  PublishProgressLine line;
  const TktPublishResult result = PublishProject(
      work.folders, *opened.project, files[1], [&line](double f) { line.Show(f); }, force);
  line.Finish();
  if (result.needsConfirmation) {
    err << "plotforge-cli publish: " << result.detail
        << "; give --force to publish into it anyway (files of the same names are replaced, all others stay)\n";
    return 1;
  }
  if (!result.ok) {
    err << "plotforge-cli publish: " << CliOneLine(result.message, result.detail) << "\n";
    for (const QString& name : result.failedFiles) err << "  not written: " << name << "\n";
    return 1;
  }
  out << result.target << "\n";
  return 0;
}

const CliRegistration publishCommand({QStringLiteral("publish"),
                                      QStringLiteral("publish PROJECT.pf5 OUTDIR [--force]   the project published into a folder"),
                                      RunPublish, false,
                                      QStringLiteral(
                                          "Publishes the project into OUTDIR (made when missing): the pages, the data file, the\n"
                                          "page runtime, the map template's scripts, the background picture, the icons and\n"
                                          "media in use. The publication is built beside OUTDIR and swapped in at once, so a\n"
                                          "reader sees the old or the new one, never a mix. A list of the files written is kept\n"
                                          "in OUTDIR/.plotforge-publication; publishing again removes only those, other files\n"
                                          "in OUTDIR stay. A folder with files that no earlier publication wrote is refused\n"
                                          "unless --force is given (files of the same names are then replaced). A project whose\n"
                                          "data file or background picture cannot be read is refused. Prints the published\n"
                                          "folder; shows its progress on a terminal. Exit status: 0 published, 1 failed,\n"
                                          "2 wrong arguments.\n")});

}  // namespace
