// Categories and the category legend: the category list dialog (also behind "Add New..." of
// every category drop-down), the category legend dialog and its style, and the pop-up of the
// toolbar's category legend button.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSet>
#include <QToolButton>

#include "dialogs/frm_category_item.h"
#include "dialogs/frm_category_legend.h"
#include "dialogs/frm_style_dialog.h"
#include "editor/document_edits.h"
#include "editor/frm_main.h"
#include "editor/loading_guard.h"
#include "editor/page_calls.h"
#include "editor/setting_area.h"
#include "model/user_map.h"

namespace {

// The category ids that any overlay of the map carries (legends included).
QSet<qint32> CategoriesInUse(TktUserMap& map) {
  // Category 0 is skipped as no category, and the set collapses repeats, so two rectangles and a
  // legend all in category 5 give just {5}.
  QSet<qint32> used;
  for (const TktKindInfo& info : OverlayKinds())
    for (int i = 0; i < Doc::Count(map, info.kind); ++i) {
      const qint32 category = Doc::Category(map, info.kind, Doc::IdAt(map, info.kind, i));
      if (category != 0) used.insert(category);
    }
  return used;
}

// The whole legend record goes to the page in one set call. Each of the three commands below that
// change the category legend sends it this way after its edit.
QString CategoryLegendCall(qint64 usermap, const TktCategoryLegend& legend) {
  return PageCalls::SetRecord("setCategoryLegend", usermap, legend.ToScriptText());
}

// The pop-up of the toolbar's category legend button: its own entries, each running the action
// of the same command and following its enabled state.
struct TktPopupRow {
  const char* name;
  const char* action;
};
// Each row pairs the object name of a pop-up entry with the command it copies. The entries are new
// actions, not the commands themselves, so they can carry their own names.
constexpr TktPopupRow kCategoryPopup[] = {
    {"pmiCategory", "acEditAddCategory"},
    {"pmiCategoryLegend", "acEditCategoryLegend"},
    {"pmiCategoryLegendLayout", "acEditCategoryLegendBackgroundStyle"},
};

}  // namespace

// The three commands are connected first. The pop-up is built only when the window has a
// tbCategoryLegend button, so without one the commands still work.
void TfrmMain::ConnectCategoryCommands() {
  connect(Action(QStringLiteral("acEditAddCategory")), &QAction::triggered, this, &TfrmMain::acEditAddCategoryExecute);
  connect(Action(QStringLiteral("acEditCategoryLegend")), &QAction::triggered, this,
          &TfrmMain::acEditCategoryLegendExecute);
  connect(Action(QStringLiteral("acEditCategoryLegendBackgroundStyle")), &QAction::triggered, this,
          &TfrmMain::acEditCategoryLegendBackgroundStyleExecute);
  auto* button = findChild<QToolButton*>(QStringLiteral("tbCategoryLegend"));
  if (!button) return;
  // Parented to the main window, so the pop-up and its entries are deleted with it.
  auto* popup = new QMenu(this);
  popup->setObjectName(QStringLiteral("pmCategoryLegend"));
  for (const TktPopupRow& row : kCategoryPopup) {
    QAction* command = Action(QLatin1String(row.action));
    QAction* entry = popup->addAction(command->text());
    entry->setObjectName(QLatin1String(row.name));
    entry->setEnabled(command->isEnabled());
    // Triggering the entry triggers the command, so the same slot runs as from the menu or the
    // shortcut.
    connect(entry, &QAction::triggered, command, &QAction::trigger);
    connect(command, &QAction::changed, entry, [entry, command] { entry->setEnabled(command->isEnabled()); });
  }
  button->setMenu(popup);
  // MenuButtonPopup splits the button: its main part runs the button's own action and the arrow
  // opens the pop-up.
  button->setPopupMode(QToolButton::MenuButtonPopup);
}

