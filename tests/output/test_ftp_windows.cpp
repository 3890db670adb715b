// The FTP windows as a user meets them: the settings dialog with its checks and connection test,
// and the upload window against a real server on 127.0.0.1.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "editor_fixture.h"
#include "ftp_test_server.h"
#include "output/ftp_thread.h"
#include "output/ui/frm_ftp_module.h"
#include "output/ui/frm_ftp_setting.h"
#include "output/ui/frm_ftp_small.h"
#include "output/ui/frm_publishing.h"
#include "output/ui/ftp_prompts.h"
#include "shell/app_setting.h"
#include "shell/localization.h"
#include "shell/secret_store.h"

namespace {

// Answers for the FTP windows' boxes and dialogs, and a record of what they said.
struct Answers {
  // Texts passed to Inform, in order. Tests compare the whole list, so an extra box or a missing
  // one fails them.
  QStringList informed;
  // Texts passed to Confirm, recorded whatever the answer was.
  QStringList confirmed;
  // The answer Confirm gives, read at the moment of each call. A test can flip it between calls,
  // as uploadWindowLeftDuringUpload does for Cancel and then OK.
  bool confirm = true;
  // Stands in for running a modal dialog. By default it returns Rejected without touching the
  // dialog, so an unexpected dialog ends as if cancelled. Tests replace it to fill in fields and
  // choose the result.
  std::function<int(QDialog&)> exec = [](QDialog&) { return int(QDialog::Rejected); };
  // Addresses passed to OpenUrl, so a test can check which links would have opened without
  // starting a browser.
  QList<QUrl> opened;

  // Points the process-wide prompt hooks at this object. The lambdas capture this, so the object
  // must outlive any call to them. cleanup restores the interactive prompts, and init installs a
  // fresh object before the next test.
  void Install() {
    TktFtpPrompts& p = TktFtpPrompts::Current();
    // No box appears; the text is only recorded.
    p.Inform = [this](QWidget*, const QString& text) { informed << text; };
    p.Confirm = [this](QWidget*, const QString& text) {
      confirmed << text;
      // Returns confirm as it is when the box would show, not as it was at install time.
      return confirm;
    };
    // Goes through the exec member, so a test can swap the handler later without calling Install
    // again.
    p.Exec = [this](QDialog& dialog) { return exec(dialog); };
    p.OpenUrl = [this](const QUrl& url) { opened << url; };
  }
};

template <class T>
T* Child(QWidget* window, const char* name) {
  // Finds the control by object name at any depth below the window.
  T* child = window->findChild<T*>(QLatin1String(name));
  // On a miss it returns nullptr after a warning that names the control, so the log shows which
  // lookup failed.
  if (!child) qWarning("no control %s", name);
  return child;
}

// Builds the request the upload window needs to reach a local test server, using the server's own
// port, user, password and upload folder.
TktFtpUploadRequest Request(const TktTestFtpServer& server, const QString& localRoot) {
  TktFtpUploadRequest request;
  request.Host = QStringLiteral("127.0.0.1");
  // The port goes in as text, the same form the settings keep it in.
  request.PortText = QString::number(server.Port());
  request.User = server.User();
  request.Password = server.Password();
  // Only passive mode is used by these window tests.
  request.ModeText = QStringLiteral("passive");
  // The local folder gets a trailing slash. The remote folder is the server's upload folder as the
  // server reports it.
  request.LocalRoot = localRoot + QLatin1Char('/');
  request.RemoteFolder = server.UploadFolder();
  return request;
}

// PF_SCREENSHOT_DIR=<folder> keeps pictures of the windows at their steps, to look at.
void Shot(QWidget* window, const QString& name) {
  // If the variable is empty or unset, no picture is taken and ordinary runs write nothing.
  const QString dir = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  // The file is named ftp_<name>.png. For example, Shot(w, "initial") writes ftp_initial.png in
  // that folder.
  if (!dir.isEmpty()) window->grab().save(dir + QStringLiteral("/ftp_") + name + QStringLiteral(".png"));
}

// Opens the upload window the way the application would: a TFtpThread built from the request's
// host, port text, user, password, local root and remote folder, handed to a TfrmFtpModule that is
// shown at once.
std::unique_ptr<TfrmFtpModule> OpenModule(const TktFtpUploadRequest& request) {
  // The worker is passed on as a raw pointer. The returned unique_ptr governs only the window.
  auto* worker = new TFtpThread(request.Host, request.PortText, request.User, request.Password,
                                request.LocalRoot, request.RemoteFolder);
  auto window = std::make_unique<TfrmFtpModule>(request, worker);
  // Shown so that close(), isVisible() and the page changes behave as they do for a user.
  window->show();
  return window;
}

}  // namespace

// QtTest object: each private slot is a test function, and a slot ending in _data supplies the
// rows for the function of the same name.
class TestFtpWindows : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // QtTest runs this before every test function. Each test gets a fresh Answers, with empty
  // records and default answers, installed as the prompts.
  void init() {
    m_answers = std::make_unique<Answers>();
    m_answers->Install();
  }
  // QtTest runs this after every test function. It puts the interactive prompts back, so no hook
  // keeps pointing at a finished test's lambdas.
  void cleanup() { TktFtpPrompts::Current() = TktFtpPrompts::Interactive(); }

  // A data-driven pair: settingsChecks runs once for each row added in settingsChecks_data.
  void settingsChecks_data();
  void settingsChecks();
  void settingsShowActiveOnlyForActive();
  void testConnectionFillsTheFolder();
  void testConnectionShowsTheServersReason();
  void optionsMenuOpensTheSettings();
  void uploadWindowBrowsesAndUploads();
  void uploadWindowFailingLogin();
  void uploadWindowServerGoneMidUpload();
  void uploadWindowLeftDuringUpload();
  void uploadWithoutHostOpensTheSettings();
  void passwordNotStorable_data();
  void passwordNotStorable();
  void uploadAsksForAPasswordNoStoreKept();
  void testConnectionChecksTheHostDirectory_data();
  void testConnectionChecksTheHostDirectory();
  void busyCursorGoesOnEveryPath();
  void uploadWindowListingTooLarge();
  void smallDialogs();
  void publishResultOffersSettingsAndUpload();

 private:
  // Held here so the pointer the prompt lambdas captured stays valid for the whole test function.
  std::unique_ptr<Answers> m_answers;
};

