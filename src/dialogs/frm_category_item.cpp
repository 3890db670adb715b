/*
 * Edits the category list of a copied category legend. Each list entry holds its category id in
 * Qt::UserRole. Adding, renaming and deleting change only the list entries. bbOkClick then
 * rebuilds the copy's CategoryItems from the list, so the copy changes only on OK. The m_loading
 * flag is raised whenever the code itself sets the name field, so that edCategoryNameChange does
 * not take that text as a user edit.
 */
#include "dialogs/frm_category_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/item_list.h"
#include "shell/ui/translate_window.h"
#include "shell/ui/dialog_buttons.h"

namespace {
// Reads the id stored on an entry; an entry without one reads as 0.
qint32 EntryId(const QListWidgetItem* entry) { return entry->data(Qt::UserRole).toInt(); }
}  // namespace

TfrmCategoryItem::TfrmCategoryItem(const TktCategoryLegend& legend, QSet<qint32> usedByOverlays, QWidget* parent)
    : QDialog(parent), m_legend(legend), m_usedByOverlays(std::move(usedByOverlays)) {
  setObjectName(QStringLiteral("frmCategoryItem"));
  setWindowTitle(QStringLiteral("Category"));
  // The default message box; since Inform is a public member, callers can replace it before the
  // user acts.
  Inform = [](QWidget* parent, const QString& text) { QMessageBox::information(parent, QString(), text); };

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(6);
  auto* lbList = new QLabel(QStringLiteral("List of Categories"), this);
  lbList->setObjectName(QStringLiteral("lbListCategory"));
  listCategory = new QListWidget(this);
  listCategory->setObjectName(QStringLiteral("listCategory"));
  listCategory->setMinimumSize(260, 200);
  lbList->setBuddy(listCategory);
  v->addWidget(lbList);
  v->addWidget(listCategory, 1);

  auto* itemButtons = new QHBoxLayout;
  sbItemAdd = new QPushButton(QStringLiteral("Add Category Item"), this);
  sbItemAdd->setObjectName(QStringLiteral("sbItemAdd"));
  sbItemDelete = new QPushButton(QStringLiteral("Delete Category Item"), this);
  sbItemDelete->setObjectName(QStringLiteral("sbItemDelete"));
  itemButtons->addWidget(sbItemAdd);
  itemButtons->addWidget(sbItemDelete);
  itemButtons->addStretch(1);
  v->addLayout(itemButtons);

  auto* lbName = new QLabel(QStringLiteral("Category Name"), this);
  lbName->setObjectName(QStringLiteral("lbCategoryName"));
  edCategoryName = new QLineEdit(this);
  edCategoryName->setObjectName(QStringLiteral("edCategoryName"));
  lbName->setBuddy(edCategoryName);
  v->addWidget(lbName);
  v->addWidget(edCategoryName);

  const TktOkCancel closing = AddOkCancelRow(this, v, QStringLiteral("bbOk"), QStringLiteral("bbCancel"));
  bbOk = closing.ok;
  bbCancel = closing.cancel;

  connect(listCategory, &QListWidget::currentRowChanged, this, &TfrmCategoryItem::listCategoryClick);
  connect(sbItemAdd, &QPushButton::clicked, this, &TfrmCategoryItem::sbItemAddClick);
  connect(sbItemDelete, &QPushButton::clicked, this, &TfrmCategoryItem::sbItemDeleteClick);
  connect(edCategoryName, &QLineEdit::textChanged, this, &TfrmCategoryItem::edCategoryNameChange);
  connect(bbOk, &QPushButton::clicked, this, &TfrmCategoryItem::bbOkClick);
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

  {
    // The flag is saved and restored rather than simply cleared, so a flag that was already raised
    // stays raised.
    const bool wasLoading = std::exchange(m_loading, true);
    for (int i = 0; i < m_legend.CategoryItems.Count(); ++i) {
      const TktCategoryItem& c = m_legend.CategoryItems.Item(i);
      auto* entry = new QListWidgetItem(c.Name, listCategory);
      entry->setData(Qt::UserRole, c.Id);
    }
    m_loading = wasLoading;
  }
  // listCategoryClick is also called directly, because an empty list never emits
  // currentRowChanged, yet the name field and the Delete button still need their state.
  if (listCategory->count() > 0) listCategory->setCurrentRow(0);
  listCategoryClick();
  TranslateWhenShown(this);
}

