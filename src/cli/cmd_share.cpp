// plotforge-cli share: the editor's Share without its windows. The project is opened in a
// private folder, published, uploaded to the sharing service and the view links printed.

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

#include "cli/cli_command.h"
#include "output/share.h"
#include "project/project.h"
#include "project/project_ops.h"
#include "shell/app_setting.h"
#include "shell/folders.h"

namespace {

const char* kUsage =
    "share PROJECT.pf5 [--service URL] [--title T] [--description D]\n"
    "                                        upload to the sharing service, print the view links";

int RunShare(const QStringList& args, QTextStream& out, QTextStream& err) {
  // The service is the default sharing address unless --service replaces it.
  QString path, service = DefaultShareServiceUrl(), title, description;
  // These flags record whether an option was given at all, so "--title ''" sets an empty share
  // title, while leaving out --title keeps the project's own.
  bool titleGiven = false, descriptionGiven = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--service") && hasValue) service = args[++i];
    else if (a == QLatin1String("--title") && hasValue) title = args[++i], titleGiven = true;
    else if (a == QLatin1String("--description") && hasValue) description = args[++i], descriptionGiven = true;
    else if (path.isEmpty() && !a.startsWith(QLatin1String("--"))) path = a;
    else {
      err << "plotforge-cli share: unexpected argument \"" << a << "\" (see --help)\n";
      return 2;
    }
  }
  if (path.isEmpty()) {
    err << "plotforge-cli share: give one project file (see --help)\n";
    return 2;
  }
  QTemporaryDir root;
  if (!root.isValid()) {
    err << "plotforge-cli share: cannot make a temporary folder\n";
    return 1;
  }
  // The folders are built under the temporary root and their user folders are made before the
  // project is opened into them.
  TktFolders folders = TktFolders::Build(QCoreApplication::applicationDirPath(), root.path());
  folders.CreateUserFolders();
  TktOpenResult opened = OpenProjectFile(folders, path, true);
  if (!opened) {
    err << "plotforge-cli share: " << opened.message.simplified();
    if (!opened.detail.isEmpty()) err << " (" << opened.detail << ")";
    err << "\n";
    return 1;
  }
  TktProject& project = *opened.project;
  // The share texts change only in this in-memory project; the project file is not written back.
  if (titleGiven) project.UserMap.ShareSetting.Title = title;
  if (descriptionGiven) project.UserMap.ShareSetting.Desc = description;

  // Progress is shown only when standard error is a terminal.
  const bool terminal = isatty(fileno(stderr));
  int files = 0;
  const TktShareOutcome outcome = ShareProject(
      folders, project, TktShareClient(service), service,
      [&](int bar) {
        if (!terminal) return;
        // "\r" rewrites the same line on each callback.
        err << "\ruploading: " << bar << "% (" << files++ << " files)";
        err.flush();
      });
  // Ends the progress line so the messages below start on a fresh line.
  if (terminal) err << "\n";
  // Refused files are named even when the share as a whole succeeds.
  for (const QString& failed : outcome.filesFailed) err << "plotforge-cli share: not uploaded: " << failed << "\n";
  if (!outcome.finishError.isEmpty())
    err << "plotforge-cli share: warning: the upload stays open until the service closes it (" << outcome.finishError
        << ")\n";
  // Any status other than Shared is a failure, reported with its message and detail, and gives
  // status 1.
  if (outcome.status != TktShareOutcome::Status::Shared) {
    err << "plotforge-cli share: " << outcome.message.simplified();
    if (!outcome.detail.isEmpty()) err << " (" << outcome.detail << ")";
    err << "\n";
    return 1;
  }
  // Both links begin with viewBase and differ only in the page name, fixed-size first, then
  // responsive.
  out << outcome.viewBase << "zorvocustom.html\n" << outcome.viewBase << "zorvocustom_responsive.html\n";
  // A share that succeeded but lost files still exits with 1, as the help text states.
  return outcome.filesFailed.isEmpty() ? 0 : 1;
}

const CliRegistration shareCommand({QStringLiteral("share"), QString::fromLatin1(kUsage), RunShare, false,
                                    QStringLiteral("Publishes the project into a private folder, uploads it to the sharing service\n"
                                                   "(default %1) and prints the fixed-size and the\n"
                                                   "responsive view link. --title and --description set the share texts for this upload.\n"
                                                   "Each file carries the upload's secret; the upload is closed after the last file.\n"
                                                   "A file the service refuses is named with the service's reason and the exit code is 1.\n")
                                        .arg(DefaultShareServiceUrl())});

}  // namespace
