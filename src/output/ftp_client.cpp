/*
 * Runs an FTP session on one libcurl easy handle and one URL object. Connect logs in with a
 * transfer-free request, and later single commands travel as quote commands on that control
 * connection. Listings and uploads name the current folder only, because libcurl is told never to
 * change folders itself. The callbacks send reply lines to m_replies, listing bytes to Impl::body
 * and upload reads to Impl::upload. They also refuse a second control connection after login.
 * Perform resets this per-call state, and a failure marks the session broken so later calls report
 * the loss instead of working in a new login folder.
 */
#include "output/ftp_client.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <netinet/in.h>

#include <QFile>
#include <mutex>

namespace {

void GlobalInit() {
  static std::once_flag once;
  // call_once runs the global initialisation a single time per process, even when clients are
  // built on several threads.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A name that goes into a command line of the protocol: line breaks and NUL would let the
// text end the command and start another one.
bool SafeForCommand(const QByteArray& text) {
  return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

// Gives the three-digit code of a final reply line and 0 for anything else. "257 ..." gives 257,
// while "257-..." gives 0 because it opens a multi-line reply.
int ReplyCode(const QByteArray& line) {
  if (line.size() < 3) return 0;
  for (int i = 0; i < 3; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
  }
  if (line.size() > 3 && line[3] != ' ') return 0;  // a continuation line of a longer reply
  return line.left(3).toInt();
}

}  // namespace

struct TktFtpClient::Impl {
  // The handle, URL object and quote list belong to Impl and are released by its destructor.
  // errorBuffer must live as long as the handle, because libcurl writes into it.
  CURL* curl = nullptr;
  CURLU* url = nullptr;
  curl_slist* quote = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // The server's control port. OpenSocket compares against it to tell a new control connection
  // from data connections.
  int port = 21;
  bool loggedIn = false;
  bool broken = false;           // the control connection is gone
  bool reconnectRefused = false;  // curl wanted a new control connection during this call
  bool bodyTooLarge = false;      // the listing of this call went past kMaxFtpListingBytes
  QByteArray body;               // listing data of this call
  QFile* upload = nullptr;

  ~Impl() {
    if (quote) curl_slist_free_all(quote);
    if (url) curl_url_cleanup(url);
    if (curl) curl_easy_cleanup(curl);
  }
};

// libcurl's callbacks, with access to the client.
struct TktFtpClientCallbacks {
  static size_t Header(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<TktFtpClient*>(user);
    // libcurl hands over one server line per call. Stripping CR and LF lets ReplyCode and the
    // message texts use the bare line.
    QByteArray line(data, qsizetype(size * count));
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    self->m_replies << line;
    return size * count;
  }
  static size_t Write(char* data, size_t size, size_t count, void* user) {
    TktFtpClient::Impl& d = *static_cast<TktFtpClient*>(user)->m_impl;
    const size_t n = size * count;
    // The sum is taken in 64 bits. Returning less than `n` makes libcurl fail the transfer, and
    // the flag lets Perform tell this case from other write errors.
    if (qint64(d.body.size()) + qint64(n) > kMaxFtpListingBytes) {
      d.bodyTooLarge = true;
      return 0;  // stops the transfer
    }
    d.body.append(data, qsizetype(n));
    return n;
  }
  static size_t Read(char* buffer, size_t size, size_t count, void* user) {
    QFile* file = static_cast<TktFtpClient*>(user)->m_impl->upload;
    // A read of 0 ends the upload at end of file. A read error, or no file set, aborts it.
    const qint64 n = file ? file->read(buffer, qint64(size * count)) : -1;
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
  }
  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* self = static_cast<TktFtpClient*>(user);
    // m_abort may be null. A nonzero return makes the transfer end with CURLE_ABORTED_BY_CALLBACK.
    return (self->m_abort && self->m_abort->load()) ? 1 : 0;
  }
  // The control connection is made once, at login. Should it break, libcurl would quietly log in
  // again and the server would be back in its login folder: every later name would land in
  // the wrong place. Refusing the new connection turns that into a clear failure.
  static curl_socket_t OpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address) {
    auto* self = static_cast<TktFtpClient*>(user);
    // The port comes from the address in network byte order. Other families keep -1, which never
    // matches.
    int port = -1;
    if (address->family == AF_INET)
      port = ntohs(reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_port);
    else if (address->family == AF_INET6)
      port = ntohs(reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_port);
    if (purpose == CURLSOCKTYPE_IPCXN && port == self->m_impl->port && self->m_impl->loggedIn) {
      self->m_impl->reconnectRefused = true;
      return CURL_SOCKET_BAD;
    }
    // Every other socket is opened as libcurl asked, including the login connection itself, since
    // loggedIn is still false then.
    return socket(address->family, address->socktype, address->protocol);
  }
};

