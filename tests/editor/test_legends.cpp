// Legends in the main window with a fake browser: adding the first legend, the key list
// (add, delete with renumbering, moves that exchange contents), key kinds and their symbol
// controls, colours, opacity, icon, layout settings, category, and the key generation wizard
// with its three sources. Every change is one set call carrying the legend's script form.
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <functional>

#include "dialogs/frm_marker_icon.h"
#include "dialogs/frm_style_dialog.h"
#include "editor/color_button.h"
#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/frm_map_legend_import.h"
#include "editor/legend_panel.h"
#include "editor/page_calls.h"
#include "editor/panel_widgets.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/user_map.h"
#include "model/values.h"
#include "shell/localization.h"
#include "shell/text_helpers.h"
#include "shell/ui/translate_window.h"

namespace {

// Writes the legend's keys in document order as "id=text" joined by spaces, for example "1=Map
// Legend 2=Item 2".
QString KeyTexts(const TktMapLegendItem& legend) {
  QStringList texts;
  for (int i = 0; i < legend.Items.Count(); ++i)
    texts << QString::number(legend.Items.Item(i).Id) + QLatin1Char('=') + legend.Items.Item(i).Text;
  return texts.join(QLatin1Char(' '));
}

// Writes the key list in the same "id=text" form, with the id each entry carries. It compares
// directly with KeyTexts.
QString EntryTexts(QListWidget* list) {
  QStringList texts;
  for (int r = 0; r < list->count(); ++r)
    texts << QString::number(LegendPanel::KeyId(list->item(r))) + QLatin1Char('=') + list->item(r)->text();
  return texts.join(QLatin1Char(' '));
}

// A window with an open project; legends are added through the tool button.
struct LegendFixture : TktEditorFixture {
  QStringList dialogs;  // object names of the dialogs shown, in order
  // What a shown wizard does: close (nullopt) or generate from a source.
  std::optional<LegendKeys::TktKeySource> wizardChoice;
  // Answers every dialog except the wizard. When it is empty the answer is 0, which is
  // QDialog::Rejected.
  std::function<int(QDialog&)> otherDialog;

  // Every test starts with an open project and one dialog handler. The handler records each
  // dialog's name, then either drives the wizard or passes the dialog on to otherDialog.
  LegendFixture() {
    OpenProject();
    prompts.exec = [this](QDialog& dialog) {
      dialogs << dialog.objectName();
      if (auto* wizard = qobject_cast<TfrmMapLegendImport*>(&dialog)) {
        if (!wizardChoice) return int(QDialog::Rejected);
        // The source radio buttons are indexed by the key source's enum value.
        wizard->rbSources[size_t(*wizardChoice)]->setChecked(true);
        wizard->bbGenerate->click();
        // Returns whatever result Generate left on the wizard.
        return wizard->result();
      }
      return otherDialog ? otherDialog(dialog) : 0;
    };
  }
  TktLegendPanel& Panel() { return window->SettingArea().LegendPanel(); }
  QListWidget* Keys() { return Panel().listMapLegendItem; }
  TktMapLegendItem& Legend(qint32 id = 1) { return *Map().Map.MapLegends.FindById(id); }
  // Builds the exact set call for the legend's current document state. Compare it only after the
  // change under test has been made.
  QString ExpectedSet(qint32 id = 1) {
    return PageCalls::SetItem(KindInfo(TktKind::MapLegend), Doc::ProjectId(*window->Project()),
                              Doc::EntryText(Map(), TktKind::MapLegend, id));
  }
  // The first legend added this way shows the wizard, which closes without generating while
  // wizardChoice is empty.
  void AddLegend() { window->findChild<QToolButton*>(QStringLiteral("sbMapLegend"))->click(); }
  // A legend (id 1) with keys 1 "Map Legend", 2 "Item 2" ... n "Item n"; page calls cleared.
  void LegendWithKeys(int n) {
    AddLegend();
    // The legend already has key 1, so n - 1 clicks on Add give n keys.
    for (int i = 1; i < n; ++i) Panel().sbMapLegendItemAdd->click();
    // Cleared so each test counts only the page calls its own action causes.
    crm().Scripts.clear();
  }
  void SelectKey(int row) {
    Keys()->setCurrentRow(row);
    // setCurrentRow does not emit itemClicked, and that click is what fills the panel from the
    // key, so it is emitted here as a user's click would.
    Q_EMIT Keys()->itemClicked(Keys()->item(row));
  }
  // Exactly one page call since the last clear: the legend's set call.
  void VerifyOneSetCall(const char* name) {
    // The name and all calls go into the failure message, to show which step sent too many or too
    // few.
    QVERIFY2(crm().Scripts.size() == 1, qPrintable(QLatin1String(name) + QLatin1Char(':') + crm().Scripts.join('\n')));
    QVERIFY2(crm().Scripts.first() == ExpectedSet(), name);
    QVERIFY2(Doc::Modified(*window->Project()), name);
  }
};

}  // namespace

