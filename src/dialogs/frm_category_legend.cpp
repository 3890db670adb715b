/*
 * Edits a copy of a category legend: whether it is on, single or multiple selection, an ordered
 * list of entries that are titles or category items, and its background style. Each list entry
 * keeps its id, kind, category id and start-up flag in item data roles, read and written whole
 * through Tag and SetTag. listCategoryLegendClick shows the current entry in the right-hand panel,
 * and each control's handler writes its value back into that entry. A loading flag, raised by
 * Guard, keeps those handlers from writing while the code fills the controls itself. bbOkClick
 * rebuilds the copy's items from the list in order.
 */
#include "dialogs/frm_category_legend.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/frm_style_dialog.h"
#include "model/item_list.h"
#include "shell/ui/translate_window.h"

namespace {
// The data roles of a list entry. They start at Qt::UserRole so they do not collide with Qt's own
// roles.
enum Role { kId = Qt::UserRole, kKind, kCategory, kSelected };

// Raises a guard flag for one scope.
struct Guard {
  // Saves the flag's old value and raises it; the destructor puts the old value back, so nested
  // guards leave an outer raised flag raised.
  explicit Guard(bool& flag) : m_flag(flag), m_was(std::exchange(flag, true)) {}
  ~Guard() { m_flag = m_was; }
  bool& m_flag;
  bool m_was;
};

QLabel* Caption(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QLatin1String(text), parent);
  l->setObjectName(QLatin1String(name));
  return l;
}
}  // namespace

// Reads the four roles back into a tag; a role that was never set reads as 0 or false.
TktCategoryLegendItemObject TfrmCategoryLegend::Tag(const QListWidgetItem* entry) {
  TktCategoryLegendItemObject t;
  t.id = entry->data(kId).toInt();
  t.kind = entry->data(kKind).toInt();
  t.categoryId = entry->data(kCategory).toInt();
  t.selected = entry->data(kSelected).toBool();
  return t;
}

// Writes all four roles. Each handler changes one field by reading the tag, editing it and writing
// it back whole.
void TfrmCategoryLegend::SetTag(QListWidgetItem* entry, const TktCategoryLegendItemObject& tag) {
  entry->setData(kId, tag.id);
  entry->setData(kKind, tag.kind);
  entry->setData(kCategory, tag.categoryId);
  entry->setData(kSelected, tag.selected);
}

TfrmCategoryLegend::TfrmCategoryLegend(const TktCategoryLegend& legend, TktAppSetting& settings, QWidget* parent)
    : QDialog(parent), m_legend(legend), m_settings(settings) {
  setObjectName(QStringLiteral("frmCategoryLegend"));
  setWindowTitle(QStringLiteral("Category Legend"));
  // Ask, Inform and Exec default to real message boxes and a modal exec; as members, they can be
  // replaced before use.
  Ask = [](QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) {
    return QMessageBox::question(parent, QString(), text, buttons);
  };
  Inform = [](QWidget* parent, const QString& text) { QMessageBox::information(parent, QString(), text); };
  Exec = [](QDialog& dialog) { return dialog.exec(); };
  BuildControls();

  // Held for the whole load, so that setting the checks, the combo items and the first row does
  // not reach the handlers that write into entries.
  Guard guard(m_loading);
  (m_legend.Enable ? sbTurnOn : sbTurnOff)->setChecked(true);
  (m_legend.Mode == kCategoryMultiple ? rbMultipleSelection : rbSingleSelection)->setChecked(true);
  // Index 0 is always "No Category" with data 0; SelectCategory falls back to it.
  cboCategory->addItem(QStringLiteral("No Category"), 0);
  for (int i = 0; i < m_legend.CategoryItems.Count(); ++i) {
    const TktCategoryItem& c = m_legend.CategoryItems.Item(i);
    cboCategory->addItem(c.Name, c.Id);
  }
  for (int i = 0; i < m_legend.Items.Count(); ++i) {
    const TktCategoryLegendKeyItem& k = m_legend.Items.Item(i);
    AddEntry(k.Text, {k.Id, k.Type, k.CategoryId, k.Checked});
  }
  // In single mode rbMultipleSelection never toggles during the load, so only this direct call
  // disables the start-up controls.
  rbModeClick();
  if (listCategoryLegend->count() > 0) listCategoryLegend->setCurrentRow(0);
  // Lowered by hand because listCategoryLegendClick returns at once while the flag is up; the
  // guard still restores the saved value when the constructor ends.
  m_loading = false;
  listCategoryLegendClick();
}