TktFtpClient::TktFtpClient() : m_impl(std::make_unique<Impl>()) { GlobalInit(); }

TktFtpClient::~TktFtpClient() { Disconnect(); }

void TktFtpClient::Fail(const QString& text) { m_error = text; }

bool TktFtpClient::IsConnected() const { return m_impl->curl && m_impl->loggedIn && !m_impl->broken; }

bool TktFtpClient::Connect(const TktFtpLogin& login) {
  // A fresh Impl clears every per-session flag and the old quote list, so a failed earlier session
  // cannot leak into this one.
  Disconnect();
  m_impl = std::make_unique<Impl>();
  m_error.clear();
  m_lastFailure.clear();
  m_tlsActive = false;
  Impl& d = *m_impl;
  const QString host = login.Host.trimmed();
  if (host.isEmpty()) {
    Fail(QStringLiteral("No FTP host is set."));
    return false;
  }
  if (login.Port < 1 || login.Port > 65535) {
    Fail(QStringLiteral("The ftp port should be a number in between 1 - 65535"));
    return false;
  }
  d.curl = curl_easy_init();
  d.url = curl_url();
  if (!d.curl || !d.url) {
    Fail(QStringLiteral("The FTP library could not be started."));
    return false;
  }
  d.port = login.Port;
  // A host containing ':' is taken as an IPv6 literal and bracketed for the URL, so ::1 becomes
  // [::1].
  const QByteArray hostBytes =
      host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))
          ? QByteArray("[") + host.toUtf8() + "]"
          : host.toUtf8();
  if (curl_url_set(d.url, CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK ||
      curl_url_set(d.url, CURLUPART_HOST, hostBytes.constData(), 0) != CURLUE_OK ||
      curl_url_set(d.url, CURLUPART_PORT, QByteArray::number(login.Port).constData(), 0) != CURLUE_OK ||
      curl_url_set(d.url, CURLUPART_PATH, "/", 0) != CURLUE_OK) {
    // A rejection of any of the four URL parts is reported as an invalid host name.
    Fail(QStringLiteral("\"%1\" is not a valid host name.").arg(host));
    return false;
  }

  CURL* c = d.curl;
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, d.errorBuffer);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_USERNAME, login.User.toUtf8().constData());
  curl_easy_setopt(c, CURLOPT_PASSWORD, login.Password.toUtf8().constData());
  // Folders are changed by our own commands only; transfers name bare files in the current one.
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
  // "-" asks for active mode on the default address, and nullptr gives passive mode.
  curl_easy_setopt(c, CURLOPT_FTPPORT, login.Passive ? nullptr : "-");
  if (login.Tls) {
    // With TRY, TLS is asked for but the session goes on in plain text if the server declines it.
    // m_tlsActive records which of the two happened.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!login.CaFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, login.CaFile.toLocal8Bit().constData());
  }
  // Connecting may take 30 s and each server reply 60 s. An active data connection is awaited for
  // 30 s, and less than 1 byte/s for 60 s aborts.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
  curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, 30000L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TktFtpClientCallbacks::Header);
  // Every callback receives the client itself and reaches the current Impl through it, so a new
  // Impl from a later Connect needs no new callback data.
  curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TktFtpClientCallbacks::Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &TktFtpClientCallbacks::Read);
  curl_easy_setopt(c, CURLOPT_READDATA, this);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &TktFtpClientCallbacks::Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
  // Without this the progress callback is never called, so the abort flag would have no effect.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &TktFtpClientCallbacks::OpenSocket);
  curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
  curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, 1L << 20);

  // A request on "/" without a body only logs in. loggedIn is set after it succeeds, so OpenSocket
  // refuses control reconnections from then on.
  curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  if (!Perform()) {
    d.broken = true;
    return false;
  }
  d.loggedIn = true;
  // "234" answers AUTH TLS: from then on the connection is protected.
  for (const QByteArray& reply : m_replies) m_tlsActive = m_tlsActive || ReplyCode(reply) == 234;
  // Data connections over TLS go the passive way: the libcurl of Debian 12 (7.88) cannot take
  // a protected data connection from the server, and no NAT helper can read an encrypted PORT.
  if (m_tlsActive && !login.Passive) curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);
  return true;
}

