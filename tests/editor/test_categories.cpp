// Categories and the category legend through the main window with a fake browser: "Add New..."
// in the category drop-downs, categories in use refused, the category legend dialog's entries,
// modes and numbering, and what reaches the page.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

#include "dialogs/frm_category_item.h"
#include "dialogs/frm_category_legend.h"
#include "dialogs/frm_style_dialog.h"
#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/page_calls.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/user_map.h"
#include "project/project.h"

namespace {

// Exact texts Inform must receive when a deletion is refused; the tests compare them against the
// prompts' informed record.
const QString kUsedByOverlays = QStringLiteral("Some overlay objects aleady applied this category, deletion is not allowed!");
const QString kUsedByEntries =
    QStringLiteral("Some category legend items already applied this category, deletion is not allowed!");

// A window with categories 1 "Parks" and 2 "Lakes" and one marker (id 2) drawn and selected,
// carrying category 1; page calls and the modified flag cleared.
struct CategoryFixture : TktEditorFixture {
  // The order matters. The project must exist before categories are added. The console message
  // makes the window create marker 2, and only then can its category be set and the marker list
  // selected. Clearing the flag and the scripts last leaves each test a clean record.
  CategoryFixture() {
    OpenProject();
    TktCategoryLegend& legend = Map().Map.CategoryLegend;
    legend.CategoryItems.GetOrAdd(1).Name = QStringLiteral("Parks");
    legend.CategoryItems.GetOrAdd(2).Name = QStringLiteral("Lakes");
    // The fake page reports a newly drawn marker with id 2, as the map page would.
    crm().SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":2,"y":10,"x":20})"));
    Map().Map.Markers.FindById(2)->CategoryId = 1;
    window->ListClick(TktKind::Marker);
    Doc::SetModified(*window->Project(), false);
    crm().Scripts.clear();
  }
  // The marker panel's category drop-down, whose last entry is "Add New...".
  QComboBox* Box() { return window->SettingArea().Panel(TktKind::Marker).cboCategory; }
  QStringList BoxTexts() {
    QStringList texts;
    for (int i = 0; i < Box()->count(); ++i) texts << Box()->itemText(i);
    return texts;
  }
  // setCurrentIndex emits no activated signal, so it is emitted by hand, as a user's choice would
  // emit it.
  void PickAddNew() {
    const int last = Box()->count() - 1;
    Box()->setCurrentIndex(last);
    Q_EMIT Box()->activated(last);
  }
  // The expected page call is built from the legend as it is at call time, so comparisons follow
  // whatever the map holds then.
  QString CategoryLegendCall() {
    return PageCalls::SetRecord("setCategoryLegend", Doc::ProjectId(*window->Project()),
                                Map().Map.CategoryLegend.ToScriptText());
  }
  // The expected page call for marker 2, built from its current entry text.
  QString MarkerCall() {
    return PageCalls::SetItem(KindInfo(TktKind::Marker), Doc::ProjectId(*window->Project()),
                              Doc::EntryText(Map(), TktKind::Marker, 2));
  }
};

QStringList ListTexts(QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

}  // namespace

class TestCategories : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void dropDownOffersAddNewLast();
  void addNewCancelledLeavesTheItemWithoutCategory();
  void addNewConfirmedAddsTheCategoryButNotToTheItem();
  void categoriesInUseCannotBeDeleted();
  void addCategoryCommandRefillsTheShownPanel();
  void singleSelectionKeepsTheFlags();
  void loadAllCategoriesAndRenumber();
  void enabledWithoutEntriesIsSwitchedOff();
  void noCategoriesAsksFirst();
  void styleCommandSendsTheCategoryLegend();
  void toolbarPopupRunsTheCommands();
  void legendPanelOffersAddNewToo();
};

