// What a new user meets in a first afternoon with the editor: the unsaved-changes flag and the
// window title, Exit's save, pasted names, the publish size range, the position entry of
// "Locate", "Update Map in Project" and the texts the sharing window starts with.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/frm_lat_lng.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/user_map.h"
#include "output/share.h"
#include "output/ui/frm_sharing.h"
#include "project/project.h"
#include "shell/file_ops.h"
#include "shell/ui/browse_folder.h"

namespace {

// Sends the console message the page would send after a rectangle is drawn, so a rectangle with
// the given id enters the document without a real page. The points string holds two corners.
void Draw(TktEditorFixture& f, int id) {
  f.crm().SendConsole(
      QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":%1,"points":"1,1 2,2"})").arg(id));
}

// Queues the path as the answer of the next Save dialog, then runs File > Save. On a project
// without a file, the dialog takes the queued name; the full path is returned so callers can
// reopen or copy the file.
QString SaveAs(TktEditorFixture& f, const QString& name) {
  const QString file = f.root.path() + QLatin1Char('/') + name;
  f.prompts.saveNames.push_back(file);
  f.window->acFileSaveExecute();
  return file;
}

// Focus, then select all, so the keystrokes replace the current title instead of being appended.
// The title then goes through the edit box keystroke by keystroke, as a user's typing would.
void TypeMapTitle(TktEditorFixture& f, const QString& text) {
  auto* title = f.window->findChild<QLineEdit*>(QStringLiteral("edMapTitle"));
  title->setFocus();
  title->selectAll();
  QTest::keyClicks(title, text);
}

// Plays the share windows: the intro is accepted, the sharing window shows what it was given
// and is accepted unchanged.
struct ShareWindows {
  // The title the sharing window was opened with, read from it before it is accepted.
  QString shownTitle;
  // Any dialog other than the two share windows is rejected, so an unexpected window ends the
  // share instead of hanging the test.
  int Exec(QDialog& dialog) {
    if (qobject_cast<TfrmShareIntro*>(&dialog)) return QDialog::Accepted;
    if (auto* setting = qobject_cast<TfrmSharingSetting*>(&dialog)) {
      shownTitle = setting->Title();
      return QDialog::Accepted;
    }
    return QDialog::Rejected;
  }
};

// The installation's system folder made a real folder (its entries linked) so that a project
// file can be placed among the samples without touching the built installation.
QString SamplesFolder() {
  // Entries are appended to SystemFolder with no separator in between, so it is taken to end with
  // one.
  const QString system = Folders().SystemFolder;
  // Adding ".." and cleaning the path gives the folder that holds the system folder.
  const QString files = QDir::cleanPath(system + QStringLiteral(".."));
  const QFileInfo link(files);
  // When that parent is a link, the link is removed and a real system folder is made. Each entry
  // of the target's system folder is linked into it, so files written below it land in the new
  // folder instead of the target. Only the system entries are linked; nothing else of the target
  // is recreated.
  if (link.isSymLink()) {
    const QString target = link.symLinkTarget();
    QFile::remove(files);
    QDir().mkpath(system);
    for (const QFileInfo& entry : QDir(target + QStringLiteral("/system")).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
      QFile::link(entry.absoluteFilePath(), system + entry.fileName());
  }
  // A project copied here counts as a sample: the sample row expects it to open with no project
  // path and an "Untitled" title.
  const QString samples = system + QStringLiteral("samplecopies/");
  QDir().mkpath(samples);
  return samples;
}

// One row of the modified-flag test. The action runs on a freshly opened new project; the expected
// flag and the file name the title must show follow.
struct FlagCase {
  std::function<void(TktEditorFixture&)> act;
  bool modified;
  QString titlePart;  // what the window title names: "Untitled" or a file name
};

}  // namespace
// Lets QTest::addColumn and QFETCH carry a FlagCase through QVariant.
Q_DECLARE_METATYPE(FlagCase)

