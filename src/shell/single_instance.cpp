#include "shell/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Socket and lock names may not hold braces or be long on every platform; use a digest of the
// key and the user id, in the user's runtime folder, so that separate users, sessions and
// tests never meet.
QString socketName(const QString& key) {
  const QByteArray digest =
      QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("plotforge-%1-").arg(::geteuid()) + QString::fromLatin1(digest);
}
QString runtimeFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return dir.isEmpty() ? QDir::tempPath() : dir;
}
QString lockPath(const QString& key) {
  return runtimeFolder() + QLatin1Char('/') + socketName(key) + QStringLiteral(".lock");
}
QString serverPath(const QString& key) {
  return runtimeFolder() + QLatin1Char('/') + socketName(key) + QStringLiteral(".sock");
}

// The other end of a connected local socket runs as this user. Anyone else who reached the
// socket (a shared temporary folder) is neither listened to nor told a path.
bool PeerIsThisUser(const QLocalSocket& socket) {
  const qintptr fd = socket.socketDescriptor();
  if (fd < 0) return false;
  struct ucred cred {};
  socklen_t size = sizeof cred;
  if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
  return cred.uid == ::geteuid();
}
}  // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance() {
  if (m_server) m_server->close();
  if (m_lock) m_lock->unlock();
}

QString SingleInstance::FileOfMessage(const QByteArray& line) {
  static const QByteArray kOpen("open ");
  if (!line.startsWith(kOpen) || line.size() > MaxMessageSize) return QString();
  const QString path = QString::fromUtf8(line.mid(kOpen.size()));
  for (const QChar c : path)
    if (c.unicode() < 0x20 || c == QChar::ReplacementCharacter) return QString();
  if (!QDir::isAbsolutePath(path)) return QString();
  const QFileInfo info(path);
  if (!info.isFile()) return QString();
  return info.absoluteFilePath();
}

bool SingleInstance::Claim(const QString& fileToOpen) {
  m_lock = std::make_unique<QLockFile>(lockPath(m_key));
  m_lock->setStaleLockTime(0);  // a crashed owner's lock is detected by its dead pid instead
  if (!m_lock->tryLock(100)) {
    QLocalSocket socket;
    socket.connectToServer(serverPath(m_key));
    if (socket.waitForConnected(500) && PeerIsThisUser(socket)) {
      QByteArray message;
      const QFileInfo file(fileToOpen);
      if (!fileToOpen.isEmpty() && file.isFile())
        message = "open " + file.absoluteFilePath().toUtf8() + "\n";
      socket.write(message + "raise\n");
      socket.waitForBytesWritten(500);
      socket.disconnectFromServer();
      if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(500);
    }
    m_lock.reset();
    return false;
  }
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(serverPath(m_key));
  m_server->listen(serverPath(m_key));
  connect(m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      if (!PeerIsThisUser(*s)) {
        s->abort();
        continue;
      }
      connect(s, &QLocalSocket::readyRead, this, [this, s] { Receive(s); });
      if (s->bytesAvailable() > 0) Receive(s);
    }
  });
  return true;
}

void SingleInstance::Receive(QLocalSocket* socket) {
  while (socket->canReadLine()) {
    QByteArray line = socket->readLine(MaxMessageSize + 2);
    if (!line.endsWith('\n')) {  // longer than any message of ours
      socket->abort();
      return;
    }
    line.chop(1);
    if (line == "raise") {
      Q_EMIT raiseRequested();
    } else {
      const QString path = FileOfMessage(line);
      if (!path.isEmpty()) Q_EMIT openRequested(path);
    }
  }
  if (socket->bytesAvailable() > MaxMessageSize) socket->abort();
}
