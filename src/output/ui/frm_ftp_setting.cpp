/*
 * Builds and runs the FTP settings dialog. The constructor lays out captions and line edits in one
 * grid, loads them from the settings and wires the buttons. OK checks the host and the port before
 * it copies every field back into the settings, so a refused OK changes nothing. Test Connection
 * turns the current fields into a login, runs the connect on a pool thread through QtConcurrent,
 * and a QFutureWatcher brings the outcome back to the window thread, where TestFinished shows it.
 * m_testing and the disabled button keep a second test from starting while one runs.
 */
#include "output/ui/frm_ftp_setting.h"

#include <QApplication>
#include <QCheckBox>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "output/ftp_address.h"
#include "output/ftp_client.h"
#include "output/ui/ftp_prompts.h"
#include "shell/app_setting.h"
#include "shell/message_texts.h"
#include "shell/ui/translate_window.h"
#include "shell/ui/dialog_buttons.h"

namespace {

// Carries a test's result from the pool thread back to the window; directory is filled only when
// the Host Directory field was empty and the server was asked for its working folder.
struct TestOutcome {
  bool ok = false;
  QString error;
  QString directory;
  bool directoryMissing = false;  // the Host Directory could not be entered; `error` says why
};

// Makes the grey, wrapping explanation placed under a field, with an object name so the label can
// be looked up by name.
QLabel* HelpLine(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QLatin1String(name));
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: gray;"));
  return label;
}

}  // namespace