class TestLegends : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void firstLegendHasItsKeyAndOpensTheWizard();
  void keyListOperations_data();
  void keyListOperations();
  void moveLastKeyUpThenDownRestoresEverything();
  void keyKindsShowTheirSymbolControls_data();
  void keyKindsShowTheirSymbolControls();
  void keyTextColourOpacityAndIcon();
  void wizardSources_data();
  void wizardSources();
  void layoutSettingsAndCategory();
  void deleteLegendsAsks();
  void panelFitsTheDefaultWindow_data();
  void panelFitsTheDefaultWindow();
};

void TestLegends::firstLegendHasItsKeyAndOpensTheWizard() {
  LegendFixture f;
  // Cleared so the later check proves that adding the legend set the flag.
  Doc::SetModified(*f.window->Project(), false);
  const int loads = f.crm().Loads.size();
  // The page calls when the wizard shows and after it was closed.
  int callsWhenShown = -1;
  int loadsWhenShown = -1;
  f.otherDialog = nullptr;
  // Wraps the fixture's handler so the page calls and loads are counted at the moment the wizard
  // shows.
  auto exec = f.prompts.exec;
  f.prompts.exec = [&](QDialog& dialog) {
    callsWhenShown = f.crm().Scripts.size();
    loadsWhenShown = f.crm().Loads.size();
    return exec(dialog);
  };
  f.AddLegend();
  QCOMPARE(f.dialogs, QStringList{QStringLiteral("frmMapLegendImport")});
  QCOMPARE(f.Map().Map.MapLegends.Count(), 1);
  const TktMapLegendItem& legend = f.Legend(1);
  QCOMPARE(legend.Name, QStringLiteral("Legend 1"));
  QCOMPARE(legend.Items.Count(), 1);
  QCOMPARE(legend.Items.Item(0).Id, 1);
  // The first key is a text key with the default "Map Legend".
  QCOMPARE(legend.Items.Item(0).Type, int(kKeyText));
  QCOMPARE(legend.Items.Item(0).Text, QStringLiteral("Map Legend"));
  QVERIFY(Doc::Modified(*f.window->Project()));
  // The wizard showed after the legend was sent; closing it still sent the legend, and the
  // page was reloaded after it, with the legend in its data file.
  QCOMPARE(f.crm().Loads.size(), loads + 1);
  QCOMPARE(loadsWhenShown, loads);
  QVERIFY(callsWhenShown >= 1);
  // Exactly one more call after the wizard closed, and it is the legend's set call.
  QCOMPARE(f.crm().Scripts.size(), callsWhenShown + 1);
  QCOMPARE(f.crm().Scripts.last(), f.ExpectedSet());
  // The preview's data file is named after the project id, and after the reload it holds the
  // legend.
  QFile data(Folders().PreviewFolder +
             QStringLiteral("zorvocustomusermap_%1.js").arg(Doc::ProjectId(*f.window->Project())));
  QVERIFY(data.open(QIODevice::ReadOnly));
  QVERIFY(data.readAll().contains("\"Map Legend\""));
  QVERIFY(f.crm().Scripts.last().startsWith(
      QStringLiteral("zorvocustom.setMapLegends({\"usermap\":%1,\"maplegend\":{\"1\":{").arg(Doc::ProjectId(*f.window->Project()))));
  // The side bar and the panel show it, with its key selected.
  QListWidget* list = f.window->SideBar().List(TktKind::MapLegend);
  QCOMPARE(list->count(), 1);
  QCOMPARE(list->currentItem()->text(), QStringLiteral("Legend 1"));
  QCOMPARE(f.window->SideBar().OpenedBlock(), 8);
  QCOMPARE(f.window->CurrentTool(), QStringLiteral("maplegend"));
  QCOMPARE(f.window->SettingArea().Shown(), f.Panel().sbox);
  QCOMPARE(f.Panel().edMapLegendName->text(), QStringLiteral("Legend 1"));
  QCOMPARE(EntryTexts(f.Keys()), QStringLiteral("1=Map Legend"));
  // The first kind button is the text kind, matching the new key.
  QVERIFY(f.Panel().rbKinds[0]->isChecked());
  QVERIFY(f.Panel().edMapLegendItemText->isEnabled());
  // The second legend takes the largest id + 1.
  f.AddLegend();
  QCOMPARE(f.Map().Map.MapLegends.Item(1).Id, 2);
  QCOMPARE(f.Map().Map.MapLegends.Item(1).Name, QStringLiteral("Legend 2"));
  // Adding a legend and its wizard are one step: one undo takes the legend away again.
  f.crm().Scripts.clear();
  // The one undo must remove legend 2, send its delete call, and take it off the side bar.
  f.window->acEditUndoExecute();
  QCOMPARE(f.Map().Map.MapLegends.Count(), 1);
  QVERIFY(f.crm().Scripts.contains(PageCalls::DeleteItem(KindInfo(TktKind::MapLegend),
                                                          Doc::ProjectId(*f.window->Project()), 2)));
  QCOMPARE(list->count(), 1);
}