class TestFirstUse : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Runs after each test function. It drops any folder chooser a publish test installed, so a
  // lambda holding that test's folder cannot answer for a later test.
  void cleanup() { SetFolderChooser({}); }
  void modifiedFlagFollowsRealChanges_data();
  void modifiedFlagFollowsRealChanges();
  void exitAndCloseYesSaveToTheProjectsOwnFile_data();
  void exitAndCloseYesSaveToTheProjectsOwnFile();
  void headerFollowsTheMapTitle();
  void publishedPagesCarryTheMapTitle();
  void pastedItemsGetNewNames_data();
  void pastedItemsGetNewNames();
  void pastedAndDuplicatedInTheWindow();
  void locateAsksForThePositionAndSaysWhereItWent();
  void updateMapSaysWhatHappened();
  void sharingTitleStartsAsTheMapTitle();
  void markerSizeStaysWithinItsRange_data();
  void markerSizeStaysWithinItsRange();
};

void TestFirstUse::modifiedFlagFollowsRealChanges_data() {
  QTest::addColumn<FlagCase>("c");
  const QString untitled = QStringLiteral("Untitled");
  // Opening a new project alone must leave the flag clear.
  QTest::newRow("new project") << FlagCase{[](TktEditorFixture&) {}, false, untitled};
  QTest::newRow("overlay drawn") << FlagCase{[](TktEditorFixture& f) { Draw(f, 1); }, true, untitled};
  QTest::newRow("map view moved in the page")
      << FlagCase{[](TktEditorFixture& f) {
                    // A view move reported by the page only changes the view, not the document, so
                    // the flag stays clear.
                    f.crm().SendConsole(QStringLiteral(R"({"object":"map","event":"poschange","zoom":3,"x":1,"y":2})"));
                  },
                  false, untitled};
  QTest::newRow("drawn and saved") << FlagCase{[](TktEditorFixture& f) {
                                                  Draw(f, 1);
                                                  SaveAs(f, QStringLiteral("saved.pf5"));
                                                },
                                                false, QStringLiteral("saved.pf5")};
  // Closing and opening again from the file must give a clean project that is titled by its file.
  QTest::newRow("saved, closed and reopened")
      << FlagCase{[](TktEditorFixture& f) {
                    Draw(f, 1);
                    const QString file = SaveAs(f, QStringLiteral("again.pf5"));
                    f.window->acFileCloseExecute();
                    f.window->OpenProject(file);
                  },
                  false, QStringLiteral("again.pf5")};
  QTest::newRow("published without changes")
      << FlagCase{[](TktEditorFixture& f) {
                    const QString target = f.root.path() + QStringLiteral("/published");
                    QDir().mkpath(target);  // a folder picker answers with a folder that exists
                    SetFolderChooser([target](QWidget*, const QString&, const QString&) { return target; });
                    f.window->acFilePublishExecute();
                    // A failed QVERIFY inside the lambda returns only from the lambda, but the row
                    // is still recorded as failed.
                    QVERIFY(QFileInfo::exists(target + QStringLiteral("/zorvocustom.html")));
                  },
                  false, untitled};
  // Publishing writes files but does not save, so an earlier drawing keeps the flag set.
  QTest::newRow("drawn, then published") << FlagCase{[](TktEditorFixture& f) {
                                                        Draw(f, 1);
                                                        const QString target = f.root.path() + QStringLiteral("/out");
                                                        QDir().mkpath(target);
                                                        SetFolderChooser([target](QWidget*, const QString&, const QString&) {
                                                          return target;
                                                        });
                                                        f.window->acFilePublishExecute();
                                                        QVERIFY(QFileInfo::exists(target + QStringLiteral("/zorvocustom.html")));
                                                      },
                                                      true, untitled};
  QTest::newRow("share upload failed, texts unchanged")
      << FlagCase{[](TktEditorFixture& f) {
                    // Nothing listens on the discard port of this machine.
                    f.window->Settings().ShareSetting.ShareServiceUrl = QStringLiteral("http://127.0.0.1:9");
                    // A title of its own, which the sharing window shows and gets back unchanged.
                    f.Map().ShareSetting.Title = QStringLiteral("Hall");
                    // Held in a shared pointer because the lambda stored in Prompts().Exec
                    // outlives this row's action.
                    auto windows = std::make_shared<ShareWindows>();
                    f.window->Prompts().Exec = [windows](QDialog& d) { return windows->Exec(d); };
                    f.window->acFileSharingExecute();
                    // The failed upload is reported once, with the no-server message, and the
                    // map's share texts must not count as a change.
                    QCOMPARE(f.prompts.informed, QStringList{ShareMessages::NoServer});
                  },
                  false, untitled};
  // A saved project copied among the samples opens as a new one: no path, and a title without the
  // sample's file name.
  QTest::newRow("sample opened")
      << FlagCase{[](TktEditorFixture& f) {
                    Draw(f, 1);
                    const QString file = SaveAs(f, QStringLiteral("made.pf5"));
                    f.window->acFileCloseExecute();
                    const QString sample = SamplesFolder() + QStringLiteral("sample.pf5");
                    QVERIFY(QFile::copy(file, sample));
                    f.window->OpenProject(sample);
                    QVERIFY(f.window->Project());
                    QVERIFY(Doc::ProjectPath(*f.window->Project()).isEmpty());
                    QVERIFY(!f.window->windowTitle().contains(QStringLiteral("sample.pf5")));
                  },
                  false, untitled};
  QTest::newRow("title typed") << FlagCase{[](TktEditorFixture& f) { TypeMapTitle(f, QStringLiteral("Harbour")); },
                                           true, untitled};
  // Undo is repeated while anything can be undone. This covers the typed keys whether they became
  // one undo step or several.
  QTest::newRow("title typed, then undone") << FlagCase{[](TktEditorFixture& f) {
                                                           TypeMapTitle(f, QStringLiteral("Harbour"));
                                                           while (f.window->Edits().CanUndo()) f.window->acEditUndoExecute();
                                                         },
                                                         false, untitled};
  // Undoing back to exactly the saved state clears the flag again, and the title keeps the file's
  // name.
  QTest::newRow("drawn, saved, drawn, undone to the saved state")
      << FlagCase{[](TktEditorFixture& f) {
                    Draw(f, 1);
                    SaveAs(f, QStringLiteral("step.pf5"));
                    Draw(f, 2);
                    f.window->acEditUndoExecute();
                  },
                  false, QStringLiteral("step.pf5")};
  QTest::newRow("background colour") << FlagCase{[](TktEditorFixture& f) {
                                                    f.window->colorpickBackgroundChange(QColor(10, 20, 30));
                                                  },
                                                  true, untitled};
}

