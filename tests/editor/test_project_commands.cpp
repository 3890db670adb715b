// Project commands of the main window with their questions: open, save, save as, close, exit,
// recent menus, update map, modes and command states.
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "editor/doc_access.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/data_file.h"
#include "model/user_map.h"
#include "project/project.h"
#include "project/zip_archive.h"
#include "shell/file_ops.h"
#include "shell/text_helpers.h"

namespace {
// The exact question text that the tests compare with the prompts recorded by the fixture.
const QString kAskSave = QStringLiteral("Do you want to save current project?");

// Lists the data files in the preview folder by name pattern. Tests compare the result with
// exactly one expected name, so a file left over from an old id makes the comparison fail.
QStringList DataFiles() {
  return QDir(Folders().PreviewFolder).entryList({QStringLiteral("zorvocustomusermap_*.js")}, QDir::Files);
}

// Draws a rectangle through the page, which marks the project modified.
void Draw(TktEditorFixture& f, int id) {
  // The page's console message is faked with a new-rectangle event. Each call within one test uses
  // its own id, as the delete test does with 1, 2 and 3.
  f.crm().SendConsole(
      QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":%1,"points":"1,1 2,2"})").arg(id));
}
}  // namespace

class TestProjectCommands : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void saveThenReopenFromRecentList();
  void saveOfNewProjectAsksForName();
  void saveFailureKeepsModified();
  void saveAsGivesNewIdAndOneDataFile();
  void closeAsksAndCancelledSaveKeepsProject();
  void closeWithNoDiscards();
  void exitYesThenCancelledSaveKeepsWindowOpen();
  void exitCancelKeepsWindowOpen();
  void exitNoClosesWithoutSaving();
  void openAnotherAsksFirst_data();
  void openAnotherAsksFirst();
  void openMissingFileChangesNothing();
  void openDamagedFileLeavesNoProject();
  void openCutDataFileKeepsTheCurrentProject();
  void recentMenusFollowSettings();
  void updateMapReportsAndReloads();
  void commandStatesWithProjectAndPreview();
  void previewLayoutIsKeptAcrossModeSwitch();
  void deleteMarksModifiedAndSendsCalls();
  void mapViewReachesNextDataFile();
  void publishSizeRefusesSizesWithoutSense_data();
  void publishSizeRefusesSizesWithoutSense();
  void shapefileReplacesBackground();
};

// A drawn project is saved under a new name, closed without a question, and reopened from the
// first recent entry in edit mode.
void TestProjectCommands::saveThenReopenFromRecentList() {
  TktEditorFixture f(true);
  f.OpenProject();
  Draw(f, 5);
  const QString file = f.root.path() + QStringLiteral("/first.pf5");
  // The name is given without an extension, and the file checked above has ".pf5" added.
  f.prompts.saveNames.push_back(f.root.path() + QStringLiteral("/first"));
  f.window->acFileSaveExecute();
  QVERIFY(QFileInfo::exists(file));
  QVERIFY(!Doc::Modified(*f.window->Project()));
  // The title ends with "[ path[*] ]". "[*]" is the window's placeholder for the modified mark.
  QCOMPARE(f.window->windowTitle().endsWith(QStringLiteral("[ ") + file + QStringLiteral("[*] ]")), true);
  auto* recent1 = f.window->findChild<QAction*>(QStringLiteral("subOpenRecent1"));
  auto* pmi1 = f.window->findChild<QAction*>(QStringLiteral("pmiOpenRecent1"));
  QCOMPARE(recent1->text(), file);
  QVERIFY(recent1->isVisible());
  QCOMPARE(pmi1->text(), file);
  // Only one project has been saved, so the second recent entry stays hidden.
  QVERIFY(!f.window->findChild<QAction*>(QStringLiteral("subOpenRecent2"))->isVisible());

  f.window->acFileCloseExecute();
  QVERIFY(!f.window->Project());
  QVERIFY(f.prompts.asked.isEmpty());  // unmodified: no question

  recent1->trigger();
  QVERIFY(f.window->Project());
  // The rectangle reloaded from the file keeps the default name made from its id, 5.
  QCOMPARE(Doc::Name(f.Map(), TktKind::MapRect, 5), QStringLiteral("Rectangle 5"));
  QCOMPARE(f.window->SideBar().List(TktKind::MapRect)->count(), 1);
  QVERIFY(f.window->EditMode());
  QCOMPARE(f.window->CurrentTool(), QStringLiteral("edit"));
  QCOMPARE(f.crm().Loads.last().fileName(), QStringLiteral("zorvocustom.html"));
}

