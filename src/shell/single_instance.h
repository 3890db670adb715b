#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One running editor per user. The first process holds a lock file named after the instance
// key and listens on a local socket of the same name (both named with the user id, in the
// user's runtime folder); a second start finds the lock held, hands its project file (if any)
// to the first, asks it to come to the front and exits quietly.
//
// The two talk in lines: "raise" or "open " followed by the absolute path of a file. Only a
// peer of the same user is listened to, and only a path of an existing file is passed on.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* DefaultKey = "zorvocustom{F3F923E7-F42D-4D05-8B43-119B15411C98}";
  static constexpr qint64 MaxMessageSize = 16 * 1024;

  explicit SingleInstance(const QString& key = QString::fromLatin1(DefaultKey),
                          QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process now owns the instance; false when another one runs (it has then
  // been asked to show itself, and to open fileToOpen when that is an existing file).
  bool Claim(const QString& fileToOpen = QString());

  // The file a message asks to open: the path after "open " when it is an absolute path of an
  // existing file; empty for anything else.
  static QString FileOfMessage(const QByteArray& line);

 Q_SIGNALS:
  void raiseRequested();
  // A second start was given this file (an existing file, absolute path).
  void openRequested(const QString& path);

 private:
  void Receive(QLocalSocket* socket);

  QString m_key;
  std::unique_ptr<QLockFile> m_lock;
  QLocalServer* m_server = nullptr;
};