// The modified flag is set by what the user changed and by nothing else; the title carries the
// usual mark and names the file ("Untitled" for new and sample projects).
void TestFirstUse::modifiedFlagFollowsRealChanges() {
  QFETCH(FlagCase, c);
  // Each row gets its own fixture, so no flag or file carries over between rows.
  TktEditorFixture f(true);
  f.OpenProject();
  c.act(f);
  QVERIFY(f.window->Project());
  QCOMPARE(Doc::Modified(*f.window->Project()), c.modified);
  QCOMPARE(f.window->isWindowModified(), c.modified);
  // windowTitle() returns the raw text with Qt's "[*]" placeholder still in it, so the checks look
  // for the placeholder itself. isWindowModified decides whether it is shown.
  QVERIFY2(f.window->windowTitle().contains(QStringLiteral("[ ")), qPrintable(f.window->windowTitle()));
  QVERIFY2(f.window->windowTitle().contains(c.titlePart + QStringLiteral("[*] ]")), qPrintable(f.window->windowTitle()));
  // Closing asks only when something is to be saved.
  f.prompts.asked.clear();
  // No is queued so that closing never saves, and asked records every question put.
  f.prompts.answers = {QMessageBox::No};
  f.window->acFileCloseExecute();
  // Exactly one question for a modified project, none for a clean one.
  QCOMPARE(f.prompts.asked.size(), c.modified ? 1 : 0);
}

void TestFirstUse::exitAndCloseYesSaveToTheProjectsOwnFile_data() {
  // One row closes through Exit, the other through Close; both must save the same way.
  QTest::addColumn<bool>("exit");
  QTest::newRow("exit") << true;
  QTest::newRow("close") << false;
}