// Key list operations on a legend with keys 1 "Map Legend", 2 "Item 2", 3 "Item 3", 4 "Item 4".
void TestLegends::keyListOperations_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("keys");      // document: id=text in order
  QTest::addColumn<int>("selectedRow");  // -1: nothing left
  // Deleting renumbers the later keys (3 becomes 2, 4 becomes 3), and the row that was clicked
  // stays selected.
  QTest::newRow("delete key 2 of 4") << 1 << "sbMapLegendItemDelete" << "1=Map Legend 2=Item 3 3=Item 4" << 1;
  // After the last key is deleted, the new last row, 2, is selected.
  QTest::newRow("delete the last key") << 3 << "sbMapLegendItemDelete" << "1=Map Legend 2=Item 2 3=Item 3" << 2;
  QTest::newRow("delete the first key") << 0 << "sbMapLegendItemDelete" << "1=Item 2 2=Item 3 3=Item 4" << 0;
  // A move exchanges texts while ids stay in place, and the selection follows the moved text to
  // row 0.
  QTest::newRow("move key 2 up") << 1 << "sbMapLegendItemMoveUp" << "1=Item 2 2=Map Legend 3=Item 3 4=Item 4" << 0;
  QTest::newRow("move key 3 down") << 2 << "sbMapLegendItemMoveDown" << "1=Map Legend 2=Item 2 3=Item 4 4=Item 3" << 3;
  // The new key gets id 5 and text "Item 5", and it is selected.
  QTest::newRow("add a key") << 1 << "sbMapLegendItemAdd" << "1=Map Legend 2=Item 2 3=Item 3 4=Item 4 5=Item 5" << 4;
}

void TestLegends::keyListOperations() {
  QFETCH(int, row);
  QFETCH(QString, button);
  QFETCH(QString, keys);
  QFETCH(int, selectedRow);
  LegendFixture f;
  f.LegendWithKeys(4);
  QCOMPARE(KeyTexts(f.Legend()), QStringLiteral("1=Map Legend 2=Item 2 3=Item 3 4=Item 4"));
  f.SelectKey(row);
  // Cleared after selecting, so the modified check inside VerifyOneSetCall proves the button click
  // set it.
  Doc::SetModified(*f.window->Project(), false);
  f.crm().Scripts.clear();
  // The button is found by the object name given in the row.
  auto* b = f.Panel().sbox->findChild<QToolButton*>(button);
  QVERIFY(b && b->isEnabled());
  b->click();
  QCOMPARE(KeyTexts(f.Legend()), keys);
  // The entries show the same texts and carry the same ids.
  QCOMPARE(EntryTexts(f.Keys()), keys);
  f.VerifyOneSetCall(qPrintable(button));
  QCOMPARE(f.Keys()->currentRow(), selectedRow);
  QCOMPARE(f.Panel().edMapLegendItemText->text(), f.Keys()->currentItem()->text());
  // Move Up is enabled except on the first row, and Move Down except on the last.
  QCOMPARE(f.Panel().sbMapLegendItemMoveUp->isEnabled(), selectedRow > 0);
  QCOMPARE(f.Panel().sbMapLegendItemMoveDown->isEnabled(), selectedRow < f.Keys()->count() - 1);
  // One undo puts the keys back, in the document, the page and the key list.
  f.crm().Scripts.clear();
  // A single undo must restore the keys, send the set call and refill the list.
  f.window->acEditUndoExecute();
  QCOMPARE(KeyTexts(f.Legend()), QStringLiteral("1=Map Legend 2=Item 2 3=Item 3 4=Item 4"));
  QCOMPARE(EntryTexts(f.Keys()), KeyTexts(f.Legend()));
  QCOMPARE(f.crm().Scripts.last(), f.ExpectedSet());
}