void TfrmCategoryItem::listCategoryClick() {
  const bool any = listCategory->count() > 0;
  {
    const bool wasLoading = std::exchange(m_loading, true);
    const QListWidgetItem* entry = listCategory->currentItem();
    // Guarded so that showing the name does not pass it back into the entry through
    // edCategoryNameChange.
    edCategoryName->setText(entry ? entry->text() : QString());
    m_loading = wasLoading;
  }
  edCategoryName->setEnabled(any);
  // Delete needs a current entry, not just a non-empty list.
  sbItemDelete->setEnabled(any && listCategory->currentItem());
}

void TfrmCategoryItem::sbItemAddClick() {
  // The new id comes from NextFreeId over the ids now in the list, so entries added earlier in
  // this session are counted; id 4, for example, gets the name "Category 4".
  std::vector<int> ids;
  for (int i = 0; i < listCategory->count(); ++i) ids.push_back(EntryId(listCategory->item(i)));
  const qint32 id = NextFreeId(ids);
  auto* entry = new QListWidgetItem(QStringLiteral("Category ") + QString::number(id), listCategory);
  entry->setData(Qt::UserRole, id);
  listCategory->setCurrentItem(entry);
  listCategoryClick();
}

void TfrmCategoryItem::edCategoryNameChange() {
  if (m_loading) return;
  // The trimmed text is written at each change while the field keeps what was typed, so "Roads "
  // in the field shows as "Roads" in the list.
  if (QListWidgetItem* entry = listCategory->currentItem()) entry->setText(edCategoryName->text().trimmed());
}

void TfrmCategoryItem::sbItemDeleteClick() {
  const int row = listCategory->currentRow();
  if (row < 0) return;
  const qint32 id = EntryId(listCategory->item(row));
  // Two checks refuse the deletion: the ids the caller passed in as carried by overlays, and any
  // entry of the copy's Items that switches this category, which this dialog never edits.
  if (m_usedByOverlays.contains(id)) {
    Inform(this, QStringLiteral("Some overlay objects aleady applied this category, deletion is not allowed!"));
    return;
  }
  for (int i = 0; i < m_legend.Items.Count(); ++i)
    if (m_legend.Items.Item(i).CategoryId == id) {
      Inform(this, QStringLiteral("Some category legend items already applied this category, deletion is not allowed!"));
      return;
    }
  {
    const bool wasLoading = std::exchange(m_loading, true);
    // takeItem gives up the entry, so it is deleted here; removing it can move the current row and
    // call listCategoryClick.
    delete listCategory->takeItem(row);
    m_loading = wasLoading;
  }
  sbItemDelete->setEnabled(false);
  if (listCategory->count() == 0) {
    const bool wasLoading = std::exchange(m_loading, true);
    edCategoryName->clear();
    m_loading = wasLoading;
    edCategoryName->setEnabled(false);
  } else {
    // Keeps the same row when it still exists, otherwise the new last row: deleting row 2 of 3
    // selects row 1.
    listCategory->setCurrentRow(std::min(row, listCategory->count() - 1));
  }
  listCategoryClick();
}

void TfrmCategoryItem::bbOkClick() {
  // Clearing first drops the deleted categories; GetOrAdd then gives each listed id its trimmed
  // name.
  m_legend.CategoryItems.Clear();
  for (int i = 0; i < listCategory->count(); ++i) {
    const QListWidgetItem* entry = listCategory->item(i);
    m_legend.CategoryItems.GetOrAdd(EntryId(entry)).Name = entry->text().trimmed();
  }
  accept();
}
