/*
 * Runs one upload on a worker thread. run() takes the connection given to SetConnection, checks it
 * with PWD, walks the local tree through RunFtpUploadWalk, lists the remote folder again and
 * disconnects. Each step the window shows is posted to m_home on the creating thread, and the
 * worker blocks in Synchronize until that step has run. Three atomic flags are shared with the
 * creating thread: cancel stops the walk, abandoned keeps steps from reaching the window, and
 * abort also cuts the transfer in progress through the client.
 */
#include "output/ftp_thread.h"

#include <QCoreApplication>
#include <QSemaphore>

#include "output/ftp_address.h"
#include "output/ftp_client.h"

namespace {
// Raised on entry to run() and lowered on each of its returns through RunningMark, so abandoned
// workers still count until they end.
std::atomic<int> g_running{0};

struct RunningMark {
  RunningMark() { ++g_running; }
  ~RunningMark() { --g_running; }
};

class StepObserver final : public TktFtpUploadObserver {
 public:
  explicit StepObserver(std::function<void(const TktFtpUploadStep&)> step) : m_step(std::move(step)) {}
  void FileStarting(const TktFtpUploadStep& step) override { m_step(step); }

 private:
  std::function<void(const TktFtpUploadStep&)> m_step;
};
}  // namespace

TFtpThread::TFtpThread(const QString& host, const QString& portText, const QString& user,
                       const QString& password, const QString& localRoot,
                       const QString& remoteFolder, QObject* parent)
    : QThread(parent),
      m_host(host),
      m_port(FtpPortNumber(portText)),
      m_user(user),
      m_password(password),
      m_localRoot(localRoot),
      m_remoteFolder(NormaliseRemoteFolder(remoteFolder)),
      m_home(std::make_unique<QObject>()) {
  // The program may end while an abandoned upload still runs: stop its transfer and wait, so
  // that the thread never outlives the application object.
  if (QCoreApplication::instance()) {
    // Raising m_abort makes the client drop a STOR in progress, so wait() does not sit out a whole
    // file.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
      m_abandoned = true;
      m_cancel = true;
      m_abort = true;
      wait();
    });
  }
}

TFtpThread::~TFtpThread() {
  m_abandoned = true;
  m_cancel = true;
  m_abort = true;
  wait();
}

void TFtpThread::SetConnection(std::shared_ptr<TktFtpClient> client) { m_client = std::move(client); }

void TFtpThread::Abandon() {
  m_abandoned = true;
  m_cancel = true;
  setParent(nullptr);
  connect(this, &QThread::finished, this, &QObject::deleteLater);
  if (!isRunning()) deleteLater();  // never started, or already done (a second call is harmless)
}

bool TFtpThread::Synchronize(std::function<void()> step) {
  if (m_abandoned) return false;
  // Shared with the posted step, so the semaphore outlives a worker that stopped waiting before
  // the step ran.
  auto done = std::make_shared<QSemaphore>();
  QMetaObject::invokeMethod(
      m_home.get(),
      [this, step = std::move(step), done] {
        // Abandon() runs on this same thread, so this check cannot race with it.
        if (!m_abandoned) step();
        done->release();
      },
      Qt::QueuedConnection);
  // Polling every 50 ms lets an Abandon() raised while the step is still queued free the worker
  // without waiting for it.
  while (!done->tryAcquire(1, 50)) {
    if (m_abandoned) return false;
  }
  return !m_abandoned;
}

int TFtpThread::Running() { return g_running.load(); }

void TFtpThread::run() {
  const RunningMark mark;
  // The connection now belongs to this run and is released when run() ends.
  std::shared_ptr<TktFtpClient> client = std::move(m_client);
  auto failed = [this](const QString& error) {
    m_error = error;
    Synchronize([this, error] {
      if (OnFailed) OnFailed(error);
    });
  };
  if (!client || !client->IsConnected()) {
    failed(QStringLiteral("Not connected to the server."));
    return;
  }
  // Lets the destructor or aboutToQuit stop a transfer midway.
  client->SetAbortFlag(&m_abort);
  QString workingDirectory;
  // A connection that no longer answers fails here, before any file is sent.
  if (!client->Pwd(workingDirectory)) {
    failed(client->ErrorText());
    return;
  }
  StepObserver observer([this](const TktFtpUploadStep& step) {
    Synchronize([this, step] {
      if (OnProgress) OnProgress(step);
    });
  });
  QString error;
  const TktFtpUploadResult result =
      RunFtpUploadWalk(*client, m_localRoot, m_remoteFolder, m_total, observer, m_cancel, error);
  if (result == TktFtpUploadResult::Cancelled) return;  // the window is gone: nothing to show
  if (result == TktFtpUploadResult::Failed) {
    failed(error);
    return;
  }
  std::vector<TktFtpListEntry> entries;
  client->List(entries);  // a failed listing only leaves the list empty
  client->Disconnect();
  client.reset();
  Synchronize([this, entries] {
    if (OnComplete) OnComplete(entries);
  });
}
