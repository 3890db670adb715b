#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "output/ftp_listing.h"
#include "output/ftp_upload.h"
#include "shell/ui/busy_cursor.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFtpThread;
class TktAppSetting;
class TktFtpClient;
class TktPatternLabel;

// What the upload window starts from: copies of the FTP settings and the published folder.
struct TktFtpUploadRequest {
  QString Host;
  QString PortText;
  QString User;
  QString Password;
  QString ModeText;  // "passive" or anything else (active)
  bool Tls = false;
  QString LocalRoot;     // the published folder
  QString RemoteFolder;  // the start folder on the server (FtpDir)
  QString PageName = QStringLiteral("zorvocustom.html");
  QString CaFile;  // certificates to trust besides the system's (private servers, tests)
};

// "Publish To FTP": connects, lets the user choose or make the remote folder, uploads the whole
// published folder with the worker and shows the address of the uploaded page.
class TfrmFtpModule : public QDialog {
  Q_OBJECT
 public:
  // The window owns the worker; it is started by "Upload".
  TfrmFtpModule(const TktFtpUploadRequest& request, TFtpThread* worker, QWidget* parent = nullptr);
  ~TfrmFtpModule() override;

  // The five status pages, in the order of the page stack.
  enum class Page { Connecting, Initial, Uploading, Failed, Complete };
  Page CurrentPage() const;
  bool Uploading() const { return m_uploading; }
  bool UploadFinished() const { return m_uploadFinished; }
  QString RemoteFolder() const { return m_remoteFolder; }
  // The two suggested addresses (the second may be empty when it says the same).
  QStringList PossibleUrls() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildInformation(class QVBoxLayout* root);
  void BuildLists(class QVBoxLayout* root);
  void BuildStatusPages(class QVBoxLayout* root);
  void ShowPage(Page page);
  void StartConnecting();
  void Connected(std::shared_ptr<TktFtpClient> client, const QString& error, const QString& loginDirectory,
                 const std::vector<TktFtpListEntry>& entries);
  void FillInformation();
  void ComputeAddress();
  void ShowRemoteList(const std::vector<TktFtpListEntry>& entries);
  void ListRemote();
  void SetRemoteFolderFromServer();
  bool CanBrowse() const;
  void listRemoteDblClick(QTreeWidgetItem* item);
  void sbUpOneLevelClick();
  void sbRefreshClick();
  void sbCreateDirectoryClick();
  void btnStartClick();
  void lbClickHereClick();
  void OpenAddress(const QString& address);
  void ShowProgress(const TktFtpUploadStep& step);
  void UploadComplete(const std::vector<TktFtpListEntry>& entries);
  void FailureStep(const QString& error);
  bool MayClose();

  TktFtpUploadRequest m_request;
  QString m_remoteFolder;
  QString m_loginDirectory;
  QString m_typedAddress;  // empty while the window composes the address
  QString m_address;
  int m_total = 0;
  bool m_uploading = false;
  bool m_uploadFinished = false;
  bool m_failed = false;
  bool m_closing = false;
  TktBusyCursor m_busy;  // while connecting; given back on every way out
  std::unique_ptr<TFtpThread> m_worker;
  std::shared_ptr<TktFtpClient> m_client;  // the GUI's until "Upload" hands it to the worker

  QLabel* lbFtpServer = nullptr;
  QLabel* lbPort = nullptr;
  QLabel* lbUsername = nullptr;
  QLabel* lbPassword = nullptr;
  QLabel* lbLocalFolder = nullptr;
  QLabel* lbRemoteFolder = nullptr;
  QListWidget* listLocal = nullptr;
  QTreeWidget* listRemote = nullptr;
  QToolButton* sbCreateDirectory = nullptr;
  QToolButton* sbUpOneLevel = nullptr;
  QToolButton* sbRefresh = nullptr;
  QLabel* lbEmptyDirectory = nullptr;
  QStackedWidget* pcStatus = nullptr;
  TktPatternLabel* lbConnecting = nullptr;
  QLabel* lbUploadingFile = nullptr;
  QLabel* lbToLocation = nullptr;
  QProgressBar* pbUpload = nullptr;
  TktPatternLabel* lbUploadCount = nullptr;
  QLabel* lbReason = nullptr;
  QLabel* lbPossibleUrl1 = nullptr;
  QLabel* lbPossibleUrl2 = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnClose = nullptr;
};

// The "Upload" of the publish result: with no host or login the FTP settings open instead;
// otherwise the upload window runs modally for the published folder.
void StartFtpUpload(TktAppSetting& settings, const QString& publishedFolder, QWidget* parent);