// Yes to "Do you want to save current project?" saves as File > Save does: to the project's own
// file, without a Save dialog.
void TestFirstUse::exitAndCloseYesSaveToTheProjectsOwnFile() {
  QFETCH(bool, exit);
  TktEditorFixture f(true);
  f.OpenProject();
  // The first save goes through the dialog and gives the project its own file.
  const QString file = SaveAs(f, QStringLiteral("own.pf5"));
  // Drawing rectangle 4 afterwards makes the project modified again, so the close or exit has
  // something to save.
  Draw(f, 4);
  f.prompts.answers = {QMessageBox::Yes};
  f.prompts.saveNames.push_back(f.root.path() + QStringLiteral("/dialog.pf5"));  // must stay unused
  if (exit)
    f.window->acFileExitExecute();
  else
    f.window->acFileCloseExecute();
  // The second queued name is still there, so no Save dialog was shown.
  QCOMPARE(f.prompts.saveNames.size(), size_t(1));
  QVERIFY(!QFileInfo::exists(f.root.path() + QStringLiteral("/dialog.pf5")));
  // Exit hides the window, while Close leaves it open with no project.
  QCOMPARE(f.window->isVisible(), !exit);
  QVERIFY(!f.window->Project());
  // The drawing reached the project's own file.
  TktEditorFixture again(true);
  again.window->OpenProject(file);
  QVERIFY(again.window->Project());
  QVERIFY(Doc::Exists(again.Map(), TktKind::MapRect, 4));
}

void TestFirstUse::headerFollowsTheMapTitle() {
  TktEditorFixture f(true);
  f.OpenProject();
  auto* header = f.window->findChild<QLabel*>(QStringLiteral("lbMapCaption"));
  TypeMapTitle(f, QStringLiteral("Harbour <East>"));
  QCOMPARE(header->text(), QStringLiteral("Harbour <East>"));
  QCOMPARE(header->textFormat(), Qt::PlainText);  // the user's "<" is a character
  // After undo the header must leave the typed title and still show some text.
  f.window->acEditUndoExecute();
  QVERIFY(header->text() != QStringLiteral("Harbour <East>"));
  QVERIFY(!header->text().isEmpty());
}

// A published page names its map in its <title>, escaped.
void TestFirstUse::publishedPagesCarryTheMapTitle() {
  TktEditorFixture f(true);
  f.OpenProject();
  TypeMapTitle(f, QStringLiteral("Fish & <Chips>"));
  const QString target = f.root.path() + QStringLiteral("/published");
  QDir().mkpath(target);
  SetFolderChooser([target](QWidget*, const QString&, const QString&) { return target; });
  f.window->acFilePublishExecute();
  // Both published pages must carry the title.
  for (const char* page : {"zorvocustom.html", "zorvocustom_responsive.html"}) {
    QFile file(target + QLatin1Char('/') + QLatin1String(page));
    QVERIFY2(file.open(QIODevice::ReadOnly), page);
    const QString html = QString::fromUtf8(file.readAll());
    // "&", "<" and ">" appear as entities, so the title is escaped in the markup.
    QVERIFY2(html.contains(QStringLiteral("<title>Fish &amp; &lt;Chips&gt;</title>")), page);
  }
}

void TestFirstUse::pastedItemsGetNewNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QStringList>("taken");
  QTest::addColumn<QString>("pasted");
  // "Circle 1" is the prefix plus a number, so the paste is renamed after the new id 7 while
  // "Circle 7" is free.
  QTest::newRow("editor name follows the new id") << "Circle 1" << QStringList{"Circle 1"} << "Circle 7";
  // When "Circle 7" is taken, the paste falls back to the copy naming.
  QTest::newRow("editor name, new id taken by a user") << "Circle 1" << QStringList{"Circle 1", "Circle 7"}
                                                      << "Circle 1 copy";
  QTest::newRow("own name taken") << "Hall" << QStringList{"Hall"} << "Hall copy";
  // When "Hall copy" is also taken, the next free name gets a count: "Hall copy 2".
  QTest::newRow("own name and its copy taken") << "Hall" << QStringList{"Hall", "Hall copy"} << "Hall copy 2";
  QTest::newRow("own name free stays") << "Hall" << QStringList{"Gate"} << "Hall";
  // "Circle A" has no number after the prefix, so it is treated as a user's own name.
  QTest::newRow("prefix without number is own") << "Circle A" << QStringList{"Circle A"} << "Circle A copy";
  QTest::newRow("empty name stays empty when free") << "" << QStringList{"Hall"} << "";
}

