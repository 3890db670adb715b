// The side bar's overlay lists and the minimal kind panels: refill, list click, apply, delete.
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


void TfrmMain::RefillAllLists() {
  for (const TktKindInfo& kind : OverlayKinds()) RefillList(kind.kind);
}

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

void TfrmMain::ListClick(TktKind kind) {
  const TktKindInfo& info = KindInfo(kind);
  QListWidget* list = m_sideBar->List(kind);
  QListWidgetItem* entry = list->currentItem();
  if (!entry || !entry->isSelected()) return;
  const TktOverlayObject tag = TktSideBar::Tag(entry);
  TktKindPanel& panel = m_settingArea->Panel(kind);
  if (tag.kind == QLatin1String(info.word) && m_project) {
    TktUserMap& map = Doc::Map(*m_project);
    if (Doc::Exists(map, kind, tag.id)) {
      {
        TktLoadingFlag guard(m_loading);
        panel.edName->setText(Doc::Name(map, kind, tag.id));
        panel.edName->setToolTip(panel.edName->text());
        FillCategoryBox(panel.cboCategory, Doc::Category(map, kind, tag.id));
      }
      if (m_editMode && m_currentTool == QLatin1String("edit") && info.hasSelectCall)
        m_edits->SendScript(PageCalls::SelectItem(info, Doc::ProjectId(*m_project), tag.id));
    }
    m_settingArea->ShowKind(kind);
    RefreshCommandStates();
  }
  panel.sbox->update();
  if (kind != TktKind::MapCircle && panel.sbox->isVisible()) panel.sbox->setFocus();
  m_sideBar->UpdateDeleteButtons(kind);
}

void TfrmMain::FillCategoryBox(QComboBox* box, qint32 categoryId) {
  box->clear();
  box->addItem(QStringLiteral("No Category"), 0);
  if (m_project) {
    TktUserMap& map = Doc::Map(*m_project);
    for (int i = 0; i < Doc::CategoryCount(map); ++i)
      box->addItem(Doc::CategoryNameAt(map, i), Doc::CategoryIdAt(map, i));
  }
  box->addItem(QStringLiteral("Add New..."), 0);
  int selected = 0;
  for (int i = 0; i < box->count() - 1; ++i)
    if (box->itemData(i).toInt() == categoryId) {
      selected = i;
      break;
    }
  box->setCurrentIndex(selected);
}

void TfrmMain::ApplyPanel(TktKind kind) {
  QListWidget* list = m_sideBar->List(kind);
  QListWidgetItem* entry = list->currentItem();
  if (!entry || !m_project) return;
  const TktOverlayObject tag = TktSideBar::Tag(entry);
  TktKindPanel& panel = m_settingArea->Panel(kind);
  const QString name = panel.edName->text();
  const qint32 category = panel.cboCategory->currentData().toInt();
  panel.edName->setToolTip(name);
  entry->setText(name);
  m_edits->Apply(
      QStringLiteral("Edit %1").arg(QLatin1String(KindInfo(kind).menuCaption)),
      [&](TktUserMap& map) {
        if (!Doc::Exists(map, kind, tag.id)) return false;
        Doc::SetName(map, kind, tag.id, name);
        Doc::SetCategory(map, kind, tag.id, category);
        return true;
      },
      TktPageUpdate::SendItem(kind, tag.id));
}

void TfrmMain::ConnectPanels() {
  for (const TktKindInfo& info : OverlayKinds()) {
    const TktKind kind = info.kind;
    TktKindPanel& panel = m_settingArea->Panel(kind);
    auto changed = [this, kind] {
      if (m_loading || !m_sideBar->List(kind)->currentItem()) return;
      ApplyPanel(kind);
    };
    connect(panel.edName, &QLineEdit::textChanged, this, changed);
    connect(panel.cboCategory, &QComboBox::activated, this, [this, kind, changed](int index) {
      // The last entry, "Add New...", opens the category list (arrives with the category work).
      if (index == m_settingArea->Panel(kind).cboCategory->count() - 1) return;
      changed();
    });
  }
}

void TfrmMain::DeleteSelected(TktKind kind) {
  const TktKindInfo& info = KindInfo(kind);
  QListWidget* list = m_sideBar->List(kind);
  QListWidgetItem* entry = list->currentItem();
  if (!entry || !entry->isSelected() || !m_project) return;
  if (SelectedIds(kind).size() > 1) {
    acEditDeleteExecute();
    return;
  }
  if (m_prompts.Ask(this, QLatin1String(info.askOne), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  const qint32 id = TktSideBar::Tag(entry).id;
  m_sideBar->RemoveEntry(kind, list->row(entry));
  // A deletion is a change like any other: it marks the project modified.
  m_edits->Apply(QStringLiteral("Delete %1").arg(QLatin1String(info.menuCaption)),
                 [&](TktUserMap& map) { return Doc::Delete(map, kind, id), true; },
                 TktPageUpdate::DeleteItem(kind, id));
  m_sideBar->DisableDeleteButtons(kind);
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