void TestLegends::moveLastKeyUpThenDownRestoresEverything() {
  LegendFixture f;
  f.LegendWithKeys(4);
  // Four different keys: text, icon, box and line, each with colours and opacities of its own.
  TktMapLegendItem& legend = f.Legend();
  // Key contents are set directly in the document, so no page call is sent before the moves.
  legend.Items.Item(1).Image = QStringLiteral("mapicons/icon003.svg");
  legend.Items.Item(2).Type = kKeyBox;
  legend.Items.Item(2).Fill = RGBColor(200, 10, 10);
  legend.Items.Item(2).Opacity = 0.25;
  legend.Items.Item(3).Type = kKeyLine;
  legend.Items.Item(3).Stroke = RGBColor(10, 10, 200);
  legend.Items.Item(3).Opacity = 0.75;
  // Copied now to compare the whole key list after moving up and back down.
  const TktMapLegendKeyList before = legend.Items;
  f.SelectKey(3);
  // The last row cannot move down.
  QVERIFY(!f.Panel().sbMapLegendItemMoveDown->isEnabled());
  f.Panel().sbMapLegendItemMoveUp->click();
  // Ids stay at their positions, contents changed places.
  QCOMPARE(f.Legend().Items.Item(2).Id, 3);
  QCOMPARE(f.Legend().Items.Item(2).Type, int(kKeyLine));
  QCOMPARE(f.Legend().Items.Item(2).Opacity, 0.75);
  QCOMPARE(f.Legend().Items.Item(3).Id, 4);
  QCOMPARE(f.Legend().Items.Item(3).Type, int(kKeyBox));
  QCOMPARE(f.Keys()->currentRow(), 2);
  // Button index 3 is the line kind, which key 4's contents bring to row 2.
  QVERIFY(f.Panel().rbKinds[3]->isChecked());
  // The stored opacity 0.75 shows as the percentage 75.
  QCOMPARE(f.Panel().edMapLegendTypeOpacity->text(), QStringLiteral("75"));
  f.Panel().sbMapLegendItemMoveDown->click();
  QVERIFY(f.Legend().Items == before);
  QCOMPARE(EntryTexts(f.Keys()), QStringLiteral("1=Map Legend 2=Item 2 3=Item 3 4=Item 4"));
  QCOMPARE(f.Keys()->currentRow(), 3);
  // One set call per move since LegendWithKeys cleared the list.
  QCOMPARE(f.crm().Scripts.size(), 2);
  QCOMPARE(f.crm().Scripts.last(), f.ExpectedSet());
}

void TestLegends::keyKindsShowTheirSymbolControls_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("icon");
  QTest::addColumn<bool>("box");
  QTest::addColumn<bool>("line");
  // Row values are kinds 1 to 4; the kind buttons are indexed kind - 1.
  QTest::newRow("None") << 1 << false << false << false;
  QTest::newRow("Icon") << 2 << true << false << false;
  QTest::newRow("Rectangle") << 3 << false << true << false;
  QTest::newRow("Line") << 4 << false << false << true;
}

void TestLegends::keyKindsShowTheirSymbolControls() {
  QFETCH(int, kind);
  QFETCH(bool, icon);
  QFETCH(bool, box);
  QFETCH(bool, line);
  LegendFixture f;
  // Shown at the default size so that isVisible reflects what the panel shows. Widgets of a hidden
  // window are never visible.
  f.window->resize(1150, 732);
  f.window->show();
  f.LegendWithKeys(2);
  f.SelectKey(1);
  // Start from another kind than the one clicked.
  TktLegendPanel& p = f.Panel();
  // kind % 4 always names a different button from kind - 1. For example, kind 2 first clicks
  // button 2 (rectangle), then button 1 (icon), so the second click is a real change.
  p.rbKinds[size_t(kind % 4)]->click();
  f.crm().Scripts.clear();
  p.rbKinds[size_t(kind - 1)]->click();
  QCOMPARE(f.Legend().Items.Item(1).Type, kind);
  f.VerifyOneSetCall("kind");
  QCOMPARE(p.crmLegendIcon->Widget()->isVisible(), icon);
  QCOMPARE(p.lbSelectIcon->isVisible(), icon);
  QCOMPARE(p.crmLegendIcon->Widget()->isEnabled(), icon);
  QCOMPARE(p.pnlMapLegendColorBox->isVisible(), box);
  QCOMPARE(p.pnlMapLegendColorBox->isEnabled(), box);
  QCOMPARE(p.pnlMapLegendColorLine->isVisible(), line);
  QCOMPARE(p.pnlMapLegendColorLine->isEnabled(), line);
  // Colour and opacity controls belong to box and line keys only.
  for (QWidget* w : std::initializer_list<QWidget*>{p.lbColor, p.lbOpacity, p.edMapLegendTypeOpacity,
                                                    p.updownMapLegendTypeOpacity})
    QCOMPARE(w->isVisible(), box || line);
  // Filling the panel from the key shows the same controls.
  f.SelectKey(0);
  f.SelectKey(1);
  QVERIFY(p.rbKinds[size_t(kind - 1)]->isChecked());
  QCOMPARE(p.crmLegendIcon->Widget()->isVisible(), icon);
  QCOMPARE(p.pnlMapLegendColorBox->isVisible(), box);
  QCOMPARE(p.pnlMapLegendColorLine->isVisible(), line);
}

