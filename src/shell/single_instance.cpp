#include "shell/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
// Socket and lock names may not hold braces or be long on every platform; use a digest of the
// key, scoped to the user through the runtime folder.
QString socketName(const QString& key) {
  const QByteArray digest =
      QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("plotforge-") + QString::fromLatin1(digest);
}
QString runtimeFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return dir.isEmpty() ? QDir::tempPath() : dir;
}
// Both live in the user's runtime folder, so separate sessions (and tests) never meet.
QString lockPath(const QString& key) {
  return runtimeFolder() + QLatin1Char('/') + socketName(key) + QStringLiteral(".lock");
}
QString serverPath(const QString& key) {
  return runtimeFolder() + QLatin1Char('/') + socketName(key) + QStringLiteral(".sock");
}
}  // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance() {
  if (m_server) m_server->close();
  if (m_lock) m_lock->unlock();
}

bool SingleInstance::Claim() {
  m_lock = std::make_unique<QLockFile>(lockPath(m_key));
  m_lock->setStaleLockTime(0);  // a crashed owner's lock is detected by its dead pid instead
  if (!m_lock->tryLock(100)) {
    QLocalSocket socket;
    socket.connectToServer(serverPath(m_key));
    if (socket.waitForConnected(500)) {
      socket.write("raise\n");
      socket.waitForBytesWritten(500);
      socket.disconnectFromServer();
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
      connect(s, &QLocalSocket::readyRead, this, [this, s] {
        if (s->readAll().startsWith("raise")) Q_EMIT raiseRequested();
        s->disconnectFromServer();
      });
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    }
  });
  return true;
}
