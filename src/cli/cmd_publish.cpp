// plotforge-cli publish: a project file published into a folder, as the editor's Publish does.
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

#include "cli/cli_command.h"
#include "cli/cli_work.h"
#include "output/publish.h"
#include "output/publish_check.h"
#include "project/project_ops.h"

namespace {

// One line on a terminal, rewritten in place; nothing when the output is a file.
class PublishProgressLine {
 public:
  // isatty is checked only once, here. When standard error is a file or a pipe, Show draws nothing
  // and Finish only flushes.
  PublishProgressLine() : m_terminal(::isatty(STDERR_FILENO)) {}
  void Show(double fraction) {
    if (!m_terminal) return;
    // Rounds to the nearest whole percent: a fraction of 0.994 gives 99, and 0.995 gives 100 (99.5
    // + 0.5).
    const int percent = int(fraction * 100.0 + 0.5);
    // Progress reports that fall within the same whole percent are dropped, so the line is redrawn
    // at most once for each new percent value.
    if (percent == m_shown) return;
    m_shown = percent;
    // "\r" returns to the start of the line and the erase-line escape clears it, so each
    // percentage overwrites the one before.
    std::fprintf(stderr, "\r\033[Kpublishing: %d%%", percent);
    std::fflush(stderr);
  }
  void Finish() {
    // m_shown stays -1 when nothing was drawn, so a run that drew no progress line leaves standard
    // error untouched.
    if (m_shown >= 0) std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
  }

 private:
  bool m_terminal;
  // -1 means nothing has been shown yet. It differs from any percent computed from a fraction of 0
  // or more, so the first Show always draws.
  int m_shown = -1;
};

int RunPublish(const QStringList& args, QTextStream& out, QTextStream& err) {
  QStringList files;
  bool force = false;
  bool check = false;
  for (const QString& a : args) {
    if (a == QLatin1String("--force")) force = true;
    else if (a == QLatin1String("--check")) check = true;
    else if (a.startsWith(QLatin1String("--"))) {
      err << "plotforge-cli publish: unexpected argument \"" << a << "\" (see --help)\n";
      return 2;
    } else files.append(a);
  }
  // Two paths are needed, unless --check is given with one path, which runs only the check:
  // "publish a.pf5 --check" is accepted, "publish a.pf5" gives status 2.
  if (files.size() != 2 && !(check && files.size() == 1)) {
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
  // The pre-publish check lists what visitors may stumble over; it never stops a publication.
  if (check) {
    const QList<TktFinding> findings = CheckBeforePublishing(opened.project->UserMap);
    // When only the project is given, the findings are the command's whole output and go to
    // standard output. With an output folder they go to standard error, so standard output carries
    // only the published path.
    QTextStream& to = files.size() == 1 ? out : err;
    for (const TktFinding& f : findings) to << f.Line() << "\n";
    // The count follows the list, e.g. "0 findings", "1 finding", "3 findings".
    to << findings.size() << (findings.size() == 1 ? " finding\n" : " findings\n");
    to.flush();
    // A check-only run stops here with status 0, however many findings there are.
    if (files.size() == 1) return 0;
  }
  // A project that check refuses is not published either.
  const QString pictureFault = BackgroundPictureFault(work.folders, *opened.project);
  if (!pictureFault.isEmpty()) {
    err << "plotforge-cli publish: " << pictureFault << "\n";
    return 1;
  }
  // Buffered error text is flushed first, because the progress line writes to stderr directly with
  // fprintf and would otherwise appear ahead of it.
  err.flush();
  PublishProgressLine line;
  const TktPublishResult result = PublishProject(
      work.folders, *opened.project, files[1], [&line](double f) { line.Show(f); }, force);
  // Clears the progress line before any message is printed on it.
  line.Finish();
  // This is tested before ok, so the confirmation case gets its own hint about --force rather than
  // the general failure message.
  if (result.needsConfirmation) {
    err << "plotforge-cli publish: " << result.detail
        << "; give --force to publish into it anyway (files of the same names are replaced, all others stay)\n";
    return 1;
  }
  if (!result.ok) {
    err << "plotforge-cli publish: " << CliOneLine(result.message, result.detail) << "\n";
    // Each file the publication could not write is listed, indented, under the one-line reason.
    for (const QString& name : result.failedFiles) err << "  not written: " << name << "\n";
    return 1;
  }
  out << result.target << "\n";
  return 0;
}

const CliRegistration publishCommand({QStringLiteral("publish"),
                                      QStringLiteral("publish PROJECT.pf5 OUTDIR [--force] [--check]   the project published into a folder"),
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
                                          "2 wrong arguments.\n"
                                          "\n"
                                          "--check lists, one a line, what visitors of the published map may stumble over:\n"
                                          "overlays without a name (name), infobox pictures without alt text (alt), clickable\n"
                                          "overlays under 24 x 24 px at the start view (target), box text under 4.5:1 contrast\n"
                                          "(contrast), links that are not http, https, mailto or tel (link); then the count.\n"
                                          "Findings never stop the publication. Without OUTDIR only the check runs (on\n"
                                          "standard output, exit status 0); with OUTDIR the findings go to standard error.\n")});

}  // namespace