void TestLegends::keyTextColourOpacityAndIcon() {
  LegendFixture f;
  f.LegendWithKeys(2);
  f.SelectKey(1);
  TktLegendPanel& p = f.Panel();
  // The text is stored trimmed and shown so in the list.
  p.edMapLegendItemText->setText(QStringLiteral("  Harbour \"north\"  "));
  QCOMPARE(f.Legend().Items.Item(1).Text, QStringLiteral("Harbour \"north\""));
  QCOMPARE(f.Keys()->item(1)->text(), QStringLiteral("Harbour \"north\""));
  f.VerifyOneSetCall("text");
  // The quotes are escaped in the script's JSON text.
  QVERIFY(f.crm().Scripts.last().contains(QStringLiteral("Harbour \\\"north\\\"")));

  // Button 2 is the rectangle kind, so the fill colour box applies.
  p.rbKinds[2]->click();
  f.crm().Scripts.clear();
  const QColor red(220, 20, 30);
  p.pnlMapLegendColorBox->SetColor(red);
  // SetColor only changes the button, so the signal the picker sends is emitted by hand. 220, 20,
  // 30 is #DC141E in hex.
  Q_EMIT p.pnlMapLegendColorBox->ColorPicked(red);
  QCOMPARE(f.Legend().Items.Item(1).Fill, RGBColor(220, 20, 30));
  f.VerifyOneSetCall("fill colour");
  QVERIFY(f.crm().Scripts.last().contains(QStringLiteral("\"fill\":\"#DC141E\"")));

  f.crm().Scripts.clear();
  // Opacity is typed as a percentage: 40 is stored as 0.4.
  p.edMapLegendTypeOpacity->setText(QStringLiteral("40"));
  QCOMPARE(f.Legend().Items.Item(1).Opacity, 0.4);
  f.VerifyOneSetCall("opacity");
  // Text that is not a number is stored as full opacity, 1.0.
  p.edMapLegendTypeOpacity->setText(QStringLiteral("abc"));
  QCOMPARE(f.Legend().Items.Item(1).Opacity, 1.0);

  // The icon: the preview page of the key, and a click in it opens the chooser.
  p.rbKinds[1]->click();
  TktFakeBrowserHost* icon = f.hosts.byName.value(QStringLiteral("crmLegendIcon"));
  QVERIFY(icon);
  f.SelectKey(1);
  // Selecting the key loads the icon preview page from the user data folder.
  QCOMPARE(icon->Loads.last(), QUrl::fromLocalFile(Folders().UserDataFolder + QStringLiteral("legendicon.htm")));
  // Picks the last icon the chooser shows, through the same handler a click in its page would
  // reach.
  f.otherDialog = [](QDialog& dialog) {
    auto* chooser = qobject_cast<TfrmMarkerIcon*>(&dialog);
    if (!chooser || chooser->ShownIcons().isEmpty()) return 0;
    chooser->crmIconSelectConsoleMessage(chooser->ShownIcons().last());
    return chooser->result();
  };
  f.crm().Scripts.clear();
  icon->SendConsole(QStringLiteral("iconclicked"));
  // Lets the window handle the console message and open the chooser before the checks.
  QCoreApplication::processEvents();
  QCOMPARE(f.dialogs.last(), QStringLiteral("frmMarkerIcon"));
  // The chosen file name is read back from the front of the recently used list, which holds it
  // without the "mapicons/" folder.
  const QString chosen = f.window->Settings().RecentlyUsedIcon.Items.Count() > 0
                             ? f.window->Settings().RecentlyUsedIcon.Items.Item(0)
                             : QString();
  QVERIFY(!chosen.isEmpty());
  QCOMPARE(f.Legend().Items.Item(1).Image, QStringLiteral("mapicons/") + chosen);
  // The choice also becomes the icon for new markers.
  QCOMPARE(f.window->NewMarkerIcon, QStringLiteral("mapicons/") + chosen);
  f.VerifyOneSetCall("icon");
  // Without a selected key, the click does nothing.
  f.Keys()->clearSelection();
  const int shown = f.dialogs.size();
  icon->SendConsole(QStringLiteral("iconclicked"));
  QCoreApplication::processEvents();
  QCOMPARE(f.dialogs.size(), shown);
}

struct WizardCase {
  LegendKeys::TktKeySource source;
  std::function<void(TktMap&)> setup;
  // For example "4:Item 2:#008000,1" is a line key with its colour and opacity.
  QString keys;  // "type:text:symbol" per added key
  // The text informed after generating; empty when nothing may be informed.
  QString message;
};
// Lets QTest::addColumn and QFETCH carry a WizardCase through QVariant.
Q_DECLARE_METATYPE(WizardCase)