void TestProjectCommands::saveOfNewProjectAsksForName() {
  TktEditorFixture f(true);
  f.OpenProject();
  // No save name is queued, so the dialog counts as cancelled and the project keeps an empty path.
  f.window->acFileSaveExecute();  // cancelled dialog: nothing written
  QVERIFY(Doc::ProjectPath(*f.window->Project()).isEmpty());
  // Given "named.zip", the project ends up as "named.pf5": the extension is replaced, not
  // appended.
  f.prompts.saveNames.push_back(f.root.path() + QStringLiteral("/named.zip"));
  f.window->acFileSaveExecute();
  QCOMPARE(Doc::ProjectPath(*f.window->Project()), f.root.path() + QStringLiteral("/named.pf5"));
  // With a file, Save asks nothing.
  Draw(f, 1);
  // No name is queued this time, yet the save succeeds, because a project with a path saves
  // without a dialog.
  f.window->acFileSaveExecute();
  QVERIFY(!Doc::Modified(*f.window->Project()));
}

void TestProjectCommands::saveFailureKeepsModified() {
  TktEditorFixture f(true);
  f.OpenProject();
  Draw(f, 1);
  // The folder does not exist, so writing fails. The user is told once, the project stays
  // modified, and the window is enabled again.
  f.prompts.saveNames.push_back(f.root.path() + QStringLiteral("/no/such/folder/x.pf5"));
  f.window->acFileSaveExecute();
  QCOMPARE(f.prompts.informed, QStringList{QStringLiteral("Unable to save project!")});
  QVERIFY(Doc::Modified(*f.window->Project()));
  QVERIFY(f.window->isEnabled());
}

void TestProjectCommands::saveAsGivesNewIdAndOneDataFile() {
  TktEditorFixture f(true);
  f.OpenProject();
  const qint64 oldId = Doc::ProjectId(*f.window->Project());
  QCOMPARE(DataFiles(), QStringList{DataFileName(oldId)});
  QTest::qWait(5);  // the id is the time of day in milliseconds
  f.prompts.saveNames.push_back(f.root.path() + QStringLiteral("/copy.pf5"));
  // Save As gives a new id, and afterwards only the data file for the new id remains in the
  // preview folder.
  f.window->acFileSaveAsExecute();
  const qint64 newId = Doc::ProjectId(*f.window->Project());
  QVERIFY(newId != oldId);
  QCOMPARE(f.window->Project()->UserMap.Id, newId);
  QCOMPARE(DataFiles(), QStringList{DataFileName(newId)});
  QCOMPARE(f.crm().Loads.last().fileName(), QStringLiteral("zorvocustom.html"));
}

void TestProjectCommands::closeAsksAndCancelledSaveKeepsProject() {
  TktEditorFixture f(true);
  f.OpenProject();
  Draw(f, 1);
  // Yes leads to the Save dialog. No name is queued, so it is cancelled and the project, its
  // modified state and its data file all stay.
  f.prompts.answers = {QMessageBox::Yes};  // then the Save dialog is cancelled
  f.window->acFileCloseExecute();
  QCOMPARE(f.prompts.asked, QStringList{kAskSave});
  QVERIFY(f.window->Project());
  QVERIFY(Doc::Modified(*f.window->Project()));
  QVERIFY(!DataFiles().isEmpty());
}