// Each row gives a host, a port and the one message the dialog should show on OK. An empty message
// means the input is accepted.
void TestFtpWindows::settingsChecks_data() {
  QTest::addColumn<QString>("host");
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("message");
  QTest::newRow("http-prefix") << "http://example.org" << "21" << "Please do not fill in any http:// or ftp:// in Ftp Host";
  QTest::newRow("ftp-prefix-upper-case") << "FTP://example.org" << "21" << "Please do not fill in any http:// or ftp:// in Ftp Host";
  QTest::newRow("port-not-a-number") << "example.org" << "2x1" << "This is not a valid ftp port number";
  // An empty port is reported as not a number, not as out of range.
  QTest::newRow("port-empty") << "example.org" << "" << "This is not a valid ftp port number";
  // 0 and 65536 are the values just outside the allowed range of 1 to 65535.
  QTest::newRow("port-zero") << "example.org" << "0" << "The ftp port should be a number in between 1 - 65535";
  QTest::newRow("port-too-big") << "example.org" << "65536" << "The ftp port should be a number in between 1 - 65535";
  QTest::newRow("fine") << "ftp.example.org" << "2121" << "";
}

// Fills every field of a fresh settings dialog, presses OK, then checks either the stored values
// or the refusal.
void TestFtpWindows::settingsChecks() {
  QFETCH(QString, host);
  QFETCH(QString, port);
  QFETCH(QString, message);
  TktAppSetting settings;
  TfrmFtpSetting dialog(settings);
  dialog.show();
  Child<QLineEdit>(&dialog, "edFtpHost")->setText(host);
  Child<QLineEdit>(&dialog, "edFtpPort")->setText(port);
  Child<QLineEdit>(&dialog, "edLogin")->setText("bob");
  Child<QLineEdit>(&dialog, "medPasswd")->setText("s3cret");
  Child<QLineEdit>(&dialog, "edDefHostDir")->setText("/htdocs");
  // Active mode and TLS are moved off their defaults, so the accepted row shows that both get
  // stored.
  Child<QRadioButton>(&dialog, "rbTransferModeActive")->setChecked(true);
  Child<QCheckBox>(&dialog, "cbFtpTls")->setChecked(true);
  QTest::mouseClick(Child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
  if (message.isEmpty()) {
    // Stored; without a secret store (as here) the password lasts for this run, and it says so.
    QCOMPARE(m_answers->informed, QStringList{FtpMessage(TktFtpMessage::PasswordNotStored)});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings.FtpSetting.FtpHost, host);
    QCOMPARE(settings.FtpSetting.FtpPort, port);
    QCOMPARE(settings.FtpSetting.FtpUser, QStringLiteral("bob"));
    QCOMPARE(settings.FtpSetting.FtpPass, QStringLiteral("s3cret"));
    QCOMPARE(settings.FtpSetting.FtpDir, QStringLiteral("/htdocs"));
    // The Active radio button is stored as the lowercase word "active".
    QCOMPARE(settings.FtpSetting.FtpMode, QStringLiteral("active"));
    QVERIFY(settings.FtpSetting.FtpTls);
  } else {
    // On refusal exactly one box appears, carrying the row's message, and the dialog stays open.
    QCOMPARE(m_answers->informed, QStringList{message});
    QVERIFY(dialog.isVisible());
    // Nothing is written on refusal: the host stays empty and the mode keeps its default,
    // "passive".
    QVERIFY(settings.FtpSetting.FtpHost.isEmpty());
    QCOMPARE(settings.FtpSetting.FtpMode, QStringLiteral("passive"));
  }
}

// Only the exact lowercase "active" checks the Active button; "Active", "passive" and an empty
// mode all show Passive. The dialog is never shown, so the checks read the state its constructor
// builds.
void TestFtpWindows::settingsShowActiveOnlyForActive() {
  for (const QString& mode : {QStringLiteral("active"), QStringLiteral("Active"), QStringLiteral("passive"), QString()}) {
    TktAppSetting settings;
    settings.FtpSetting.FtpMode = mode;
    settings.FtpSetting.FtpPass = "four";
    TfrmFtpSetting dialog(settings);
    QCOMPARE(Child<QRadioButton>(&dialog, "rbTransferModeActive")->isChecked(), mode == "active");
    QCOMPARE(Child<QRadioButton>(&dialog, "rbTransferModePassive")->isChecked(), mode != "active");
    auto* password = Child<QLineEdit>(&dialog, "medPasswd");
    // A stored password is shown masked.
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The TLS box starts unchecked because FtpTls is left at its default.
    QVERIFY(!Child<QCheckBox>(&dialog, "cbFtpTls")->isChecked());
  }
}

