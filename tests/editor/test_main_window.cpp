// The main window's frame: layout, actions and their captions, command states, blocks.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "shell/product.h"
#include "shell/ui/language_menu.h"

// Checks the editor's main window without a browser page. Each test builds its own fixture, so no
// window or project state carries from one test to the next. The tests look widgets and actions up
// by object name and compare layout geometry, captions and enabled states. The caption check is
// data driven: Qt Test runs actionCaptions once for each row that actionCaptions_data adds, and
// each run builds a fresh window.
class TestMainWindow : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void layoutAtDesignSize();
  void languageSwitchDropsProjectFromCaption();
  void actionCaptions_data();
  void actionCaptions();
  void commandStatesWithoutProject();
  void blockOpeningDocksAboveAndBelow();
};

void TestMainWindow::layoutAtDesignSize() {
  TktEditorFixture f(true);
  TfrmMain& w = *f.window;
  // The window must open at its design size before the side bar width and setting area height are
  // compared.
  QCOMPARE(w.size(), QSize(1150, 732));
  QCOMPARE(w.SideBar().width(), 240);
  QCOMPARE(w.SettingArea().height(), 205);
  QVERIFY(w.ConsoleLog()->isHidden());
  QCOMPARE(w.SettingArea().Shown(), static_cast<QWidget*>(w.SettingArea().BlankPanel()));
  // Blocks stand from top to bottom in the order 0, 2, 3, 4, 5, 6, 7, 8, 9.
  int lastY = -1;
  // Number 1 is left out, so only these nine names have to exist and stand in rising order.
  for (int n : {0, 2, 3, 4, 5, 6, 7, 8, 9}) {
    auto* block = w.findChild<QWidget*>(QStringLiteral("pnlBlock%1").arg(n));
    QVERIFY2(block, qPrintable(QString::number(n)));
    // Mapping each block's origin into window coordinates puts blocks with different parents on
    // one vertical axis.
    const int y = block->mapTo(&w, QPoint(0, 0)).y();
    QVERIFY2(y > lastY, qPrintable(QStringLiteral("block %1 out of order").arg(n)));
    lastY = y;
  }
  // These names are only checked to exist; findChild searches all descendants, so nesting depth
  // does not matter.
  for (const char* name : {"tbrMain", "MainMenu", "pnlRight", "pnlBody", "pnlPreview", "lbMapCaption", "sbEditMode",
                           "sbPreviewMode", "sbPreviewModeLeft", "sbPreviewModeCenter", "sbPreviewModeRight",
                           "sbPreviewModeFull", "crm", "pnlCrmEdit", "colorpickBackground", "pnlSetting", "sboxMap",
                           "sboxBlank", "listMapRect", "sbDeleteMapRect", "sbDeleteAllMapRect", "sbMapRectDuplicate",
                           "edMapTitle", "lbMapSize", "bbLocate", "sbPointer", "sbMapCircle"})
    QVERIFY2(w.findChild<QObject*>(QLatin1String(name)), name);
}

void TestMainWindow::actionCaptions_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  // The first column is both the object name to look up and the Qt Test row tag, so a failure
  // names the action.
  const char* rows[][2] = {{"acFileNew", "New..."},
                           {"acFileOpen", "Open..."},
                           {"acFileOpenRecent", "Open Recent..."},
                           {"acFileSave", "Save"},
                           {"acFileSaveAs", "Save As..."},
                           {"acFileClose", "Close"},
                           {"acFilePublish", "Publish..."},
                           {"acFileExportMapToImage", "Export To Image..."},
                           {"acFileSharing", "Share Interactive Image..."},
                           {"acFileShowWizard", "Show Wizard..."},
                           {"acFileUpdateMap", "Update Map in Project"},
                           {"acFileExit", "Exit"},
                           {"acEditMapProperties", "Custom Image Properties"},
                           {"acEditPublishSize", "Publish Size..."},
                           {"acEditMapBackgroundStyle", "Background Color and Style..."},
                           {"acEditMapInfoboxStyle", "Infobox Style..."},
                           {"acEditPanAndZoom", "Pan and Zoom Settings..."},
                           {"acEditAddCategory", "Add Category..."},
                           {"acEditCategoryLegend", "Edit Category Legend Setting..."},
                           {"acEditCategoryLegendBackgroundStyle", "Edit Background Color and Style..."},
                           {"acViewRefresh", "Refresh"},
                           {"acViewPreviewInBrowser", "Preview in browser"},
                           {"acOptionsPreferences", "Preferences..."},
                           {"acOptionsFtpSettings", "Ftp Settings..."},
                           {"acHelpAbout", "About..."}};
  for (const auto& row : rows) QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestMainWindow::actionCaptions() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  TktEditorFixture f;
  // QVERIFY stops the test on a missing action before text() would be called on null.
  QAction* a = f.window->Action(name);
  QVERIFY(a);
  QCOMPARE(a->text(), caption);
}