void TestProjectCommands::closeWithNoDiscards() {
  TktEditorFixture f(true);
  f.OpenProject();
  Draw(f, 1);
  // No discards the project: the preview folder is emptied, a blank page is loaded, the list is
  // cleared, Save is disabled and the title loses its brackets.
  f.prompts.answers = {QMessageBox::No};
  f.window->acFileCloseExecute();
  QVERIFY(!f.window->Project());
  QVERIFY(IsFolderEmpty(Folders().PreviewFolder));
  QCOMPARE(f.crm().Loads.last(), QUrl(QStringLiteral("about:blank")));
  QCOMPARE(f.window->SideBar().List(TktKind::MapRect)->count(), 0);
  QVERIFY(!f.window->Action(QStringLiteral("acFileSave"))->isEnabled());
  QVERIFY(!f.window->windowTitle().contains(QStringLiteral("[")));
}

void TestProjectCommands::exitYesThenCancelledSaveKeepsWindowOpen() {
  TktEditorFixture f(true);
  f.OpenProject();
  Draw(f, 1);
  // The Save dialog after Yes is cancelled, as no name is queued, so the window stays open with
  // the project still modified.
  f.prompts.answers = {QMessageBox::Yes};
  f.window->acFileExitExecute();
  QVERIFY(f.window->isVisible());
  QVERIFY(f.window->Project());
  QVERIFY(Doc::Modified(*f.window->Project()));
}

void TestProjectCommands::exitCancelKeepsWindowOpen() {
  TktEditorFixture f(true);
  f.OpenProject();
  Draw(f, 1);
  f.prompts.answers = {QMessageBox::Cancel};
  f.window->acFileExitExecute();
  QVERIFY(f.window->isVisible());
  QVERIFY(f.window->Project());
}

void TestProjectCommands::exitNoClosesWithoutSaving() {
  TktEditorFixture f(true);
  f.OpenProject();
  Draw(f, 1);
  f.prompts.answers = {QMessageBox::No};
  // No closes the window without saving, empties the preview folder and still writes the settings
  // file in the root folder.
  f.window->acFileExitExecute();
  QVERIFY(!f.window->isVisible());
  QVERIFY(!f.window->Project());
  QVERIFY(IsFolderEmpty(Folders().PreviewFolder));
  QVERIFY(QFileInfo::exists(f.root.path() + QStringLiteral("/Plotforge.ini")));  // settings saved
}

// Each row gives the answer to the save question and whether the other project ends up open.
void TestProjectCommands::openAnotherAsksFirst_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("opened");
  QTest::newRow("cancel-keeps-everything") << int(QMessageBox::Cancel) << false;
  QTest::newRow("no-discards-and-opens") << int(QMessageBox::No) << true;
  QTest::newRow("yes-with-cancelled-save-keeps") << int(QMessageBox::Yes) << false;
}

// A saved project is closed and a new unsaved one gets rectangle 9. Opening the saved one asks
// once: if it opens, rectangle 9 is gone and the path is the saved file's; otherwise rectangle 9
// stays and the path stays empty. Yes fails to open because saving the unnamed project meets a
// cancelled dialog.
void TestProjectCommands::openAnotherAsksFirst() {
  QFETCH(int, answer);
  QFETCH(bool, opened);
  TktEditorFixture f(true);
  f.OpenProject();
  f.prompts.saveNames.push_back(f.root.path() + QStringLiteral("/other.pf5"));
  f.window->acFileSaveExecute();
  const QString other = Doc::ProjectPath(*f.window->Project());
  f.window->acFileCloseExecute();
  f.OpenProject();
  Draw(f, 9);
  f.prompts.answers = {QMessageBox::StandardButton(answer)};
  f.prompts.openNames.push_back(other);
  f.window->acFileOpenExecute();
  QCOMPARE(f.prompts.asked, QStringList{kAskSave});
  QCOMPARE(Doc::Exists(f.Map(), TktKind::MapRect, 9), !opened);
  QCOMPARE(Doc::ProjectPath(*f.window->Project()), opened ? other : QString());
}

void TestProjectCommands::openMissingFileChangesNothing() {
  TktEditorFixture f(true);
  f.OpenProject();
  Draw(f, 3);
  const QStringList before = DataFiles();
  f.prompts.openNames.push_back(f.root.path() + QStringLiteral("/gone.pf5"));
  // The missing file is reported before any save question, so nothing is asked and the open
  // project and its data files are untouched.
  f.window->acFileOpenExecute();
  QCOMPARE(f.prompts.informed, QStringList{QStringLiteral("Project does not exist!")});
  QVERIFY(f.prompts.asked.isEmpty());
  QVERIFY(f.window->Project());
  QVERIFY(Doc::Exists(f.Map(), TktKind::MapRect, 3));
  QCOMPARE(DataFiles(), before);
}