// Test Connection with no Host Directory typed should fill in the folder the server reports.
void TestFtpWindows::testConnectionFillsTheFolder() {
  TktTestFtpServer server;
  // Empty options give a plain server with default behaviour.
  QVERIFY2(server.Start({}), qPrintable(server.Why()));
  TktAppSetting settings;
  settings.FtpSetting.FtpHost = "127.0.0.1";
  settings.FtpSetting.FtpPort = QString::number(server.Port());
  settings.FtpSetting.FtpUser = server.User();
  settings.FtpSetting.FtpPass = server.Password();
  // A copy to compare against afterwards, to prove the test wrote nothing back.
  const TktAppSetting before = settings;
  TfrmFtpSetting dialog(settings);
  dialog.show();
  auto* autoDetected = Child<QLabel>(&dialog, "lbAutoDetected");
  // The auto-detected label stays hidden until a connection fills in the folder.
  QVERIFY(!autoDetected->isVisible());
  QTest::mouseClick(Child<QPushButton>(&dialog, "bbTestConnection"), Qt::LeftButton);
  // The connection test runs while the event loop turns; this waits up to 60 s for it to end.
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.Testing(), 60000);
  QCOMPARE(Child<QLabel>(&dialog, "lbTestResult")->text(), QStringLiteral("Connected to your server successfully!"));
  // With no Host Directory typed, the folder the server reports, "/", goes into the edit.
  QCOMPARE(Child<QLineEdit>(&dialog, "edDefHostDir")->text(), QStringLiteral("/"));
  QVERIFY(autoDetected->isVisible());
  QCOMPARE(settings.FtpSetting.FtpDir, before.FtpSetting.FtpDir);  // a test stores nothing
}