void TestLegends::wizardSources_data() {
  using LegendKeys::TktKeySource;
  QTest::addColumn<WizardCase>("c");
  // Gives markers ids 1, 2 and onward with the given icon paths.
  auto markers = [](const QStringList& icons) {
    return [icons](TktMap& m) {
      for (int i = 0; i < icons.size(); ++i) m.Markers.GetOrAdd(i + 1).Icon.Path = icons[i];
    };
  };
  // Icon paths match without regard to case, so "A.svg" repeats "a.svg". The keys start at id 2
  // because key 1 is "Map Legend".
  QTest::newRow("markers a, B, A give two keys")
      << WizardCase{TktKeySource::Markers,
                    markers({"mapicons/a.svg", "mapicons/B.svg", "mapicons/A.svg"}),
                    "2:Item 2:mapicons/a.svg 2:Item 3:mapicons/B.svg", "2 key(s) added to the legend."};
  QTest::newRow("keys take the overlay's own name, else its category's")
      << WizardCase{TktKeySource::Markers,
                    [](TktMap& m) {
                      m.CategoryLegend.CategoryItems.GetOrAdd(3).Name = QStringLiteral("Harbours");
                      TktMarkerItem& named = m.Markers.GetOrAdd(1);
                      named.Icon.Path = QStringLiteral("mapicons/a.svg");
                      named.Name = QStringLiteral("Ferry");
                      TktMarkerItem& grouped = m.Markers.GetOrAdd(2);
                      grouped.Icon.Path = QStringLiteral("mapicons/b.svg");
                      grouped.Name = QStringLiteral("Marker 2");
                      grouped.CategoryId = 3;
                      m.Markers.GetOrAdd(3).Icon.Path = QStringLiteral("mapicons/c.svg");
                      // Item 2 is marker 3. In this row it has no category and keeps its name
                      // "Marker 3", while marker 2 shows its category's name "Harbours".
                      m.Markers.Item(2).Name = QStringLiteral("Marker 3");
                    },
                    "2:Ferry:mapicons/a.svg 2:Harbours:mapicons/b.svg 2:Marker 3:mapicons/c.svg",
                    "3 key(s) added to the legend."};
  QTest::newRow("a symbol the legend has already is skipped and said")
      << WizardCase{TktKeySource::Markers,
                    [](TktMap& m) {
                      m.Markers.GetOrAdd(1).Icon.Path = QStringLiteral("mapicons/a.svg");
                      m.Markers.GetOrAdd(2).Icon.Path = QStringLiteral("mapicons/b.svg");
                      // The legend already holds an icon key for "A.svg", which matches the
                      // marker's "a.svg" regardless of case.
                      TktMapLegendKeyItem& key = m.MapLegends.Item(0).Items.GetOrAdd(2);
                      key.Type = kKeyIcon;
                      key.Image = QStringLiteral("mapicons/A.svg");
                      key.Text = QStringLiteral("Ferries");
                    },
                    "2:Ferries:mapicons/A.svg 2:Item 3:mapicons/b.svg",
                    "1 key(s) added to the legend, 1 skipped: the legend already has them."};
  QTest::newRow("only known symbols: nothing added, the skip said")
      << WizardCase{TktKeySource::FillColors,
                    [](TktMap& m) {
                      m.MapRects.GetOrAdd(1).Fill = RGBColor(255, 0, 0);
                      m.MapRects.Item(0).FillOpacity = 1;
                      // The existing box key has the same colour and opacity as the rectangle, so
                      // nothing is added.
                      TktMapLegendKeyItem& key = m.MapLegends.Item(0).Items.GetOrAdd(2);
                      key.Type = kKeyBox;
                      key.Fill = RGBColor(255, 0, 0);
                      key.Opacity = 1;
                      key.Text = QStringLiteral("Red");
                    },
                    "3:Red:#FF0000,1", "0 key(s) added to the legend, 1 skipped: the legend already has them."};
  QTest::newRow("no markers add nothing and say nothing") << WizardCase{TktKeySource::Markers, [](TktMap&) {}, "", ""};
  QTest::newRow("two paths, one colour, opacities 1 and 0.5")
      << WizardCase{TktKeySource::LineColors,
                    [](TktMap& m) {
                      m.MapPaths.GetOrAdd(1).Style.Stroke = RGBColor(0, 128, 0);
                      m.MapPaths.GetOrAdd(2).Style.Stroke = RGBColor(0, 128, 0);
                      // The same colour at a different opacity makes a second key.
                      m.MapPaths.GetOrAdd(2).Style.StrokeOpacity = 0.5;
                    },
                    "4:Item 2:#008000,1 4:Item 3:#008000,0.5", "2 key(s) added to the legend."};
  QTest::newRow("a path and a curve with the same line give one key")
      << WizardCase{TktKeySource::LineColors,
                    [](TktMap& m) {
                      // The path and curve 7 share red, giving one key; curve 8's blue gives the
                      // other.
                      m.MapPaths.GetOrAdd(1).Style.Stroke = RGBColor(255, 0, 0);
                      m.MapCurves.GetOrAdd(7).Style.Stroke = RGBColor(255, 0, 0);
                      m.MapCurves.GetOrAdd(8).Style.Stroke = RGBColor(0, 0, 255);
                    },
                    "4:Item 2:#FF0000,1 4:Item 3:#0000FF,1", "2 key(s) added to the legend."};
  QTest::newRow("areas: polygons, then rectangles, then circles")
      << WizardCase{TktKeySource::FillColors,
                    [](TktMap& m) {
                      // Polygons are read first, then rectangles, then circles. The rectangle's
                      // and circle's opacity, never set here, shows as 0.5, so yellow 0.25 and
                      // yellow 0.5 are two keys.
                      m.MapCircles.GetOrAdd(1).Fill = RGBColor(1, 2, 3);
                      m.MapRects.GetOrAdd(1).Fill = RGBColor(255, 255, 0);
                      m.MapPolys.GetOrAdd(1).Fill = RGBColor(255, 255, 0);
                      m.MapPolys.GetOrAdd(1).FillOpacity = 0.25;
                    },
                    "3:Item 2:#FFFF00,0.25 3:Item 3:#FFFF00,0.5 3:Item 4:#010203,0.5", "3 key(s) added to the legend."};
}

