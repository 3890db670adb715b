#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

#include "output/ftp_listing.h"

// The most a folder listing may hold. A server can send a listing without end; past this the
// listing fails and the connection is given up rather than the memory.
constexpr qint64 kMaxFtpListingBytes = 16 * 1024 * 1024;

// Where and how to log in. The password is only ever handed to the FTP library; it is never
// written to a log, a message or a command line.
struct TktFtpLogin {
  QString Host;
  int Port = 21;
  QString User;
  QString Password;
  bool Passive = true;
  // Explicit TLS (AUTH TLS) when the server offers it; the server's certificate is checked.
  bool Tls = false;
  QString CaFile;  // certificates to trust besides the system's (a private server's own)
};

// One FTP control connection (libcurl underneath). Every call runs one command on the same
// connection and blocks until the server has answered; false means the command failed and
// ErrorText() says why, in the server's words where the server gave any. A connection that
// breaks is never opened again behind the caller's back: every later call fails.
//
// Not thread-safe; it may be handed from one thread to another between calls.
class TktFtpClient {
 public:
  TktFtpClient();
  ~TktFtpClient();
  TktFtpClient(const TktFtpClient&) = delete;
  TktFtpClient& operator=(const TktFtpClient&) = delete;

  // Connects and logs in; the server's folder is then its login folder.
  bool Connect(const TktFtpLogin& login);
  bool IsConnected() const;
  // QUIT and close. Safe to call more than once.
  void Disconnect();

  bool Pwd(QString& directory);          // PWD
  bool Cwd(const QByteArray& directory);  // CWD, relative or absolute
  bool Cdup();                           // CDUP
  bool Mkd(const QByteArray& directory);  // MKD
  bool NameList(QList<QByteArray>& names);               // NLST of the current folder
  bool List(std::vector<TktFtpListEntry>& entries);      // LIST of the current folder, parsed
  bool ListRaw(QByteArray& listing);                     // LIST, as the server sent it
  // STOR of a local file under the given name into the current folder, image type. The server's
  // size of the file is then compared with ours: a file that arrived short is a failure, whatever
  // the transfer's reply said.
  bool Store(const QString& localFile, const QByteArray& remoteName);
  // The size the server gives for a file of the current folder: SIZE, else its line in the
  // listing; -1 when it tells neither. False only when the connection failed.
  bool RemoteFileSize(const QByteArray& name, qint64& size);

  QString ErrorText() const { return m_error; }
  // True when the server agreed to protect the connection with TLS.
  bool TlsActive() const { return m_tlsActive; }
  // Raised by another thread: the transfer in progress stops as soon as it can.
  void SetAbortFlag(const std::atomic<bool>* flag) { m_abort = flag; }

  // The server replies of the last call (for tests and diagnostics; never holds the password,
  // which the server never echoes).
  const QList<QByteArray>& LastReplies() const { return m_replies; }

 private:
  struct Impl;
  bool Command(const QByteArray& command);
  bool Perform();
  void Fail(const QString& text);
  QString LostText() const;

  std::unique_ptr<Impl> m_impl;
  QString m_error;
  QString m_lastFailure;  // why the last call failed, to explain a connection found lost later
  QList<QByteArray> m_replies;
  bool m_tlsActive = false;
  const std::atomic<bool>* m_abort = nullptr;
  friend struct TktFtpClientCallbacks;
};

// The folder in a 257 reply ('257 "/a ""b""" is the current directory' gives /a "b").
bool ParsePwdReply(const QByteArray& reply, QByteArray& directory);