// A refused login: the server's reply is shown, and the password and Host Directory are left
// alone.
void TestFtpWindows::testConnectionShowsTheServersReason() {
  TktTestFtpServer server;
  QVERIFY2(server.Start({}), qPrintable(server.Why()));
  TktAppSetting settings;
  settings.FtpSetting.FtpHost = "127.0.0.1";
  settings.FtpSetting.FtpPort = QString::number(server.Port());
  settings.FtpSetting.FtpUser = server.User();
  // A password word that can be searched for in the result text.
  settings.FtpSetting.FtpPass = "wrong";
  // A typed Host Directory must come through a failed test untouched.
  settings.FtpSetting.FtpDir = "/kept";
  TfrmFtpSetting dialog(settings);
  dialog.show();
  QTest::mouseClick(Child<QPushButton>(&dialog, "bbTestConnection"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.Testing(), 60000);
  const QString result = Child<QLabel>(&dialog, "lbTestResult")->text();
  // The label starts with the server's 530 reply, not a generic message.
  QVERIFY2(result.startsWith("530"), qPrintable(result));
  QVERIFY(!result.contains("wrong"));
  QCOMPARE(Child<QLineEdit>(&dialog, "edDefHostDir")->text(), QStringLiteral("/kept"));
  QVERIFY(!Child<QLabel>(&dialog, "lbAutoDetected")->isVisible());
  // The busy cursor is removed after a failure as well.
  QVERIFY(!QApplication::overrideCursor());
}

// The editor's Options action opens the settings as a dialog named frmFtpSetting, and what is
// typed there reaches the editor's settings.
void TestFtpWindows::optionsMenuOpensTheSettings() {
  TktEditorFixture fixture;
  QString opened;
  // The editor window has its own prompt hooks, separate from TktFtpPrompts. This hook types a
  // host and presses OK, then returns the dialog's own result, because it replaces running the
  // dialog.
  fixture.window->Prompts().Exec = [&opened](QDialog& dialog) {
    opened = dialog.objectName();
    Child<QLineEdit>(&dialog, "edFtpHost")->setText("ftp.example.org");
    QTest::mouseClick(Child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
    return dialog.result();
  };
  QAction* action = fixture.window->Action("acOptionsFtpSettings");
  QVERIFY(action->isEnabled());
  action->trigger();
  QCOMPARE(opened, QStringLiteral("frmFtpSetting"));
  QCOMPARE(fixture.window->Settings().FtpSetting.FtpHost, QStringLiteral("ftp.example.org"));
}

// A full run of the upload window: list the server, browse, make a folder, upload into it, then
// the address links.
void TestFtpWindows::uploadWindowBrowsesAndUploads() {
  TktTestFtpServer server;
  QVERIFY2(server.Start({}), qPrintable(server.Why()));
  // One folder with a subfolder inside, so the server's root lists only "www".
  QVERIFY(server.MakeRemoteFolder("www/old"));
  QTemporaryDir local;
  const QString root = local.path() + "/published map";
  WriteTestFile(root + "/zorvocustom.html", "<html></html>\r\n");
  WriteTestFile(root + "/mapicons/pin.svg", "<svg/>");
  auto window = OpenModule(Request(server, root));
  using Page = TfrmFtpModule::Page;
  QTRY_COMPARE_WITH_TIMEOUT(window->CurrentPage(), Page::Initial, 30000);
  // The password is shown as one asterisk per character of the real password.
  QCOMPARE(Child<QLabel>(window.get(), "lbPassword")->text(), QString(server.Password().size(), '*'));
  // Two local files give two lines, the file in the subfolder included.
  QCOMPARE(Child<QListWidget>(window.get(), "listLocal")->count(), 2);
  Shot(window.get(), "initial");
  auto* remote = Child<QTreeWidget>(window.get(), "listRemote");
  QCOMPARE(remote->topLevelItemCount(), 1);
  QCOMPARE(remote->topLevelItem(0)->text(0), QStringLiteral("www"));
  // The second column names the kind of entry.
  QCOMPARE(remote->topLevelItem(0)->text(1), QStringLiteral("directory"));

  // Into "www", a new folder there ("old" exists already), up again and back in.
  emit remote->itemDoubleClicked(remote->topLevelItem(0), 0);
  // Double-clicking a folder enters it. RemoteFolder keeps the trailing slash.
  QCOMPARE(window->RemoteFolder(), QStringLiteral("/www/"));
  QCOMPARE(remote->topLevelItem(0)->text(0), QStringLiteral("old"));
  QString name = "old";
  // The create dialog is answered with whatever name holds when it opens, so changing name between
  // clicks drives two attempts.
  m_answers->exec = [&name](QDialog& dialog) {
    static_cast<TktOneLineDialog&>(dialog).SetText(name);
    return int(QDialog::Accepted);
  };
  QTest::mouseClick(Child<QToolButton>(window.get(), "sbCreateDirectory"), Qt::LeftButton);
  // A name already in the listing is refused with a box, and the window stays in /www/.
  QCOMPARE(m_answers->informed, QStringList{"Directory already exist, please select another directory name!"});
  // Blanks around the name are trimmed: "  maps " is made as "maps", and the window enters it.
  name = "  maps ";
  QTest::mouseClick(Child<QToolButton>(window.get(), "sbCreateDirectory"), Qt::LeftButton);
  QCOMPARE(window->RemoteFolder(), QStringLiteral("/www/maps/"));
  // The new folder has no entries, so the empty-folder label shows.
  QVERIFY(Child<QLabel>(window.get(), "lbEmptyDirectory")->isVisible());
  QTest::mouseClick(Child<QToolButton>(window.get(), "sbUpOneLevel"), Qt::LeftButton);
  QCOMPARE(window->RemoteFolder(), QStringLiteral("/www/"));
  // /www/ now holds "old" and "maps".
  QCOMPARE(remote->topLevelItemCount(), 2);
  QTest::mouseClick(Child<QToolButton>(window.get(), "sbUpOneLevel"), Qt::LeftButton);
  // From /www/ one click reaches "/". A further click at the top leaves the window there.
  QTest::mouseClick(Child<QToolButton>(window.get(), "sbUpOneLevel"), Qt::LeftButton);  // at the top: stays
  QCOMPARE(window->RemoteFolder(), QStringLiteral("/"));
  emit remote->itemDoubleClicked(remote->topLevelItem(0), 0);
  // The order of entries in a listing is not assumed, so "maps" is found by its name.
  for (int i = 0; i < remote->topLevelItemCount(); ++i)
    if (remote->topLevelItem(i)->text(0) == "maps") emit remote->itemDoubleClicked(remote->topLevelItem(i), 0);
  QCOMPARE(window->RemoteFolder(), QStringLiteral("/www/maps/"));

  // The upload goes into the folder the window is in, /www/maps/.
  QTest::mouseClick(Child<QPushButton>(window.get(), "btnStart"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(window->CurrentPage(), Page::Complete, 60000);
  // The server's www/maps matches the local tree byte for byte.
  QCOMPARE(ReadTree(server.UploadPath() + "www/maps"), ReadTree(root));
  QVERIFY(window->UploadFinished());
  QVERIFY(!window->Uploading());
  Shot(window.get(), "complete");
  QCOMPARE(Child<QPushButton>(window.get(), "btnClose")->text(), QStringLiteral("Close"));
  QVERIFY(!Child<QPushButton>(window.get(), "btnStart")->isEnabled());
  // Every browsing control is disabled once the upload has finished.
  for (const char* b : {"sbCreateDirectory", "sbUpOneLevel", "sbRefresh"})
    QVERIFY(!Child<QToolButton>(window.get(), b)->isEnabled());
  // The listing is read again after the upload and shows the two uploaded files.
  QCOMPARE(remote->topLevelItemCount(), 2);  // the folder again, as the upload left it
  QCOMPARE(window->PossibleUrls().first(), QStringLiteral("http://127.0.0.1/www/maps/zorvocustom.html"));
  // The count reads 2 files of 2.
  QCOMPARE(Child<QLabel>(window.get(), "lbUploadCount")->text(), QStringLiteral("(2 of 2)"));

  // The address typed as a folder gets its final "/"; the links open only web addresses.
  QString shownName, shownAddress;
  // Records which dialog opened and what it showed, then answers with an address that lacks the
  // final slash.
  m_answers->exec = [&](QDialog& dialog) {
    shownName = dialog.objectName();
    shownAddress = static_cast<TktOneLineDialog&>(dialog).Text();
    static_cast<TktOneLineDialog&>(dialog).SetText("http://www.example.org/maps");
    return int(QDialog::Accepted);
  };
  QTest::mouseClick(Child<QPushButton>(window.get(), "lbClickHere"), Qt::LeftButton);
  QCOMPARE(shownName, QStringLiteral("frmPublishUrl"));
  QCOMPARE(shownAddress, QStringLiteral("http://127.0.0.1/www/maps/zorvocustom.html"));
  QCOMPARE(window->PossibleUrls().first(), QStringLiteral("http://www.example.org/maps/"));
  emit Child<QLabel>(window.get(), "lbPossibleUrl1")->linkActivated("http://www.example.org/maps/");
  // A file: link is passed as well; only the http link may reach OpenUrl.
  emit Child<QLabel>(window.get(), "lbPossibleUrl1")->linkActivated("file:///etc/passwd");
  // Exactly one address was opened, the web one.
  QCOMPARE(m_answers->opened, QList<QUrl>{QUrl("http://www.example.org/maps/")});
  // Browsing is over once the upload is done.
  emit remote->itemDoubleClicked(remote->topLevelItem(0), 0);
  // After completion a double-click does not change the folder.
  QCOMPARE(window->RemoteFolder(), QStringLiteral("/www/maps/"));
  window->close();
  QVERIFY(!window->isVisible());
  // Closing a finished window asks nothing.
  QVERIFY(m_answers->confirmed.isEmpty());
}

// A wrong password in the request ends on the Failed page, showing the server's reason.
void TestFtpWindows::uploadWindowFailingLogin() {
  TktTestFtpServer server;
  QVERIFY2(server.Start({}), qPrintable(server.Why()));
  QTemporaryDir local;
  WriteTestFile(local.path() + "/site/index.html", "x");
  TktFtpUploadRequest request = Request(server, local.path() + "/site");
  request.Password = "wrong";
  auto window = OpenModule(request);
  // The window lands on Failed instead of Initial.
  QTRY_COMPARE_WITH_TIMEOUT(window->CurrentPage(), TfrmFtpModule::Page::Failed, 30000);
  const QString reason = Child<QLabel>(window.get(), "lbReason")->text();
  QVERIFY2(reason.startsWith("530"), qPrintable(reason));
  Shot(window.get(), "failed");
  // Nothing can be started or browsed after a failed login.
  QVERIFY(!Child<QPushButton>(window.get(), "btnStart")->isEnabled());
  QVERIFY(!Child<QTreeWidget>(window.get(), "listRemote")->isEnabled());
  QCOMPARE(Child<QPushButton>(window.get(), "btnClose")->text(), QStringLiteral("Close"));
  // "*****" has one asterisk per character of "wrong", the password the request carried.
  QCOMPARE(Child<QLabel>(window.get(), "lbPassword")->text(), QStringLiteral("*****"));
  QVERIFY(!QApplication::overrideCursor());
}

// The server drops the connection after 256 KiB of an 8 MiB file, and the window must end on
// Failed.
void TestFtpWindows::uploadWindowServerGoneMidUpload() {
  TktTestFtpServer server;
  TktTestFtpServer::Options options;
  options.dropAfter = 256 * 1024;
  QVERIFY2(server.Start(options), qPrintable(server.Why()));
  QTemporaryDir local;
  WriteTestFile(local.path() + "/site/big.bin", QByteArray(8 * 1024 * 1024, 'b'));
  WriteTestFile(local.path() + "/site/small.txt", "s");
  auto window = OpenModule(Request(server, local.path() + "/site"));
  QTRY_COMPARE_WITH_TIMEOUT(window->CurrentPage(), TfrmFtpModule::Page::Initial, 30000);
  QTest::mouseClick(Child<QPushButton>(window.get(), "btnStart"), Qt::LeftButton);
  // Waits for either end page, so a wrong Complete stops the wait at once and the next check
  // reports it, rather than a timeout.
  QTRY_VERIFY_WITH_TIMEOUT(window->CurrentPage() == TfrmFtpModule::Page::Failed ||
                               window->CurrentPage() == TfrmFtpModule::Page::Complete,
                           60000);
  QCOMPARE(window->CurrentPage(), TfrmFtpModule::Page::Failed);
  QVERIFY(!Child<QLabel>(window.get(), "lbReason")->text().isEmpty());
  // A failed upload does not count as finished.
  QVERIFY(!window->UploadFinished());
}

// Closing during an upload asks first. Leaving stops the worker, and what it sent is whole files
// only.
void TestFtpWindows::uploadWindowLeftDuringUpload() {
  TktTestFtpServer server;
  QVERIFY2(server.Start({}), qPrintable(server.Why()));
  QTemporaryDir local;
  // 60 files of 5000 bytes each, so the upload is still running when the window is closed.
  const int total = 60;
  // Contents cycle from 'a' to 'z' by index, so a file stored under the wrong name fails the
  // comparison.
  for (int i = 0; i < total; ++i) WriteTestFile(local.path() + QString("/site/f%1.txt").arg(i), QByteArray(5000, 'a' + i % 26));
  auto window = OpenModule(Request(server, local.path() + "/site"));
  QTRY_COMPARE_WITH_TIMEOUT(window->CurrentPage(), TfrmFtpModule::Page::Initial, 30000);
  QTest::mouseClick(Child<QPushButton>(window.get(), "btnStart"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(window->CurrentPage(), TfrmFtpModule::Page::Uploading, 30000);
  Shot(window.get(), "uploading");

  // "Cancel" keeps the upload; OK leaves, and the worker stops after the file in hand.
  m_answers->confirm = false;
  window->close();
  QVERIFY(window->isVisible());
  QVERIFY(window->Uploading());
  m_answers->confirm = true;
  window->close();
  QVERIFY(!window->isVisible());
  // Both close attempts asked the same question.
  QCOMPARE(m_answers->confirmed.size(), 2);
  QCOMPARE(m_answers->confirmed.first(), QStringLiteral("Upload is still in progress.\r\nAre you sure you want to exit?"));
  // The window is destroyed here. The wait below lasts until TFtpThread::Running() reports 0.
  window.reset();
  // The abandoned worker finishes on its own; what it sent is whole.
  QTRY_COMPARE_WITH_TIMEOUT(TFtpThread::Running(), 0, 60000);
  const QMap<QString, QByteArray> sent = ReadTree(server.UploadPath());
  // Fewer than all 60 files arrived, which shows the stop took effect.
  QVERIFY2(sent.size() < total, qPrintable(QString::number(sent.size())));
  const QMap<QString, QByteArray> all = ReadTree(local.path() + "/site");
  // Each file on the server equals its local source.
  for (auto it = sent.begin(); it != sent.end(); ++it) QCOMPARE(it.value(), all.value(it.key()));
}

// A host made only of blanks counts as none: StartFtpUpload opens the settings dialog instead of
// the upload window.
void TestFtpWindows::uploadWithoutHostOpensTheSettings() {
  TktAppSetting settings;
  settings.FtpSetting.FtpHost = "  ";
  settings.FtpSetting.FtpUser = "bob";
  QStringList opened;
  m_answers->exec = [&opened](QDialog& dialog) {
    opened << dialog.objectName();
    return int(QDialog::Rejected);
  };
  // Rejecting the settings dialog ends the call with nothing else opened.
  StartFtpUpload(settings, "/tmp", nullptr);
  QCOMPARE(opened, QStringList{"frmFtpSetting"});
}

// OK in the settings with a password: told when no secret store can keep it; the settings file
// never holds it.
void TestFtpWindows::passwordNotStorable_data() {
  // store says whether a memory secret store is attached; told says whether the not-stored notice
  // is expected.
  QTest::addColumn<bool>("store");
  QTest::addColumn<QString>("password");
  QTest::addColumn<bool>("told");
  // The non-ASCII letter checks the UTF-8 search of the file further down.
  QTest::newRow("no-store") << false << "s3cr\u00e9t" << true;
  // An empty password needs no notice.
  QTest::newRow("no-store-no-password") << false << "" << false;
  QTest::newRow("store-answers") << true << "s3cr\u00e9t" << false;
}

void TestFtpWindows::passwordNotStorable() {
  QFETCH(bool, store);
  QFETCH(QString, password);
  QFETCH(bool, told);
  QTemporaryDir dir;
  // The file does not exist yet, and LoadFromFile is expected to accept that.
  const QString ini = dir.path() + "/Plotforge.ini";
  TktAppSetting settings;
  // The attached store is the only difference between the rows.
  if (store) settings.SetSecretStore(MakeMemorySecretStore());
  QVERIFY(settings.LoadFromFile(ini));
  TfrmFtpSetting dialog(settings);
  dialog.show();
  Child<QLineEdit>(&dialog, "edFtpHost")->setText("ftp.example.org");
  Child<QLineEdit>(&dialog, "edLogin")->setText("bob");
  Child<QLineEdit>(&dialog, "medPasswd")->setText(password);
  QTest::mouseClick(Child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(m_answers->informed,
           told ? QStringList{FtpMessage(TktFtpMessage::PasswordNotStored)} : QStringList());
  // In every row the password is kept in memory.
  QCOMPARE(settings.FtpSetting.FtpPass, password);  // for this run at least
  QVERIFY(settings.SaveToFile(ini));
  QFile file(ini);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  QVERIFY(written.contains("ftp.example.org"));
  // In every row the file holds the host but neither an FtpPass key nor the password bytes, even
  // when a store is attached.
  QVERIFY(!written.contains("FtpPass"));
  if (!password.isEmpty()) QVERIFY(!written.contains(password.toUtf8()));
}

// A later run without a secret store has no password: the upload asks for it (never goes out
// without one) and keeps it for the rest of the run; Cancel means no upload.
void TestFtpWindows::uploadAsksForAPasswordNoStoreKept() {
  TktTestFtpServer server;
  QVERIFY2(server.Start({}), qPrintable(server.Why()));
  QTemporaryDir local;
  WriteTestFile(local.path() + "/site/zorvocustom.html", "<html></html>");
  TktAppSetting settings;
  settings.FtpSetting.FtpHost = "127.0.0.1";
  settings.FtpSetting.FtpPort = QString::number(server.Port());
  settings.FtpSetting.FtpUser = server.User();
  QVERIFY(settings.FtpSetting.FtpPass.isEmpty());
  // Without a secret store, the password counts as kept for this session only.
  QVERIFY(settings.FtpPasswordSessionOnly());

  QStringList opened;
  QString typed = server.Password();
  // The answer the password dialog gives; it starts as Cancel.
  int passwordAnswer = QDialog::Rejected;
  // Reset before a run, so a page left from an earlier run is not taken for this one's.
  TfrmFtpModule::Page reached = TfrmFtpModule::Page::Connecting;
  QString reason;
  // StartFtpUpload runs its dialogs through Exec, so this handler drives both: it types into the
  // password dialog, and it runs the upload window itself.
  m_answers->exec = [&](QDialog& dialog) {
    opened << dialog.objectName();
    if (dialog.objectName() == "frmFtpPassword") {
      auto& ask = static_cast<TktOneLineDialog&>(dialog);
      // If the password edit shows its text, the handler answers Cancel, and the checks on opened
      // and reached then fail.
      if (ask.Edit()->echoMode() != QLineEdit::Password) return int(QDialog::Rejected);
      ask.SetText(typed);
      return passwordAnswer;
    }
    // Any other dialog is taken to be the upload window. It is shown and watched for at most 30 s
    // until it connects (Initial) or fails.
    auto& window = static_cast<TfrmFtpModule&>(dialog);
    window.show();
    QDeadlineTimer deadline(30000);
    while (window.CurrentPage() != TfrmFtpModule::Page::Initial &&
           window.CurrentPage() != TfrmFtpModule::Page::Failed && !deadline.hasExpired())
      QTest::qWait(20);
    reached = window.CurrentPage();
    reason = Child<QLabel>(&window, "lbReason")->text();
    // Closed before returning, as a modal run would end.
    window.close();
    return int(QDialog::Rejected);
  };

  // Cancel: no upload window, nothing kept.
  StartFtpUpload(settings, local.path() + "/site", nullptr);
  // Cancel in the password dialog: only that dialog opened.
  QCOMPARE(opened, QStringList{"frmFtpPassword"});
  QVERIFY(settings.FtpSetting.FtpPass.isEmpty());

  // OK: the upload logs in with it.
  opened.clear();
  passwordAnswer = QDialog::Accepted;
  StartFtpUpload(settings, local.path() + "/site", nullptr);
  // OK: the upload window follows and reaches Initial, so the login worked.
  QCOMPARE(opened, (QStringList{"frmFtpPassword", "frmFtpModule"}));
  QVERIFY2(reached == TfrmFtpModule::Page::Initial, qPrintable(reason));
  // The typed password is kept in the settings for the rest of the run.
  QCOMPARE(settings.FtpSetting.FtpPass, server.Password());

  // Kept for the rest of the run: not asked again.
  opened.clear();
  reached = TfrmFtpModule::Page::Connecting;
  StartFtpUpload(settings, local.path() + "/site", nullptr);
  // The third start opens no password dialog.
  QCOMPARE(opened, QStringList{"frmFtpModule"});
  QVERIFY2(reached == TfrmFtpModule::Page::Initial, qPrintable(reason));

  // With a secret store that answers, an empty password is the user's choice: not asked.
  TktAppSetting stored = settings;
  // A copy of the settings with a memory secret store attached.
  stored.SetSecretStore(MakeMemorySecretStore());
  QTemporaryDir dir;
  QVERIFY(stored.LoadFromFile(dir.path() + "/none.ini"));
  // FtpSetting is copied back after the load, so host, port and user are the test server's again.
  stored.FtpSetting = settings.FtpSetting;
  stored.FtpSetting.FtpPass.clear();
  // With a store attached, an empty password is not session-only.
  QVERIFY(!stored.FtpPasswordSessionOnly());
  opened.clear();
  StartFtpUpload(stored, local.path() + "/site", nullptr);
  QCOMPARE(opened, QStringList{"frmFtpModule"});
  // The upload went ahead without a password, and the server's own refusal is what shows.
  QCOMPARE(reached, TfrmFtpModule::Page::Failed);  // the server wants one: its own refusal shows
  QVERIFY2(reason.startsWith("530"), qPrintable(reason));
}

// "Test Connection" enters the Host Directory as the upload will, and says when it is not there.
void TestFtpWindows::testConnectionChecksTheHostDirectory_data() {
  // The Host Directory as typed, and whether the test should find it.
  QTest::addColumn<QString>("hostDirectory");
  QTest::addColumn<bool>("exists");
  QTest::newRow("absolute") << "/www" << true;
  QTest::newRow("relative-as-the-upload-reads-it") << "www" << true;
  // Backslashes are read as separators: \www\maps finds www/maps.
  QTest::newRow("backslashes") << "\\www\\maps" << true;
  QTest::newRow("missing") << "/htdocs" << false;
  QTest::newRow("missing-below") << "www/nothing" << false;
  // A file of that name is not a folder and fails like a missing one.
  QTest::newRow("a-file") << "www/index.html" << false;
}

void TestFtpWindows::testConnectionChecksTheHostDirectory() {
  QFETCH(QString, hostDirectory);
  QFETCH(bool, exists);
  TktTestFtpServer server;
  QVERIFY2(server.Start({}), qPrintable(server.Why()));
  // The server holds the folders www and www/maps and the file www/index.html.
  QVERIFY(server.MakeRemoteFolder("www/maps"));
  QVERIFY(WriteTestFile(server.UploadPath() + "www/index.html", "x"));
  TktAppSetting settings;
  settings.FtpSetting.FtpHost = "127.0.0.1";
  settings.FtpSetting.FtpPort = QString::number(server.Port());
  settings.FtpSetting.FtpUser = server.User();
  settings.FtpSetting.FtpPass = server.Password();
  settings.FtpSetting.FtpDir = hostDirectory;
  TfrmFtpSetting dialog(settings);
  dialog.show();
  QTest::mouseClick(Child<QPushButton>(&dialog, "bbTestConnection"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.Testing(), 60000);
  const QString result = Child<QLabel>(&dialog, "lbTestResult")->text();
  if (exists) {
    QCOMPARE(result, QStringLiteral("Connected to your server successfully!"));
  } else {
    // The message quotes the directory as typed, followed by the server's 550 reply. Only the
    // start is compared, because the rest of the reply is the server's own text.
    const QString expected = QStringLiteral("The Host Directory \"%1\" does not exist on the server or cannot be opened: 550 ")
                                 .arg(hostDirectory);
    QVERIFY2(result.startsWith(expected), qPrintable(result));
  }
  // The edit keeps the typed form; for example, "\www\maps" stays with backslashes.
  QCOMPARE(Child<QLineEdit>(&dialog, "edDefHostDir")->text(), hostDirectory);  // kept as typed
  // The auto-detected label stays hidden when a folder was given.
  QVERIFY(!Child<QLabel>(&dialog, "lbAutoDetected")->isVisible());
}

// The hourglass of a connection attempt goes when its window goes, though the server never
// answers.
void TestFtpWindows::busyCursorGoesOnEveryPath() {
  TktTestFtpServer server;
  TktTestFtpServer::Options options;
  // With mute set, the window stays on Connecting, as the checks below expect.
  options.mute = true;
  QVERIFY2(server.Start(options), qPrintable(server.Why()));
  QTemporaryDir local;
  WriteTestFile(local.path() + "/site/index.html", "x");
  QVERIFY(!QApplication::overrideCursor());

  // Two orders are tried: close and then destroy, and destroy while still open.
  for (const bool closeFirst : {true, false}) {
    auto window = OpenModule(Request(server, local.path() + "/site"));
    // The busy cursor shows while connecting.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::overrideCursor(), 10000);
    QCOMPARE(window->CurrentPage(), TfrmFtpModule::Page::Connecting);
    if (closeFirst) {
      window->close();
      QVERIFY(!QApplication::overrideCursor());
    }
    window.reset();
    QVERIFY(!QApplication::overrideCursor());
  }

  TktAppSetting settings;
  settings.FtpSetting.FtpHost = "127.0.0.1";
  settings.FtpSetting.FtpPort = QString::number(server.Port());
  settings.FtpSetting.FtpUser = server.User();
  for (const bool closeFirst : {true, false}) {
    // The settings carry no password; the connection test starts anyway and waits on the mute
    // server.
    auto dialog = std::make_unique<TfrmFtpSetting>(settings);
    dialog->show();
    QTest::mouseClick(Child<QPushButton>(dialog.get(), "bbTestConnection"), Qt::LeftButton);
    QVERIFY(dialog->Testing());
    QVERIFY(QApplication::overrideCursor());
    if (closeFirst) {
      // Cancel while the test is running clears the cursor too.
      Child<QPushButton>(dialog.get(), "btnCancel")->click();
      QVERIFY(!QApplication::overrideCursor());
    }
    dialog.reset();
    QVERIFY(!QApplication::overrideCursor());
  }
}

// A listing without end: the window fails with the reason (in the user's language) rather than
// waiting for it or showing an empty folder.
void TestFtpWindows::uploadWindowListingTooLarge() {
  TktTestFtpServer server;
  TktTestFtpServer::Options options;
  // 40 MiB of listing, well past the 16 MB limit the message names.
  options.listingBytes = 40 * 1024 * 1024;
  QVERIFY2(server.Start(options), qPrintable(server.Why()));
  QTemporaryDir local;
  WriteTestFile(local.path() + "/site/index.html", "x");
  // Clears the loaded language on every way out of the function, including an early return from a
  // failed check.
  struct Restore {
    ~Restore() { Localization().Clear(); }
  } restore;
  for (const bool german : {false, true}) {
    // The second pass loads German from the source tree.
    if (german) QVERIFY(Localization().LoadLanguage(QStringLiteral(PF_SOURCE_DIR "/data/content/languages/German/Language.xml")));
    auto window = OpenModule(Request(server, local.path() + "/site"));
    QTRY_COMPARE_WITH_TIMEOUT(window->CurrentPage(), TfrmFtpModule::Page::Failed, 60000);
    // The reason is given in whichever language is loaded.
    QCOMPARE(Child<QLabel>(window.get(), "lbReason")->text(),
             german ? QStringLiteral("Die Ordnerliste des Servers ist gr\u00f6\u00dfer als 16 MB und wurde nicht gelesen.")
                    : QStringLiteral("The folder listing of the server is larger than 16 MB and was not read."));
    QVERIFY(!Child<QPushButton>(window.get(), "btnStart")->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
  }
}

// Builds each small dialog and checks its title and the object name of the edit that other tests
// look up.
void TestFtpWindows::smallDialogs() {
  TfrmFtpCreateDirectory create;
  QCOMPARE(create.windowTitle(), QStringLiteral("Create Directory"));
  QVERIFY(create.findChild<QLineEdit*>("edDirectoryName"));
  TfrmPublishUrl url;
  QCOMPARE(url.windowTitle(), QStringLiteral("Enter Your Website Address"));
  QVERIFY(url.findChild<QLineEdit*>("edtPublishedUrl"));
  TfrmFtpPassword password;
  QCOMPARE(password.windowTitle(), QStringLiteral("FTP Password"));
  // The password edit is masked.
  QCOMPARE(password.findChild<QLineEdit*>("medFtpPassword")->echoMode(), QLineEdit::Password);
}

void TestFtpWindows::publishResultOffersSettingsAndUpload() {
  QTemporaryDir folder;
  WriteTestFile(folder.path() + "/code.txt", "<div>%_RESPONSIVEMAP_%</div>");
  TktAppSetting settings;
  // A publishing window for a folder with a trailing slash, and a code file holding a placeholder.
  TfrmPublishing publishing(settings, folder.path() + "/", 1, 0, folder.path() + "/code.txt");
  auto* bbFtpSetting = Child<QPushButton>(&publishing, "bbFtpSetting");
  auto* bbUpload = Child<QPushButton>(&publishing, "bbUpload");
  QVERIFY(bbFtpSetting->isEnabled());
  QVERIFY(bbUpload->isEnabled());
  QStringList opened;
  m_answers->exec = [&opened](QDialog& dialog) {
    opened << dialog.objectName();
    // Only the settings dialog is filled in; any other dialog is cancelled.
    if (dialog.objectName() == "frmFtpSetting") {
      Child<QLineEdit>(&dialog, "edFtpHost")->setText("127.0.0.1");
      Child<QLineEdit>(&dialog, "edLogin")->setText("bob");
      QTest::mouseClick(Child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
      return dialog.result();
    }
    return int(QDialog::Rejected);
  };
  // The settings button stores the host typed into the dialog.
  bbFtpSetting->click();
  QCOMPARE(settings.FtpSetting.FtpHost, QStringLiteral("127.0.0.1"));
  // With no secret store there is no password, so the password dialog comes first. Cancelling it
  // means the upload window never opens.
  bbUpload->click();
  // No secret store kept a password: it is asked for before the upload window opens.
  QCOMPARE(opened, (QStringList{"frmFtpSetting", "frmFtpPassword"}));
}

QTEST_MAIN(TestFtpWindows)
#include "test_ftp_windows.moc"