// The expected order is "No Category" first, then the categories in list order, then "Add New..."
// last. Index 2 is therefore "Lakes", id 2.
void TestCategories::dropDownOffersAddNewLast() {
  CategoryFixture f;
  QCOMPARE(f.BoxTexts(), (QStringList{"No Category", "Parks", "Lakes", "Add New..."}));
  QCOMPARE(f.Box()->currentText(), QStringLiteral("Parks"));
  // Choosing a category is an ordinary panel change.
  f.Box()->setCurrentIndex(2);
  Q_EMIT f.Box()->activated(2);
  QCOMPARE(f.Map().Map.Markers.FindById(2)->CategoryId, 2);
  QCOMPARE(f.crm().Scripts, QStringList{f.MarkerCall()});
}

void TestCategories::addNewCancelledLeavesTheItemWithoutCategory() {
  CategoryFixture f;
  bool opened = false;
  // Every dialog is rejected; opened records whether the last dialog shown was the category list.
  f.prompts.exec = [&](QDialog& dialog) {
    opened = qobject_cast<TfrmCategoryItem*>(&dialog) != nullptr;
    return int(QDialog::Rejected);
  };
  // Copied before the pick, so the equality below shows the category list was left unchanged.
  const TktCategoryLegend before = f.Map().Map.CategoryLegend;
  f.PickAddNew();
  QVERIFY(opened);
  // Picking "Add New..." itself moves the marker from category 1 to 0, even though the list dialog
  // was cancelled.
  QCOMPARE(f.Map().Map.Markers.FindById(2)->CategoryId, 0);
  QVERIFY(f.Map().Map.CategoryLegend == before);
  QCOMPARE(f.Box()->currentText(), QStringLiteral("No Category"));
  QCOMPARE(f.BoxTexts(), (QStringList{"No Category", "Parks", "Lakes", "Add New..."}));
  // Only the marker reaches the page, without its category.
  QCOMPARE(f.crm().Scripts, QStringList{f.MarkerCall()});
  QVERIFY(f.MarkerCall().contains(QStringLiteral("\"categoryid\":0")));
  QVERIFY(Doc::Modified(*f.window->Project()));
}

void TestCategories::addNewConfirmedAddsTheCategoryButNotToTheItem() {
  CategoryFixture f;
  f.prompts.exec = [&](QDialog& dialog) {
    auto* d = qobject_cast<TfrmCategoryItem*>(&dialog);
    if (!d) return int(QDialog::Rejected);
    d->sbItemAdd->click();
    // On failure QCOMPARE does a plain return. Wrapping it in an immediately called lambda keeps
    // that return out of the Exec handler, which must return an int.
    [&] { QCOMPARE(d->edCategoryName->text(), QStringLiteral("Category 3")); }();
    // The surrounding spaces are expected to be trimmed, so the name is stored as "Forests".
    d->edCategoryName->setText(QStringLiteral("  Forests "));
    d->bbOk->click();
    return d->result();
  };
  f.PickAddNew();
  const TktCategoryItemList& categories = f.Map().Map.CategoryLegend.CategoryItems;
  QCOMPARE(categories.Count(), 3);
  // The new category is expected at position 2 with id 3, after the existing ids 1 and 2.
  QCOMPARE(categories.Item(2).Id, 3);
  QCOMPARE(categories.Item(2).Name, QStringLiteral("Forests"));
  QCOMPARE(f.BoxTexts(), (QStringList{"No Category", "Parks", "Lakes", "Forests", "Add New..."}));
  QCOMPARE(f.Box()->currentText(), QStringLiteral("No Category"));
  QCOMPARE(f.Map().Map.Markers.FindById(2)->CategoryId, 0);
  // The category legend first, then the item.
  QCOMPARE(f.crm().Scripts, (QStringList{f.CategoryLegendCall(), f.MarkerCall()}));
  QVERIFY(f.crm().Scripts.first().contains(QStringLiteral("\"3\":{\"name\":\"Forests\"}")));
  // Undo puts the item's category back, then the category list.
  f.window->Edits().Undo();
  QCOMPARE(f.Map().Map.Markers.FindById(2)->CategoryId, 1);
  f.window->Edits().Undo();
  QCOMPARE(f.Map().Map.CategoryLegend.CategoryItems.Count(), 2);
}

