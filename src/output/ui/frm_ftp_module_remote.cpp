// The upload window at work: connecting, remote browsing, the upload with its worker, and the
// address of the uploaded page.

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFutureWatcher>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "output/ftp_address.h"
#include "output/ftp_client.h"
#include "output/ftp_thread.h"
#include "output/ui/frm_ftp_module.h"
#include "output/ui/frm_ftp_setting.h"
#include "output/ui/frm_ftp_small.h"
#include "output/ui/ftp_prompts.h"
#include "output/ui/pattern_label.h"
#include "shell/app_setting.h"
#include "shell/message_texts.h"

namespace {

struct ConnectOutcome {
  std::shared_ptr<TktFtpClient> client;
  QString error;
  QString loginDirectory;
  std::vector<TktFtpListEntry> entries;
};

// An hourglass for the few moments a remote command takes on the window's own thread.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QString WithFinalSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

TfrmFtpModule::~TfrmFtpModule() {
  // A worker that still runs (the window was left during the upload) has been abandoned and
  // deletes itself; any other is ended here.
  if (m_worker && m_worker->isRunning()) m_worker.release()->Abandon();
}

void TfrmFtpModule::hideEvent(QHideEvent* event) {
  // Closed while still connecting: the hourglass goes with the window.
  m_busy.Set(false);
  QDialog::hideEvent(event);
}

void TfrmFtpModule::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (property("pfStarted").toBool()) return;
  setProperty("pfStarted", true);
  // Once the window is on screen: a connection failure then shows in it.
  QTimer::singleShot(0, this, [this] { StartConnecting(); });
}

bool TfrmFtpModule::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FillInformation();
  return QDialog::event(event);
}

void TfrmFtpModule::StartConnecting() {
  ShowPage(Page::Connecting);
  lbConnecting->SetValues({m_request.Host});
  listLocal->clear();
  const QStringList files = ListUploadFiles(m_request.LocalRoot);
  for (const QString& file : files) listLocal->addItem(QDir::toNativeSeparators(file));
  m_total = int(files.size());
  FillInformation();

  TktFtpLogin login;
  login.Host = m_request.Host.trimmed();
  login.Port = FtpPortNumber(m_request.PortText);
  login.User = m_request.User;
  login.Password = m_request.Password;
  login.Passive = m_request.ModeText == QLatin1String("passive");
  login.Tls = m_request.Tls;
  login.CaFile = m_request.CaFile;
  const QByteArray remoteFolder = m_remoteFolder.toUtf8();
  m_busy.Set(true);
  auto* watcher = new QFutureWatcher<ConnectOutcome>(this);
  connect(watcher, &QFutureWatcher<ConnectOutcome>::finished, this, [this, watcher] {
    const ConnectOutcome outcome = watcher->result();
    watcher->deleteLater();
    m_busy.Set(false);
    Connected(outcome.client, outcome.error, outcome.loginDirectory, outcome.entries);
  });
  // Connecting may take a while; the window keeps painting meanwhile.
  watcher->setFuture(QtConcurrent::run([login, remoteFolder] {
    ConnectOutcome outcome;
    auto client = std::make_shared<TktFtpClient>();
    if (!client->Connect(login) || !client->Pwd(outcome.loginDirectory) || !client->Cwd(remoteFolder)) {
      outcome.error = client->ErrorText();
      return outcome;
    }
    // A listing that fails leaves the list empty; one that cost the connection is a failure.
    if (!client->List(outcome.entries) && !client->IsConnected()) {
      outcome.error = client->ErrorText();
      return outcome;
    }
    outcome.client = client;
    return outcome;
  }));
}

void TfrmFtpModule::Connected(std::shared_ptr<TktFtpClient> client, const QString& error,
                              const QString& loginDirectory, const std::vector<TktFtpListEntry>& entries) {
  if (!client) {
    FailureStep(error);
    return;
  }
  m_client = std::move(client);
  m_loginDirectory = loginDirectory;
  ShowRemoteList(entries);
  for (QToolButton* b : {sbCreateDirectory, sbUpOneLevel, sbRefresh}) b->setEnabled(true);
  btnStart->setEnabled(true);
  ShowPage(Page::Initial);
  FillInformation();
}

void TfrmFtpModule::FillInformation() {
  lbFtpServer->setText(m_request.Host);
  lbPort->setText(QString::number(FtpPortNumber(m_request.PortText, true)));
  lbUsername->setText(m_request.User);
  lbPassword->setText(QString(m_request.Password.size(), QLatin1Char('*')));
  const QString local = QDir::toNativeSeparators(m_request.LocalRoot);
  lbLocalFolder->setText(local);
  lbLocalFolder->setToolTip(local);
  lbRemoteFolder->setText(m_remoteFolder);
  lbRemoteFolder->setToolTip(m_remoteFolder);
  ComputeAddress();
}

