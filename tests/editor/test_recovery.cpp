// Recovery after a crash: an editor process is killed (SIGKILL) after an edit, the next start
// offers the recovery copy and brings the edit back; a damaged copy is refused and replaces
// nothing; saving and a clean exit remove the copy; declining keeps it.
//
// The same executable plays the editor that gets killed: with PF_RECOVERY_CHILD set to a
// folder it opens a window there, makes an edit, waits until the copy is written, says so on
// standard output and waits to be killed.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/recovery_writer.h"
#include "editor_fixture.h"
#include "model/user_map.h"
#include "project/recovery_file.h"
#include "shell/app_setting.h"
#include "shell/folders.h"

namespace {

// A window on the folder table under `root` (shared by the killed editor and the next start).
struct TktRootedEditor {
  TktFakeHosts hosts;
  TktScriptedPrompts prompts;
  std::unique_ptr<TfrmMain> window;

  explicit TktRootedEditor(const QString& root, int recoverySeconds = 1) {
    const QString install = root + QStringLiteral("/install/");
    if (!QFileInfo::exists(install)) {
      QDir().mkpath(install);
      TktEditorFixture::PrepareInstall(install);
    }
    TktFolders folders = TktFolders::Build(install, root + QStringLiteral("/user/"));
    folders.CreateUserFolders();
    SetFolders(folders);
    // The interval comes from the settings file, as a user would shorten it.
    const QString ini = root + QStringLiteral("/Plotforge.ini");
    QFile file(ini);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
      file.write(QStringLiteral("[Recovery]\nInterval=%1\n").arg(recoverySeconds).toUtf8());
    file.close();
    auto settings = std::make_unique<TktAppSetting>();
    settings->LoadFromFile(ini);
    settings->SetFileName(ini);
    window = std::make_unique<TfrmMain>(nullptr, hosts.Factory(), prompts.Make(), std::move(settings));
  }
  TktUserMap& Map() { return Doc::Map(*window->Project()); }
  void NewProject(const QString& root) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString picture = root + QStringLiteral("/picture.png");
    image.save(picture);
    QString error;
    TktProjectPtr project = Doc::CreateFromPicture(0, picture, true, error);
    QVERIFY2(project, qPrintable(error));
    window->ShowOpenedProject(std::move(project), QString());
  }
};

int RunKilledEditor(const QString& root) {
  TktRootedEditor e(root);
  e.window->show();
  e.NewProject(root);
  e.hosts.crm->SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":42,"points":"5,6 7,8"})"));
  const QString archive = RecoveryFolder(Folders()) + QStringLiteral("recovery.pf5");
  while (!QFile::exists(archive) || !QFile::exists(RecoveryFolder(Folders()) + QStringLiteral("recovery.json")))
    QTest::qWait(50);
  fputs("written\n", stdout);
  fflush(stdout);
  for (;;) QTest::qWait(1000);
}

}  // namespace

class TestRecovery : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void killedEditorIsRecovered();
  void damagedCopyIsRefused();
  void decliningKeepsTheCopy();
  void saveAndCleanExitRemoveTheCopy();
  void copyOnlyWhenChanged();
};

void TestRecovery::killedEditorIsRecovered() {
  QTemporaryDir root;
  QProcess editor;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PF_RECOVERY_CHILD"), root.path());
  editor.setProcessEnvironment(env);
  editor.start(QCoreApplication::applicationFilePath(), {});
  QVERIFY(editor.waitForStarted());
  QByteArray said;
  QTRY_VERIFY_WITH_TIMEOUT((said += editor.readAllStandardOutput()).contains("written"), 180000);
  editor.kill();  // SIGKILL: no clean exit, nothing removed
  QVERIFY(editor.waitForFinished());
  QCOMPARE(editor.exitStatus(), QProcess::CrashExit);

  TktRootedEditor next(root.path());
  next.prompts.answers.push_back(QMessageBox::Yes);
  next.window->show();
  QCoreApplication::processEvents();
  QCOMPARE(next.prompts.asked.size(), 1);
  QVERIFY2(next.prompts.asked[0].contains(QStringLiteral("\"Untitled\"")), qPrintable(next.prompts.asked[0]));
  QVERIFY(next.window->Project());
  QVERIFY(Doc::Exists(next.Map(), TktKind::MapRect, 42));
  QCOMPARE(next.Map().Map.MapRects.FindById(42)->Points, QStringLiteral("5,6 7,8"));
  QVERIFY(Doc::Modified(*next.window->Project()));
  QVERIFY(next.window->windowTitle().contains(QStringLiteral("Untitled")));
}