void TestCategories::categoriesInUseCannotBeDeleted() {
  // One table row per case; each case runs on a fresh fixture so setups do not leak between cases.
  struct Case {
    const char* name;
    std::function<void(TktMap&)> setup;
    int row;          // the category deleted: row in the dialog's list
    QString message;  // empty: deleted
  };
  // Row 0 is Parks (id 1) and row 1 is Lakes (id 2). The fixture's marker carries category 1, so
  // the marker case deletes row 0. The other cases move the reference onto category 2 and delete
  // row 1.
  const std::vector<Case> cases = {
      {"used-only-by-a-legend",
       [](TktMap& m) {
         m.Markers.FindById(2)->CategoryId = 0;
         m.MapLegends.GetOrAdd(1).CategoryId = 2;
       },
       1, kUsedByOverlays},
      {"used-by-a-marker", [](TktMap&) {}, 0, kUsedByOverlays},
      {"used-by-a-circle",
       [](TktMap& m) {
         m.Markers.FindById(2)->CategoryId = 0;
         m.MapCircles.GetOrAdd(4).CategoryId = 2;
       },
       1, kUsedByOverlays},
      {"used-only-by-a-category-legend-entry",
       [](TktMap& m) {
         // A category-type legend entry pointing at category 2 is expected to block with the
         // entries message, not the overlay one.
         TktCategoryLegendKeyItem& e = m.CategoryLegend.Items.GetOrAdd(1);
         e.Type = kEntryCategory;
         e.CategoryId = 2;
       },
       1, kUsedByEntries},
      {"unused", [](TktMap&) {}, 1, QString()},
  };
  for (const Case& c : cases) {
    CategoryFixture f;
    c.setup(f.Map().Map);
    QStringList afterDelete;
    // The list is captured right after the delete click and before OK, so the checks see whether
    // the row really left the dialog.
    f.prompts.exec = [&](QDialog& dialog) {
      auto* d = qobject_cast<TfrmCategoryItem*>(&dialog);
      if (!d) return int(QDialog::Rejected);
      d->listCategory->setCurrentRow(c.row);
      d->sbItemDelete->click();
      afterDelete = ListTexts(d->listCategory);
      d->bbOk->click();
      return d->result();
    };
    // Calls the command handler directly rather than through the action.
    f.window->acEditAddCategoryExecute();
    if (c.message.isEmpty()) {
      QVERIFY2(f.prompts.informed.isEmpty(), c.name);
      // For "unused", deleting row 1 leaves only Parks, both in the dialog and in the map.
      QVERIFY2(afterDelete == QStringList{QStringLiteral("Parks")}, c.name);
      QVERIFY2(f.Map().Map.CategoryLegend.CategoryItems.Count() == 1, c.name);
    } else {
      QVERIFY2(f.prompts.informed == QStringList{c.message}, c.name);
      QVERIFY2(afterDelete == (QStringList{"Parks", "Lakes"}), c.name);
      QVERIFY2(f.Map().Map.CategoryLegend.CategoryItems.Count() == 2, c.name);
    }
  }
}