void TfrmCategoryLegend::BuildControls() {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(8);

  auto* top = new QGridLayout;
  top->setHorizontalSpacing(8);
  top->addWidget(Caption(this, "lbLegendStatus", "Category Legend:"), 0, 0);
  sbTurnOn = new QPushButton(QStringLiteral("Turn On"), this);
  sbTurnOn->setObjectName(QStringLiteral("sbTurnOn"));
  sbTurnOff = new QPushButton(QStringLiteral("Turn Off"), this);
  sbTurnOff->setObjectName(QStringLiteral("sbTurnOff"));
  // One of the two is always down, pressing the one already down included.
  auto* onOffGroup = new QButtonGroup(this);
  // Both buttons are checkable and exclusive within the group, so at OK the legend's Enable is
  // read from sbTurnOn alone.
  for (QPushButton* b : {sbTurnOn, sbTurnOff}) {
    b->setCheckable(true);
    onOffGroup->addButton(b);
  }
  auto* onOff = new QHBoxLayout;
  onOff->setSpacing(0);
  onOff->addWidget(sbTurnOn);
  onOff->addWidget(sbTurnOff);
  onOff->addStretch(1);
  top->addLayout(onOff, 0, 1);
  top->addWidget(Caption(this, "lbSelectionMode", "Selection Mode:"), 1, 0);
  rbMultipleSelection = new QRadioButton(QStringLiteral("Multiple Selection"), this);
  rbMultipleSelection->setObjectName(QStringLiteral("rbMultipleSelection"));
  rbSingleSelection = new QRadioButton(QStringLiteral("Single Selection"), this);
  rbSingleSelection->setObjectName(QStringLiteral("rbSingleSelection"));
  auto* modeGroup = new QButtonGroup(this);
  modeGroup->addButton(rbMultipleSelection);
  modeGroup->addButton(rbSingleSelection);
  auto* modes = new QHBoxLayout;
  modes->addWidget(rbMultipleSelection);
  modes->addWidget(rbSingleSelection);
  modes->addStretch(1);
  top->addLayout(modes, 1, 1);
  v->addLayout(top);

  auto* body = new QHBoxLayout;
  body->setSpacing(12);
  auto* left = new QVBoxLayout;
  QLabel* lbList = Caption(this, "lbCategoryLegendItems", "Category Legend Items");
  listCategoryLegend = new QListWidget(this);
  listCategoryLegend->setObjectName(QStringLiteral("listCategoryLegend"));
  listCategoryLegend->setMinimumSize(220, 220);
  lbList->setBuddy(listCategoryLegend);
  left->addWidget(lbList);
  left->addWidget(listCategoryLegend, 1);
  auto* itemButtons = new QGridLayout;
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(QLatin1String(text), this);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  sbItemAdd = button("sbItemAdd", "Add Legend Item");
  sbItemDelete = button("sbItemDelete", "Delete Legend Item");
  sbItemMoveUp = button("sbItemMoveUp", "Move Item Up");
  sbItemMoveDown = button("sbItemMoveDown", "Move Item Down");
  itemButtons->addWidget(sbItemAdd, 0, 0);
  itemButtons->addWidget(sbItemDelete, 0, 1);
  itemButtons->addWidget(sbItemMoveUp, 1, 0);
  itemButtons->addWidget(sbItemMoveDown, 1, 1);
  left->addLayout(itemButtons);
  body->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  lbNoItem = Caption(this, "lbNoItem", "No Item Selected");
  lbNoItem->setAlignment(Qt::AlignCenter);
  right->addWidget(lbNoItem, 1);
  pnlItem = new QWidget(this);
  pnlItem->setObjectName(QStringLiteral("pnlItem"));
  auto* g = new QGridLayout(pnlItem);
  g->setContentsMargins(0, 0, 0, 0);
  g->setVerticalSpacing(8);
  QLabel* lbDesc = Caption(pnlItem, "lbCategoryDesc", "Description");
  edCategoryDesc = new QLineEdit(pnlItem);
  edCategoryDesc->setObjectName(QStringLiteral("edCategoryDesc"));
  lbDesc->setBuddy(edCategoryDesc);
  g->addWidget(lbDesc, 0, 0);
  g->addWidget(edCategoryDesc, 0, 1);
  g->addWidget(Caption(pnlItem, "lbItemType", "Item Type"), 1, 0);
  rbTitle = new QRadioButton(QStringLiteral("Title"), pnlItem);
  rbTitle->setObjectName(QStringLiteral("rbTitle"));
  rbCategoryItem = new QRadioButton(QStringLiteral("Category Item"), pnlItem);
  rbCategoryItem->setObjectName(QStringLiteral("rbCategoryItem"));
  auto* kinds = new QHBoxLayout;
  kinds->addWidget(rbCategoryItem);
  kinds->addWidget(rbTitle);
  kinds->addStretch(1);
  g->addLayout(kinds, 1, 1);
  lbCategoryID = Caption(pnlItem, "lbCategoryID", "Category ID");
  cboCategory = new QComboBox(pnlItem);
  cboCategory->setObjectName(QStringLiteral("cboCategory"));
  cboCategory->setMinimumWidth(180);
  lbCategoryID->setBuddy(cboCategory);
  g->addWidget(lbCategoryID, 2, 0);
  g->addWidget(cboCategory, 2, 1);
  lbCategoryStatus = Caption(pnlItem, "lbCategoryStatus", "Category Status");
  cbSelectedAtStartup = new QCheckBox(QStringLiteral("Selected at startup"), pnlItem);
  cbSelectedAtStartup->setObjectName(QStringLiteral("cbSelectedAtStartup"));
  g->addWidget(lbCategoryStatus, 3, 0);
  g->addWidget(cbSelectedAtStartup, 3, 1);
  g->setRowStretch(4, 1);
  right->addWidget(pnlItem, 1);
  body->addLayout(right, 1);
  v->addLayout(body, 1);

  auto* buttons = new QHBoxLayout;
  bbBackgroundStyle = button("bbBackgroundStyle", "Background Color and Style");
  buttons->addWidget(bbBackgroundStyle);
  buttons->addStretch(1);
  bbOk = button("bbOk", "OK");
  bbOk->setDefault(true);
  bbCancel = button("bbCancel", "Cancel");
  buttons->addWidget(bbOk);
  buttons->addWidget(bbCancel);
  v->addLayout(buttons);

  // Only rbMultipleSelection is connected. toggled fires on both check and uncheck, so picking
  // either radio refreshes the start-up controls.
  connect(rbMultipleSelection, &QRadioButton::toggled, this, &TfrmCategoryLegend::rbModeClick);
  connect(listCategoryLegend, &QListWidget::currentRowChanged, this, &TfrmCategoryLegend::listCategoryLegendClick);
  connect(sbItemAdd, &QPushButton::clicked, this, &TfrmCategoryLegend::sbItemAddClick);
  connect(sbItemDelete, &QPushButton::clicked, this, &TfrmCategoryLegend::sbItemDeleteClick);
  // Up and down share one handler, with a step of -1 or 1.
  connect(sbItemMoveUp, &QPushButton::clicked, this, [this] { sbItemMoveClick(-1); });
  connect(sbItemMoveDown, &QPushButton::clicked, this, [this] { sbItemMoveClick(1); });
  connect(edCategoryDesc, &QLineEdit::textChanged, this, &TfrmCategoryLegend::edCategoryDescChange);
  // clicked, unlike toggled, is not emitted by setChecked, so showing an entry never changes its
  // kind.
  connect(rbTitle, &QRadioButton::clicked, this, &TfrmCategoryLegend::rbKindClick);
  connect(rbCategoryItem, &QRadioButton::clicked, this, &TfrmCategoryLegend::rbKindClick);
  // activated fires only when the user picks an item, not for the setCurrentIndex in
  // SelectCategory.
  connect(cboCategory, &QComboBox::activated, this, &TfrmCategoryLegend::cboCategoryChange);
  connect(cbSelectedAtStartup, &QCheckBox::clicked, this, &TfrmCategoryLegend::cbSelectedAtStartupClick);
  connect(bbBackgroundStyle, &QPushButton::clicked, this, &TfrmCategoryLegend::bbBackgroundStyleClick);
  connect(bbOk, &QPushButton::clicked, this, &TfrmCategoryLegend::bbOkClick);
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
  TranslateWhenShown(this);
}

