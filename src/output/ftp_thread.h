#pragma once

#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "output/ftp_listing.h"
#include "output/ftp_upload.h"

class TktFtpClient;

// The upload worker: one per upload window, created not running, started once. It takes over
// the window's logged-in connection, walks the local tree into the connection's current folder,
// lists that folder again and disconnects. Each step the window must show (the file in hand,
// completion, failure) runs on the thread that created the worker, and the worker waits for it.
//
// When the window goes away during an upload it calls Abandon(): the walk stops after the file
// in hand, no step reaches the window any more, and the worker deletes itself when it ends.
class TFtpThread : public QThread {
  Q_OBJECT
 public:
  TFtpThread(const QString& host, const QString& portText, const QString& user,
             const QString& password, const QString& localRoot, const QString& remoteFolder,
             QObject* parent = nullptr);
  ~TFtpThread() override;

  // The connection to use (logged in, standing in the folder to upload into).
  void SetConnection(std::shared_ptr<TktFtpClient> client);
  void SetRemoteFolder(const QString& remoteFolder) { m_remoteFolder = remoteFolder; }
  void SetTotal(int total) { m_total = total; }

  // Steps run on the creating thread while the worker waits.
  std::function<void(const TktFtpUploadStep&)> OnProgress;
  std::function<void(const std::vector<TktFtpListEntry>& remoteList)> OnComplete;
  std::function<void(const QString& error)> OnFailed;

  // The walk stops after the entry in hand.
  void Cancel() { m_cancel = true; }
  bool Cancelled() const { return m_cancel.load(); }
  // Cancel, never call the window again, and delete this object once the run has ended.
  void Abandon();

  // Worker fields, readable by the window's steps.
  QString Host() const { return m_host; }
  int Port() const { return m_port; }
  QString User() const { return m_user; }
  QString LocalRoot() const { return m_localRoot; }
  QString RemoteFolder() const { return m_remoteFolder; }
  int Total() const { return m_total; }
  QString ErrorText() const { return m_error; }

  // Workers whose run has not ended yet, in this process (abandoned ones included).
  static int Running();

 protected:
  void run() override;

 private:
  // Runs `step` on the creating thread and waits for it; false when abandoned meanwhile.
  bool Synchronize(std::function<void()> step);

  QString m_host;
  int m_port = 21;
  QString m_user;
  QString m_password;
  QString m_localRoot;
  QString m_remoteFolder;
  int m_total = 0;
  QString m_error;
  std::shared_ptr<TktFtpClient> m_client;
  std::unique_ptr<QObject> m_home;  // lives on the creating thread; steps are posted to it
  std::atomic<bool> m_cancel{false};
  std::atomic<bool> m_abandoned{false};
  std::atomic<bool> m_abort{false};  // the program ends: drop the transfer in progress too
};