void TestLegends::wizardSources() {
  QFETCH(WizardCase, c);
  LegendFixture f;
  // The first wizard closes without generating, so the legend starts with key 1 only.
  f.AddLegend();
  // The overlays are put straight into the document before the wizard runs.
  c.setup(f.Map().Map);
  f.crm().Scripts.clear();
  f.wizardChoice = c.source;
  f.Panel().sbMapLegendImport->click();
  QStringList keys;
  const TktMapLegendItem& legend = f.Legend();
  QCOMPARE(legend.Items.Item(0).Text, QStringLiteral("Map Legend"));
  for (int i = 1; i < legend.Items.Count(); ++i) {
    const TktMapLegendKeyItem& key = legend.Items.Item(i);
    // Generated keys are numbered on from 2 without gaps.
    QCOMPARE(key.Id, i + 1);
    QString symbol = key.Image;
    // Box and line keys are written as colour and opacity, for example "#FFFF00,0.25"; icon keys
    // by their image.
    if (key.Type == kKeyBox) symbol = ColorToText(key.Fill) + QLatin1Char(',') + RealText(key.Opacity);
    if (key.Type == kKeyLine) symbol = ColorToText(key.Stroke) + QLatin1Char(',') + RealText(key.Opacity);
    keys << QStringLiteral("%1:%2:%3").arg(key.Type).arg(key.Text, symbol);
  }
  QCOMPARE(keys.join(QLatin1Char(' ')), c.keys);
  QCOMPARE(f.prompts.informed, c.message.isEmpty() ? QStringList() : QStringList{c.message});
  // Whatever was made, the legend is sent, and the last key is selected.
  f.VerifyOneSetCall("wizard");
  QCOMPARE(f.Keys()->count(), legend.Items.Count());
  QCOMPARE(f.Keys()->currentRow(), legend.Items.Count() - 1);
}

void TestLegends::layoutSettingsAndCategory() {
  LegendFixture f;
  // Category 4 exists before the legend is added, so the drop-down lists it.
  f.Map().Map.CategoryLegend.CategoryItems.GetOrAdd(4).Name = QStringLiteral("Harbours");
  f.AddLegend();
  TktLegendPanel& p = f.Panel();
  // The drop-down is filled like every kind's: "No Category", then the categories.
  QCOMPARE(p.cboMapLegendCategory->itemText(0), QStringLiteral("No Category"));
  QCOMPARE(p.cboMapLegendCategory->itemText(1), QStringLiteral("Harbours"));
  f.crm().Scripts.clear();
  p.cboMapLegendCategory->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, so the user's choice is imitated by emitting it.
  Q_EMIT p.cboMapLegendCategory->activated(1);
  // Entry 1 stands for category id 4; entry 0 is "No Category".
  QCOMPARE(f.Legend().CategoryId, 4);
  f.VerifyOneSetCall("category");

  // The name is kept untrimmed and shown in the side bar.
  f.crm().Scripts.clear();
  p.edMapLegendName->setText(QStringLiteral(" Ports "));
  // Unlike key texts, the name keeps its spaces.
  QCOMPARE(f.Legend().Name, QStringLiteral(" Ports "));
  QCOMPARE(f.window->SideBar().List(TktKind::MapLegend)->item(0)->text(), QStringLiteral(" Ports "));
  f.VerifyOneSetCall("name");

  // Layout settings: the legend style dialog on a copy; OK writes it back.
  f.otherDialog = [](QDialog& dialog) {
    auto* style = qobject_cast<TfrmStyleDialog*>(&dialog);
    if (!style || !style->cboColumns) return 0;
    // Silences the dialog's own messages so none can block the test.
    style->Inform = [](QWidget*, const QString&) {};
    style->cboColumns->setCurrentIndex(style->cboColumns->findText(QStringLiteral("3")));
    style->bbOKClick();
    return int(QDialog::Accepted);
  };
  f.crm().Scripts.clear();
  p.sbMapLegendSetting->click();
  QCOMPARE(f.dialogs.last(), QStringLiteral("frmMapLegendStyle"));
  QCOMPARE(f.Legend().ColumnsPerRow, 3);
  // Writing the dialog's copy back must keep the name and category set before.
  QCOMPARE(f.Legend().Name, QStringLiteral(" Ports "));
  QCOMPARE(f.Legend().CategoryId, 4);
  f.VerifyOneSetCall("layout");
  // Cancel changes nothing and sends nothing.
  f.otherDialog = nullptr;
  f.crm().Scripts.clear();
  p.sbMapLegendSetting->click();
  QCOMPARE(f.Legend().ColumnsPerRow, 3);
  QVERIFY(f.crm().Scripts.isEmpty());
}

