#pragma once

#include <QString>
#include <QStringList>
#include <atomic>

class TktFtpClient;

// Every file below a local folder (not the folders), as paths relative to it with "/" and no
// leading separator, in the order the file system gives them; a folder's files come where the
// folder is met. The upload walk meets the files in the same order.
QStringList ListUploadFiles(const QString& localRoot);

// One step of the upload: the file about to be sent.
struct TktFtpUploadStep {
  QString LocalFile;     // local root + relative path
  QString RemoteFile;    // remote folder + relative path
  QString RelativePath;  // below the local root, "/" between folders
  int Current = 0;       // 1 for the first file
  int Total = 0;
};

class TktFtpUploadObserver {
 public:
  virtual ~TktFtpUploadObserver() = default;
  // Before each file is sent; the walk goes on when this returns.
  virtual void FileStarting(const TktFtpUploadStep& step) = 0;
};

enum class TktFtpUploadResult { Complete, Failed, Cancelled };

// Sends the local tree into the connection's current folder: a sub-folder is made (MKD) unless
// the current remote folder already holds one of exactly that name (NLST), entered under our own
// name (CWD), walked and left (CDUP); a file is sent (STOR) under its own name and its size on
// the server checked. The walk stops after the entry in hand once `cancel` is raised. Any failed
// CWD, STOR or CDUP ends the walk with Failed and the reason in `error`; NLST and MKD refusals
// are passed over (the CWD that follows tells whether the folder is there).
//
// `remoteFolder` (with a final "/") only names the files for the observer.
TktFtpUploadResult RunFtpUploadWalk(TktFtpClient& client, const QString& localRoot,
                                    const QString& remoteFolder, int total,
                                    TktFtpUploadObserver& observer, const std::atomic<bool>& cancel,
                                    QString& error);
