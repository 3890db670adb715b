/*
 * Shares a project through the sharing service over libcurl. ShareProject writes the preview data
 * without the editing view, publishes it into the sharing folder and asks TktShareClient for an
 * identity, which takes two JSON GET requests. It then fills the two share pages with the view
 * base, uploads each file under the folder by its own multipart POST while reporting progress, and
 * closes the upload with a form POST. Each request makes its own curl handle after a one-time
 * global init, and Prepare gives all of them the same timeouts, redirect limits and body
 * collection. The helpers build the view address, content types, progress steps, upload order and
 * free picture names.
 */
#include "output/share.h"

#include <curl/curl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHostAddress>
#include <QMimeDatabase>
#include <QNetworkInformation>
#include <QUrl>

#include "output/publish.h"
#include "project/project.h"
#include "project/project_ops.h"
#include "shell/app_setting.h"
#include "shell/file_ops.h"

namespace {

// Any spaces in it are turned into underscores in NextSharePictureName.
const QString kPictureStem = QStringLiteral("plotforge-social");

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The function-local static runs curl_global_init once, on the first request from any thread,
// before any handle is made.
void EnsureCurl() { static CurlGlobal global; }

// Keeps roughly the first MiB of the answer: chunks are appended only while the body is under 1 <<
// 20 bytes, so it can overshoot by one chunk. The full size is always returned, because returning
// less would make libcurl abort the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<QByteArray*>(target);
  if (body->size() < (1 << 20)) body->append(data, static_cast<qsizetype>(size * count));
  return size * count;
}

// curl_easy_init may return null; every caller checks it before use. The destructor releases the
// handle on every return path.
struct CurlHandle {
  CURL* curl = curl_easy_init();
  ~CurlHandle() {
    if (curl) curl_easy_cleanup(curl);
  }
};

// Shared options of every request: the address, timeouts, no signals (we run on worker
// threads), redirects only within HTTP(S).
void Prepare(CURL* curl, const QByteArray& url, int timeout, QByteArray* body) {
  // The body pointer given below must stay valid until curl_easy_perform returns. Each caller
  // keeps it as a local that lives that long.
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, body);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Plotforge");
}

// Returns an empty object when there is no handle, on a transport error, on any status outside
// 200..299, or when the answer is not a JSON object. Callers therefore just read empty fields.
QJsonObject GetJsonObject(const QString& url, int timeout) {
  EnsureCurl();
  CurlHandle handle;
  if (!handle.curl) return {};
  QByteArray body;
  Prepare(handle.curl, url.toUtf8(), timeout, &body);
  long status = 0;
  if (curl_easy_perform(handle.curl) != CURLE_OK) return {};
  curl_easy_getinfo(handle.curl, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status >= 300) return {};
  const QJsonDocument document = QJsonDocument::fromJson(body);
  return document.isObject() ? document.object() : QJsonObject();
}

QString Service(const QString& url) {
  QString base = url.trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}

}  // namespace

QString DefaultShareServiceUrl() { return TktShareServiceSetting().ShareServiceUrl; }

// The name localhost or any loopback address counts as reachable at once. Otherwise the
// reachability backend is loaded once if none is loaded yet. With no backend, or with any state
// but Disconnected, sharing may go on.
bool InternetLooksAvailable(const QString& serviceUrl) {
  const QString host = QUrl(serviceUrl.trimmed()).host();
  if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback())
    return true;
  if (!QNetworkInformation::instance()) QNetworkInformation::load(QNetworkInformation::Feature::Reachability);
  const QNetworkInformation* information = QNetworkInformation::instance();
  if (!information) return true;
  return information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString ShareViewBase(const QString& serviceUrl, const TktShareIdentity& identity) {
  return Service(serviceUrl) + QStringLiteral("/view/") + QString::number(identity.uploadId) +
         QLatin1Char('/') + identity.urlHash + QLatin1Char('/');
}

QString ShareLinkAddress(const QString& address, bool https) {
  if (!https) return address;
  QString text = address;
  return text.replace(QStringLiteral("http:"), QStringLiteral("https:"));
}