void TfrmCategoryLegend::AddEntry(const QString& text, const TktCategoryLegendItemObject& tag) {
  auto* entry = new QListWidgetItem(text, listCategoryLegend);
  SetTag(entry, tag);
}

// The start-up flag means something only when several categories can be shown at once; the
// entries keep their flags in either mode.
void TfrmCategoryLegend::rbModeClick() {
  const bool multiple = rbMultipleSelection->isChecked();
  lbCategoryStatus->setEnabled(multiple);
  cbSelectedAtStartup->setEnabled(multiple);
}

void TfrmCategoryLegend::ShowCategoryControls(bool show) {
  // Titles have no category or start-up flag. These controls are hidden, not cleared, so the tag
  // keeps its values.
  for (QWidget* w : std::initializer_list<QWidget*>{lbCategoryID, cboCategory, lbCategoryStatus, cbSelectedAtStartup})
    w->setVisible(show);
}

void TfrmCategoryLegend::SelectCategory(qint32 categoryId) {
  // An id missing from the combo, such as a category this legend does not list, shows as "No
  // Category". The entry's tag stays as it was until the user picks one.
  const int index = cboCategory->findData(categoryId);
  cboCategory->setCurrentIndex(index < 0 ? 0 : index);
}

void TfrmCategoryLegend::listCategoryLegendClick() {
  // Returns at once while loading; code that fills the list calls it once after the flag is
  // lowered.
  if (m_loading) return;
  const QListWidgetItem* entry = listCategoryLegend->currentItem();
  const int row = listCategoryLegend->currentRow();
  const int count = listCategoryLegend->count();
  if (!entry) {
    pnlItem->hide();
    lbNoItem->show();
  } else {
    // The guard keeps the description, kind, combo and checkbox updates below from writing back
    // into the entry.
    Guard guard(m_loading);
    const TktCategoryLegendItemObject tag = Tag(entry);
    edCategoryDesc->setText(entry->text());
    const bool category = tag.kind == kEntryCategory;
    (category ? rbCategoryItem : rbTitle)->setChecked(true);
    SelectCategory(tag.categoryId);
    cbSelectedAtStartup->setChecked(tag.selected);
    ShowCategoryControls(category);
    lbNoItem->hide();
    pnlItem->show();
  }
  // Move Up needs a row above and Move Down a row below; with a single entry, both are off.
  sbItemDelete->setEnabled(count > 0 && entry);
  sbItemMoveUp->setEnabled(entry && row > 0);
  sbItemMoveDown->setEnabled(entry && row < count - 1);
}