// Renames row 0 (Parks, id 1) to Gardens. The shown marker panel is refilled with the new text and
// keeps id 1 selected.
void TestCategories::addCategoryCommandRefillsTheShownPanel() {
  CategoryFixture f;
  f.prompts.exec = [&](QDialog& dialog) {
    auto* d = qobject_cast<TfrmCategoryItem*>(&dialog);
    if (!d) return int(QDialog::Rejected);
    d->listCategory->setCurrentRow(0);
    d->edCategoryName->setText(QStringLiteral("Gardens"));
    d->bbOk->click();
    return d->result();
  };
  f.window->Action(QStringLiteral("acEditAddCategory"))->trigger();
  QCOMPARE(f.Map().Map.CategoryLegend.CategoryItems.Item(0).Name, QStringLiteral("Gardens"));
  QCOMPARE(f.BoxTexts(), (QStringList{"No Category", "Gardens", "Lakes", "Add New..."}));
  // The item keeps its category; refilling the panel is no edit of it.
  QCOMPARE(f.Box()->currentText(), QStringLiteral("Gardens"));
  QCOMPARE(f.Map().Map.Markers.FindById(2)->CategoryId, 1);
  // filter keeps the scripts containing the substring, so zero setMarkers calls means no marker
  // edit reached the page.
  QCOMPARE(f.crm().Scripts.filter(QStringLiteral("setMarkers")).size(), 0);
  QCOMPARE(f.crm().Scripts.filter(QStringLiteral("setCategoryLegend")), QStringList{f.CategoryLegendCall()});
}

// Sets up an enabled legend with two category entries, only the second checked. In the dialog,
// single selection disables the startup checkbox but leaves each entry's flag as it was.
void TestCategories::singleSelectionKeepsTheFlags() {
  CategoryFixture f;
  TktCategoryLegend& legend = f.Map().Map.CategoryLegend;
  legend.Enable = true;
  for (int id : {1, 2}) {
    TktCategoryLegendKeyItem& e = legend.Items.GetOrAdd(id);
    e.Type = kEntryCategory;
    e.Text = id == 1 ? QStringLiteral("Parks") : QStringLiteral("Lakes");
    e.CategoryId = id;
    e.Checked = id == 2;
  }
  f.prompts.exec = [&](QDialog& dialog) {
    auto* d = qobject_cast<TfrmCategoryLegend*>(&dialog);
    if (!d) return int(QDialog::Rejected);
    // An immediately called lambda, so failing QVERIFY/QCOMPARE returns from it and not from the
    // int-returning handler.
    [&] {
      QVERIFY(d->rbMultipleSelection->isChecked());
      QVERIFY(d->sbTurnOn->isChecked());
      QVERIFY(d->cbSelectedAtStartup->isEnabled());
      QCOMPARE(d->listCategoryLegend->currentRow(), 0);
      QVERIFY(!d->cbSelectedAtStartup->isChecked());
      d->rbSingleSelection->click();
      QVERIFY(!d->cbSelectedAtStartup->isEnabled());
      QVERIFY(!d->lbCategoryStatus->isEnabled());
      d->listCategoryLegend->setCurrentRow(1);
      QVERIFY(d->cbSelectedAtStartup->isChecked());
    }();
    d->bbOk->click();
    return d->result();
  };
  f.window->Action(QStringLiteral("acEditCategoryLegend"))->trigger();
  QCOMPARE(legend.Mode, int(kCategorySingle));
  QVERIFY(legend.Enable);
  QCOMPARE(legend.Items.Count(), 2);
  QCOMPARE(legend.Items.Item(0).Checked, false);
  QCOMPARE(legend.Items.Item(1).Checked, true);
  QCOMPARE(f.crm().Scripts, QStringList{f.CategoryLegendCall()});
  const QString sent = f.crm().Scripts.first();
  // Single selection is sent as mode 1; each entry carries type 2, its text, category id and
  // checked flag.
  QVERIFY(sent.contains(QStringLiteral("\"mode\":1")));
  QVERIFY(sent.contains(QStringLiteral("\"1\":{\"type\":2,\"text\":\"Parks\",\"categoryid\":1,\"checked\":false}")));
  QVERIFY(sent.contains(QStringLiteral("\"2\":{\"type\":2,\"text\":\"Lakes\",\"categoryid\":2,\"checked\":true}")));
  QVERIFY(Doc::Modified(*f.window->Project()));
}

