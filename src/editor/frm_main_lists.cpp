// The side bar's overlay lists: refill and delete.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>

#include "editor/document_edits.h"
#include "editor/frm_main.h"
#include "editor/loading_guard.h"
#include "editor/page_calls.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"


// Each overlay kind's list is rebuilt from the document, in the order OverlayKinds gives.
void TfrmMain::RefillAllLists() {
  for (const TktKindInfo& kind : OverlayKinds()) RefillList(kind.kind);
}

// Delete buttons are disabled while the list is cleared and refilled in document order, each entry
// tagged with its item id. Without a project the list stays empty. The buttons are then set for
// the new contents.
void TfrmMain::RefillList(TktKind kind) {
  QListWidget* list = m_sideBar->List(kind);
  m_sideBar->DisableDeleteButtons(kind);
  m_sideBar->ClearList(kind);
  if (m_project) {
    TktUserMap& map = Doc::Map(*m_project);
    const int count = Doc::Count(map, kind);
    for (int i = 0; i < count; ++i) {
      const qint32 id = Doc::IdAt(map, kind, i);
      m_sideBar->AddEntry(kind, Doc::Name(map, kind, id), id);
    }
  }
  m_sideBar->UpdateDeleteButtons(kind);
  m_sideBar->UpdateOpenedBlock();
}

void TfrmMain::DeleteSelected(TktKind kind) {
  const TktKindInfo& info = KindInfo(kind);
  QListWidget* list = m_sideBar->List(kind);
  QListWidgetItem* entry = list->currentItem();
  if (!entry || !entry->isSelected() || !m_project) return;
  // Deleting several selected entries goes through the general delete command, not the single-item
  // prompt below.
  if (SelectedIds(kind).size() > 1) {
    acEditDeleteExecute();
    return;
  }
  if (m_prompts.Ask(this, QLatin1String(info.askOne), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // The id is read from the entry's tag before RemoveEntry takes the entry out of the list.
  const qint32 id = TktSideBar::Tag(entry).id;
  m_sideBar->RemoveEntry(kind, list->row(entry));
  // A deletion is a change like any other: it marks the project modified.
  m_edits->Apply(QStringLiteral("Delete %1").arg(QLatin1String(info.menuCaption)),
                 [&](TktUserMap& map) { return Doc::Delete(map, kind, id), true; },
                 TktPageUpdate::DeleteItem(kind, id));
  m_sideBar->DisableDeleteButtons(kind);
  // The last row becomes the selection. ListClick then loads its panel, or the setting area stays
  // blank when nothing is left.
  if (list->count() == 0) {
    m_settingArea->ShowBlank();
  } else {
    list->setCurrentRow(list->count() - 1);
    list->currentItem()->setSelected(true);
  }
  ListClick(kind);
  m_sideBar->UpdateDeleteButtons(kind);
  m_sideBar->UpdateOpenedBlock();
}

void TfrmMain::DeleteAll(TktKind kind) {
  const TktKindInfo& info = KindInfo(kind);
  QListWidget* list = m_sideBar->List(kind);
  if (!m_project || list->count() == 0) return;
  if (m_prompts.Ask(this, QLatin1String(info.askAll), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  TktDocumentEdits::Group group(*m_edits, QStringLiteral("Delete all %1").arg(QLatin1String(info.caption)));
  // Rows are walked from last to first so that removing one never shifts a row still to visit.
  // With 3 rows, rows 2, 1 and 0 are removed in turn.
  for (int row = list->count() - 1; row >= 0; --row) {
    const qint32 id = TktSideBar::Tag(list->item(row)).id;
    m_sideBar->RemoveEntry(kind, row);
    m_edits->Apply(QStringLiteral("Delete %1").arg(QLatin1String(info.menuCaption)),
                   [&](TktUserMap& map) { return Doc::Delete(map, kind, id), true; },
                   TktPageUpdate::DeleteItem(kind, id));
  }
  m_sideBar->DisableDeleteButtons(kind);
  m_settingArea->ShowBlank();
  m_sideBar->UpdateOpenedBlock();
}
