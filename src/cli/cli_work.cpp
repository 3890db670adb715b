#include "cli/cli_work.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace {

const QString kWorkPrefix = QStringLiteral("plotforge-cli-");

// Removes the working folders whose process no longer exists. Only real folders of our own
// user are removed, never a link placed there by someone else.
void RemoveAbandonedWorkFolders() {
  const QDir temp(QDir::tempPath());
  const QFileInfoList entries = temp.entryInfoList({kWorkPrefix + QStringLiteral("*")},
                                                   QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    const QString rest = entry.fileName().mid(kWorkPrefix.size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    bool isNumber = false;
    const qint64 pid = dash > 0 ? rest.left(dash).toLongLong(&isNumber) : 0;
    if (!isNumber || pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
    if (entry.isSymLink() || !entry.isDir() || entry.ownerId() != geteuid()) continue;
    if (kill(pid_t(pid), 0) == 0 || errno == EPERM) continue;  // still running
    QDir(entry.absoluteFilePath()).removeRecursively();
  }
}

}  // namespace

QString CliWorkRootTemplate() {
  RemoveAbandonedWorkFolders();
  return QDir::tempPath() + QLatin1Char('/') + kWorkPrefix +
         QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX");
}