void TestProjectCommands::openDamagedFileLeavesNoProject() {
  TktEditorFixture f(true);
  const QString bad = f.root.path() + QStringLiteral("/bad.pf5");
  QFile file(bad);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("this is no zip archive");
  file.close();
  // With no project open, a file that is not an archive is reported, and the window ends with no
  // project and enabled.
  f.window->OpenProject(bad);
  QCOMPARE(f.prompts.informed, QStringList{QStringLiteral("This is not a valid project file or corrupted!")});
  QVERIFY(!f.window->Project());
  QVERIFY(f.window->isEnabled());
}

// A project file whose data file was cut short is refused with what is damaged and where; the
// open project, its drawing and its working copy stay as they were.
void TestProjectCommands::openCutDataFileKeepsTheCurrentProject() {
  TktEditorFixture f(true);
  f.OpenProject();
  f.prompts.saveNames.push_back(f.root.path() + QStringLiteral("/good.pf5"));
  f.window->acFileSaveExecute();
  const QString good = Doc::ProjectPath(*f.window->Project());
  const QString tree = f.root.path() + QStringLiteral("/tree/");
  QVERIFY(UnpackArchive(good, tree));
  const QString dataFile = tree + DataFileName(Doc::ProjectId(*f.window->Project()));
  QFile data(dataFile);
  QVERIFY(data.open(QIODevice::ReadWrite));
  // The data file is cut to half its length, and the message must name that length, e.g. 1000
  // bytes cut to 500 ends with ", at byte 500.".
  const qint64 half = data.size() / 2;
  QVERIFY(data.resize(half));
  data.close();
  const QString cut = f.root.path() + QStringLiteral("/cut.pf5");
  QVERIFY(PackArchive(ArchiveEntriesOfFolder(tree), cut));
  Draw(f, 3);
  // Marked unmodified so the open goes ahead without a save question, and the only prompt is the
  // damage report.
  Doc::SetModified(*f.window->Project(), false);
  const QStringList before = DataFiles();
  f.window->OpenProject(cut);
  QCOMPARE(f.prompts.informed.size(), 1);
  const QString said = f.prompts.informed[0];
  QVERIFY2(said.startsWith(QStringLiteral("This is not a valid project file or corrupted!\n"
                                          "The map data is damaged: ")) &&
               said.endsWith(QStringLiteral(", at byte %1.").arg(half)),
           qPrintable(said));
  QVERIFY(f.window->Project());
  QCOMPARE(Doc::ProjectPath(*f.window->Project()), good);
  QVERIFY(Doc::Exists(f.Map(), TktKind::MapRect, 3));
  QCOMPARE(DataFiles(), before);
  QVERIFY(f.window->isEnabled());
}

void TestProjectCommands::recentMenusFollowSettings() {
  TktEditorFixture f;
  // Six existing files are added in order p1 to p6. The menu shows five, newest first, so entry i
  // shows p(7 − i): entry 1 is p6, entry 5 is p2, and p1 is not shown.
  for (int i = 1; i <= 6; ++i) {
    const QString path = f.root.path() + QStringLiteral("/p%1.pf5").arg(i);
    QFile(path).open(QIODevice::WriteOnly);
    f.window->Settings().RecentProject.Items.Add(path);
  }
  f.window->RefreshRecentMenus();
  for (int i = 1; i <= 5; ++i) {
    auto* entry = f.window->findChild<QAction*>(QStringLiteral("subOpenRecent%1").arg(i));
    QVERIFY(entry->isVisible());
    QCOMPARE(entry->text(), f.root.path() + QStringLiteral("/p%1.pf5").arg(7 - i));  // newest first
  }
  // With the list emptied, refreshing hides the first entry of the popup menu as well.
  f.window->Settings().RecentProject.Items.Clear();
  f.window->RefreshRecentMenus();
  QVERIFY(!f.window->findChild<QAction*>(QStringLiteral("pmiOpenRecent1"))->isVisible());
}