void TestLegends::deleteLegendsAsks() {
  LegendFixture f;
  f.AddLegend();
  f.AddLegend();
  f.AddLegend();
  const qint64 usermap = Doc::ProjectId(*f.window->Project());
  TktSideBlock& block = f.window->SideBar().Block(TktKind::MapLegend);
  f.crm().Scripts.clear();
  // No: nothing happens.
  f.prompts.answers = {QMessageBox::No};
  block.sbDelete->click();
  // No was answered, so the legends and the page stay as they were.
  QCOMPARE(f.prompts.asked.last(), QStringLiteral("Are you sure you want to delete this legend?"));
  QCOMPARE(f.Map().Map.MapLegends.Count(), 3);
  QVERIFY(f.crm().Scripts.isEmpty());
  // Yes: the selected legend (the last added) goes and the last entry is selected.
  f.prompts.answers = {QMessageBox::Yes};
  block.sbDelete->click();
  QCOMPARE(f.Map().Map.MapLegends.Count(), 2);
  // Only the selected legend, id 3, is deleted.
  QCOMPARE(f.crm().Scripts, QStringList{PageCalls::DeleteItem(KindInfo(TktKind::MapLegend), usermap, 3)});
  QCOMPARE(f.Panel().edMapLegendName->text(), QStringLiteral("Legend 2"));
  // Delete all from the pop-up menu: one delete call per legend, last first.
  f.crm().Scripts.clear();
  f.prompts.answers = {QMessageBox::Yes};
  QVERIFY(block.pmiDeleteAll->isEnabled());
  block.pmiDeleteAll->trigger();
  QCOMPARE(f.prompts.asked.last(), QStringLiteral("Are you sure you want to delete all legend(s)?"));
  QCOMPARE(f.Map().Map.MapLegends.Count(), 0);
  // Legend 2 is deleted before legend 1.
  QCOMPARE(f.crm().Scripts, (QStringList{PageCalls::DeleteItem(KindInfo(TktKind::MapLegend), usermap, 2),
                                         PageCalls::DeleteItem(KindInfo(TktKind::MapLegend), usermap, 1)}));
  // With no legend left, the blank panel shows and Delete All is disabled.
  QCOMPARE(f.window->SettingArea().Shown(), f.window->SettingArea().BlankPanel());
  QVERIFY(!block.sbDeleteAll->isEnabled());
}

void TestLegends::panelFitsTheDefaultWindow_data() {
  QTest::addColumn<QString>("language");
  // An empty language keeps the built-in English texts.
  QTest::newRow("English") << QString();
  QTest::newRow("German") << QStringLiteral("German");
}

// Every key kind's controls fit the setting area of the default window sideways, and every
// control the panel shows has a name for assistive tools.
void TestLegends::panelFitsTheDefaultWindow() {
  QFETCH(QString, language);
  // Clears the loaded language when the test returns, even when a QVERIFY returns early.
  struct Restore {
    ~Restore() { Localization().Clear(); }
  } restore;
  if (!language.isEmpty())
    QVERIFY(Localization().LoadLanguage(QStringLiteral(PF_SOURCE_DIR "/data/content/languages/") + language +
                                        QStringLiteral("/Language.xml")));
  LegendFixture f;
  // The window is translated after it is built, so the German texts replace the built-in ones.
  if (!language.isEmpty()) TranslateWindow(f.window.get());
  f.window->resize(1150, 732);
  f.window->show();
  // Waits until the window is on screen so sizes and visibility are final.
  QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
  f.LegendWithKeys(2);
  f.SelectKey(1);
  // Confirms that the translation really reached the panel before sizes are checked.
  if (!language.isEmpty()) QCOMPARE(f.Panel().sbMapLegendSetting->text(), QStringLiteral("Layout-Einstellungen"));
  QScrollArea* box = f.Panel().sbox;
  // Each kind shows different controls, so each one is checked after its button is clicked.
  for (int kind = 1; kind <= 4; ++kind) {
    f.Panel().rbKinds[size_t(kind - 1)]->click();
    QCoreApplication::processEvents();
    const QString problem = PanelProblem(box);
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("kind %1: ").arg(kind) + problem));
  }
  // Saves a picture per language only when a screenshot folder is named.
  const QString shots = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  if (!shots.isEmpty()) f.window->grab().save(shots + QStringLiteral("/legend-panel-") + QTest::currentDataTag() + QStringLiteral(".png"));
}

QTEST_MAIN(TestLegends)
#include "test_legends.moc"
