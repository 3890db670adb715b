#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "shell/folders.h"

class TktProject;

// Sharing: the open project published into the sharing folder and uploaded to the sharing
// service, which serves it under a view address for a week. No windows here; the dialogs, the
// progress window and the internet check are the caller's.

namespace ShareMessages {
inline const QString NoInternet =
    QStringLiteral("This feature requires internet connection, please connect to internet");
inline const QString NoServer = QStringLiteral(
    "We encountered some issues in connecting to our server,\r\nthis may due to firewall blocking or "
    "server unavailable, please try again later.");
inline const QString ValidDays = QStringLiteral("The link and embed code below will only be valid for 7 days.");
}  // namespace ShareMessages

// The sharing service that a new installation talks to: the one a user can start on his own
// machine. Teams set their own in the settings.
QString DefaultShareServiceUrl();

// One share's identity at the service. The secret proves to the service that the files come
// from whoever started the upload; it never leaves this process otherwise.
struct TktShareIdentity {
  qint64 uploadId = 0;
  QString urlHash;
  QString uploadUrl;
  QString uploadSecret;
  QString finishUrl;  // empty: the service's /_api/finishUpload/
  bool IsComplete() const { return uploadId != 0 && !uploadUrl.isEmpty(); }
};

// Whether sharing may go on: false only when the system says it is offline. A service on this
// machine needs no internet; a system that cannot tell counts as connected.
bool InternetLooksAvailable(const QString& serviceUrl);

// The view base address: service + "/view/" + id + "/" + hash + "/".
QString ShareViewBase(const QString& serviceUrl, const TktShareIdentity& identity);
// Every "http:" of the address becomes "https:" when `https` is set.
QString ShareLinkAddress(const QString& address, bool https);
// The content type sent with a file: "image/svg+xml" for ".svg" in any case, the usual type
// for other known extensions, "application/octet-stream" otherwise.
QString ShareContentType(const QString& fileName);
// The progress bar after one more file: +10 up to 49, +5 from 50 to 94, then no more.
int NextShareProgress(int bar);
// The files of a folder in upload order, relative with "/": entries in the order the folder
// lists them (by name), each sub-folder walked where it is met.
QStringList ShareUploadFiles(const QString& folder);
// The full path for a new share picture in the media folder: "plotforge-social.png", or with
// the first free counter "plotforge-social001.png", "...002", ...
QString NextSharePictureName(const QString& mediaFolder);

// The protocol of the sharing service over HTTP (libcurl; plain HTTP or HTTPS).
class TktShareClient {
 public:
  explicit TktShareClient(QString serviceUrl, int timeoutSeconds = 60);
  // Asks for an upload id, hash and secret, then for the upload address. Failures and answers
  // that are not JSON objects leave the fields empty.
  TktShareIdentity RequestUpload() const;
  // One file by multipart POST: "UploadId", "UploadPath", then "UploadFile", with the upload
  // secret in the header X-Upload-Secret. False (with the reason, e.g. "the service answered
  // 413: file too large") when the request failed or the service refused the file.
  bool Upload(const TktShareIdentity& identity, const QString& relativePath, const QString& filePath,
              QString* error = nullptr) const;
  // Tells the service that the upload is complete: it takes no more files from anyone. False
  // (with the reason) when that failed; the service then closes the upload after a while.
  bool Finish(const TktShareIdentity& identity, QString* error = nullptr) const;

 private:
  QString m_service;
  int m_timeout;
};

struct TktShareOutcome {
  enum class Status { Shared, MirrorFailed, NoServer };
  Status status = Status::NoServer;
  QString message;   // for the user when not shared
  QString detail;    // why, for the console and the command-line tool
  QString viewBase;  // when shared
  int filesSent = 0;
  QStringList filesFailed;  // "path: reason" of each file not stored
  QString finishError;      // why the upload could not be closed (not a failure of the share)
};

// Called with the progress bar's value after each file.
using TktShareProgress = std::function<void(int bar)>;
// Called between the preparation and the upload (the window shows its progress from here).
using TktShareUploadStart = std::function<void()>;

// Shares the open project whose share setting is already stored: empties the sharing folder,
// writes the data file without the editing view, publishes into the sharing folder, asks the
// service for an identity, fills the two shared pages, uploads every file, closes the upload,
// and empties the sharing folder again after an upload. Whatever happens, the editing view is set again, the
// data file written and the project marked modified.
TktShareOutcome ShareProject(const TktFolders& folders, TktProject& project, const TktShareClient& client,
                             const QString& serviceUrl, const TktShareProgress& progress = {},
                             const TktShareUploadStart& uploadStart = {});