void TestProjectCommands::updateMapReportsAndReloads() {
  TktEditorFixture f(true);
  f.OpenProject();
  const int loads = f.crm().Loads.size();
  f.window->acFileUpdateMapExecute();
  QCOMPARE(f.prompts.informed.size(), 1);
  // Either outcome is accepted; either way the project must end modified and the page reloaded.
  QVERIFY(f.prompts.informed.first() == QStringLiteral("Updated successfully!") ||
          f.prompts.informed.first() == QStringLiteral("Update Failed!"));
  QVERIFY(Doc::Modified(*f.window->Project()));
  QVERIFY(f.crm().Loads.size() > loads);
}

void TestProjectCommands::commandStatesWithProjectAndPreview() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  for (const char* on : {"acFileSave", "acFileSaveAs", "acFilePublish", "acFileClose", "acFileUpdateMap",
                         "acEditPublishSize", "acViewRefresh", "acEditPanAndZoom"})
    QVERIFY2(w.Action(QLatin1String(on))->isEnabled(), on);
  QVERIFY(w.findChild<QWidget*>(QStringLiteral("pnlCrmEdit"))->isEnabled());
  QVERIFY(w.findChild<QAction*>(QStringLiteral("miEditMapRect"))->isEnabled());
  QVERIFY(w.findChild<QWidget*>(QStringLiteral("pnlTitle6"))->isEnabled());
  // Preview mode disables the editing controls but leaves Save enabled, and shows the
  // preview-layout buttons that edit mode hides.
  w.sbPreviewModeClick();
  QVERIFY(!w.EditMode());
  QVERIFY(!w.findChild<QWidget*>(QStringLiteral("pnlCrmEdit"))->isEnabled());
  QVERIFY(!w.findChild<QWidget*>(QStringLiteral("sbMapRect"))->isEnabled());
  QVERIFY(!w.findChild<QAction*>(QStringLiteral("miEditMapRect"))->isEnabled());
  QVERIFY(w.Action(QStringLiteral("acFileSave"))->isEnabled());
  QVERIFY(!w.findChild<QWidget*>(QStringLiteral("sbPreviewModeLeft"))->isHidden());
  w.sbEditModeClick();
  QVERIFY(w.findChild<QWidget*>(QStringLiteral("sbPreviewModeLeft"))->isHidden());
  QVERIFY(w.findChild<QWidget*>(QStringLiteral("sbMapRect"))->isEnabled());
}

void TestProjectCommands::previewLayoutIsKeptAcrossModeSwitch() {
  TktEditorFixture f(true);
  f.OpenProject();
  // The layout chosen in preview survives a trip through edit mode, and the page loaded is the
  // left-layout file.
  f.window->SetPreviewLayout(TktPreviewLayout::Left);
  f.window->sbEditModeClick();
  f.window->sbPreviewModeClick();
  QCOMPARE(f.window->PreviewLayout(), TktPreviewLayout::Left);
  QVERIFY(f.window->findChild<QToolButton*>(QStringLiteral("sbPreviewModeLeft"))->isChecked());
  QCOMPARE(f.crm().Loads.last().fileName(), QStringLiteral("zorvocustom_left.html"));
}