// SVG is decided by name first. A name without a suffix, an unknown extension or the database's
// default type gives octet-stream. Only the extension is looked at, never the content.
QString ShareContentType(const QString& fileName) {
  if (fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) return QStringLiteral("image/svg+xml");
  static const QMimeDatabase database;
  const QString suffix = QFileInfo(fileName).suffix();
  if (suffix.isEmpty()) return QStringLiteral("application/octet-stream");
  const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return QStringLiteral("application/octet-stream");
  return type.name();
}

// Starting at 0, five files bring the bar to 50 and nine more to 95, where it stays.
int NextShareProgress(int bar) {
  if (bar <= 49) return bar + 10;
  if (bar <= 94) return bar + 5;
  return bar;
}

namespace {

// Symbolic links are skipped, so the walk never follows a link out of the folder or into a loop.
// Hidden entries are included, and names are joined with '/' whatever the platform.
void CollectFiles(const QString& root, const QString& relative, QStringList& files) {
  const QDir dir(root + relative);
  const QFileInfoList entries =
      dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (entry.isSymLink()) continue;
    const QString name = relative + entry.fileName();
    if (entry.isDir())
      CollectFiles(root, name + QLatin1Char('/'), files);
    else if (entry.isFile())
      files.append(name);
  }
}

}  // namespace

QStringList ShareUploadFiles(const QString& folder) {
  QStringList files;
  CollectFiles(IncludeBackslash(folder), QString(), files);
  return files;
}

QString NextSharePictureName(const QString& mediaFolder) {
  const QString folder = IncludeBackslash(mediaFolder);
  const QString stem = QString(kPictureStem).replace(QLatin1Char(' '), QLatin1Char('_'));
  QString candidate = folder + stem + QStringLiteral(".png");
  // "%.3d" pads to at least three digits: 1 gives "001" and 1000 gives "1000". The first name that
  // does not exist wins.
  for (int counter = 1; QFileInfo::exists(candidate) && counter <= 999999; ++counter)
    candidate = folder + stem + QString::asprintf("%.3d", counter) + QStringLiteral(".png");
  return candidate;
}

// Trailing slashes are dropped once here, so the request paths below join cleanly.
TktShareClient::TktShareClient(QString serviceUrl, int timeoutSeconds)
    : m_service(Service(serviceUrl)), m_timeout(timeoutSeconds) {}

TktShareIdentity TktShareClient::RequestUpload() const {
  TktShareIdentity identity;
  // Two separate requests. If either fails, only its own fields stay empty, and IsComplete later
  // needs both the id and the upload address.
  const QJsonObject idAnswer = GetJsonObject(m_service + QStringLiteral("/_api/getUploadId/"), m_timeout);
  const QJsonValue id = idAnswer.value(QStringLiteral("UploadId"));
  // The id may arrive as a string or as a number; a non-numeric string gives 0, which IsComplete
  // rejects.
  identity.uploadId = id.isString() ? id.toString().toLongLong() : static_cast<qint64>(id.toDouble());
  identity.urlHash = idAnswer.value(QStringLiteral("UrlHash")).toString();
  identity.uploadSecret = idAnswer.value(QStringLiteral("UploadSecret")).toString();
  const QJsonObject urlAnswer = GetJsonObject(m_service + QStringLiteral("/_api/getUploadUrl/"), m_timeout);
  identity.uploadUrl = urlAnswer.value(QStringLiteral("UploadUrl")).toString();
  identity.finishUrl = urlAnswer.value(QStringLiteral("FinishUrl")).toString();
  return identity;
}