void TestFirstUse::pastedItemsGetNewNames() {
  QFETCH(QString, name);
  QFETCH(QStringList, taken);
  QFETCH(QString, pasted);
  // The predicate reports a name as taken when the row's list holds it. "Circle " is the prefix
  // and 7 is the paste's new id.
  QCOMPARE(Doc::PastedName(name, QStringLiteral("Circle "), 7, [&](const QString& n) { return taken.contains(n); }),
           pasted);
}

// Through the window: a pasted rectangle and a duplicated one never read like the original.
void TestFirstUse::pastedAndDuplicatedInTheWindow() {
  TktEditorFixture f(true);
  f.OpenProject();
  Draw(f, 1);
  TfrmMain& w = *f.window;
  w.SelectEntries(TktKind::MapRect, {1});
  w.acEditCopyExecute();
  // Two pastes of rectangle 1 give ids 2 and 3.
  w.acEditPasteExecute();
  w.acEditPasteExecute();
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 3);
  QStringList names;
  for (int i = 0; i < Doc::Count(f.Map(), TktKind::MapRect); ++i) names << f.Map().Map.MapRects.Item(i).Name;
  // Rectangle 1 has an editor name, so each paste is named after its own new id.
  QCOMPARE(names, (QStringList{"Rectangle 1", "Rectangle 2", "Rectangle 3"}));
  // A name of the user's own gets " copy".
  f.Map().Map.MapRects.FindById(1)->Name = QStringLiteral("Hall");
  w.SelectEntries(TktKind::MapRect, {1});
  w.acEditCopyExecute();
  w.acEditPasteExecute();
  // Item 3 is the fourth rectangle, the one just pasted.
  QCOMPARE(f.Map().Map.MapRects.Item(3).Name, QStringLiteral("Hall copy"));
  w.SelectEntries(TktKind::MapRect, {1});
  w.sbDuplicateClick(TktKind::MapRect);
  const auto& last = f.Map().Map.MapRects.Item(f.Map().Map.MapRects.Count() - 1);
  // A duplicate of "Hall" is expected to be named after its own id, not "Hall copy".
  QCOMPARE(last.Name, QStringLiteral("Rectangle %1").arg(last.Id));
}

// "Locate (Lat/Lng)" asks for the position as the other position buttons do, moves the view
// there and says so; Cancel does nothing.
void TestFirstUse::locateAsksForThePositionAndSaysWhereItWent() {
  TktEditorFixture f(true);
  f.OpenProject();
  auto* locate = f.window->findChild<QPushButton*>(QStringLiteral("bbLocate"));
  QVERIFY(!locate->toolTip().isEmpty());
  // Every dialog answers Cancel, so no zoomTo call may reach the page.
  f.window->Prompts().Exec = [](QDialog&) { return int(QDialog::Rejected); };
  locate->click();
  QVERIFY(f.crm().Scripts.filter(QStringLiteral("zoomTo")).isEmpty());

  QStringList shown;
  // Fills in latitude 12.5 and longitude -40, then presses OK. The value returned is the result
  // that bbOkClick left on the dialog.
  f.window->Prompts().Exec = [&](QDialog& dialog) {
    shown << dialog.objectName();
    auto* d = qobject_cast<TfrmLatLng*>(&dialog);
    if (!d) return int(QDialog::Rejected);
    d->edLat->setText(QStringLiteral("12.5"));
    d->edLng->setText(QStringLiteral("-40"));
    d->bbOkClick();
    return d->result();
  };
  locate->click();
  QCOMPARE(shown.size(), 1);
  const QStringList zooms = f.crm().Scripts.filter(QStringLiteral("zoomTo"));
  QCOMPARE(zooms.size(), 1);
  // The zoom call ends with the typed latitude and longitude as its last two arguments.
  QVERIFY2(zooms.first().endsWith(QStringLiteral(",12.5,-40);")), qPrintable(zooms.first()));
  QCOMPARE(f.window->statusBar()->currentMessage(),
           QStringLiteral("The map view was moved to latitude 12.5, longitude -40."));
  QVERIFY(!Doc::Modified(*f.window->Project()));  // only the view moved
}