void TestMainWindow::commandStatesWithoutProject() {
  TktEditorFixture f(true);
  TfrmMain& w = *f.window;
  // With no project open, only commands that make, open or configure something stay enabled.
  for (const char* on : {"acFileNew", "acFileOpen", "acFileShowWizard", "acFileExit", "acOptionsFtpSettings",
                         "acOptionsPreferences", "acHelpAbout"})
    QVERIFY2(w.Action(QLatin1String(on))->isEnabled(), on);
  // Each of these commands is disabled while no project is open.
  for (const char* off : {"acFileSave", "acFileSaveAs", "acFilePublish", "acFileClose", "acFileUpdateMap",
                          "acFileExportMapToImage", "acFileSharing", "acEditMapProperties", "acEditPublishSize",
                          "acEditPanAndZoom", "acViewRefresh", "acViewPreviewInBrowser", "acEditAddCategory"})
    QVERIFY2(!w.Action(QLatin1String(off))->isEnabled(), off);
  // Editing widgets and the map rectangle menu item are disabled as well, not just the actions.
  QVERIFY(!w.findChild<QWidget*>(QStringLiteral("pnlCrmEdit"))->isEnabled());
  QVERIFY(!w.findChild<QWidget*>(QStringLiteral("sbEditMode"))->isEnabled());
  QVERIFY(!w.findChild<QWidget*>(QStringLiteral("pnlTitle6"))->isEnabled());
  QVERIFY(!w.findChild<QAction*>(QStringLiteral("miEditMapRect"))->isEnabled());
}

void TestMainWindow::blockOpeningDocksAboveAndBelow() {
  TktEditorFixture f(true);
  TktSideBar& bar = f.window->SideBar();
  bar.OpenBlock(6);
  // Processing events applies pending layout and visibility changes before the geometry is read.
  QCoreApplication::processEvents();
  QCOMPARE(bar.OpenedBlock(), 6);
  // Exactly one block shows its content: the one numbered 6.
  for (const TktSideBlock& b : bar.Blocks()) QCOMPARE(b.content->isHidden(), b.number != 6);
  // An empty list shows the hint, not the list.
  const TktSideBlock& rect = bar.Block(TktKind::MapRect);
  // The map rectangle list is still empty here, so its hint panel is shown in its place.
  QVERIFY(rect.list->isHidden());
  QVERIFY(!rect.hintPanel->isHidden());
  // Blocks above the open one stand at the top, those below it at the bottom of the side bar.
  auto* block9 = f.window->findChild<QWidget*>(QStringLiteral("pnlBlock9"));
  // QRect::bottom is top plus height minus 1, so a block flush with the side bar's lower edge has
  // bottom equal to height - 1.
  QCOMPARE(block9->geometry().bottom(), bar.height() - 1);
  auto* block0 = f.window->findChild<QWidget*>(QStringLiteral("pnlBlock0"));
  QCOMPARE(block0->geometry().top(), 0);
}

void TestMainWindow::languageSwitchDropsProjectFromCaption() {
  TktEditorFixture f;
  f.OpenProject();
  // Qt replaces the [*] placeholder with the modified marker once the window is flagged as
  // modified.
  QCOMPARE(f.window->windowTitle(), Product::Caption(QStringLiteral("Untitled[*]")));
  auto* menu = f.window->findChild<TLanguageMenu*>();
  QVERIFY(menu);
  // Emitting the signal directly stands in for the user picking a language from the menu.
  Q_EMIT menu->languageChanged();
  QCOMPARE(f.window->windowTitle(), Product::Caption());
  QVERIFY(f.window->Project());  // the project itself stays open
}

// The moc include is needed because the Q_OBJECT test class is defined in this source file.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