void TfrmCategoryLegend::sbItemAddClick() {
  const int categories = m_legend.CategoryItems.Count();
  bool loadAll = false;
  // The offer to load all categories comes only when the list is empty and the legend has
  // categories.
  if (listCategoryLegend->count() == 0 && categories > 0)
    loadAll = Ask(this, QStringLiteral("Do you want to load all existing categories?"),
                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  {
    Guard guard(m_loading);
    if (loadAll) {
      for (int i = 0; i < categories; ++i) {
        const TktCategoryItem& c = m_legend.CategoryItems.Item(i);
        // Loaded entries are numbered 1 to n in list order, each a category entry selected at
        // start-up: three categories give ids 1, 2 and 3.
        AddEntry(c.Name, {i + 1, kEntryCategory, c.Id, true});
      }
    } else {
      std::vector<int> ids;
      for (int i = 0; i < listCategoryLegend->count(); ++i) ids.push_back(Tag(listCategoryLegend->item(i)).id);
      const qint32 id = NextFreeId(ids);
      // A single new entry takes an id from NextFreeId over the list's ids, category 0 ("No
      // Category") and the start-up flag set; its text shows the id, as in "Item 4".
      AddEntry(QStringLiteral("Item ") + QString::number(id), {id, kEntryCategory, 0, true});
    }
    // The last entry is made current inside the guard, then shown once after it.
    listCategoryLegend->setCurrentRow(listCategoryLegend->count() - 1);
  }
  listCategoryLegendClick();
}

void TfrmCategoryLegend::sbItemDeleteClick() {
  const int row = listCategoryLegend->currentRow();
  if (row < 0) return;
  {
    Guard guard(m_loading);
    // Each id after the deleted row drops by one, which keeps ids in step with positions: removing
    // row 1 from ids 1, 2, 3, 4 leaves 1, 2, 3.
    for (int i = row + 1; i < listCategoryLegend->count(); ++i) {
      QListWidgetItem* entry = listCategoryLegend->item(i);
      TktCategoryLegendItemObject tag = Tag(entry);
      --tag.id;
      SetTag(entry, tag);
    }
    // takeItem gives up the entry, so it is deleted here.
    delete listCategoryLegend->takeItem(row);
    if (listCategoryLegend->count() == 0) {
      edCategoryDesc->clear();
      cboCategory->setCurrentIndex(0);
    } else {
      listCategoryLegend->setCurrentRow(std::min(row, listCategoryLegend->count() - 1));
    }
  }
  listCategoryLegendClick();
}

void TfrmCategoryLegend::sbItemMoveClick(int step) {
  const int row = listCategoryLegend->currentRow();
  const int other = row + step;
  // Does nothing with no current row or when the step would leave the list.
  if (row < 0 || other < 0 || other >= listCategoryLegend->count()) return;
  {
    Guard guard(m_loading);
    QListWidgetItem* a = listCategoryLegend->item(row);
    QListWidgetItem* b = listCategoryLegend->item(other);
    // The ids stay with the positions; text and tag contents change places.
    TktCategoryLegendItemObject tagA = Tag(a);
    TktCategoryLegendItemObject tagB = Tag(b);
    // Moving the entry at row 1 (id 2) up gives it id 1, and the former first entry gets id 2.
    std::swap(tagA.id, tagB.id);
    const QString textA = a->text();
    a->setText(b->text());
    b->setText(textA);
    SetTag(a, tagB);
    SetTag(b, tagA);
    // The moved entry stays current at its new row.
    listCategoryLegend->setCurrentRow(other);
  }
  listCategoryLegendClick();
}

void TfrmCategoryLegend::edCategoryDescChange() {
  if (m_loading) return;
  // Trimmed at each change, while the field keeps what was typed.
  if (QListWidgetItem* entry = listCategoryLegend->currentItem()) entry->setText(edCategoryDesc->text().trimmed());
}

void TfrmCategoryLegend::rbKindClick() {
  if (m_loading) return;
  QListWidgetItem* entry = listCategoryLegend->currentItem();
  if (!entry) return;
  TktCategoryLegendItemObject tag = Tag(entry);
  // Changing the kind keeps the category id and the start-up flag, so switching back restores
  // them.
  tag.kind = rbCategoryItem->isChecked() ? kEntryCategory : kEntryTitle;
  SetTag(entry, tag);
  ShowCategoryControls(tag.kind == kEntryCategory);
}

void TfrmCategoryLegend::cboCategoryChange() {
  if (m_loading) return;
  QListWidgetItem* entry = listCategoryLegend->currentItem();
  if (!entry) return;
  TktCategoryLegendItemObject tag = Tag(entry);
  // Picking "No Category" stores category id 0.
  tag.categoryId = cboCategory->currentData().toInt();
  SetTag(entry, tag);
}

void TfrmCategoryLegend::cbSelectedAtStartupClick() {
  if (m_loading) return;
  QListWidgetItem* entry = listCategoryLegend->currentItem();
  if (!entry) return;
  TktCategoryLegendItemObject tag = Tag(entry);
  tag.selected = cbSelectedAtStartup->isChecked();
  SetTag(entry, tag);
}

void TfrmCategoryLegend::bbBackgroundStyleClick() {
  TktCategoryLegend look = m_legend;
  // The style dialog edits a full copy. When it returns false nothing changes; otherwise only the
  // column count, column width, anchor and style are taken back, and any other field it changed in
  // the copy is dropped.
  if (!EditStyleRecord(this, m_settings, look, Exec)) return;
  m_legend.ColumnsPerRow = look.ColumnsPerRow;
  m_legend.ColumnWidth = look.ColumnWidth;
  m_legend.Anchor = look.Anchor;
  m_legend.Style = look.Style;
}

void TfrmCategoryLegend::bbOkClick() {
  m_legend.Enable = sbTurnOn->isChecked();
  m_legend.Mode = rbMultipleSelection->isChecked() ? kCategoryMultiple : kCategorySingle;
  m_legend.Items.Clear();
  for (int i = 0; i < listCategoryLegend->count(); ++i) {
    const QListWidgetItem* entry = listCategoryLegend->item(i);
    const TktCategoryLegendItemObject tag = Tag(entry);
    // Items are rebuilt keyed by position, 1 to n. The tag's id is not read here; it is used only
    // while the dialog is open.
    TktCategoryLegendKeyItem& k = m_legend.Items.GetOrAdd(i + 1);
    k.Type = tag.kind;
    // The text is taken as shown: edited texts were trimmed, loaded ones were left as they were.
    k.Text = entry->text();
    k.CategoryId = tag.categoryId;
    k.Checked = tag.selected;
  }
  // An enabled legend with no entries is turned off with a message rather than refused, and the
  // dialog still closes.
  if (m_legend.Enable && listCategoryLegend->count() == 0) {
    Inform(this, QStringLiteral("No category legend items in the list, category legend will be disabled"));
    m_legend.Enable = false;
  }
  accept();
}