// Captions go in column 0, edits in column 1 and extras in column 2, and a field with help uses
// the next row for it. So the rows skip: host 0 with help on 1, login 2, password 3, directory 4
// with help on 5, mode 6 with help on 7, port 8 with help on 9, TLS 10.
TfrmFtpSetting::TfrmFtpSetting(TktAppSetting& settings, QWidget* parent) : QDialog(parent), m_settings(settings) {
  setObjectName(QStringLiteral("frmFtpSetting"));
  setWindowTitle(QStringLiteral("Ftp Setting"));
  setModal(true);
  auto* root = new QVBoxLayout(this);

  auto* gbDefaultSettings = new QGroupBox(QStringLiteral("Default FTP Settings"), this);
  gbDefaultSettings->setObjectName(QStringLiteral("gbDefaultSettings"));
  auto* grid = new QGridLayout(gbDefaultSettings);
  edFtpHost = AddField(grid, 0, "lbFtpHost", "Ftp Host", "edFtpHost",
                       "Enter the FTP host that your hosting company gave you, without http:// or ftp://",
                       "lbFtpHostHelp");
  edFtpHost->setToolTip(QStringLiteral("Enter the FTP host that your hosting company gave you, without http:// or ftp://"));
  edLogin = AddField(grid, 2, "lbLogin", "Login", "edLogin", nullptr, nullptr);
  medPasswd = AddField(grid, 3, "lbPasswd", "Password", "medPasswd", nullptr, nullptr);
  medPasswd->setEchoMode(QLineEdit::Password);
  // One "*" per character, whatever the style would draw.
  medPasswd->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  bbTestConnection = new QPushButton(QStringLiteral("Test Connection"), gbDefaultSettings);
  bbTestConnection->setObjectName(QStringLiteral("bbTestConnection"));
  grid->addWidget(bbTestConnection, 3, 2);

  edDefHostDir = AddField(grid, 4, "lbDefHostDir", "Host Directory", "edDefHostDir",
                          "This is to set the initial directory when login, e.g /htdocs , /public_html, if you are "
                          "not familiar with it, just leave this blank",
                          "lbDefHostDirHelp");
  edDefHostDir->setToolTip(QStringLiteral("e.g. htdoc, www"));
  // Shown only after a test has filled Host Directory from the server; it is hidden again when a
  // new test starts or the user types in that field.
  lbAutoDetected = new QLabel(QStringLiteral("(Auto Detected)"), gbDefaultSettings);
  lbAutoDetected->setObjectName(QStringLiteral("lbAutoDetected"));
  lbAutoDetected->setStyleSheet(QStringLiteral("color: green;"));
  lbAutoDetected->hide();
  grid->addWidget(lbAutoDetected, 4, 2);

  auto* lbTransferMode = new QLabel(QStringLiteral("Transfer Mode"), gbDefaultSettings);
  lbTransferMode->setObjectName(QStringLiteral("lbTransferMode"));
  auto* modes = new QHBoxLayout;
  rbTransferModeActive = new QRadioButton(QStringLiteral("Active"), gbDefaultSettings);
  rbTransferModeActive->setObjectName(QStringLiteral("rbTransferModeActive"));
  rbTransferModePassive = new QRadioButton(QStringLiteral("Passive"), gbDefaultSettings);
  rbTransferModePassive->setObjectName(QStringLiteral("rbTransferModePassive"));
  modes->addWidget(rbTransferModeActive);
  modes->addWidget(rbTransferModePassive);
  modes->addStretch(1);
  grid->addWidget(lbTransferMode, 6, 0);
  grid->addLayout(modes, 6, 1);
  grid->addWidget(HelpLine("lbTransferModeHelp",
                           "If ftp information is correct, but still fail in connection, try to select different "
                           "transfer mode (active or passive).",
                           gbDefaultSettings),
                  7, 1, 1, 2);

  edFtpPort = AddField(grid, 8, "lbFtpPort", "FTP Port", "edFtpPort", "(Default FTP port 21)", "lbFtpPortHelp");

  cbFtpTls = new QCheckBox(QStringLiteral("Protect the connection with TLS (FTPS) when the server offers it"),
                           gbDefaultSettings);
  cbFtpTls->setObjectName(QStringLiteral("cbFtpTls"));
  grid->addWidget(cbFtpTls, 10, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  root->addWidget(gbDefaultSettings);

  auto* gbTestResult = new QGroupBox(QStringLiteral("Test Connection Result"), this);
  gbTestResult->setObjectName(QStringLiteral("gbTestResult"));
  auto* resultLayout = new QVBoxLayout(gbTestResult);
  lbTestResult = new QLabel(gbTestResult);
  lbTestResult->setObjectName(QStringLiteral("lbTestResult"));
  lbTestResult->setAccessibleName(QStringLiteral("Test Connection Result"));
  lbTestResult->setStyleSheet(QStringLiteral("color: red;"));
  lbTestResult->setWordWrap(true);
  lbTestResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
  resultLayout->addWidget(lbTestResult);
  root->addWidget(gbTestResult);

  const TktOkCancel closing = AddOkCancelRow(this, root, QStringLiteral("btnOk"), QStringLiteral("btnCancel"));
  btnOk = closing.ok;
  btnCancel = closing.cancel;

  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(bbTestConnection, &QPushButton::clicked, this, [this] { bbTestConnectionClick(); });
  // textEdited fires only for the user's typing, not for setText, so filling the field in
  // TestFinished does not hide the label it has just shown.
  connect(edDefHostDir, &QLineEdit::textEdited, lbAutoDetected, &QWidget::hide);

  // Any stored mode other than exactly "active", an empty one included, checks Passive, so one of
  // the two radio buttons is always checked.
  const TktFtpSetting& ftp = m_settings.FtpSetting;
  edFtpHost->setText(ftp.FtpHost);
  edLogin->setText(ftp.FtpUser);
  medPasswd->setText(ftp.FtpPass);
  edDefHostDir->setText(ftp.FtpDir);
  edFtpPort->setText(ftp.FtpPort);
  (ftp.FtpMode == QLatin1String("active") ? rbTransferModeActive : rbTransferModePassive)->setChecked(true);
  cbFtpTls->setChecked(ftp.FtpTls);

  // The width is fixed at 620; the height follows the layout.
  resize(620, sizeHint().height());
  TranslateWhenShown(this);
}

TfrmFtpSetting::~TfrmFtpSetting() = default;

void TfrmFtpSetting::hideEvent(QHideEvent* event) {
  // Closed while a test still runs: its answer no longer matters to the cursor.
  m_busy.Set(false);
  QDialog::hideEvent(event);
}

// The label is made the edit's buddy. When help is given, its line spans columns 1 and 2 of the
// next row, so the caller must leave that row free. Both widgets are parented to the grid's
// widget, so the grid must already be installed on one.
QLineEdit* TfrmFtpSetting::AddField(QGridLayout* grid, int row, const char* labelName, const char* caption,
                                    const char* editName, const char* help, const char* helpName) {
  QWidget* parent = grid->parentWidget();
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setObjectName(QLatin1String(labelName));
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(editName));
  label->setBuddy(edit);
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  if (help) grid->addWidget(HelpLine(helpName, help, parent), row + 1, 1, 1, 2);
  return edit;
}

// An empty answer from CheckFtpHost accepts the host. Any other answer is reported as the
// host-with-scheme message. OK and Test both stop there.
bool TfrmFtpSetting::CheckHost() {
  if (CheckFtpHost(edFtpHost->text()).isEmpty()) return true;
  TktFtpPrompts::Current().Inform(this, FtpMessage(TktFtpMessage::HostWithScheme));
  return false;
}