void TestRecovery::damagedCopyIsRefused() {
  QTemporaryDir root;
  TktRootedEditor first(root.path());
  first.NewProject(root.path());
  const QString saved = root.path() + QStringLiteral("/mine.pf5");
  first.prompts.saveNames.push_back(saved);
  first.window->acFileSaveExecute();
  QVERIFY(QFile::exists(saved));
  QFile savedFile(saved);
  QVERIFY(savedFile.open(QIODevice::ReadOnly));
  const QByteArray savedBytes = savedFile.readAll();
  savedFile.close();
  first.window.reset();

  // A copy that names the saved project but whose archive is damaged.
  QDir().mkpath(RecoveryFolder(Folders()));
  QFile archive(RecoveryFolder(Folders()) + QStringLiteral("recovery.pf5"));
  QVERIFY(archive.open(QIODevice::WriteOnly));
  archive.write(QByteArray("PK\x03\x04 this is not what it claims to be", 40));
  archive.close();
  QFile info(RecoveryFolder(Folders()) + QStringLiteral("recovery.json"));
  QVERIFY(info.open(QIODevice::WriteOnly));
  info.write(QStringLiteral(R"({"projectPath":"%1","projectId":"5","written":"2026-12-13T01:02:03"})").arg(saved).toUtf8());
  info.close();
  const QString marker = Folders().PreviewFolder + QStringLiteral("still-here.txt");
  QFile m(marker);
  QVERIFY(m.open(QIODevice::WriteOnly));
  m.close();

  TktRootedEditor next(root.path());
  next.prompts.answers.push_back(QMessageBox::Yes);
  next.window->show();
  QCoreApplication::processEvents();
  QCOMPARE(next.prompts.asked.size(), 1);
  QVERIFY(next.prompts.asked[0].contains(QStringLiteral("\"mine.pf5\"")));
  QCOMPARE(next.prompts.informed.size(), 1);
  QVERIFY2(next.prompts.informed[0].contains(QStringLiteral("damaged")), qPrintable(next.prompts.informed[0]));
  QVERIFY(!next.window->Project());
  QVERIFY(QFile::exists(marker));
  QVERIFY(savedFile.open(QIODevice::ReadOnly));
  QCOMPARE(savedFile.readAll(), savedBytes);
}

void TestRecovery::decliningKeepsTheCopy() {
  QTemporaryDir root;
  {
    TktRootedEditor first(root.path());
    first.NewProject(root.path());
    first.hosts.crm->SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":3,"x":1,"y":2})"));
    first.window->Recovery().WriteNowAndWait();
    // The window goes without a clean exit, as in a crash.
  }
  QVERIFY(FindRecoveryCopy(Folders()));
  {
    TktRootedEditor next(root.path());
    next.prompts.answers.push_back(QMessageBox::No);
    next.window->show();
    QCoreApplication::processEvents();
    QCOMPARE(next.prompts.asked.size(), 1);
    QVERIFY(!next.window->Project());
    // Working on another project without changing it leaves the declined copy alone.
    next.NewProject(root.path());
    next.prompts.saveNames.push_back(root.path() + QStringLiteral("/other.pf5"));
    next.window->acFileSaveExecute();
    next.window->close();
  }
  QVERIFY(FindRecoveryCopy(Folders()));
  TktRootedEditor third(root.path());
  third.prompts.answers.push_back(QMessageBox::Yes);
  third.window->show();
  QCoreApplication::processEvents();
  QVERIFY(third.window->Project());
  QVERIFY(Doc::Exists(third.Map(), TktKind::Marker, 3));
}

void TestRecovery::saveAndCleanExitRemoveTheCopy() {
  QTemporaryDir root;
  TktRootedEditor e(root.path());
  e.NewProject(root.path());
  e.hosts.crm->SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":3,"x":1,"y":2})"));
  e.window->Recovery().WriteNowAndWait();
  QVERIFY(FindRecoveryCopy(Folders()));
  e.prompts.saveNames.push_back(root.path() + QStringLiteral("/saved.pf5"));
  e.window->acFileSaveExecute();
  QVERIFY(!FindRecoveryCopy(Folders()));

  e.hosts.crm->SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":4,"x":1,"y":2})"));
  e.window->Recovery().WriteNowAndWait();
  QVERIFY(FindRecoveryCopy(Folders()));
  e.prompts.answers.push_back(QMessageBox::No);  // do not save
  e.window->close();
  QVERIFY(!FindRecoveryCopy(Folders()));
}

void TestRecovery::copyOnlyWhenChanged() {
  QTemporaryDir root;
  TktRootedEditor e(root.path());
  e.NewProject(root.path());
  e.window->Recovery().WriteNowAndWait();
  QCOMPARE(e.window->Recovery().Writes(), 0);  // nothing changed yet
  e.hosts.crm->SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":3,"x":1,"y":2})"));
  e.window->Recovery().WriteNowAndWait();
  QCOMPARE(e.window->Recovery().Writes(), 1);
  e.window->Recovery().WriteNowAndWait();
  QCOMPARE(e.window->Recovery().Writes(), 1);
  // The map's view is not a change of the project.
  e.hosts.crm->SendConsole(QStringLiteral(R"({"object":"map","event":"poschange","zoom":3,"x":1,"y":2})"));
  e.window->Recovery().WriteNowAndWait();
  QCOMPARE(e.window->Recovery().Writes(), 1);
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString child = qEnvironmentVariable("PF_RECOVERY_CHILD");
  if (!child.isEmpty()) return RunKilledEditor(child);
  TestRecovery test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_recovery.moc"
