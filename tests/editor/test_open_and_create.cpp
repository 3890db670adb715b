// Opening a file over an open project and creating a new one from the New dialog: the page is
// let go of before the preview folder changes, a file that cannot be opened leaves the open
// project as it was, and the map template used goes to the recently used maps.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "creation/frm_select_custom_map.h"
#include "editor/doc_access.h"
#include "editor_fixture.h"
#include "project/project_ops.h"

namespace {
const QUrl kBlank(QStringLiteral("about:blank"));

QStringList DataFiles() {
  return QDir(Folders().PreviewFolder).entryList({QStringLiteral("zorvocustomusermap_*.js")}, QDir::Files);
}

QString WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

// Answers the New dialog by loading a picture of the user's own.
void ChoosePictureInNewDialog(TktEditorFixture& f, const QString& picture) {
  f.window->Prompts().Exec = [picture](QDialog& dialog) {
    auto* newDialog = qobject_cast<TfrmSelectCustomMap*>(&dialog);
    if (!newDialog) return int(QDialog::Rejected);
    newDialog->SetFileChooser([picture](QWidget*, const QString&, const QString&, const QString&) { return picture; });
    newDialog->findChild<QAbstractButton*>(QStringLiteral("bbLoadCustom"))->click();
    return newDialog->result();
  };
}
}  // namespace

class TestOpenAndCreate : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void damagedFileKeepsTheOpenProject_data();
  void damagedFileKeepsTheOpenProject();
  void creationLetsGoOfThePageFirst();
  void failedCreationKeepsTheOpenProject();
  void creationRemembersTheMapTemplate();
};

void TestOpenAndCreate::damagedFileKeepsTheOpenProject_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("message");
  QTest::newRow("not a zip archive") << QByteArray("this is no zip archive") << ProjectMessages::NotValid;
  // An empty archive: the end-of-central-directory record alone.
  QTest::newRow("zip without data file") << QByteArray("PK\x05\x06" + QByteArray(18, '\0'))
                                         << ProjectMessages::MissingDataFile;
}

void TestOpenAndCreate::damagedFileKeepsTheOpenProject() {
  QFETCH(QByteArray, content);
  QFETCH(QString, message);
  TktEditorFixture f(true);
  f.OpenProject();
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":4,"points":"1,1 2,2"})"));
  QVERIFY(Doc::Modified(*f.window->Project()));
  const QString title = f.window->windowTitle();
  const QString caption = f.window->findChild<QLabel*>(QStringLiteral("lbMapCaption"))->text();
  const QStringList files = QDir(Folders().PreviewFolder).entryList(QDir::Files);
  const QStringList dataFiles = DataFiles();

  f.prompts.openNames.push_back(WriteBytes(f.root.path() + QStringLiteral("/damaged.pf5"), content));
  f.prompts.answers.push_back(QMessageBox::No);  // do not save the drawing first
  f.window->acFileOpenExecute();

  QCOMPARE(f.prompts.informed, QStringList{message});
  QVERIFY(f.window->Project());
  QVERIFY(Doc::Exists(f.Map(), TktKind::MapRect, 4));
  QVERIFY(Doc::Modified(*f.window->Project()));  // still to be saved
  QCOMPARE(DataFiles(), dataFiles);
  QCOMPARE(QDir(Folders().PreviewFolder).entryList(QDir::Files), files);
  QCOMPARE(f.window->windowTitle(), title);
  QCOMPARE(f.window->findChild<QLabel*>(QStringLiteral("lbMapCaption"))->text(), caption);
  // The page was let go of for the attempt and comes back.
  QVERIFY(f.crm().Loads.contains(kBlank));
  QCOMPARE(f.crm().Loads.last().fileName(), QStringLiteral("zorvocustom.html"));
  QVERIFY(f.window->isEnabled());
  QVERIFY(f.window->Action(QStringLiteral("acFileSave"))->isEnabled());
}

void TestOpenAndCreate::creationLetsGoOfThePageFirst() {
  TktEditorFixture f(true);
  f.OpenProject();
  const QString oldDataFile = DataFiles().value(0);
  QVERIFY(!oldDataFile.isEmpty());
  // What the preview folder held at the moment the page was let go of.
  QList<QPair<QUrl, bool>> loads;
  f.crm().OnLoad = [&loads, oldDataFile](const QUrl& url) {
    loads.append({url, QFileInfo::exists(Folders().PreviewFolder + oldDataFile)});
  };
  ChoosePictureInNewDialog(f, f.MakePicture(QStringLiteral("next.png"), 30, 20));
  f.window->acFileNewExecute();
  QVERIFY(f.window->Project());
  QVERIFY(!DataFiles().contains(oldDataFile));
  QCOMPARE(loads.size(), 2);
  QCOMPARE(loads[0].first, kBlank);
  QVERIFY2(loads[0].second, "the preview folder was emptied while the old page was still loaded");
  QCOMPARE(loads[1].first.fileName(), QStringLiteral("zorvocustom.html"));
}

void TestOpenAndCreate::failedCreationKeepsTheOpenProject() {
  TktEditorFixture f(true);
  f.OpenProject();
  const QStringList dataFiles = DataFiles();
  ChoosePictureInNewDialog(f, WriteBytes(f.root.path() + QStringLiteral("/broken.png"), "no picture at all"));
  f.window->acFileNewExecute();
  QCOMPARE(f.prompts.informed.size(), 1);
  QVERIFY(f.window->Project());
  QCOMPARE(DataFiles(), dataFiles);
  QCOMPARE(f.crm().Loads.last().fileName(), QStringLiteral("zorvocustom.html"));
  QVERIFY(f.window->Settings().RecentlyUsedMap.Items.Items().isEmpty());
}

void TestOpenAndCreate::creationRemembersTheMapTemplate() {
  TktEditorFixture f;
  QVERIFY(f.window->Settings().RecentlyUsedMap.Items.Items().isEmpty());
  ChoosePictureInNewDialog(f, f.MakePicture(QStringLiteral("first.png")));
  f.window->acFileNewExecute();
  QVERIFY(f.window->Project());
  QCOMPARE(f.window->Settings().RecentlyUsedMap.Items.Items(), QStringList{QStringLiteral("0")});
  // Saved with the settings, and still there for the next run (the template folder exists).
  QVERIFY(f.window->Settings().Save());
  TktAppSetting next;
  QVERIFY(next.LoadFromFile(f.window->Settings().FileName()));
  QCOMPARE(next.RecentlyUsedMap.Items.Items(), QStringList{QStringLiteral("0")});
}

QTEST_MAIN(TestOpenAndCreate)
#include "test_open_and_create.moc"
