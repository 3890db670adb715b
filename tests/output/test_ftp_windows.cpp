// The FTP windows as a user meets them: the settings dialog with its checks and connection test,
// and the upload window against a real server on 127.0.0.1.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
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

namespace {

// Answers for the FTP windows' boxes and dialogs, and a record of what they said.
struct Answers {
  QStringList informed;
  QStringList confirmed;
  bool confirm = true;
  std::function<int(QDialog&)> exec = [](QDialog&) { return int(QDialog::Rejected); };
  QList<QUrl> opened;

  void Install() {
    TktFtpPrompts& p = TktFtpPrompts::Current();
    p.Inform = [this](QWidget*, const QString& text) { informed << text; };
    p.Confirm = [this](QWidget*, const QString& text) {
      confirmed << text;
      return confirm;
    };
    p.Exec = [this](QDialog& dialog) { return exec(dialog); };
    p.OpenUrl = [this](const QUrl& url) { opened << url; };
  }
};

template <class T>
T* Child(QWidget* window, const char* name) {
  T* child = window->findChild<T*>(QLatin1String(name));
  if (!child) qWarning("no control %s", name);
  return child;
}

TktFtpUploadRequest Request(const TktTestFtpServer& server, const QString& localRoot) {
  TktFtpUploadRequest request;
  request.Host = QStringLiteral("127.0.0.1");
  request.PortText = QString::number(server.Port());
  request.User = server.User();
  request.Password = server.Password();
  request.ModeText = QStringLiteral("passive");
  request.LocalRoot = localRoot + QLatin1Char('/');
  request.RemoteFolder = server.UploadFolder();
  return request;
}

// PF_SCREENSHOT_DIR=<folder> keeps pictures of the windows at their steps, to look at.
void Shot(QWidget* window, const QString& name) {
  const QString dir = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  if (!dir.isEmpty()) window->grab().save(dir + QStringLiteral("/ftp_") + name + QStringLiteral(".png"));
}

std::unique_ptr<TfrmFtpModule> OpenModule(const TktFtpUploadRequest& request) {
  auto* worker = new TFtpThread(request.Host, request.PortText, request.User, request.Password,
                                request.LocalRoot, request.RemoteFolder);
  auto window = std::make_unique<TfrmFtpModule>(request, worker);
  window->show();
  return window;
}

}  // namespace

class TestFtpWindows : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() {
    m_answers = std::make_unique<Answers>();
    m_answers->Install();
  }
  void cleanup() { TktFtpPrompts::Current() = TktFtpPrompts::Interactive(); }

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
  void smallDialogs();
  void publishResultOffersSettingsAndUpload();

 private:
  std::unique_ptr<Answers> m_answers;
};

void TestFtpWindows::settingsChecks_data() {
  QTest::addColumn<QString>("host");
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("message");
  QTest::newRow("http-prefix") << "http://example.org" << "21" << "Please do not fill in any http:// or ftp:// in Ftp Host";
  QTest::newRow("ftp-prefix-upper-case") << "FTP://example.org" << "21" << "Please do not fill in any http:// or ftp:// in Ftp Host";
  QTest::newRow("port-not-a-number") << "example.org" << "2x1" << "This is not a valid ftp port number";
  QTest::newRow("port-empty") << "example.org" << "" << "This is not a valid ftp port number";
  QTest::newRow("port-zero") << "example.org" << "0" << "The ftp port should be a number in between 1 - 65535";
  QTest::newRow("port-too-big") << "example.org" << "65536" << "The ftp port should be a number in between 1 - 65535";
  QTest::newRow("fine") << "ftp.example.org" << "2121" << "";
}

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
  Child<QRadioButton>(&dialog, "rbTransferModeActive")->setChecked(true);
  Child<QCheckBox>(&dialog, "cbFtpTls")->setChecked(true);
  QTest::mouseClick(Child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
  if (message.isEmpty()) {
    QVERIFY(m_answers->informed.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings.FtpSetting.FtpHost, host);
    QCOMPARE(settings.FtpSetting.FtpPort, port);
    QCOMPARE(settings.FtpSetting.FtpUser, QStringLiteral("bob"));
    QCOMPARE(settings.FtpSetting.FtpPass, QStringLiteral("s3cret"));
    QCOMPARE(settings.FtpSetting.FtpDir, QStringLiteral("/htdocs"));
    QCOMPARE(settings.FtpSetting.FtpMode, QStringLiteral("active"));
    QVERIFY(settings.FtpSetting.FtpTls);
  } else {
    QCOMPARE(m_answers->informed, QStringList{message});
    QVERIFY(dialog.isVisible());
    QVERIFY(settings.FtpSetting.FtpHost.isEmpty());
    QCOMPARE(settings.FtpSetting.FtpMode, QStringLiteral("passive"));
  }
}

