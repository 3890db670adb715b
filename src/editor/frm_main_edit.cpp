// Undo and redo, the clipboard, and several overlays at once in the side bar lists.
#include <QAction>
#include <algorithm>
#include <tuple>
#include <QApplication>
#include <QClipboard>
#include <QScopedValueRollback>
#include <QTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QUndoStack>

#include "editor/document_edits.h"
#include "editor/frm_main.h"
#include "editor/overlay_clipboard.h"
#include "editor/page_calls.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "model/user_map.h"
#include "shell/folders.h"
#include "shell/localization.h"
#include "shell/ui/language_menu.h"

namespace {

struct TktEditActionRow {
  const char* name;
  const char* caption;
  const char* shortcuts;  // "|" between alternatives
};

// clang-format off
const TktEditActionRow kEditActions[] = {
  {"acEditUndo", "Undo", "Ctrl+Z"},
  {"acEditRedo", "Redo", "Ctrl+Shift+Z|Ctrl+Y"},
  {"acEditCut", "Cut", "Ctrl+X"},
  {"acEditCopy", "Copy", "Ctrl+C"},
  {"acEditPaste", "Paste", "Ctrl+V"},
  {"acEditDelete", "Delete", "Del"},
};
// clang-format on

QString Text(const QString& key, const QString& fallback) {
  return Localization().Value(QStringLiteral("Editing.") + key, fallback);
}

QString KeyOf(const QString& text) {
  QString key;
  key.reserve(text.size());
  for (QChar c : text)
    if (c.unicode() < 128 && c.isLetterOrNumber()) key += c;
  return key;
}

// A step's label in the current language: the whole label, or its verb and the kind it names
// ("Delete Rectangle"), or as it is.
QString StepText(const QString& label) {
  const QString whole = Text(QStringLiteral("Steps.") + KeyOf(label), QString());
  if (!whole.isEmpty()) return whole;
  for (int blank = label.indexOf(QLatin1Char(' ')); blank > 0; blank = label.indexOf(QLatin1Char(' '), blank + 1)) {
    const QString verb = Text(QStringLiteral("Steps.") + KeyOf(label.left(blank)), QString());
    const QString noun = Text(QStringLiteral("Kinds.") + KeyOf(label.mid(blank + 1)), QString());
    if (verb.contains(QLatin1String("%1")) && !noun.isEmpty()) return verb.arg(noun);
  }
  return label;
}

// How far a paste moves its overlays: a thirtieth of the picture, further with every paste of
// the same clipboard, so that no copy hides another.
void PasteOffset(TktUserMap& map, int times, double& dx, double& dy) {
  const double w = map.Map.Width > 0 ? map.Map.Width : 1;
  const double h = map.Map.Height > 0 ? map.Map.Height : 1;
  const double s = std::min(360.0 / w, 170.0 / h);
  dx = w * s / 30 * times;
  dy = -h * s / 30 * times;
}

}  // namespace

void TfrmMain::BuildEditCommands(QMenu* edit) {
  QList<QAction*> actions;
  for (const TktEditActionRow& row : kEditActions) {
    auto* a = new QAction(QLatin1String(row.caption), this);
    a->setObjectName(QLatin1String(row.name));
    QList<QKeySequence> keys;
    for (const QString& k : QString::fromLatin1(row.shortcuts).split(QLatin1Char('|'))) keys << QKeySequence(k);
    a->setShortcuts(keys);
    a->setToolTip(QLatin1String(row.caption));
    a->setEnabled(false);
    actions << a;
  }
  QAction* first = edit->actions().value(0);
  edit->insertActions(first, actions.mid(0, 2));
  edit->insertSeparator(first);
  edit->insertActions(first, actions.mid(2));
  edit->insertSeparator(first);
  connect(actions[0], &QAction::triggered, this, &TfrmMain::acEditUndoExecute);
  connect(actions[1], &QAction::triggered, this, &TfrmMain::acEditRedoExecute);
  connect(actions[2], &QAction::triggered, this, &TfrmMain::acEditCutExecute);
  connect(actions[3], &QAction::triggered, this, &TfrmMain::acEditCopyExecute);
  connect(actions[4], &QAction::triggered, this, &TfrmMain::acEditPasteExecute);
  connect(actions[5], &QAction::triggered, this, &TfrmMain::acEditDeleteExecute);
}