void TestProjectCommands::deleteMarksModifiedAndSendsCalls() {
  TktEditorFixture f(true);
  f.OpenProject();
  Draw(f, 1);
  Draw(f, 2);
  Draw(f, 3);
  // Marked unmodified so the check after the delete shows that the delete itself marks the
  // project.
  Doc::SetModified(*f.window->Project(), false);
  QListWidget* list = f.window->SideBar().List(TktKind::MapRect);
  list->setCurrentRow(0);
  f.crm().Scripts.clear();
  f.prompts.answers = {QMessageBox::No};
  // No leaves all three rows and sends no script to the page.
  f.window->DeleteSelected(TktKind::MapRect);
  QCOMPARE(list->count(), 3);  // No leaves everything
  QVERIFY(f.crm().Scripts.isEmpty());
  f.prompts.answers = {QMessageBox::Yes};
  f.window->DeleteSelected(TktKind::MapRect);
  QCOMPARE(f.prompts.asked.last(), QStringLiteral("Are you sure you want to delete this rectangle?"));
  // Row 0 held id 1. One delete script goes to the page with the project id and the item id, and
  // the current row moves to the last of the two remaining rows.
  QCOMPARE(list->count(), 2);
  QVERIFY(!Doc::Exists(f.Map(), TktKind::MapRect, 1));
  QVERIFY(Doc::Modified(*f.window->Project()));
  const QString u = QString::number(Doc::ProjectId(*f.window->Project()));
  QCOMPARE(f.crm().Scripts.first(), "zorvocustom.delMapRects({\"usermap\":" + u + ",\"id\":1});");
  QCOMPARE(list->currentRow(), 1);  // the last entry is selected
  f.crm().Scripts.clear();
  f.prompts.answers = {QMessageBox::Yes};
  f.window->DeleteAll(TktKind::MapRect);
  QCOMPARE(f.prompts.asked.last(), QStringLiteral("Are you sure you want to delete all rectangle(s)?"));
  // Delete All sends one script per item in list order from last to first, ids 3 then 2, then
  // disables its own button.
  QCOMPARE(f.crm().Scripts, (QStringList{"zorvocustom.delMapRects({\"usermap\":" + u + ",\"id\":3});",
                                         "zorvocustom.delMapRects({\"usermap\":" + u + ",\"id\":2});"}));
  QCOMPARE(list->count(), 0);
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 0);
  QVERIFY(!f.window->findChild<QWidget*>(QStringLiteral("sbDeleteAllMapRect"))->isEnabled());
}

void TestProjectCommands::mapViewReachesNextDataFile() {
  TktEditorFixture f(true);
  f.OpenProject();
  // A reported view change does not mark the project modified, but the next data file written
  // carries zoom 3 and the position as sent.
  f.crm().SendConsole(QStringLiteral(R"({"object":"map","event":"poschange","zoom":3,"x":10.5,"y":-4.25})"));
  QVERIFY(!Doc::Modified(*f.window->Project()));
  f.window->WriteDataFile();
  const auto read = ReadDataFile(Folders().PreviewFolder + DataFileName(Doc::ProjectId(*f.window->Project())));
  QVERIFY(read);
  // The "editing" member is written only for a view the page reported; it reads back as such.
  QCOMPARE(read->Map.ZoomSetting.Editing.Zoom, 3.0);
  QCOMPARE(read->Map.ZoomSetting.Editing.X, 10.5);
  QCOMPARE(read->Map.ZoomSetting.Editing.Y, -4.25);
}

void TestProjectCommands::publishSizeRefusesSizesWithoutSense_data() {
  QTest::addColumn<QString>("width");
  QTest::addColumn<QString>("height");
  QTest::addColumn<QString>("message");
  // The allowed range is 50 to 5000 for both sides. "past int" is too big for an int and is
  // refused like any other bad width. A bad width is reported before the height is checked.
  const QString badWidth = QStringLiteral("Invalid width: enter a whole number of pixels from 50 to 5000.");
  const QString badHeight = QStringLiteral("Invalid height: enter a whole number of pixels from 50 to 5000.");
  QTest::newRow("no number") << "abc" << "500" << badWidth;
  QTest::newRow("zero") << "0" << "0" << badWidth;
  QTest::newRow("negative") << "-600" << "500" << badWidth;
  QTest::newRow("too small") << "49" << "500" << badWidth;
  QTest::newRow("too large") << "50000" << "500" << badWidth;
  QTest::newRow("past int") << "99999999999" << "500" << badWidth;
  QTest::newRow("height too large") << "600" << "999999" << badHeight;
  QTest::newRow("height empty") << "600" << "" << badHeight;
}

