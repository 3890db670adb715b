// The settings file seen from the main window: when the installation folder cannot hold it,
// the window says where it went, once; a save that fails is reported.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "editor_fixture.h"

class TestSettingsFile : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void fallbackIsAnnouncedOnceInTheWindow();
  void failedSaveIsReported();
  void savedSettingsSayNothing();
};

void TestSettingsFile::fallbackIsAnnouncedOnceInTheWindow() {
  QTemporaryDir root;
  // An installation folder the program cannot write into (here: one that is not there).
  const QString install = root.path() + QStringLiteral("/installed/");
  TktFolders folders = TktFolders::Build(install, root.path() + QStringLiteral("/user/"));
  folders.CreateUserFolders();
  SetFolders(folders);
  const QString config = root.path() + QStringLiteral("/config");
  qputenv("XDG_CONFIG_HOME", config.toUtf8());
  const QString expected = config + QStringLiteral("/Plotforge/Plotforge.ini");

  for (int run = 1; run <= 2; ++run) {
    TktFakeHosts hosts;
    TktScriptedPrompts prompts;
    TfrmMain window(nullptr, hosts.Factory(), prompts.Make(), nullptr);
    window.Settings().SetSecretStore(nullptr);  // keep the desktop's password store out of it
    QCOMPARE(window.Settings().FileName(), expected);
    window.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (run == 1) {
      QCOMPARE(prompts.informed.size(), 1);
      QVERIFY2(prompts.informed.first().contains(QDir::toNativeSeparators(expected)), qPrintable(prompts.informed.first()));
    } else {
      QVERIFY2(prompts.informed.isEmpty(), "said again although the file exists now");
    }
    QVERIFY(window.close());
    QVERIFY(QFileInfo(expected).isFile());
    QCOMPARE(prompts.informed.size(), run == 1 ? 1 : 0);  // the save went through
  }
  qunsetenv("XDG_CONFIG_HOME");
}

void TestSettingsFile::failedSaveIsReported() {
  TktEditorFixture f(true);
  // The settings file's folder is a file: nothing can be written there.
  const QString blocker = f.root.path() + QStringLiteral("/blocker");
  QFile file(blocker);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  f.window->Settings().SetFileName(blocker + QStringLiteral("/Plotforge.ini"));
  QVERIFY(f.window->close());
  QCOMPARE(f.prompts.informed.size(), 1);
  QVERIFY2(f.prompts.informed.first().startsWith(QStringLiteral("Unable to save the settings")),
           qPrintable(f.prompts.informed.first()));
  QVERIFY(f.prompts.informed.first().contains(QStringLiteral("blocker")));
}

void TestSettingsFile::savedSettingsSayNothing() {
  TktEditorFixture f(true);
  QVERIFY(f.window->close());
  QVERIFY(f.prompts.informed.isEmpty());
  QVERIFY(QFileInfo(f.window->Settings().FileName()).isFile());
}

QTEST_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
