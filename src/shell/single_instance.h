#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One running editor per user. The first process holds a lock file named after the instance
// key and listens on a local socket of the same name; a second start finds the lock held,
// asks the first to raise its window and exits quietly.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* DefaultKey = "zorvocustom{F3F923E7-F42D-4D05-8B43-119B15411C98}";

  explicit SingleInstance(const QString& key = QString::fromLatin1(DefaultKey),
                          QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process now owns the instance; false when another one runs (it has then
  // been asked to show itself).
  bool Claim();

 Q_SIGNALS:
  void raiseRequested();

 private:
  QString m_key;
  std::unique_ptr<QLockFile> m_lock;
  QLocalServer* m_server = nullptr;
};