void TktFtpClient::Disconnect() {
  if (!m_impl) return;
  // curl_easy_cleanup says QUIT on a live connection and closes it.
  if (m_impl->curl) {
    curl_easy_cleanup(m_impl->curl);
    // Nulling the handle keeps the Impl destructor from cleaning it a second time.
    m_impl->curl = nullptr;
  }
  m_impl->loggedIn = false;
  // With loggedIn false, later calls report "Not connected" instead of a lost connection.
  m_impl->broken = true;
}

bool TktFtpClient::Perform() {
  Impl& d = *m_impl;
  // Clearing these makes every later scan of m_replies or body see only this call's data.
  m_replies.clear();
  d.body.clear();
  d.errorBuffer[0] = 0;
  d.reconnectRefused = false;
  d.bodyTooLarge = false;
  // Hands the handle the shared URL object, whose path the caller set for this call.
  curl_easy_setopt(d.curl, CURLOPT_CURLU, d.url);
  const CURLcode code = curl_easy_perform(d.curl);
  if (code == CURLE_OK) return true;
  // A refused reconnection means the control connection dropped. The message appends the previous
  // failure, if any.
  if (d.reconnectRefused) {
    d.broken = true;
    Fail(LostText());
    return false;
  }
  if (d.bodyTooLarge) {
    // The server may still be sending; the connection is not used again.
    d.body.clear();
    d.body.squeeze();
    d.broken = true;
    Fail(QStringLiteral("The folder listing of the server is larger than %1 MB and was not read.")
             .arg(kMaxFtpListingBytes / (1024 * 1024)));
    m_lastFailure = m_error;
    return false;
  }
  // The server's own words first (a 4xx or 5xx reply), else the library's.
  QString text;
  // The newest reply line decides: a code of 400 or above supplies the text, and a lower code
  // means the server did not refuse, so the library's own text is used.
  for (auto it = m_replies.crbegin(); it != m_replies.crend(); ++it) {
    const int reply = ReplyCode(*it);
    if (reply >= 400) {
      text = QString::fromUtf8(*it).trimmed();
      break;
    }
    if (reply > 0) break;
  }
  if (text.isEmpty()) text = QString::fromUtf8(d.errorBuffer).trimmed();
  if (text.isEmpty()) text = QString::fromUtf8(curl_easy_strerror(code));
  // An abort from the progress callback always gets this text, whatever the server or library
  // said.
  if (code == CURLE_ABORTED_BY_CALLBACK) text = QStringLiteral("The transfer was stopped.");
  Fail(text);
  // Kept so that a later lost connection can name what failed before it.
  m_lastFailure = text;
  return false;
}

QString TktFtpClient::LostText() const {
  const QString lost = QStringLiteral("The connection to the server was lost.");
  // For example: "The connection to the server was lost. (550 Permission denied)".
  return m_lastFailure.isEmpty() ? lost : lost + QStringLiteral(" (") + m_lastFailure + QLatin1Char(')');
}