void TestCategories::loadAllCategoriesAndRenumber() {
  CategoryFixture f;
  // Category ids need not follow the list order; entries are numbered by position.
  TktCategoryLegend& legend = f.Map().Map.CategoryLegend;
  // The categories are added in the order 7, 3, 5, so list order and id order differ.
  legend.CategoryItems.Clear();
  legend.CategoryItems.GetOrAdd(7).Name = QStringLiteral("Museums");
  legend.CategoryItems.GetOrAdd(3).Name = QStringLiteral("Bridges");
  legend.CategoryItems.GetOrAdd(5).Name = QStringLiteral("Towers");
  // This single Yes answers the "load all existing categories" question, which the first add asks.
  f.prompts.answers = {QMessageBox::Yes};
  f.prompts.exec = [&](QDialog& dialog) {
    auto* d = qobject_cast<TfrmCategoryLegend*>(&dialog);
    if (!d) return int(QDialog::Rejected);
    [&] {
      QVERIFY(!d->pnlItem->isVisibleTo(d));
      QVERIFY(d->lbNoItem->isVisibleTo(d));
      d->sbItemAdd->click();
      // Loaded entries follow the category list order, and the last one becomes current. Entry ids
      // are positions while categoryId keeps the category's id: row 1 is entry 2 with category 3.
      QCOMPARE(ListTexts(d->listCategoryLegend), (QStringList{"Museums", "Bridges", "Towers"}));
      QCOMPARE(d->listCategoryLegend->currentRow(), 2);
      const TktCategoryLegendItemObject tag = TfrmCategoryLegend::Tag(d->listCategoryLegend->item(1));
      QCOMPARE(tag.id, 2);
      QCOMPARE(tag.categoryId, 3);
      QCOMPARE(tag.kind, int(kEntryCategory));
      QVERIFY(tag.selected);
      QCOMPARE(d->cboCategory->currentText(), QStringLiteral("Towers"));
      // Delete the first: the others move up a number.
      d->listCategoryLegend->setCurrentRow(0);
      d->sbItemDelete->click();
      QCOMPARE(ListTexts(d->listCategoryLegend), (QStringList{"Bridges", "Towers"}));
      QCOMPARE(TfrmCategoryLegend::Tag(d->listCategoryLegend->item(0)).id, 1);
      QCOMPARE(TfrmCategoryLegend::Tag(d->listCategoryLegend->item(1)).id, 2);
      QCOMPARE(d->listCategoryLegend->currentRow(), 0);
      // A second add asks nothing and numbers on.
      d->sbItemAdd->click();
      // The added entry is a plain one named after its position number, 3, with no category.
      QCOMPARE(ListTexts(d->listCategoryLegend), (QStringList{"Bridges", "Towers", "Item 3"}));
      QCOMPARE(d->cboCategory->currentText(), QStringLiteral("No Category"));
      // Make it a title, move it to the top.
      d->edCategoryDesc->setText(QStringLiteral(" Sights "));
      d->rbTitle->click();
      QVERIFY(!d->cboCategory->isVisibleTo(d));
      QVERIFY(!d->sbItemMoveDown->isEnabled());
      // Two moves take the entry from row 2 to row 0. Renumbering by position makes Sights id 1
      // and Towers (category 5) id 3.
      d->sbItemMoveUp->click();
      d->sbItemMoveUp->click();
      QVERIFY(!d->sbItemMoveUp->isEnabled());
      QCOMPARE(ListTexts(d->listCategoryLegend), (QStringList{"Sights", "Bridges", "Towers"}));
      QCOMPARE(TfrmCategoryLegend::Tag(d->listCategoryLegend->item(0)).id, 1);
      QCOMPARE(TfrmCategoryLegend::Tag(d->listCategoryLegend->item(0)).kind, int(kEntryTitle));
      QCOMPARE(TfrmCategoryLegend::Tag(d->listCategoryLegend->item(2)).id, 3);
      QCOMPARE(TfrmCategoryLegend::Tag(d->listCategoryLegend->item(2)).categoryId, 5);
      // The last entry to another category.
      d->listCategoryLegend->setCurrentRow(2);
      d->cboCategory->setCurrentIndex(d->cboCategory->findText(QStringLiteral("Museums")));
      // activated is emitted by hand because setCurrentIndex does not emit it.
      Q_EMIT d->cboCategory->activated(d->cboCategory->currentIndex());
      // The click toggles the startup flag of the entry loaded as selected; the saved entry is
      // expected unchecked.
      d->cbSelectedAtStartup->click();
    }();
    d->bbOk->click();
    return d->result();
  };
  f.window->Action(QStringLiteral("acEditCategoryLegend"))->trigger();
  QCOMPARE(f.prompts.asked, QStringList{QStringLiteral("Do you want to load all existing categories?")});
  QCOMPARE(legend.Items.Count(), 3);
  const int ids[] = {1, 2, 3};
  // Saved entry ids are positions 1 to 3, whatever the category ids.
  for (int i = 0; i < 3; ++i) QCOMPARE(legend.Items.Item(i).Id, ids[i]);
  QCOMPARE(legend.Items.Item(0).Type, int(kEntryTitle));
  QCOMPARE(legend.Items.Item(0).Text, QStringLiteral("Sights"));
  QCOMPARE(legend.Items.Item(1).CategoryId, 3);
  QCOMPARE(legend.Items.Item(2).CategoryId, 7);
  QCOMPARE(legend.Items.Item(2).Checked, false);
  // A title entry is sent with its type and text only, without categoryid or checked.
  QVERIFY(f.crm().Scripts.first().contains(QStringLiteral("\"1\":{\"type\":1,\"text\":\"Sights\"}")));
}