void TestFirstUse::updateMapSaysWhatHappened() {
  TktEditorFixture f(true);
  f.OpenProject();
  QAction* update = f.window->Action(QStringLiteral("acFileUpdateMap"));
  // The tooltip must say more than the action's own text.
  QVERIFY(update->toolTip() != update->text());
  update->trigger();
  QCOMPARE(f.prompts.informed.size(), 1);
  // Whether the update succeeds depends on the installed template, so the test accepts either
  // outcome. The status bar must then match whichever message was informed.
  const bool ok = f.prompts.informed.first() == QStringLiteral("Updated successfully!");
  QCOMPARE(f.window->statusBar()->currentMessage(),
           ok ? QStringLiteral("The map of the project was updated from the installed template.")
              : QStringLiteral("The map of the project could not be updated from the installed template."));
}

// A share that never had a title of its own is offered under the map's title; one with its own
// title keeps it.
void TestFirstUse::sharingTitleStartsAsTheMapTitle() {
  TktEditorFixture f(true);
  f.OpenProject();
  TypeMapTitle(f, QStringLiteral("Harbour"));
  // Nothing listens on this port, so the upload fails after both windows were accepted.
  f.window->Settings().ShareSetting.ShareServiceUrl = QStringLiteral("http://127.0.0.1:9");
  // Kept on the stack; the handler holds it by reference only while this test runs.
  ShareWindows windows;
  f.window->Prompts().Exec = [&](QDialog& d) { return windows.Exec(d); };
  f.window->acFileSharingExecute();
  QCOMPARE(windows.shownTitle, QStringLiteral("Harbour"));
  // A share without its own title takes over the map's title.
  QCOMPARE(f.Map().ShareSetting.Title, QStringLiteral("Harbour"));
  // With a title of its own, the next share must offer that title and not the map's.
  f.Map().ShareSetting.Title = QStringLiteral("Our harbour");
  f.window->acFileSharingExecute();
  QCOMPARE(windows.shownTitle, QStringLiteral("Our harbour"));
}

void TestFirstUse::markerSizeStaysWithinItsRange_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("ordinary") << "32" << "32";
  QTest::newRow("largest") << "256" << "256";
  // Anything above 256 is cut to 256.
  QTest::newRow("past the largest") << "999999" << "256";
  // A number too large for any integer type is also cut to 256, not rejected or wrapped.
  QTest::newRow("beyond any integer") << "99999999999999999999" << "256";
}

// A marker can not be made so large that it covers the whole map; the boxes say the range.
void TestFirstUse::markerSizeStaysWithinItsRange() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  TktEditorFixture f(true);
  f.OpenProject();
  // Sends the page's message for a new marker with id 2, so the marker panel has a marker to edit.
  f.crm().SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":2,"y":10,"x":20})"));
  TktKindPanel& p = f.window->SettingArea().Panel(TktKind::Marker);
  QVERIFY(p.cboIconW->toolTip().contains(QStringLiteral("256")));
  // Select all so the typed text replaces the current size.
  p.cboIconW->lineEdit()->selectAll();
  QTest::keyClicks(p.cboIconW->lineEdit(), typed);
  QCOMPARE(p.cboIconW->currentText(), shown);
  // Typing only a width must show the same value as the height.
  QCOMPARE(p.cboIconH->currentText(), shown);
  const TktMarkerItem* marker = f.Map().Map.Markers.FindById(2);
  // The document stores the clamped value for both width and height, not just what the box shows.
  QCOMPARE(marker->Icon.Width, shown.toDouble());
  QCOMPARE(marker->Icon.Height, shown.toDouble());
}

QTEST_MAIN(TestFirstUse)
#include "test_first_use.moc"