void TfrmMain::ConnectEditHistory() {
  connect(m_edits.get(), &TktDocumentEdits::HistoryChanged, this, &TfrmMain::RefreshEditCommands);
  connect(m_edits.get(), &TktDocumentEdits::HistoryChanged, this, &TfrmMain::RefreshProjectMarks);
  connect(m_edits.get(), &TktDocumentEdits::Changed, this, &TfrmMain::RefreshProjectMarks);
  connect(m_edits.get(), &TktDocumentEdits::Restored, this, &TfrmMain::ShowRestored);
  connect(m_languageMenu, &TLanguageMenu::languageChanged, this, &TfrmMain::RefreshEditCommands);
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    connect(clipboard, &QClipboard::dataChanged, this, &TfrmMain::RefreshEditCommands);
  for (const TktKindInfo& info : OverlayKinds())
    connect(m_sideBar->List(info.kind), &QListWidget::itemSelectionChanged, this, [this, kind = info.kind] {
      RefreshEditCommands();
      // Told once the selection has settled: making an entry current from code passes through a
      // moment with two entries selected.
      QMetaObject::invokeMethod(this, [this, kind] { ShowSelectionInPage(kind); }, Qt::QueuedConnection);
    });
}

void TfrmMain::RefreshEditCommands() {
  const bool open = m_project != nullptr;
  const auto& [undo, redo, cut, copy, remove, paste] = CommandWidgets().edit;
  if (!undo || !redo || !cut || !copy || !remove || !paste) return;
  undo->setEnabled(open && m_edits->CanUndo());
  redo->setEnabled(open && m_edits->CanRedo());
  // A changed text is told to every menu and tool bar showing the command: set it only when it
  // differs (this runs after every change of the document).
  const auto setText = [](QAction* action, const QString& text) {
    if (action->text() != text) action->setText(text);
  };
  setText(undo, undo->isEnabled()
                    ? Text(QStringLiteral("UndoStep"), QStringLiteral("Undo %1")).arg(StepText(m_edits->UndoLabel()))
                    : Text(QStringLiteral("Undo"), QStringLiteral("Undo")));
  setText(redo, redo->isEnabled()
                    ? Text(QStringLiteral("RedoStep"), QStringLiteral("Redo %1")).arg(StepText(m_edits->RedoLabel()))
                    : Text(QStringLiteral("Redo"), QStringLiteral("Redo")));
  const std::optional<TktKind> kind = SelectionKind();
  const bool selected = open && kind && m_sideBar->List(*kind)->selectionModel()->hasSelection();
  cut->setEnabled(selected);
  copy->setEnabled(selected);
  remove->setEnabled(selected);
  const QMimeData* mime = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
  paste->setEnabled(open && m_editMode && mime && mime->hasFormat(QLatin1String(kOverlayMimeType)));
}

std::optional<TktKind> TfrmMain::SelectionKind() const {
  for (const TktKindInfo& info : OverlayKinds())
    if (info.block == m_sideBar->OpenedBlock()) return info.kind;
  return std::nullopt;
}