// Turning the legend on with no entries is expected to bring an Inform message on OK; the same
// message must not appear once the legend is turned off.
void TestCategories::enabledWithoutEntriesIsSwitchedOff() {
  CategoryFixture f;
  f.prompts.exec = [&](QDialog& dialog) {
    auto* d = qobject_cast<TfrmCategoryLegend*>(&dialog);
    if (!d) return int(QDialog::Rejected);
    d->sbTurnOn->click();
    d->bbOk->click();
    return d->result();
  };
  f.window->Action(QStringLiteral("acEditCategoryLegend"))->trigger();
  QCOMPARE(f.prompts.informed,
           QStringList{QStringLiteral("No category legend items in the list, category legend will be disabled")});
  // Pressing "Turn On" again keeps it on; "Turn Off" switches it off.
  f.prompts.exec = [&](QDialog& dialog) {
    auto* d = qobject_cast<TfrmCategoryLegend*>(&dialog);
    if (!d) return int(QDialog::Rejected);
    [&] {
      d->sbTurnOn->click();
      // A second Turn On click leaves it on, so the two buttons behave as a pair of exclusive
      // choices rather than a toggle.
      d->sbTurnOn->click();
      QVERIFY(d->sbTurnOn->isChecked());
      QVERIFY(!d->sbTurnOff->isChecked());
      d->sbTurnOff->click();
      QVERIFY(!d->sbTurnOn->isChecked());
    }();
    d->bbOk->click();
    return d->result();
  };
  f.prompts.informed.clear();
  f.window->Action(QStringLiteral("acEditCategoryLegend"))->trigger();
  // Turned off explicitly, so closing with no entries brings no message.
  QVERIFY(f.prompts.informed.isEmpty());
  QVERIFY(!f.Map().Map.CategoryLegend.Enable);
  QVERIFY(f.crm().Scripts.first().contains(QStringLiteral("\"enable\":false")));
}