// Returns true only when there is a project, the dialog is accepted and the edit is applied. The
// dialog gets the current legend and the ids that overlays still carry, and the whole legend it
// returns replaces the stored one as one undo step labelled Categories.
bool TfrmMain::RunCategoryListDialog() {
  if (!m_project) return false;
  TktUserMap& map = Doc::Map(*m_project);
  TfrmCategoryItem dialog(map.Map.CategoryLegend, CategoriesInUse(map), this);
  dialog.Inform = m_prompts.Inform;
  if (m_prompts.Exec(dialog) != QDialog::Accepted) return false;
  const TktCategoryLegend legend = dialog.Legend();
  return m_edits->Apply(
      QStringLiteral("Categories"), [&](TktUserMap& m) { return m.Map.CategoryLegend = legend, true; },
      TktPageUpdate::Script(CategoryLegendCall(Doc::ProjectId(*m_project), legend)));
}

void TfrmMain::acEditAddCategoryExecute() {
  if (!RunCategoryListDialog()) return;
  // The panel on show refills its category drop-down with the new list.
  TktLoadingFlag guard(m_loading);
  QWidget* shown = m_settingArea->Shown();
  for (const TktKindInfo& info : OverlayKinds())
    if (m_settingArea->Panel(info.kind).sbox && m_settingArea->Panel(info.kind).sbox == shown) ListClick(info.kind);
}

// Changes are ignored while loading, with no project, with no box or with nothing selected.
// Whether the dialog adds a category or not, the box ends up back on entry 0, and apply then
// stores what the box shows.
void TfrmMain::cboCategorySelect(TktKind kind, QComboBox* box, const std::function<void()>& apply) {
  if (m_loading || !m_project || !box || !HasSelection(kind)) return;
  if (IsAddNewCategoryEntry(box, box->currentIndex())) {
    // The new category goes to the list only; the item is left without a category.
    const bool added = RunCategoryListDialog();
    // Refilling or resetting the box fires its signals again; with the loading flag set, the
    // re-entered call returns at once.
    TktLoadingFlag guard(m_loading);
    if (added)
      FillCategoryBox(box, 0);
    else
      box->setCurrentIndex(0);
  }
  if (apply) apply();
}

// Only the last entry qualifies, never the first, and only if it carries no data. For example, in
// a box of (none), Roads, Add New... (count 3), index 2 matches, while index 1 has Roads' data.
bool TfrmMain::IsAddNewCategoryEntry(const QComboBox* box, int index) {
  return box && index > 0 && index == box->count() - 1 && !box->itemData(index).isValid();
}

// With no categories, the user is offered the category list first. Declining or cancelling leaves
// the count at 0 and the check below returns. The map is read again after that, and the dialog
// gets the window's prompt functions so its own questions and sub-dialogs go through them too.
void TfrmMain::acEditCategoryLegendExecute() {
  if (!m_project) return;
  if (Doc::CategoryCount(Doc::Map(*m_project)) == 0 &&
      m_prompts.Ask(this, QStringLiteral("Category is required to create Category Legend, do you want to create now?"),
                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    acEditAddCategoryExecute();
  TktUserMap& map = Doc::Map(*m_project);
  if (Doc::CategoryCount(map) == 0) return;
  TfrmCategoryLegend dialog(map.Map.CategoryLegend, *m_settings, this);
  dialog.Ask = m_prompts.Ask;
  dialog.Inform = m_prompts.Inform;
  dialog.Exec = m_prompts.Exec;
  if (m_prompts.Exec(dialog) != QDialog::Accepted) return;
  const TktCategoryLegend legend = dialog.Legend();
  m_edits->Apply(QStringLiteral("Category legend"),
                 [&](TktUserMap& m) { return m.Map.CategoryLegend = legend, true; },
                 TktPageUpdate::Script(CategoryLegendCall(Doc::ProjectId(*m_project), legend)));
}

// Works on a copy of the legend. Only when the style dialog reports a change is the copy written
// back, as one undo step, and sent to the page.
void TfrmMain::acEditCategoryLegendBackgroundStyleExecute() {
  if (!m_project) return;
  TktCategoryLegend legend = Doc::Map(*m_project).Map.CategoryLegend;
  if (!EditStyleRecord(this, *m_settings, legend, m_prompts.Exec)) return;
  m_edits->Apply(QStringLiteral("Category legend style"),
                 [&](TktUserMap& m) { return m.Map.CategoryLegend = legend, true; },
                 TktPageUpdate::Script(CategoryLegendCall(Doc::ProjectId(*m_project), legend)));
}