void TfrmFtpModule::ComputeAddress() {
  const QString composed = TktPublishAddress::Default(m_request.Host, m_remoteFolder, m_request.PageName);
  m_address = TktPublishAddress::Resolve(m_typedAddress, composed);
  const QString second = TktPublishAddress::WithoutLoginDirectory(m_address, m_loginDirectory);
  auto link = [](const QString& address) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), address.toHtmlEscaped());
  };
  lbPossibleUrl1->setText(link(m_address));
  // The same address twice would only puzzle; the second shows when it differs.
  lbPossibleUrl2->setText(second == m_address ? QString() : link(second));
  lbPossibleUrl2->setVisible(second != m_address);
}

QStringList TfrmFtpModule::PossibleUrls() const {
  const QString second = TktPublishAddress::WithoutLoginDirectory(m_address, m_loginDirectory);
  return {m_address, second == m_address ? QString() : second};
}

void TfrmFtpModule::ShowRemoteList(const std::vector<TktFtpListEntry>& entries) {
  listRemote->clear();
  for (const TktFtpListEntry& entry : entries) {
    auto* item = new QTreeWidgetItem(listRemote);
    item->setText(0, entry.Name);
    item->setText(1, entry.IsDirectory ? QStringLiteral("directory") : QStringLiteral("file"));
    item->setIcon(0, style()->standardIcon(entry.IsDirectory ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    item->setData(0, Qt::UserRole, entry.RawName);
  }
  lbEmptyDirectory->setVisible(entries.empty());
}

void TfrmFtpModule::ListRemote() {
  std::vector<TktFtpListEntry> entries;
  if (m_client) {
    bool listed = false;
    {
      WaitCursor wait;
      listed = m_client->List(entries);  // a refusal leaves the list empty
    }
    // A listing that cost the connection (one too large to read) leaves nothing to browse with.
    if (!listed && !m_client->IsConnected()) {
      FailureStep(m_client->ErrorText());
      return;
    }
  }
  ShowRemoteList(entries);
}

void TfrmFtpModule::SetRemoteFolderFromServer() {
  QString directory;
  if (m_client && m_client->Pwd(directory)) m_remoteFolder = WithFinalSlash(directory);
  FillInformation();
}

// Browsing needs the window's own connection: never during or after an upload, nor after a
// failure, when the connection belongs to the worker or is gone.
bool TfrmFtpModule::CanBrowse() const { return m_client && !m_uploading && !m_uploadFinished && !m_failed; }

void TfrmFtpModule::listRemoteDblClick(QTreeWidgetItem* item) {
  if (!item || !CanBrowse()) return;
  if (item->text(1) != QLatin1String("directory")) return;
  {
    WaitCursor wait;
    if (!m_client->Cwd(item->data(0, Qt::UserRole).toByteArray())) return;
  }
  SetRemoteFolderFromServer();
  ListRemote();
}

void TfrmFtpModule::sbUpOneLevelClick() {
  if (!CanBrowse()) return;
  {
    WaitCursor wait;
    m_client->Cdup();  // refused at the top: the folder stays as it is
  }
  SetRemoteFolderFromServer();
  ListRemote();
}

void TfrmFtpModule::sbRefreshClick() {
  if (CanBrowse()) ListRemote();
}

void TfrmFtpModule::sbCreateDirectoryClick() {
  if (!CanBrowse()) return;
  TfrmFtpCreateDirectory dialog(this);
  if (TktFtpPrompts::Current().Exec(dialog) != QDialog::Accepted) return;
  const QString name = dialog.Text().trimmed();
  if (name.isEmpty()) return;
  for (int i = 0; i < listRemote->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = listRemote->topLevelItem(i);
    if (item->text(1) == QLatin1String("directory") && item->text(0) == name) {
      TktFtpPrompts::Current().Inform(this, FtpMessage(TktFtpMessage::DirectoryExists));
      return;
    }
  }
  bool ok = false;
  {
    WaitCursor wait;
    QString directory;
    if (m_client->Pwd(directory)) {
      const QByteArray path = (WithFinalSlash(directory) + name).toUtf8();
      ok = m_client->Mkd(path) && m_client->Cwd(path);
    }
  }
  if (!ok) {
    TktFtpPrompts::Current().Inform(this, FtpMessage(TktFtpMessage::DirectoryNotMade));
    return;
  }
  SetRemoteFolderFromServer();
  ListRemote();
}

void TfrmFtpModule::btnStartClick() {
  if (!m_client || !m_worker || m_uploading || m_uploadFinished || m_failed || m_worker->isRunning() ||
      m_worker->isFinished())
    return;
  m_typedAddress.clear();
  ComputeAddress();
  btnStart->setEnabled(false);
  for (QToolButton* b : {sbCreateDirectory, sbUpOneLevel, sbRefresh}) b->setEnabled(false);
  m_uploading = true;
  ShowPage(Page::Connecting);
  m_worker->SetRemoteFolder(m_remoteFolder);
  m_worker->SetTotal(m_total);
  m_worker->OnProgress = [this](const TktFtpUploadStep& step) { ShowProgress(step); };
  m_worker->OnComplete = [this](const std::vector<TktFtpListEntry>& entries) { UploadComplete(entries); };
  m_worker->OnFailed = [this](const QString& error) { FailureStep(error); };
  // From here on only the worker uses the connection.
  m_worker->SetConnection(std::move(m_client));
  m_client.reset();
  m_worker->start();
}

void TfrmFtpModule::ShowProgress(const TktFtpUploadStep& step) {
  ShowPage(Page::Uploading);
  lbUploadingFile->setText(QDir::toNativeSeparators(step.LocalFile));
  lbToLocation->setText(step.RemoteFile);
  pbUpload->setMaximum(step.Total);
  pbUpload->setValue(step.Current);
  lbUploadCount->SetValues({QString::number(step.Current), QString::number(step.Total)});
}

void TfrmFtpModule::UploadComplete(const std::vector<TktFtpListEntry>& entries) {
  ShowRemoteList(entries);
  for (QToolButton* b : {sbCreateDirectory, sbUpOneLevel, sbRefresh}) b->setEnabled(false);
  m_uploading = false;
  m_uploadFinished = true;
  ShowPage(Page::Complete);
  btnClose->setText(QStringLiteral("Close"));
  btnClose->setFocus();
}

void TfrmFtpModule::FailureStep(const QString& error) {
  m_uploading = false;
  m_uploadFinished = false;
  m_failed = true;
  m_client.reset();
  lbReason->setText(TranslatedMessage(error));
  ShowPage(Page::Failed);
  btnStart->setEnabled(false);
  listRemote->setEnabled(false);
  for (QToolButton* b : {sbCreateDirectory, sbUpOneLevel, sbRefresh}) b->setEnabled(false);
  btnClose->setText(QStringLiteral("Close"));
}

void TfrmFtpModule::lbClickHereClick() {
  TfrmPublishUrl dialog(this);
  dialog.SetText(m_address);
  if (TktFtpPrompts::Current().Exec(dialog) == QDialog::Accepted) m_typedAddress = dialog.Text().trimmed();
  ComputeAddress();
}

void TfrmFtpModule::OpenAddress(const QString& address) {
  // Only web addresses are handed to the desktop.
  const QUrl url = QUrl::fromUserInput(address);
  if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
    TktFtpPrompts::Current().OpenUrl(url);
}

bool TfrmFtpModule::MayClose() {
  if (!m_uploading) return true;
  if (!TktFtpPrompts::Current().Confirm(this, FtpMessage(TktFtpMessage::UploadStillRunning))) return false;
  // The worker stops after the file in hand and ends on its own; nothing more reaches this window.
  m_uploading = false;
  if (m_worker) m_worker.release()->Abandon();
  return true;
}

void TfrmFtpModule::closeEvent(QCloseEvent* event) {
  if (m_closing) {
    QDialog::closeEvent(event);
    return;
  }
  if (!MayClose()) {
    event->ignore();
    return;
  }
  m_closing = true;
  QDialog::closeEvent(event);
}

void TfrmFtpModule::reject() {
  if (m_closing) {
    QDialog::reject();
    return;
  }
  if (!MayClose()) return;
  m_closing = true;
  QDialog::reject();
}

void StartFtpUpload(TktAppSetting& settings, const QString& publishedFolder, QWidget* parent) {
  const TktFtpSetting& ftp = settings.FtpSetting;
  if (ftp.FtpHost.trimmed().isEmpty() || ftp.FtpUser.trimmed().isEmpty()) {
    TfrmFtpSetting::Execute(settings, parent);
    return;
  }
  // A password that no secret store kept is not in the settings in a later run; an upload
  // without it would only be refused by the server. Asked for, it is kept for this run.
  if (ftp.FtpPass.isEmpty() && settings.FtpPasswordSessionOnly()) {
    TfrmFtpPassword ask(parent);
    if (TktFtpPrompts::Current().Exec(ask) != QDialog::Accepted) return;
    settings.FtpSetting.FtpPass = ask.Text();
  }
  TktFtpUploadRequest request;
  request.Host = ftp.FtpHost.trimmed();
  request.PortText = ftp.FtpPort;
  request.User = ftp.FtpUser;
  request.Password = ftp.FtpPass;
  request.ModeText = ftp.FtpMode;
  request.Tls = ftp.FtpTls;
  QString root = QDir::fromNativeSeparators(publishedFolder);
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  request.LocalRoot = root;
  request.RemoteFolder = ftp.FtpDir;
  auto* worker = new TFtpThread(request.Host, request.PortText, request.User, request.Password, request.LocalRoot,
                                request.RemoteFolder);
  TfrmFtpModule window(request, worker, parent);
  TktFtpPrompts::Current().Exec(window);
}
