#include "output/ftp_upload.h"

#include <QDir>
#include <QFileInfo>

#include "output/ftp_client.h"

namespace {

// The entries of a folder unsorted (as the file system returns them), without links to folders,
// which could lead the walk in circles or out of the tree.
QFileInfoList FolderEntries(const QString& folder) {
  QFileInfoList entries;
  const QDir::Filters filter = QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  for (const QFileInfo& info : QDir(folder).entryInfoList(filter, QDir::Unsorted)) {
    if (info.isDir() && info.isSymLink()) continue;
    if (!info.isDir() && !info.isFile()) continue;
    entries << info;
  }
  return entries;
}

void CollectFiles(const QString& folder, const QString& prefix, QStringList& files) {
  for (const QFileInfo& info : FolderEntries(folder)) {
    if (info.isDir())
      CollectFiles(info.filePath(), prefix + info.fileName() + QLatin1Char('/'), files);
    else
      files << prefix + info.fileName();
  }
}

struct Walk {
  TktFtpClient& client;
  QString localRoot;
  QString remoteFolder;
  int total = 0;
  int current = 1;
  TktFtpUploadObserver& observer;
  const std::atomic<bool>& cancel;
  QString& error;

  TktFtpUploadResult Folder(const QString& folder, const QString& prefix) {
    for (const QFileInfo& info : FolderEntries(folder)) {
      const QByteArray name = info.fileName().toUtf8();
      if (info.isDir()) {
        QList<QByteArray> present;
        // A refused listing just means the folder gets made; a lost connection ends the walk.
        if (!client.NameList(present) && !client.IsConnected()) return Fail();
        // Always our own spelling: the pages link "mapicons/", which a web server that tells
        // case apart never finds in "MapIcons/". Where only another spelling exists, a server that
        // tells case apart makes ours beside it; one that does not refuses the MKD, and the CWD
        // enters the folder it has.
        if (!present.contains(name)) client.Mkd(name);  // refused: the CWD below says so
        if (!client.Cwd(name)) return Fail();
        const TktFtpUploadResult inner = Folder(info.filePath(), prefix + info.fileName() + QLatin1Char('/'));
        if (inner != TktFtpUploadResult::Complete) return inner;
        if (!client.Cdup()) return Fail();
      } else {
        TktFtpUploadStep step;
        step.RelativePath = prefix + info.fileName();
        step.LocalFile = localRoot + step.RelativePath;
        step.RemoteFile = remoteFolder + step.RelativePath;
        step.Current = current;
        step.Total = total;
        observer.FileStarting(step);
        if (!client.Store(info.filePath(), name)) return Fail();
        ++current;
      }
      if (cancel.load()) return TktFtpUploadResult::Cancelled;
    }
    return TktFtpUploadResult::Complete;
  }

  TktFtpUploadResult Fail() {
    error = client.ErrorText();
    return TktFtpUploadResult::Failed;
  }
};

}  // namespace

QStringList ListUploadFiles(const QString& localRoot) {
  QStringList files;
  if (localRoot.isEmpty()) return files;  // never the working folder by accident
  CollectFiles(localRoot, QString(), files);
  return files;
}

TktFtpUploadResult RunFtpUploadWalk(TktFtpClient& client, const QString& localRoot,
                                    const QString& remoteFolder, int total,
                                    TktFtpUploadObserver& observer, const std::atomic<bool>& cancel,
                                    QString& error) {
  if (localRoot.isEmpty() || !QFileInfo(localRoot).isDir()) {
    error = QStringLiteral("The folder to upload does not exist: %1").arg(localRoot);
    return TktFtpUploadResult::Failed;
  }
  QString root = QDir::fromNativeSeparators(localRoot);
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  Walk walk{client, root, remoteFolder, total, 1, observer, cancel, error};
  return walk.Folder(root, QString());
}