bool TktFtpClient::Command(const QByteArray& command) {
  if (!IsConnected()) {
    Fail(m_impl->loggedIn ? LostText() : QStringLiteral("Not connected to the server."));
    return false;
  }
  // Checked before any bytes go out, so a name cannot end the command and start another.
  if (!SafeForCommand(command)) {
    Fail(QStringLiteral("The name contains a line break."));
    return false;
  }
  Impl& d = *m_impl;
  // "*" lets the library carry on after a refusal: the connection stays, and the reply decides.
  if (d.quote) curl_slist_free_all(d.quote);
  // Because of "*", a refused command still lets Perform succeed, and the reply check below
  // decides the result.
  d.quote = curl_slist_append(nullptr, (QByteArray("*") + command).constData());
  // Path "/" with NOBODY sends the quote command and then transfers nothing.
  curl_url_set(d.url, CURLUPART_PATH, "/", 0);
  curl_easy_setopt(d.curl, CURLOPT_QUOTE, d.quote);
  curl_easy_setopt(d.curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(d.curl, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(d.curl, CURLOPT_DIRLISTONLY, 0L);
  const bool performed = Perform();
  // Cleared even after a failure, so later listings and uploads do not send the command again.
  curl_easy_setopt(d.curl, CURLOPT_QUOTE, nullptr);
  if (!performed) return false;
  int reply = 0;
  QByteArray last;
  for (auto it = m_replies.crbegin(); it != m_replies.crend(); ++it) {
    reply = ReplyCode(*it);
    if (reply > 0) {
      last = *it;
      break;
    }
  }
  // 2xx and 3xx count as success. Otherwise the server's last reply line is the message, or "The
  // server did not answer CWD." when none came.
  if (reply >= 200 && reply < 400) return true;
  Fail(last.isEmpty() ? QStringLiteral("The server did not answer %1.").arg(QString::fromUtf8(command.split(' ').first()))
                      : QString::fromUtf8(last).trimmed());
  return false;
}

// Reads the quoted folder of a PWD reply, where a doubled quote stands for one quote. 257 "/a""b"
// is current gives /a"b. No closing quote gives false.
bool ParsePwdReply(const QByteArray& reply, QByteArray& directory) {
  const int open = int(reply.indexOf('"'));
  if (open < 0) return false;
  QByteArray dir;
  for (int i = open + 1; i < reply.size(); ++i) {
    if (reply[i] == '"') {
      if (i + 1 < reply.size() && reply[i + 1] == '"') {
        dir += '"';
        ++i;
        continue;
      }
      directory = dir;
      return true;
    }
    dir += reply[i];
  }
  return false;
}

bool TktFtpClient::Pwd(QString& directory) {
  if (!Command("PWD")) return false;
  for (auto it = m_replies.crbegin(); it != m_replies.crend(); ++it) {
    QByteArray dir;
    // Only a 257 reply with a well-formed quoted name is used, newest first.
    if (ReplyCode(*it) == 257 && ParsePwdReply(*it, dir)) {
      directory = DecodeFtpName(dir);
      return true;
    }
  }
  Fail(QStringLiteral("The server did not tell its current folder."));
  return false;
}

// The folder bytes go through Command, which refuses line breaks and NUL.
bool TktFtpClient::Cwd(const QByteArray& directory) { return Command("CWD " + directory); }

bool TktFtpClient::Cdup() { return Command("CDUP"); }

bool TktFtpClient::Mkd(const QByteArray& directory) { return Command("MKD " + directory); }

namespace {
// A listing of the current folder: no path, so the server lists where it stands.
void PrepareListing(CURL* curl, CURLU* url, bool namesOnly) {
  curl_url_set(url, CURLUPART_PATH, "/", 0);
  // Body transfer is switched on so the listing arrives in Impl::body. Names-only mode asks for
  // bare names rather than full lines.
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, namesOnly ? 1L : 0L);
}
}  // namespace

bool TktFtpClient::NameList(QList<QByteArray>& names) {
  names.clear();
  if (!IsConnected()) {
    Fail(m_impl->loggedIn ? LostText() : QStringLiteral("Not connected to the server."));
    return false;
  }
  PrepareListing(m_impl->curl, m_impl->url, true);
  if (!Perform()) return false;
  // The body is already capped at kMaxFtpListingBytes by the write callback.
  names = ParseFtpNameList(m_impl->body);
  return true;
}

bool TktFtpClient::ListRaw(QByteArray& listing) {
  listing.clear();
  if (!IsConnected()) {
    Fail(m_impl->loggedIn ? LostText() : QStringLiteral("Not connected to the server."));
    return false;
  }
  PrepareListing(m_impl->curl, m_impl->url, false);
  if (!Perform()) return false;
  listing = m_impl->body;
  return true;
}

bool TktFtpClient::List(std::vector<TktFtpListEntry>& entries) {
  entries.clear();
  QByteArray listing;
  if (!ListRaw(listing)) return false;
  entries = ParseFtpListing(listing);
  return true;
}

bool TktFtpClient::Store(const QString& localFile, const QByteArray& remoteName) {
  if (!IsConnected()) {
    Fail(m_impl->loggedIn ? LostText() : QStringLiteral("Not connected to the server."));
    return false;
  }
  // A name with "/" is refused, so an upload always lands in the current folder.
  if (remoteName.isEmpty() || remoteName.contains('/') || !SafeForCommand(remoteName)) {
    Fail(QStringLiteral("\"%1\" cannot be sent under that name.").arg(QString::fromUtf8(remoteName)));
    return false;
  }
  QFile file(localFile);
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(QStringLiteral("%1: %2").arg(localFile, file.errorString()));
    return false;
  }
  Impl& d = *m_impl;
  const QByteArray path = "/" + remoteName;
  // URL encoding lets names with blanks or "%" survive as a URL path.
  if (curl_url_set(d.url, CURLUPART_PATH, path.constData(), CURLU_URLENCODE) != CURLUE_OK) {
    Fail(QStringLiteral("\"%1\" cannot be sent under that name.").arg(QString::fromUtf8(remoteName)));
    return false;
  }
  // The pointer refers to the local QFile and is cleared before the function returns, so Read
  // never sees a closed file.
  d.upload = &file;
  curl_easy_setopt(d.curl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(d.curl, CURLOPT_DIRLISTONLY, 0L);
  curl_easy_setopt(d.curl, CURLOPT_UPLOAD, 1L);
  const qint64 localSize = file.size();
  // The size is announced for this upload and reset to -1 afterwards, so later requests do not
  // carry it.
  curl_easy_setopt(d.curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(localSize));
  const bool ok = Perform();
  d.upload = nullptr;
  curl_easy_setopt(d.curl, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(d.curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
  if (!ok) return false;
  // A "226" only says the transfer ended; a full disk or a quota can still have cut the file.
  qint64 remoteSize = -1;
  if (!RemoteFileSize(remoteName, remoteSize)) return false;
  // A remote size of -1 means it could not be learned, and the upload is then accepted.
  if (remoteSize >= 0 && remoteSize != localSize) {
    Fail(QStringLiteral("%1 did not arrive whole: the server has %2 of its %3 bytes.")
             .arg(QString::fromUtf8(remoteName))
             .arg(remoteSize)
             .arg(localSize));
    return false;
  }
  return true;
}

bool TktFtpClient::RemoteFileSize(const QByteArray& name, qint64& size) {
  size = -1;
  if (Command("SIZE " + name)) {
    for (auto it = m_replies.crbegin(); it != m_replies.crend(); ++it) {
      if (ReplyCode(*it) != 213) continue;
      bool isNumber = false;
      // "213 1234" gives 1234. A 213 reply without a valid number falls through to the listing.
      const qint64 value = it->mid(4).trimmed().toLongLong(&isNumber);
      if (isNumber && value >= 0) {
        size = value;
        return true;
      }
      break;
    }
  } else if (!IsConnected()) {
    return false;
  }
  // No SIZE (an old server, or one that refuses it): the file's line in the listing.
  std::vector<TktFtpListEntry> entries;
  // A failed listing on a live connection still returns true with size -1, so the caller accepts
  // the upload unchecked.
  if (!List(entries)) return IsConnected();
  for (const TktFtpListEntry& entry : entries) {
    // Names are compared byte for byte. No match leaves size at -1.
    if (!entry.IsDirectory && entry.RawName == name) {
      size = entry.Size;
      break;
    }
  }
  return true;
}