namespace {

// The secret as a request header; empty when the service gave none.
curl_slist* SecretHeader(const TktShareIdentity& identity) {
  // No header is sent when the secret is empty; otherwise the secret goes into it as Latin-1
  // bytes.
  if (identity.uploadSecret.isEmpty()) return nullptr;
  const QByteArray line = "X-Upload-Secret: " + identity.uploadSecret.toLatin1();
  return curl_slist_append(nullptr, line.constData());
}

// Example: status 413 with body {"error":"file too large"} gives "the service answered 413: file
// too large". A body that is not JSON gives only the status.
QString RefusalText(long status, const QByteArray& body) {
  const QJsonObject answer = QJsonDocument::fromJson(body).object();
  const QString reason = answer.value(QStringLiteral("error")).toString();
  return QStringLiteral("the service answered %1%2")
      .arg(status)
      .arg(reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
}

}  // namespace

bool TktShareClient::Upload(const TktShareIdentity& identity, const QString& relativePath,
                            const QString& filePath, QString* error) const {
  EnsureCurl();
  CurlHandle handle;
  if (!handle.curl) {
    if (error) *error = QStringLiteral("cannot start a request");
    return false;
  }
  QByteArray body;
  // An upload gets at least 300 seconds, even when the client's own timeout is shorter.
  Prepare(handle.curl, identity.uploadUrl.toUtf8(), std::max(m_timeout, 300), &body);
  // The parts are added in the order the service reads them: the id, the path inside the share,
  // then the file.
  curl_mime* form = curl_mime_init(handle.curl);
  const QByteArray id = QByteArray::number(identity.uploadId);
  const QByteArray path = relativePath.toUtf8();
  // The local path is converted to the file system's encoding for libcurl to open; the name sent
  // is the plain file name in UTF-8.
  const QByteArray local = QFile::encodeName(filePath);
  const QByteArray name = QFileInfo(filePath).fileName().toUtf8();
  const QByteArray type = ShareContentType(filePath).toLatin1();
  curl_mimepart* part = curl_mime_addpart(form);
  curl_mime_name(part, "UploadId");
  curl_mime_data(part, id.constData(), CURL_ZERO_TERMINATED);
  part = curl_mime_addpart(form);
  curl_mime_name(part, "UploadPath");
  curl_mime_data(part, path.constData(), CURL_ZERO_TERMINATED);
  part = curl_mime_addpart(form);
  curl_mime_name(part, "UploadFile");
  // If the file cannot be attached, the request is never performed, and that error is reported
  // below.
  CURLcode code = curl_mime_filedata(part, local.constData());
  curl_mime_filename(part, name.constData());
  curl_mime_type(part, type.constData());
  curl_easy_setopt(handle.curl, CURLOPT_MIMEPOST, form);
  curl_slist* headers = SecretHeader(identity);
  if (headers) curl_easy_setopt(handle.curl, CURLOPT_HTTPHEADER, headers);
  if (code == CURLE_OK) code = curl_easy_perform(handle.curl);
  long status = 0;
  curl_easy_getinfo(handle.curl, CURLINFO_RESPONSE_CODE, &status);
  // The form and the header list are released before the results are judged, on every path past
  // this point.
  curl_mime_free(form);
  curl_slist_free_all(headers);
  // A transport error wins over the status, since no answer may have arrived.
  if (code != CURLE_OK) {
    if (error) *error = QString::fromUtf8(curl_easy_strerror(code));
    return false;
  }
  if (status < 200 || status >= 300) {
    if (error) *error = RefusalText(status, body);
    return false;
  }
  return true;
}

bool TktShareClient::Finish(const TktShareIdentity& identity, QString* error) const {
  EnsureCurl();
  CurlHandle handle;
  if (!handle.curl) {
    if (error) *error = QStringLiteral("cannot start a request");
    return false;
  }
  // With no finish address from the service, the service's default path is used.
  const QString url = identity.finishUrl.isEmpty() ? m_service + QStringLiteral("/_api/finishUpload/") : identity.finishUrl;
  QByteArray body;
  Prepare(handle.curl, url.toUtf8(), m_timeout, &body);
  // The secret is percent-encoded because it travels in a URL-encoded form body; the id is digits
  // only.
  const QByteArray form = "UploadId=" + QByteArray::number(identity.uploadId) +
                          "&UploadSecret=" + QUrl::toPercentEncoding(identity.uploadSecret);
  curl_easy_setopt(handle.curl, CURLOPT_POSTFIELDS, form.constData());
  curl_easy_setopt(handle.curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
  const CURLcode code = curl_easy_perform(handle.curl);
  long status = 0;
  curl_easy_getinfo(handle.curl, CURLINFO_RESPONSE_CODE, &status);
  if (code != CURLE_OK) {
    if (error) *error = QString::fromUtf8(curl_easy_strerror(code));
    return false;
  }
  if (status < 200 || status >= 300) {
    if (error) *error = RefusalText(status, body);
    return false;
  }
  return true;
}

TktShareOutcome ShareProject(const TktFolders& folders, TktProject& project, const TktShareClient& client,
                             const QString& serviceUrl, const TktShareProgress& progress,
                             const TktShareUploadStart& uploadStart) {
  TktShareOutcome outcome;
  const QString sharing = IncludeBackslash(folders.SharingFolder);
  auto& editing = project.UserMap.Map.ZoomSetting.Editing;

  // Emptied first so that files from an earlier share are never uploaded again.
  EmptyFolder(sharing);
  // The shared map opens at its own initial view, not where the editor was looking.
  editing.EditingView = false;
  QString error;
  if (!WritePreviewDataFile(folders, project, &error)) {
    outcome.status = TktShareOutcome::Status::MirrorFailed;
    outcome.message = PublishMessages::UnableToPublish;
    outcome.detail = error;
  } else {
    const TktPublishedTree tree =
        PreparePublishedTree(folders.PreviewFolder, ProjectReferences(project.UserMap), sharing);
    // The export page is the editor's own; publishing keeps it, sharing does not.
    QFile::remove(sharing + QStringLiteral("zorvocustom_export.html"));
    if (!tree.ok) {
      outcome.status = TktShareOutcome::Status::MirrorFailed;
      outcome.message = PublishMessages::UnableToPublish;
      // When the tree gives no reason, the list of files that failed stands in as the detail.
      outcome.detail = tree.detail.isEmpty() ? tree.failedFiles.join(QStringLiteral(", ")) : tree.detail;
    } else {
      const TktShareIdentity identity = client.RequestUpload();
      if (!identity.IsComplete()) {
        outcome.status = TktShareOutcome::Status::NoServer;
        outcome.message = ShareMessages::NoServer;
        outcome.detail = QStringLiteral("no upload id or upload address from %1").arg(serviceUrl);
      } else {
        // The view base is built from the serviceUrl argument, not from the client's own address.
        outcome.viewBase = ShareViewBase(serviceUrl, identity);
        const QString system = IncludeBackslash(folders.SystemFolder);
        // These writes go over the published pages in the sharing folder, so the uploaded pages
        // carry the view base.
        project.FillSharePageTemplate(system + QStringLiteral("zorvocustom_share.html"),
                                      sharing + QStringLiteral("zorvocustom.html"), outcome.viewBase);
        project.FillSharePageTemplate(system + QStringLiteral("zorvocustom_share_responsive.html"),
                                      sharing + QStringLiteral("zorvocustom_responsive.html"), outcome.viewBase);
        // The upload-start callback runs before the first progress report, which is 0.
        if (uploadStart) uploadStart();
        int bar = 0;
        if (progress) progress(bar);
        // The file list is taken once, after both pages are written.
        for (const QString& file : ShareUploadFiles(sharing)) {
          QString reason;
          // A file that fails is passed over; the others are still sent.
          if (client.Upload(identity, file, sharing + file, &reason))
            ++outcome.filesSent;
          else
            outcome.filesFailed.append(file + QStringLiteral(": ") + reason);
          bar = NextShareProgress(bar);
          if (progress) progress(bar);
        }
        // Closed at once, so that nobody can add to the share from here on.
        if (!client.Finish(identity, &outcome.finishError) && outcome.finishError.isEmpty())
          outcome.finishError = QStringLiteral("the upload was not closed");
        outcome.status = TktShareOutcome::Status::Shared;
        // Emptied after the upload even when some files failed. On the failure branches above,
        // whatever was already written stays in the folder.
        EmptyFolder(sharing);
      }
    }
  }
  // The editor's page keeps opening where the user was, whatever happened above.
  editing.EditingView = true;
  // Any error of this second write is ignored; the outcome describes only the share itself.
  WritePreviewDataFile(folders, project);
  // Always marked modified, because the editing view flag was changed and rewritten above.
  project.Modified = true;
  return outcome;
}