// Nothing is stored until every check passes. The trimmed port must parse as a whole number and
// lie in 1 to 65535. For example, "21" passes, "0" and "70000" get the range message, and "abc" or
// an empty field gets the not-a-number message.
void TfrmFtpSetting::btnOkClick() {
  if (!CheckHost()) return;
  bool isNumber = false;
  const qlonglong port = edFtpPort->text().trimmed().toLongLong(&isNumber);
  if (!isNumber) {
    TktFtpPrompts::Current().Inform(this, FtpMessage(TktFtpMessage::PortNotANumber));
    return;
  }
  if (port < 1 || port > 65535) {
    TktFtpPrompts::Current().Inform(this, FtpMessage(TktFtpMessage::PortOutOfRange));
    return;
  }
  TktFtpSetting& ftp = m_settings.FtpSetting;
  ftp.FtpHost = edFtpHost->text();
  ftp.FtpUser = edLogin->text();
  ftp.FtpPass = medPasswd->text();
  ftp.FtpDir = edDefHostDir->text();
  // The port is stored as typed, surrounding spaces included; only its trimmed form was checked.
  ftp.FtpPort = edFtpPort->text();
  ftp.FtpMode = rbTransferModeActive->isChecked() ? QStringLiteral("active") : QStringLiteral("passive");
  ftp.FtpTls = cbFtpTls->isChecked();
  // Without a secret store the password cannot outlive this run, and it never goes into the
  // settings file: say so now, and the upload asks for it again in a later run.
  if (!ftp.FtpPass.isEmpty() && m_settings.FtpPasswordSessionOnly())
    TktFtpPrompts::Current().Inform(this, FtpMessage(TktFtpMessage::PasswordNotStored));
  accept();
}

// Ignored while a test runs or when the host is refused. The login comes from the fields as they
// stand, not from the stored settings, so values can be tried before OK.
void TfrmFtpSetting::bbTestConnectionClick() {
  if (m_testing || !CheckHost()) return;
  lbTestResult->clear();
  lbAutoDetected->hide();
  TktFtpLogin login;
  login.Host = edFtpHost->text().trimmed();
  login.Port = FtpPortNumber(edFtpPort->text());
  login.User = edLogin->text();
  login.Password = medPasswd->text();
  login.Passive = rbTransferModePassive->isChecked();
  login.Tls = cbFtpTls->isChecked();
  // Only a truly empty field makes the test ask the server for its folder; a field of spaces
  // counts as a folder to enter.
  const bool askDirectory = edDefHostDir->text().isEmpty();
  // The folder the upload will enter, spelt as the upload spells it.
  const QByteArray hostDirectory = NormaliseRemoteFolder(edDefHostDir->text()).toUtf8();
  // TestFinished lifts both guards and the busy cursor; hideEvent also releases the cursor if the
  // dialog closes first.
  m_testing = true;
  bbTestConnection->setEnabled(false);
  m_busy.Set(true);
  // The connection is tried away from the window, which keeps painting meanwhile.
  auto* watcher = new QFutureWatcher<TestOutcome>(this);
  // The field text is captured now, so the message names the folder that was tested even if the
  // user edits the field while the test runs.
  connect(watcher, &QFutureWatcher<TestOutcome>::finished, this, [this, watcher, shown = edDefHostDir->text()] {
    const TestOutcome outcome = watcher->result();
    // The watcher serves one test and is deleted once its result is read.
    watcher->deleteLater();
    m_busy.Set(false);
    QString error = TranslatedMessage(outcome.error);
    // A folder that could not be entered replaces the translated error with its own message,
    // filled with the typed folder and the server's error text.
    if (outcome.directoryMissing)
      error = FtpMessage(TktFtpMessage::HostDirectoryMissing).arg(shown, outcome.error);
    TestFinished(outcome.ok, error, outcome.directory);
  });
  // Everything the task needs is captured by value, and the client object exists only inside the
  // task, so nothing from the test is kept.
  watcher->setFuture(QtConcurrent::run([login, askDirectory, hostDirectory] {
    TestOutcome outcome;
    TktFtpClient client;
    if (!client.Connect(login)) {
      outcome.error = client.ErrorText();
      return outcome;
    }
    if (askDirectory && !client.Pwd(outcome.directory)) {
      outcome.error = client.ErrorText();
      return outcome;
    }
    // A Host Directory that is not there would fail every upload; the test tells it first.
    if (!askDirectory && !client.Cwd(hostDirectory)) {
      outcome.error = client.ErrorText();
      outcome.directoryMissing = true;
      return outcome;
    }
    outcome.ok = true;
    return outcome;
  }));
}

// Runs on the window thread. A failure shows the error and leaves the fields alone. On success, a
// folder reported by the server is written into Host Directory and marked as auto detected; like
// every other field, it is stored only on OK.
void TfrmFtpSetting::TestFinished(bool ok, const QString& error, const QString& directory) {
  m_testing = false;
  bbTestConnection->setEnabled(true);
  if (!ok) {
    // Reset to red because an earlier success turned the label green.
    lbTestResult->setStyleSheet(QStringLiteral("color: red;"));
    lbTestResult->setText(error);
    return;
  }
  if (!directory.isEmpty()) {
    edDefHostDir->setText(directory);
    lbAutoDetected->show();
  }
  // Success reads as success: green, not the red of a failure.
  lbTestResult->setStyleSheet(QStringLiteral("color: green;"));
  lbTestResult->setText(FtpMessage(TktFtpMessage::TestSucceeded));
}

// True only when the dialog closed through a successful OK; the dialog lives on the stack for the
// length of the call.
bool TfrmFtpSetting::Execute(TktAppSetting& settings, QWidget* parent) {
  TfrmFtpSetting dialog(settings, parent);
  return TktFtpPrompts::Current().Exec(dialog) == QDialog::Accepted;
}