void TestFtpWindows::settingsShowActiveOnlyForActive() {
  for (const QString& mode : {QStringLiteral("active"), QStringLiteral("Active"), QStringLiteral("passive"), QString()}) {
    TktAppSetting settings;
    settings.FtpSetting.FtpMode = mode;
    settings.FtpSetting.FtpPass = "four";
    TfrmFtpSetting dialog(settings);
    QCOMPARE(Child<QRadioButton>(&dialog, "rbTransferModeActive")->isChecked(), mode == "active");
    QCOMPARE(Child<QRadioButton>(&dialog, "rbTransferModePassive")->isChecked(), mode != "active");
    auto* password = Child<QLineEdit>(&dialog, "medPasswd");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(!Child<QCheckBox>(&dialog, "cbFtpTls")->isChecked());
  }
}

void TestFtpWindows::testConnectionFillsTheFolder() {
  TktTestFtpServer server;
  QVERIFY2(server.Start({}), qPrintable(server.Why()));
  TktAppSetting settings;
  settings.FtpSetting.FtpHost = "127.0.0.1";
  settings.FtpSetting.FtpPort = QString::number(server.Port());
  settings.FtpSetting.FtpUser = server.User();
  settings.FtpSetting.FtpPass = server.Password();
  const TktAppSetting before = settings;
  TfrmFtpSetting dialog(settings);
  dialog.show();
  auto* autoDetected = Child<QLabel>(&dialog, "lbAutoDetected");
  QVERIFY(!autoDetected->isVisible());
  QTest::mouseClick(Child<QPushButton>(&dialog, "bbTestConnection"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.Testing(), 60000);
  QCOMPARE(Child<QLabel>(&dialog, "lbTestResult")->text(), QStringLiteral("Connected to your server successfully!"));
  QCOMPARE(Child<QLineEdit>(&dialog, "edDefHostDir")->text(), QStringLiteral("/"));
  QVERIFY(autoDetected->isVisible());
  QCOMPARE(settings.FtpSetting.FtpDir, before.FtpSetting.FtpDir);  // a test stores nothing
}

void TestFtpWindows::testConnectionShowsTheServersReason() {
  TktTestFtpServer server;
  QVERIFY2(server.Start({}), qPrintable(server.Why()));
  TktAppSetting settings;
  settings.FtpSetting.FtpHost = "127.0.0.1";
  settings.FtpSetting.FtpPort = QString::number(server.Port());
  settings.FtpSetting.FtpUser = server.User();
  settings.FtpSetting.FtpPass = "wrong";
  settings.FtpSetting.FtpDir = "/kept";
  TfrmFtpSetting dialog(settings);
  dialog.show();
  QTest::mouseClick(Child<QPushButton>(&dialog, "bbTestConnection"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.Testing(), 60000);
  const QString result = Child<QLabel>(&dialog, "lbTestResult")->text();
  QVERIFY2(result.startsWith("530"), qPrintable(result));
  QVERIFY(!result.contains("wrong"));
  QCOMPARE(Child<QLineEdit>(&dialog, "edDefHostDir")->text(), QStringLiteral("/kept"));
  QVERIFY(!Child<QLabel>(&dialog, "lbAutoDetected")->isVisible());
}

void TestFtpWindows::optionsMenuOpensTheSettings() {
  TktEditorFixture fixture;
  QString opened;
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

void TestFtpWindows::uploadWindowBrowsesAndUploads() {
  TktTestFtpServer server;
  QVERIFY2(server.Start({}), qPrintable(server.Why()));
  QVERIFY(server.MakeRemoteFolder("www/old"));
  QTemporaryDir local;
  const QString root = local.path() + "/published map";
  WriteTestFile(root + "/zorvocustom.html", "<html></html>\r\n");
  WriteTestFile(root + "/mapicons/pin.svg", "<svg/>");
  auto window = OpenModule(Request(server, root));
  using Page = TfrmFtpModule::Page;
  QTRY_COMPARE_WITH_TIMEOUT(window->CurrentPage(), Page::Initial, 30000);
  QCOMPARE(Child<QLabel>(window.get(), "lbPassword")->text(), QString(server.Password().size(), '*'));
  QCOMPARE(Child<QListWidget>(window.get(), "listLocal")->count(), 2);
  Shot(window.get(), "initial");
  auto* remote = Child<QTreeWidget>(window.get(), "listRemote");
  QCOMPARE(remote->topLevelItemCount(), 1);
  QCOMPARE(remote->topLevelItem(0)->text(0), QStringLiteral("www"));
  QCOMPARE(remote->topLevelItem(0)->text(1), QStringLiteral("directory"));

  // Into "www", a new folder there ("old" exists already), up again and back in.
  emit remote->itemDoubleClicked(remote->topLevelItem(0), 0);
  QCOMPARE(window->RemoteFolder(), QStringLiteral("/www/"));
  QCOMPARE(remote->topLevelItem(0)->text(0), QStringLiteral("old"));
  QString name = "old";
  m_answers->exec = [&name](QDialog& dialog) {
    static_cast<TktOneLineDialog&>(dialog).SetText(name);
    return int(QDialog::Accepted);
  };
  QTest::mouseClick(Child<QToolButton>(window.get(), "sbCreateDirectory"), Qt::LeftButton);
  QCOMPARE(m_answers->informed, QStringList{"Directory already exist, please select another directory name!"});
  name = "  maps ";
  QTest::mouseClick(Child<QToolButton>(window.get(), "sbCreateDirectory"), Qt::LeftButton);
  QCOMPARE(window->RemoteFolder(), QStringLiteral("/www/maps/"));
  QVERIFY(Child<QLabel>(window.get(), "lbEmptyDirectory")->isVisible());
  QTest::mouseClick(Child<QToolButton>(window.get(), "sbUpOneLevel"), Qt::LeftButton);
  QCOMPARE(window->RemoteFolder(), QStringLiteral("/www/"));
  QCOMPARE(remote->topLevelItemCount(), 2);
  QTest::mouseClick(Child<QToolButton>(window.get(), "sbUpOneLevel"), Qt::LeftButton);
  QTest::mouseClick(Child<QToolButton>(window.get(), "sbUpOneLevel"), Qt::LeftButton);  // at the top: stays
  QCOMPARE(window->RemoteFolder(), QStringLiteral("/"));
  emit remote->itemDoubleClicked(remote->topLevelItem(0), 0);
  for (int i = 0; i < remote->topLevelItemCount(); ++i)
    if (remote->topLevelItem(i)->text(0) == "maps") emit remote->itemDoubleClicked(remote->topLevelItem(i), 0);
  QCOMPARE(window->RemoteFolder(), QStringLiteral("/www/maps/"));

  QTest::mouseClick(Child<QPushButton>(window.get(), "btnStart"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(window->CurrentPage(), Page::Complete, 60000);
  QCOMPARE(ReadTree(server.UploadPath() + "www/maps"), ReadTree(root));
  QVERIFY(window->UploadFinished());
  QVERIFY(!window->Uploading());
  Shot(window.get(), "complete");
  QCOMPARE(Child<QPushButton>(window.get(), "btnClose")->text(), QStringLiteral("Close"));
  QVERIFY(!Child<QPushButton>(window.get(), "btnStart")->isEnabled());
  for (const char* b : {"sbCreateDirectory", "sbUpOneLevel", "sbRefresh"})
    QVERIFY(!Child<QToolButton>(window.get(), b)->isEnabled());
  QCOMPARE(remote->topLevelItemCount(), 2);  // the folder again, as the upload left it
  QCOMPARE(window->PossibleUrls().first(), QStringLiteral("http://127.0.0.1/www/maps/zorvocustom.html"));
  QCOMPARE(Child<QLabel>(window.get(), "lbUploadCount")->text(), QStringLiteral("(2 of 2)"));

  // The address typed as a folder gets its final "/"; the links open only web addresses.
  QString shownName, shownAddress;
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
  emit Child<QLabel>(window.get(), "lbPossibleUrl1")->linkActivated("file:///etc/passwd");
  QCOMPARE(m_answers->opened, QList<QUrl>{QUrl("http://www.example.org/maps/")});
  // Browsing is over once the upload is done.
  emit remote->itemDoubleClicked(remote->topLevelItem(0), 0);
  QCOMPARE(window->RemoteFolder(), QStringLiteral("/www/maps/"));
  window->close();
  QVERIFY(!window->isVisible());
  QVERIFY(m_answers->confirmed.isEmpty());
}

void TestFtpWindows::uploadWindowFailingLogin() {
  TktTestFtpServer server;
  QVERIFY2(server.Start({}), qPrintable(server.Why()));
  QTemporaryDir local;
  WriteTestFile(local.path() + "/site/index.html", "x");
  TktFtpUploadRequest request = Request(server, local.path() + "/site");
  request.Password = "wrong";
  auto window = OpenModule(request);
  QTRY_COMPARE_WITH_TIMEOUT(window->CurrentPage(), TfrmFtpModule::Page::Failed, 30000);
  const QString reason = Child<QLabel>(window.get(), "lbReason")->text();
  QVERIFY2(reason.startsWith("530"), qPrintable(reason));
  Shot(window.get(), "failed");
  QVERIFY(!Child<QPushButton>(window.get(), "btnStart")->isEnabled());
  QVERIFY(!Child<QTreeWidget>(window.get(), "listRemote")->isEnabled());
  QCOMPARE(Child<QPushButton>(window.get(), "btnClose")->text(), QStringLiteral("Close"));
  QCOMPARE(Child<QLabel>(window.get(), "lbPassword")->text(), QStringLiteral("*****"));
}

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
  QTRY_VERIFY_WITH_TIMEOUT(window->CurrentPage() == TfrmFtpModule::Page::Failed ||
                               window->CurrentPage() == TfrmFtpModule::Page::Complete,
                           60000);
  QCOMPARE(window->CurrentPage(), TfrmFtpModule::Page::Failed);
  QVERIFY(!Child<QLabel>(window.get(), "lbReason")->text().isEmpty());
  QVERIFY(!window->UploadFinished());
}

void TestFtpWindows::uploadWindowLeftDuringUpload() {
  TktTestFtpServer server;
  QVERIFY2(server.Start({}), qPrintable(server.Why()));
  QTemporaryDir local;
  const int total = 60;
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
  QCOMPARE(m_answers->confirmed.size(), 2);
  QCOMPARE(m_answers->confirmed.first(), QStringLiteral("Upload is still in progress.\r\nAre you sure you want to exit?"));
  window.reset();
  // The abandoned worker finishes on its own; what it sent is whole.
  QTRY_COMPARE_WITH_TIMEOUT(TFtpThread::Running(), 0, 60000);
  const QMap<QString, QByteArray> sent = ReadTree(server.UploadPath());
  QVERIFY2(sent.size() < total, qPrintable(QString::number(sent.size())));
  const QMap<QString, QByteArray> all = ReadTree(local.path() + "/site");
  for (auto it = sent.begin(); it != sent.end(); ++it) QCOMPARE(it.value(), all.value(it.key()));
}

void TestFtpWindows::uploadWithoutHostOpensTheSettings() {
  TktAppSetting settings;
  settings.FtpSetting.FtpHost = "  ";
  settings.FtpSetting.FtpUser = "bob";
  QStringList opened;
  m_answers->exec = [&opened](QDialog& dialog) {
    opened << dialog.objectName();
    return int(QDialog::Rejected);
  };
  StartFtpUpload(settings, "/tmp", nullptr);
  QCOMPARE(opened, QStringList{"frmFtpSetting"});
}

void TestFtpWindows::smallDialogs() {
  TfrmFtpCreateDirectory create;
  QCOMPARE(create.windowTitle(), QStringLiteral("Create Directory"));
  QVERIFY(create.findChild<QLineEdit*>("edDirectoryName"));
  TfrmPublishUrl url;
  QCOMPARE(url.windowTitle(), QStringLiteral("Enter Your Website Address"));
  QVERIFY(url.findChild<QLineEdit*>("edtPublishedUrl"));
}

void TestFtpWindows::publishResultOffersSettingsAndUpload() {
  QTemporaryDir folder;
  WriteTestFile(folder.path() + "/code.txt", "<div>%_RESPONSIVEMAP_%</div>");
  TktAppSetting settings;
  TfrmPublishing publishing(settings, folder.path() + "/", 1, 0, folder.path() + "/code.txt");
  auto* bbFtpSetting = Child<QPushButton>(&publishing, "bbFtpSetting");
  auto* bbUpload = Child<QPushButton>(&publishing, "bbUpload");
  QVERIFY(bbFtpSetting->isEnabled());
  QVERIFY(bbUpload->isEnabled());
  QStringList opened;
  m_answers->exec = [&opened](QDialog& dialog) {
    opened << dialog.objectName();
    if (dialog.objectName() == "frmFtpSetting") {
      Child<QLineEdit>(&dialog, "edFtpHost")->setText("127.0.0.1");
      Child<QLineEdit>(&dialog, "edLogin")->setText("bob");
      QTest::mouseClick(Child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
      return dialog.result();
    }
    return int(QDialog::Rejected);
  };
  bbFtpSetting->click();
  QCOMPARE(settings.FtpSetting.FtpHost, QStringLiteral("127.0.0.1"));
  bbUpload->click();
  QCOMPARE(opened, (QStringList{"frmFtpSetting", "frmFtpModule"}));
}

QTEST_MAIN(TestFtpWindows)
#include "test_ftp_windows.moc"