QList<qint32> TfrmMain::SelectedIds(TktKind kind) const {
  // From the selection itself, in list order: asking every entry would make each page message
  // cost as much as the list is long.
  QListWidget* list = m_sideBar->List(kind);
  QList<int> rows;
  for (const QModelIndex& index : list->selectionModel()->selectedIndexes()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  QList<qint32> ids;
  for (int row : rows)
    if (QListWidgetItem* entry = list->item(row)) ids << TktSideBar::Tag(entry).id;
  return ids;
}

void TfrmMain::ShowSelectionInPage(TktKind kind) {
  const TktKindInfo& info = KindInfo(kind);
  if (!m_project || !m_editMode || m_currentTool != QLatin1String("edit") || m_pageSelectionKept) return;
  const QList<qint32> ids = SelectedIds(kind);
  // One entry is shown by the list click; several are highlighted together (and move together).
  const bool tell = info.hasSelectCall ? ids.size() > 1 : ids.size() > 1 || m_pageShowsSeveral;
  if (tell) m_edits->SendScript(PageCalls::SelectItems(info, Doc::ProjectId(*m_project), ids));
  if (!info.hasSelectCall) m_pageShowsSeveral = ids.size() > 1;
}

void TfrmMain::acEditUndoExecute() {
  if (m_loading) return;
  m_edits->Undo();
}

void TfrmMain::acEditRedoExecute() {
  if (m_loading) return;
  m_edits->Redo();
}

// Brings the side bar and the panels in line with what an undo or redo put back, and selects it.
void TfrmMain::ShowRestored(const TktRestored& what) {
  if (!m_project) return;
  const QScopedValueRollback<bool> showing(m_showingRestored, true);
  TktUserMap& map = Doc::Map(*m_project);
  for (TktKind kind : what.lists) RefillList(kind);
  if (what.properties) {
    FillMapProperties();
    m_lbMapCaption->setText(Doc::MapCaption(*m_project));
  }
  std::optional<TktKind> shown;
  // Entries that come back are inserted in document order, so that each lands on its row.
  QList<std::tuple<TktKind, int, qint32>> back;
  for (const auto& [kind, id] : what.items) {
    if (what.lists.contains(kind)) continue;
    QListWidget* list = m_sideBar->List(kind);
    QListWidgetItem* entry = m_sideBar->EntryOfId(kind, id);
    if (Doc::Exists(map, kind, id)) {
      if (entry)
        entry->setText(Doc::Name(map, kind, id));
      else
        back.append({kind, Doc::IndexOf(map, kind, id), id});
      shown = kind;
    } else if (entry) {
      m_sideBar->RemoveEntry(kind, list->row(entry));
      if (!shown) shown = kind;
    }
  }
  std::sort(back.begin(), back.end());
  for (const auto& [kind, index, id] : back) m_sideBar->InsertEntry(kind, index, Doc::Name(map, kind, id), id);
  if (shown) {
    QList<qint32> ids;
    for (const auto& [kind, id] : what.items)
      if (kind == *shown && Doc::Exists(map, kind, id) && !ids.contains(id)) ids << id;
    std::sort(ids.begin(), ids.end(), [&](qint32 a, qint32 b) {
      return Doc::IndexOf(map, *shown, a) < Doc::IndexOf(map, *shown, b);
    });
    SelectEntries(*shown, ids);
  } else if (!what.lists.isEmpty() || what.properties) {
    m_sideBar->UpdateOpenedBlock();
  }
  // The command states follow with the Changed signal that comes after every restore.
}

void TfrmMain::SelectEntries(TktKind kind, const QList<qint32>& ids) {
  QListWidget* list = m_sideBar->List(kind);
  QList<QListWidgetItem*> entries;
  for (qint32 id : ids)
    if (QListWidgetItem* entry = m_sideBar->EntryOfId(kind, id)) entries << entry;
  QListWidgetItem* last = entries.isEmpty() ? nullptr : entries.last();
  // Undoing an edit of the selected entry selects what is already selected: leave the selection
  // alone then, every change of it is told to the page and the commands.
  const QList<QListWidgetItem*> selected = list->selectedItems();
  const bool same = last && list->currentItem() == last && selected.size() == entries.size() &&
                    std::all_of(entries.begin(), entries.end(), [](QListWidgetItem* e) { return e->isSelected(); });
  if (!same) {
    list->clearSelection();
    for (QListWidgetItem* entry : entries) entry->setSelected(true);
  }
  const QScopedValueRollback<bool> kept(m_pageSelectionKept, same && m_showingRestored);
  if (last) {
    if (!same) m_sideBar->SetCurrentKeepingSelection(kind, last);
    ScrollToEntryLater(kind, TktSideBar::Tag(last).id);
    ListClick(kind);  // also updates the block's delete buttons
  } else {
    m_settingArea->ShowBlank();
    m_sideBar->UpdateDeleteButtons(kind);
  }
  // The commands follow a change of the open block or of the selection (itemSelectionChanged);
  // an unchanged one needs neither.
  const int block = KindInfo(kind).block;
  if (!same || m_sideBar->OpenedBlock() != block) OpenBlock(block);
  m_sideBar->UpdateOpenedBlock();
  ShowSelectionInPage(kind);
}

void TfrmMain::ScrollToEntryLater(TktKind kind, qint32 id) {
  // Scrolled once the list has laid out its entries again (a renamed entry asks for that):
  // scrolling now would lay out the whole list a second time. One timer, restarted, rather than
  // an event posted per request.
  m_scrollKind = kind;
  m_scrollId = id;
  if (!m_scrollToEntry) {
    m_scrollToEntry = new QTimer(this);
    m_scrollToEntry->setSingleShot(true);
    m_scrollToEntry->setInterval(0);
    connect(m_scrollToEntry, &QTimer::timeout, this, [this] {
      if (QListWidgetItem* entry = m_sideBar->EntryOfId(m_scrollKind, m_scrollId))
        m_sideBar->List(m_scrollKind)->scrollToItem(entry);
    });
  }
  m_scrollToEntry->start();
}

void TfrmMain::DeleteSeveral(TktKind kind, const QList<qint32>& ids, const QString& label) {
  if (!m_project || ids.isEmpty()) return;
  {
    TktDocumentEdits::Group group(*m_edits, label);
    for (qint32 id : ids) {
      if (QListWidgetItem* entry = m_sideBar->EntryOfId(kind, id))
        m_sideBar->RemoveEntry(kind, m_sideBar->List(kind)->row(entry));
      m_edits->Apply(label, [&](TktUserMap& map) { return Doc::Delete(map, kind, id); },
                     TktPageUpdate::DeleteItem(kind, id));
    }
  }
  QListWidget* list = m_sideBar->List(kind);
  m_sideBar->DisableDeleteButtons(kind);
  if (list->count() == 0) {
    m_settingArea->ShowBlank();
  } else {
    list->clearSelection();
    list->setCurrentRow(list->count() - 1);
    list->currentItem()->setSelected(true);
    ListClick(kind);
  }
  m_sideBar->UpdateDeleteButtons(kind);
  m_sideBar->UpdateOpenedBlock();
}

void TfrmMain::acEditDeleteExecute() {
  const std::optional<TktKind> kind = SelectionKind();
  if (!m_project || m_loading || !kind) return;
  const QList<qint32> ids = SelectedIds(*kind);
  if (ids.isEmpty()) return;
  const TktKindInfo& info = KindInfo(*kind);
  const QString ask = ids.size() == 1 ? QLatin1String(info.askOne)
                                      : Text(QStringLiteral("DeleteSeveral"),
                                             QStringLiteral("Are you sure you want to delete the %1 selected items?"))
                                            .arg(ids.size());
  if (m_prompts.Ask(this, ask, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) return;
  DeleteSeveral(*kind, ids, QStringLiteral("Delete %1").arg(QLatin1String(info.menuCaption)));
}

void TfrmMain::acEditCopyExecute() {
  const std::optional<TktKind> kind = SelectionKind();
  if (!m_project || !kind) return;
  TktOverlayRefs refs;
  for (qint32 id : SelectedIds(*kind)) refs.append({*kind, id});
  if (refs.isEmpty()) return;
  QGuiApplication::clipboard()->setMimeData(OverlaysToMime(Doc::Map(*m_project), refs, Folders().PreviewFolder));
  m_pasteCount = 0;
}

void TfrmMain::acEditCutExecute() {
  const std::optional<TktKind> kind = SelectionKind();
  if (!m_project || m_loading || !kind) return;
  const QList<qint32> ids = SelectedIds(*kind);
  if (ids.isEmpty()) return;
  acEditCopyExecute();
  // Pasting right after a cut puts the items back where they were.
  m_pasteCount = -1;
  DeleteSeveral(*kind, ids, QStringLiteral("Cut %1").arg(QLatin1String(KindInfo(*kind).menuCaption)));
}

void TfrmMain::acEditPasteExecute() {
  if (!m_project || m_loading || !m_editMode) return;
  TktClipboardOverlays pasted;
  if (!OverlaysFromMime(QGuiApplication::clipboard()->mimeData(), pasted)) {
    QApplication::beep();
    return;
  }
  TktUserMap& map = Doc::Map(*m_project);
  double dx = 0, dy = 0;
  PasteOffset(map, ++m_pasteCount, dx, dy);
  OffsetOverlays(pasted.lists, dx, dy);
  PlaceClipboardFiles(pasted, Folders().PreviewFolder);
  QList<QPair<TktKind, qint32>> added;
  {
    TktDocumentEdits::Group group(*m_edits, QStringLiteral("Paste"));
    for (const TktKindInfo& info : OverlayKinds()) {
      const TktKind kind = info.kind;
      for (int i = 0; i < Doc::CountIn(pasted.lists, kind); ++i) {
        const qint32 id = Doc::NextId(map, kind);
        if (m_edits->Apply(QStringLiteral("Paste"),
                           [&](TktUserMap& m) { return Doc::PasteItem(m, kind, pasted.lists, i, id); },
                           TktPageUpdate::SendItem(kind, id)))
          added.append({kind, id});
      }
    }
  }
  if (added.isEmpty()) return;
  std::optional<TktKind> last;
  for (const auto& [kind, id] : added) {
    m_sideBar->AddEntry(kind, Doc::Name(map, kind, id), id);
    last = kind;
  }
  QList<qint32> ids;
  for (const auto& [kind, id] : added)
    if (kind == *last) ids << id;
  SelectEntries(*last, ids);
  RefreshCommandStates();
}