void TestCategories::noCategoriesAsksFirst() {
  CategoryFixture f;
  // The marker and the category list are both emptied, so no category exists anywhere.
  f.Map().Map.Markers.FindById(2)->CategoryId = 0;
  f.Map().Map.CategoryLegend.CategoryItems.Clear();
  QStringList shown;
  f.prompts.exec = [&](QDialog& dialog) {
    shown << dialog.objectName();
    return int(QDialog::Rejected);
  };
  // No: nothing opens.
  f.prompts.answers = {QMessageBox::No};
  f.window->Action(QStringLiteral("acEditCategoryLegend"))->trigger();
  QCOMPARE(f.prompts.asked,
           QStringList{QStringLiteral("Category is required to create Category Legend, do you want to create now?")});
  QVERIFY(shown.isEmpty());
  // Yes, then the category list cancelled: still no category, so no category legend dialog.
  f.prompts.answers = {QMessageBox::Yes};
  f.window->Action(QStringLiteral("acEditCategoryLegend"))->trigger();
  QCOMPARE(shown, QStringList{QStringLiteral("frmCategoryItem")});
  // Yes and a category made: the category legend dialog follows.
  shown.clear();
  f.prompts.answers = {QMessageBox::Yes};
  f.prompts.exec = [&](QDialog& dialog) {
    shown << dialog.objectName();
    if (auto* d = qobject_cast<TfrmCategoryItem*>(&dialog)) {
      // The add button creates the default name "Category 1"; OK then lets the legend dialog
      // follow.
      d->sbItemAdd->click();
      d->bbOk->click();
      return d->result();
    }
    return int(QDialog::Rejected);
  };
  f.window->Action(QStringLiteral("acEditCategoryLegend"))->trigger();
  QCOMPARE(shown, (QStringList{"frmCategoryItem", "frmCategoryLegend"}));
  QCOMPARE(f.Map().Map.CategoryLegend.CategoryItems.Item(0).Name, QStringLiteral("Category 1"));
}

void TestCategories::styleCommandSendsTheCategoryLegend() {
  CategoryFixture f;
  f.prompts.exec = [&](QDialog& dialog) {
    auto* style = qobject_cast<TfrmStyleDialog*>(&dialog);
    if (!style) return int(QDialog::Rejected);
    // An immediately called lambda, so a failed QCOMPARE leaves the lambda, not the handler.
    [&] { QCOMPARE(style->Member(), TktStyleMember::CategoryLegend); }();
    style->cboAnchor->setCurrentIndex(8);  // bottom right
    style->bbOK->click();
    return style->result();
  };
  f.window->Action(QStringLiteral("acEditCategoryLegendBackgroundStyle"))->trigger();
  // Combo index 8 is expected stored as Anchor 9, one above the index.
  QCOMPARE(f.Map().Map.CategoryLegend.Anchor, 9);
  QCOMPARE(f.crm().Scripts, QStringList{f.CategoryLegendCall()});
  QVERIFY(f.crm().Scripts.first().contains(QStringLiteral("\"anchor\":9")));
  // From the category legend dialog: kept only when that dialog's OK is pressed.
  f.crm().Scripts.clear();
  // The style dialog's OK with anchor 0, then the category legend dialog closed with OK or not.
  const auto restyleInLegendDialog = [](bool legendOk) {
    return [legendOk](QDialog& dialog) {
      if (auto* style = qobject_cast<TfrmStyleDialog*>(&dialog)) {
        style->cboAnchor->setCurrentIndex(0);
        style->bbOK->click();
        return style->result();
      }
      auto* d = qobject_cast<TfrmCategoryLegend*>(&dialog);
      d->bbBackgroundStyle->click();
      // Rejecting the legend dialog is expected to drop the style change made inside it.
      if (!legendOk) return int(QDialog::Rejected);
      d->bbOk->click();
      return d->result();
    };
  };
  f.prompts.exec = restyleInLegendDialog(false);
  f.window->Action(QStringLiteral("acEditCategoryLegend"))->trigger();
  // Still 9 from the first part: the rejected legend dialog kept nothing and sent nothing.
  QCOMPARE(f.Map().Map.CategoryLegend.Anchor, 9);
  QVERIFY(f.crm().Scripts.isEmpty());
  f.prompts.exec = restyleInLegendDialog(true);
  f.window->Action(QStringLiteral("acEditCategoryLegend"))->trigger();
  // Anchor index 0 is expected stored as 1.
  QCOMPARE(f.Map().Map.CategoryLegend.Anchor, 1);
}

