// Project files from outside: "plotforge FILE.pf5" opens the file instead of the wizard, and a
// second start hands its file to the editor that runs.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "editor/doc_access.h"
#include "editor_fixture.h"
#include "shell/single_instance.h"

class TestStartFiles : public QObject {
  Q_OBJECT
 private:
  QTemporaryDir m_runtime;
  QTemporaryDir m_files;
  QString m_project;  // a saved project file

  // A project file saved by the editor itself.
  QString SaveProjectFile(const QString& name) {
    TktEditorFixture f;
    f.OpenProject(80, 60);
    const QString path = m_files.path() + QLatin1Char('/') + name;
    f.window->SaveProject(path);
    return QFileInfo::exists(path) ? path : QString();
  }
  static QString OpenPath(TktEditorFixture& f) {
    return f.window->Project() ? Doc::ProjectPath(*f.window->Project()) : QStringLiteral("<none>");
  }

 private Q_SLOTS:
  void initTestCase() {
    // Lock and socket of the single instance live here, away from any editor that runs.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    m_project = SaveProjectFile(QStringLiteral("harbour plan.pf5"));
    QVERIFY(!m_project.isEmpty());
  }

  void messagesPassOnlyExistingFiles_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("passed");
    const QByteArray project = m_project.toUtf8();
    QTest::newRow("existing file") << QByteArray("open " + project) << true;
    QTest::newRow("raise only") << QByteArray("raise") << false;
    QTest::newRow("relative path") << QByteArray("open harbour plan.pf5") << false;
    QTest::newRow("missing file") << QByteArray("open " + project + ".gone") << false;
    QTest::newRow("a folder") << QByteArray("open " + m_files.path().toUtf8()) << false;
    QTest::newRow("control character") << QByteArray("open " + project + "\r") << false;
    QTest::newRow("not utf-8") << QByteArray("open /tmp/\xff\xfe.pf5") << false;
    QTest::newRow("other word") << QByteArray("exec " + project) << false;
    QTest::newRow("oversized") << QByteArray("open /" + QByteArray(SingleInstance::MaxMessageSize, 'a')) << false;
  }
  void messagesPassOnlyExistingFiles() {
    QFETCH(QByteArray, line);
    QFETCH(bool, passed);
    const QString path = SingleInstance::FileOfMessage(line);
    QCOMPARE(!path.isEmpty(), passed);
    if (passed) QCOMPARE(path, m_project);
  }

  // The second claimant hands over its file and asks the first to come to the front.
  void secondClaimHandsOverItsFile() {
    const QString key = QStringLiteral("plotforge-start-files-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(key);
    QVERIFY(first.Claim());
    QSignalSpy opened(&first, &SingleInstance::openRequested);
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    SingleInstance second(key);
    QVERIFY(!second.Claim(m_project));
    QTRY_COMPARE(raised.count(), 1);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), m_project);

    // Without a file, or with one that does not exist, it only raises the first.
    SingleInstance third(key);
    QVERIFY(!third.Claim(m_project + QStringLiteral(".gone")));
    QTRY_COMPARE(raised.count(), 2);
    QCOMPARE(opened.count(), 1);
  }

  // The real program started a second time with a file (relative to its own working folder)
  // hands the absolute path to the running one and ends at once.
  void secondStartOfTheProgramHandsOverItsFile() {
    SingleInstance running;  // the editor's own key
    QVERIFY(running.Claim());
    QSignalSpy opened(&running, &SingleInstance::openRequested);
    QSignalSpy raised(&running, &SingleInstance::raiseRequested);
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(m_files.path());
    second.start(QStringLiteral(PF_INSTALL_DIR "/plotforge"), {QStringLiteral("harbour plan.pf5")});
    QVERIFY(second.waitForStarted());
    // The running side must answer while the second waits for its message to be taken.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(raised.count(), 1);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), m_project);
    QCOMPARE(QString::fromUtf8(second.readAllStandardError()).trimmed(), QString());

    QProcess missing;
    missing.setProcessEnvironment(env);
    missing.setWorkingDirectory(m_files.path());
    missing.start(QStringLiteral(PF_INSTALL_DIR "/plotforge"), {QStringLiteral("no such plan.pf5")});
    QVERIFY(missing.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(missing.state() == QProcess::NotRunning, 60000);
    QCOMPARE(missing.exitCode(), 0);
    QVERIFY(QString::fromUtf8(missing.readAllStandardError()).contains(QStringLiteral("no such plan.pf5 does not exist")));
    QTRY_COMPARE(raised.count(), 2);
    QCOMPARE(opened.count(), 1);
  }

  // "plotforge FILE.pf5": the file opens when the window is first shown, and the start wizard
  // stays away.
  void startFileOpensInsteadOfTheWizard() {
    TktEditorFixture f;
    QStringList shown;
    f.prompts.exec = [&](QDialog& d) { shown << d.objectName(); return int(QDialog::Rejected); };
    f.window->SetStartFile(m_project);
    f.window->show();
    QTRY_COMPARE(OpenPath(f), m_project);
    QCoreApplication::processEvents();
    QVERIFY2(!shown.contains(QStringLiteral("frmWizard")), qPrintable(shown.join(',')));
    QVERIFY(f.prompts.informed.isEmpty());
  }

  void startFileThatDoesNotExistIsSaid() {
    TktEditorFixture f;
    f.window->SetStartFile(m_files.path() + QStringLiteral("/gone.pf5"));
    f.window->show();
    QTRY_COMPARE(f.prompts.informed, QStringList{QStringLiteral("Project does not exist!")});
    QVERIFY(!f.window->Project());
  }

  // A file handed over while a modified project is open asks the usual question first.
  void handedFileAsksAboutTheModifiedProject_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("no: discard and open") << int(QMessageBox::No) << true;
    QTest::newRow("cancel: keep the open project") << int(QMessageBox::Cancel) << false;
  }
  void handedFileAsksAboutTheModifiedProject() {
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    TktEditorFixture f(true);
    f.OpenProject();
    Doc::SetModified(*f.window->Project(), true);
    f.prompts.answers.push_back(QMessageBox::StandardButton(answer));
    f.window->OpenRequestedFile(m_project);
    QTRY_COMPARE(f.prompts.asked, QStringList{QStringLiteral("Do you want to save current project?")});
    QCoreApplication::processEvents();
    QCOMPARE(OpenPath(f), replaced ? m_project : QString());
    if (!replaced) QVERIFY(Doc::Modified(*f.window->Project()));
  }

  // A file arriving while the start wizard is up closes the wizard and opens the file.
  void handedFileClosesTheStartWizard() {
    TktEditorFixture f;
    QStringList shown;
    int result = -1;
    f.prompts.exec = [&](QDialog& d) {
      shown << d.objectName();
      QTimer::singleShot(0, f.window.get(), [&] { f.window->OpenRequestedFile(m_project); });
      result = d.exec();  // really modal, as for the user
      return result;
    };
    f.window->show();
    QTRY_COMPARE(OpenPath(f), m_project);
    QCOMPARE(shown, QStringList{QStringLiteral("frmWizard")});
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!QApplication::activeModalWidget());
  }
};

QTEST_MAIN(TestStartFiles)
#include "test_start_files.moc"