// Sizes outside the range are refused with the range in the message, and the dialog stays open
// for a sensible size.
void TestProjectCommands::publishSizeRefusesSizesWithoutSense() {
  QFETCH(QString, width);
  QFETCH(QString, height);
  QFETCH(QString, message);
  TktEditorFixture f(true);
  f.OpenProject();
  Doc::SetModified(*f.window->Project(), false);
  const QSize before = Doc::PublishSize(f.Map());
  bool refused = false;
  bool keptWhileOpen = false;
  // The hook stands in for running the dialog. The first accept, with the row's values, must leave
  // the dialog without the Accepted result and the stored size unchanged. Then the edges of the
  // range, 5000 by 50, are accepted.
  f.window->Prompts().Exec = [&](QDialog& dialog) {
    auto* w = dialog.findChild<QLineEdit*>(QStringLiteral("edWidth"));
    auto* h = dialog.findChild<QLineEdit*>(QStringLiteral("edHeight"));
    w->setText(width);
    h->setText(height);
    dialog.accept();
    refused = dialog.result() != QDialog::Accepted && dialog.isVisible() == false;
    // If the bad values are accepted, the hook returns at once with refused and keptWhileOpen
    // false, and the test fails on them.
    if (dialog.result() == QDialog::Accepted) return int(QDialog::Accepted);
    keptWhileOpen = Doc::PublishSize(f.Map()) == before;
    // The edges of the range are taken.
    w->setText(QStringLiteral("5000"));
    h->setText(QStringLiteral("50"));
    dialog.accept();
    return dialog.result();
  };
  f.window->acEditPublishSizeExecute();
  QVERIFY(refused);
  QVERIFY(keptWhileOpen);
  QCOMPARE(f.prompts.informed, QStringList{message});
  // The accepted edge size is stored, marks the project modified and is shown in the size label.
  QCOMPARE(Doc::PublishSize(f.Map()), QSize(5000, 50));
  QVERIFY(Doc::Modified(*f.window->Project()));
  QCOMPARE(f.window->findChild<QLabel*>(QStringLiteral("lbMapSize"))->text(), QStringLiteral("5000 x 50 pixels"));
}

// Cancelling at either dialog changes nothing. A rendered picture replaces the background under a
// name carrying the project id, deletes the old picture, takes the picture's size as the publish
// size and reloads the page.
void TestProjectCommands::shapefileReplacesBackground() {
  TktEditorFixture f;
  f.OpenProject(64, 48);
  const QString oldPicture = Doc::BackgroundPicture(f.Map());
  QVERIFY(QFileInfo::exists(Folders().PreviewFolder + oldPicture));
  Doc::SetModified(*f.window->Project(), false);
  auto* button = f.window->findChild<QPushButton*>(QStringLiteral("sbLoadCustomImageShape"));
  QVERIFY(button && button->isEnabled());

  // Cancelled at the Open dialog, then at the import dialog: nothing changes.
  button->click();
  f.prompts.shapeFile = f.root.path() + QStringLiteral("/world.shp");
  // A shapefile is given but no rendered picture, so the import dialog is seen with that path and
  // then cancelled.
  button->click();
  QCOMPARE(f.prompts.importedShapes, QStringList{f.prompts.shapeFile});
  QCOMPARE(Doc::BackgroundPicture(f.Map()), oldPicture);
  QVERIFY(!Doc::Modified(*f.window->Project()));

  f.prompts.renderedShape = f.MakePicture(QStringLiteral("ShapeFile.png"), 120, 90);
  const int loads = f.crm().Loads.size();
  button->click();
  // The rendered "ShapeFile.png" is stored as "ShapeFile_<project id>.png", and its 120 by 90 size
  // becomes the publish size.
  const QString expected = QStringLiteral("ShapeFile_%1.png").arg(Doc::ProjectId(*f.window->Project()));
  QCOMPARE(Doc::BackgroundPicture(f.Map()), expected);
  QVERIFY(QFileInfo::exists(Folders().PreviewFolder + expected));
  QVERIFY(!QFileInfo::exists(Folders().PreviewFolder + oldPicture));
  QCOMPARE(Doc::PublishSize(f.Map()), QSize(120, 90));
  QVERIFY(Doc::Modified(*f.window->Project()));
  QVERIFY(f.crm().Loads.size() > loads);  // the page is reloaded with the new picture
}

QTEST_MAIN(TestProjectCommands)
#include "test_project_commands.moc"