void TestCategories::toolbarPopupRunsTheCommands() {
  CategoryFixture f;
  auto* button = f.window->findChild<QToolButton*>(QStringLiteral("tbCategoryLegend"));
  QVERIFY(button && button->menu());
  QStringList names;
  for (QAction* a : button->menu()->actions()) names << a->objectName();
  QCOMPARE(names, (QStringList{"pmiCategory", "pmiCategoryLegend", "pmiCategoryLegendLayout"}));
  QStringList shown;
  f.prompts.exec = [&](QDialog& dialog) {
    shown << dialog.objectName();
    return int(QDialog::Rejected);
  };
  // Each entry is triggered in menu order, so the dialog names are expected in the same order.
  for (QAction* a : button->menu()->actions()) a->trigger();
  QCOMPARE(shown, (QStringList{"frmCategoryItem", "frmCategoryLegend", "frmCategoryLegendStyle"}));
  // Closed project: the entries follow their commands.
  f.window->ClearProject();
  for (QAction* a : button->menu()->actions()) QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
}

// The legend panel's drop-down is filled and answered by the same code as every other kind's.
void TestCategories::legendPanelOffersAddNewToo() {
  CategoryFixture f;
  // The legend wizard opened by the button is rejected, yet legend 1 is still expected to exist in
  // the map afterwards.
  f.prompts.exec = [](QDialog&) { return int(QDialog::Rejected); };  // the legend wizard closed
  f.window->findChild<QToolButton*>(QStringLiteral("sbMapLegend"))->click();
  TktMapLegendItem* legend = f.Map().Map.MapLegends.FindById(1);
  QVERIFY(legend);
  QComboBox* box = f.window->SettingArea().Panel(TktKind::MapLegend).cboCategory;
  QCOMPARE(box->objectName(), QStringLiteral("cboMapLegendCategory"));
  QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("Add New..."));
  // Index 1 is Parks, category id 1.
  box->setCurrentIndex(1);
  Q_EMIT box->activated(1);
  QCOMPARE(legend->CategoryId, 1);
  f.crm().Scripts.clear();
  f.prompts.exec = [&](QDialog& dialog) {
    auto* d = qobject_cast<TfrmCategoryItem*>(&dialog);
    if (!d) return int(QDialog::Rejected);
    d->sbItemAdd->click();
    d->edCategoryName->setText(QStringLiteral("Trails"));
    // The legend carries category 1: it cannot go.
    d->listCategory->setCurrentRow(0);
    // Trails is added before the refused deletion, so it is expected to stay in the list.
    d->sbItemDelete->click();
    d->bbOk->click();
    return d->result();
  };
  const int last = box->count() - 1;
  box->setCurrentIndex(last);
  Q_EMIT box->activated(last);
  // Exactly one refusal. The legend, like the marker, ends on category 0, and the category legend
  // call is sent before the legend item's.
  QCOMPARE(f.prompts.informed, QStringList{kUsedByOverlays});
  QCOMPARE(legend->CategoryId, 0);
  QCOMPARE(box->currentText(), QStringLiteral("No Category"));
  QCOMPARE(box->itemText(box->count() - 2), QStringLiteral("Trails"));
  QCOMPARE(f.crm().Scripts.size(), 2);
  QVERIFY(f.crm().Scripts.at(0).startsWith(QStringLiteral("zorvocustom.setCategoryLegend(")));
  QVERIFY(f.crm().Scripts.at(1).startsWith(QStringLiteral("zorvocustom.setMapLegends(")));
}

QTEST_MAIN(TestCategories)
#include "test_categories.moc"
