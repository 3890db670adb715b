// Block 8 of the side bar and the legend panel: adding legends, their name and category, their
// keys (add, delete, reorder, kind, symbol, colours, opacity), the key generation wizard and
// the layout settings.
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>

#include "dialogs/frm_style_dialog.h"
#include "editor/color_button.h"
#include "editor/document_edits.h"
#include "editor/frm_main.h"
#include "editor/frm_map_legend_import.h"
#include "editor/legend_keys.h"
#include "editor/legend_panel.h"
#include "editor/loading_guard.h"
#include "editor/panel_values.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "model/user_map.h"
#include "shell/folders.h"
#include "shell/text_helpers.h"

namespace {

// Only red, green and blue pass between QColor and TColor; any alpha is dropped.
TColor ToColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }
QColor FromColor(TColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

// A key's icon comes from the installation when the project does not hold it yet.
void EnsureProjectIcon(const QString& iconPath) {
  // With no icon there is nothing to copy.
  if (iconPath.isEmpty()) return;
  const QString inProject = Folders().PreviewFolder + iconPath;
  const QString installed = Folders().InstallFolder + iconPath;
  // An icon already in the project is never overwritten. Folder and path are joined as plain
  // strings, so the path is used exactly as stored in the key.
  if (!QFile::exists(inProject) && QFile::exists(installed)) QFile::copy(installed, inProject);
}

}  // namespace

// Wires the legend panel's buttons, key list, key fields, colour buttons and icon preview to the
// handlers below. Most of them check the loading flag, so filling the panel from the model writes
// nothing back.
void TfrmMain::ConnectLegendPanel() {
  TktLegendPanel& p = m_settingArea->LegendPanel();
  // The name edit and the category drop-down are connected with every kind's (ConnectKindPanel).
  connect(p.sbMapLegendSetting, &QPushButton::clicked, this, &TfrmMain::sbMapLegendSettingClick);
  connect(p.sbMapLegendImport, &QPushButton::clicked, this, &TfrmMain::sbMapLegendImportClick);
  connect(p.listMapLegendItem, &QListWidget::itemClicked, this, &TfrmMain::listMapLegendItemClick);
  // Clearing the list reports row -1, which is ignored here.
  connect(p.listMapLegendItem, &QListWidget::currentRowChanged, this, [this](int row) {
    // Keyboard moves select too; changes made from code are followed by their own click.
    if (row >= 0 && !m_loading && m_settingArea->LegendPanel().listMapLegendItem->hasFocus())
      listMapLegendItemClick();
  });
  connect(p.sbMapLegendItemAdd, &QToolButton::clicked, this, &TfrmMain::sbMapLegendItemAddClick);
  connect(p.sbMapLegendItemDelete, &QToolButton::clicked, this, &TfrmMain::sbMapLegendItemDeleteClick);
  connect(p.sbMapLegendItemMoveUp, &QToolButton::clicked, this, [this] { MoveLegendKey(-1); });
  connect(p.sbMapLegendItemMoveDown, &QToolButton::clicked, this, [this] { MoveLegendKey(1); });
  // Text edits apply only outside the loading flag, because listMapLegendItemClick fills these
  // same fields from the stored key.
  auto keyChanged = [this] {
    if (!m_loading) ApplyLegendKey(QStringLiteral("Edit Legend Item"));
  };
  connect(p.edMapLegendItemText, &QLineEdit::textChanged, this, keyChanged);
  connect(p.edMapLegendTypeOpacity, &QLineEdit::textChanged, this, keyChanged);
  connect(p.kindGroup, &QButtonGroup::idClicked, this, &TfrmMain::rbMapLegendItemClick);
  // A picked colour is the user's own act: it applies whatever the guard says.
  for (TktColorButton* color : {p.pnlMapLegendColorBox, p.pnlMapLegendColorLine})
    connect(color, &TktColorButton::ColorPicked, this, [this] { ApplyLegendKey(QStringLiteral("Legend Item Color")); });
  // The icon preview reports clicks as a console message. It is acted on only while a key is
  // selected.
  connect(p.crmLegendIcon, &TktBrowserHost::ConsoleMessage, this, [this](const QString& text) {
    // The chooser opens after the browser's event has returned.
    if (text == QLatin1String("iconclicked") && SelectedLegendKeyId() > 0)
      QMetaObject::invokeMethod(this, &TfrmMain::crmLegendIconIconClicked, Qt::QueuedConnection);
  });
}

// Returns a pointer into the project's legends, or null when nothing of kind maplegend is current.
// The callers below look it up again after an edit instead of keeping it.
TktMapLegendItem* TfrmMain::SelectedLegend() {
  if (!m_project || !HasSelection(TktKind::MapLegend)) return nullptr;
  const TktOverlayObject tag = TktSideBar::Tag(m_sideBar->List(TktKind::MapLegend)->currentItem());
  if (tag.kind != QLatin1String("maplegend")) return nullptr;
  return Doc::Map(*m_project).Map.MapLegends.FindById(tag.id);
}

// Key ids start at 1, and 0 means no key: there is no legend, no current key, or the current key
// is not selected.
int TfrmMain::SelectedLegendKeyId() {
  QListWidget* keys = m_settingArea->LegendPanel().listMapLegendItem;
  QListWidgetItem* entry = keys->currentItem();
  if (!SelectedLegend() || !entry || !entry->isSelected()) return 0;
  return LegendPanel::KeyId(entry);
}

// The legend is added through the document edits, listed and selected, then the key wizard runs.
// The Group lives until the function ends, so the wizard's Generate Legend Items edit joins the
// Add Legend step.
void TfrmMain::sbMapLegendClick() {
  if (!m_project || !m_editMode) return;
  const TktKindInfo& info = KindInfo(TktKind::MapLegend);
  for (QToolButton* b : m_toolButtons) b->setChecked(b->objectName() == KindName("sb", info));
  m_currentTool = QLatin1String(info.word);
  OpenBlock(info.block);
  // The legend and the keys its wizard makes are one step to undo.
  TktDocumentEdits::Group group(*m_edits, QStringLiteral("Add Legend"));
  // The id is taken before the edit; GetOrAdd inside the change creates the legend with it.
  const qint32 id = Doc::Map(*m_project).Map.MapLegends.NextId();
  const bool added = m_edits->Apply(
      QStringLiteral("Add Legend"),
      [&](TktUserMap& map) {
        LegendKeys::InitNewLegend(map.Map.MapLegends.GetOrAdd(id));
        return true;
      },
      TktPageUpdate::SendItem(TktKind::MapLegend, id));
  if (!added) return;
  QListWidget* list = m_sideBar->List(TktKind::MapLegend);
  QListWidgetItem* entry = m_sideBar->AddEntry(TktKind::MapLegend, Doc::Name(Doc::Map(*m_project), TktKind::MapLegend, id), id);
  list->setCurrentItem(entry);
  entry->setSelected(true);
  listMapLegendClick();
  if (list->count() == 0) m_settingArea->ShowBlank();
  m_sideBar->UpdateOpenedBlock();
  // The wizard runs at once, even if cancelled, and its ApplyLegend is what sends the legend's
  // keys.
  sbMapLegendImportClick();
  // Reloaded after the wizard: a set call made while the page is still loading would be lost,
  // and the page would show the legend without the keys just generated.
  ReloadMapPage();
}

// Loads the legend's name, category and keys into the panel under the loading flag, with the first
// key selected. It then shows the panel and updates the command states and the delete buttons.
void TfrmMain::listMapLegendClick() {
  QListWidget* list = m_sideBar->List(TktKind::MapLegend);
  QListWidgetItem* entry = list->currentItem();
  if (!entry || !entry->isSelected()) return;
  const TktOverlayObject tag = TktSideBar::Tag(entry);
  if (tag.kind != QLatin1String("maplegend")) return;
  TktLegendPanel& p = m_settingArea->LegendPanel();
  // With no project or an unknown id, the panel is shown without being refilled.
  if (const TktMapLegendItem* legend = m_project ? Doc::Map(*m_project).Map.MapLegends.FindById(tag.id) : nullptr) {
    TktLoadingFlag guard(m_loading);
    p.edMapLegendName->setText(legend->Name);
    p.edMapLegendName->setToolTip(legend->Name);
    FillCategoryBox(p.cboMapLegendCategory, legend->CategoryId);
    RefillLegendKeys(*legend, 0);
  }
  m_settingArea->ShowKind(TktKind::MapLegend);
  RefreshCommandStates();
  m_sideBar->UpdateDeleteButtons(TktKind::MapLegend);
  if (p.sbox->isVisible()) p.sbox->setFocus();
}

// The row to select is clamped into the list. With 3 keys, 5 gives row 2 and -1 gives row 0. An
// empty legend selects nothing.
void TfrmMain::RefillLegendKeys(const TktMapLegendItem& legend, int selectRow) {
  TktLegendPanel& p = m_settingArea->LegendPanel();
  {
    TktLoadingFlag guard(m_loading);
    p.listMapLegendItem->clear();
    for (int i = 0; i < legend.Items.Count(); ++i)
      LegendPanel::AddKeyEntry(p, legend.Items.Item(i).Text, legend.Items.Item(i).Id);
    if (p.listMapLegendItem->count() > 0) {
      const int row = qBound(0, selectRow, p.listMapLegendItem->count() - 1);
      p.listMapLegendItem->setCurrentRow(row);
      p.listMapLegendItem->item(row)->setSelected(true);
    }
  }
  // Run after the guard closes, so the key fields and the add, delete and move buttons follow the
  // rebuilt list.
  listMapLegendItemClick();
}

// Fills the key fields under the loading flag, then enables the buttons by position. For example,
// on row 0 of 3, Up is off and Down is on, and on row 2 Down is off. Add needs only a selected
// legend.
void TfrmMain::listMapLegendItemClick() {
  TktLegendPanel& p = m_settingArea->LegendPanel();
  const TktMapLegendItem* legend = SelectedLegend();
  const int keyId = SelectedLegendKeyId();
  const TktMapLegendKeyItem* key = legend && keyId > 0 ? legend->Items.FindById(keyId) : nullptr;
  {
    TktLoadingFlag guard(m_loading);
    LegendPanel::EnableKeyControls(p, key != nullptr);
    if (key) {
      p.edMapLegendItemText->setText(key->Text);
      LegendPanel::CheckKind(p, key->Type);
      p.edMapLegendTypeOpacity->setText(PanelValues::OpacityText(key->Opacity));
      EnsureProjectIcon(key->Image);
      WriteIconPreview(*p.crmLegendIcon, QStringLiteral("legendicon.htm"), key->Image, legend->Icon.Width,
                       legend->Icon.Height);
      p.pnlMapLegendColorBox->SetColor(FromColor(key->Fill));
      p.pnlMapLegendColorLine->SetColor(FromColor(key->Stroke));
      LegendPanel::ShowSymbolControls(p, key->Type);
    } else {
      p.edMapLegendItemText->clear();
      // With no key, the text is cleared and the opacity shows 100.
      p.edMapLegendTypeOpacity->setText(QStringLiteral("100"));
    }
  }
  const int row = p.listMapLegendItem->currentRow();
  const int count = p.listMapLegendItem->count();
  p.sbMapLegendItemAdd->setEnabled(legend != nullptr);
  p.sbMapLegendItemDelete->setEnabled(key && count > 0);
  p.sbMapLegendItemMoveUp->setEnabled(key && row > 0);
  p.sbMapLegendItemMoveDown->setEnabled(key && row < count - 1);
}

// Each key-list edit goes through here. Its extra change runs first in the same edit, and if that
// fails nothing is written. Otherwise the panel's name and category are stored too, and the side
// bar entry takes the name.
bool TfrmMain::ApplyLegend(const QString& label, const std::function<bool(TktUserMap&)>& extra) {
  TktMapLegendItem* legend = SelectedLegend();
  if (!legend) return false;
  TktLegendPanel& p = m_settingArea->LegendPanel();
  const qint32 id = legend->Id;
  // The Add New entry has no item data, and toInt then gives 0.
  const qint32 category = p.cboMapLegendCategory->currentData().toInt();
  // The name is kept as typed, blanks and all.
  const QString name = p.edMapLegendName->text();
  const bool applied = m_edits->Apply(
      label,
      [&](TktUserMap& map) {
        if (extra && !extra(map)) return false;
        TktMapLegendItem* item = map.Map.MapLegends.FindById(id);
        if (!item) return false;
        item->CategoryId = category;
        item->Name = name;
        return true;
      },
      TktPageUpdate::SendItem(TktKind::MapLegend, id));
  if (!applied) return false;
  p.edMapLegendName->setToolTip(name);
  m_sideBar->List(TktKind::MapLegend)->currentItem()->setText(name);
  RefreshCommandStates();
  return true;
}

// All values are read from the panel before the edit. A kind of 0 (no symbol checked) keeps the
// stored type, and an empty image keeps the stored icon. The text is trimmed, unlike a legend's
// name.
void TfrmMain::ApplyLegendKey(const QString& label, const QString& image) {
  TktLegendPanel& p = m_settingArea->LegendPanel();
  const TktMapLegendItem* legend = SelectedLegend();
  const int keyId = SelectedLegendKeyId();
  if (!legend || keyId <= 0) return;
  const qint32 legendId = legend->Id;
  const int kind = LegendPanel::CheckedKind(p);
  const QString text = p.edMapLegendItemText->text().trimmed();
  const TColor fill = ToColor(p.pnlMapLegendColorBox->Color());
  const TColor stroke = ToColor(p.pnlMapLegendColorLine->Color());
  const double opacity = PanelValues::OpacityFromText(p.edMapLegendTypeOpacity->text());
  const bool applied = m_edits->Apply(
      label,
      [&](TktUserMap& map) {
        TktMapLegendItem* item = map.Map.MapLegends.FindById(legendId);
        TktMapLegendKeyItem* key = item ? item->Items.FindById(keyId) : nullptr;
        if (!key) return false;
        if (kind != 0) key->Type = kind;
        key->Text = text;
        key->Fill = fill;
        key->Stroke = stroke;
        key->Opacity = opacity;
        if (!image.isEmpty()) key->Image = image;
        return true;
      },
      TktPageUpdate::SendItem(TktKind::MapLegend, legendId));
  if (!applied) return;
  p.listMapLegendItem->currentItem()->setText(text);
  RefreshCommandStates();
}

// The symbol controls switch first, so the panel matches the kind being stored.
void TfrmMain::rbMapLegendItemClick(int kind) {
  if (m_loading || SelectedLegendKeyId() <= 0) return;
  LegendPanel::ShowSymbolControls(m_settingArea->LegendPanel(), kind);
  ApplyLegendKey(QStringLiteral("Legend Item Symbol"));
}

// The new key's id comes out of the change function. After the edit, the list is rebuilt with that
// key's row selected.
void TfrmMain::sbMapLegendItemAddClick() {
  if (m_loading || !SelectedLegend()) return;
  int id = 0;
  const qint32 legendId = SelectedLegend()->Id;
  if (!ApplyLegend(QStringLiteral("Add Legend Item"), [&](TktUserMap& map) {
        TktMapLegendItem* legend = map.Map.MapLegends.FindById(legendId);
        return legend && (id = LegendKeys::AddKey(*legend)) > 0;
      }))
    return;
  if (const TktMapLegendItem* legend = SelectedLegend()) RefillLegendKeys(*legend, legend->Items.IndexOfId(id));
}

// After the edit, the row is removed and every entry with a larger id drops by one. With keys 1, 2
// and 3, deleting 2 leaves entries with ids 1 and 2. The selection moves to the same row, or to
// the new last row.
void TfrmMain::sbMapLegendItemDeleteClick() {
  const int keyId = SelectedLegendKeyId();
  if (m_loading || keyId <= 0) return;
  TktLegendPanel& p = m_settingArea->LegendPanel();
  const int row = p.listMapLegendItem->currentRow();
  const qint32 legendId = SelectedLegend()->Id;
  if (!ApplyLegend(QStringLiteral("Delete Legend Item"), [&](TktUserMap& map) {
        TktMapLegendItem* legend = map.Map.MapLegends.FindById(legendId);
        return legend && LegendKeys::DeleteKey(*legend, keyId) >= 0;
      }))
    return;
  {
    TktLoadingFlag guard(m_loading);
    delete p.listMapLegendItem->takeItem(row);
    for (int r = 0; r < p.listMapLegendItem->count(); ++r) {
      QListWidgetItem* entry = p.listMapLegendItem->item(r);
      if (LegendPanel::KeyId(entry) > keyId) LegendPanel::SetKeyId(entry, LegendPanel::KeyId(entry) - 1);
    }
    // Turned off here; the click handler at the end turns them on again from the new selection.
    for (QToolButton* b : {p.sbMapLegendItemDelete, p.sbMapLegendItemMoveUp, p.sbMapLegendItemMoveDown})
      b->setEnabled(false);
    p.listMapLegendItem->clearSelection();
    if (p.listMapLegendItem->count() > 0) {
      const int next = qMin(row, p.listMapLegendItem->count() - 1);
      p.listMapLegendItem->setCurrentRow(next);
      p.listMapLegendItem->item(next)->setSelected(true);
    }
  }
  listMapLegendItemClick();
}

// Moves the current key one row up (-1) or down (+1). A move past either end returns before any
// edit; for example, row 0 with -1 gives -1.
void TfrmMain::MoveLegendKey(int delta) {
  const int keyId = SelectedLegendKeyId();
  if (m_loading || keyId <= 0) return;
  TktLegendPanel& p = m_settingArea->LegendPanel();
  const int row = p.listMapLegendItem->currentRow();
  const int other = row + delta;
  if (other < 0 || other >= p.listMapLegendItem->count()) return;
  const qint32 legendId = SelectedLegend()->Id;
  if (!ApplyLegend(delta < 0 ? QStringLiteral("Move Legend Item Up") : QStringLiteral("Move Legend Item Down"),
                   [&](TktUserMap& map) {
                     TktMapLegendItem* legend = map.Map.MapLegends.FindById(legendId);
                     return legend && LegendKeys::ExchangeKeys(*legend, row, other);
                   }))
    return;
  {
    // The entries exchange their texts; each keeps the id of its position.
    TktLoadingFlag guard(m_loading);
    QListWidgetItem* moved = p.listMapLegendItem->item(row);
    QListWidgetItem* target = p.listMapLegendItem->item(other);
    const QString text = moved->text();
    moved->setText(target->text());
    target->setText(text);
    p.listMapLegendItem->clearSelection();
    p.listMapLegendItem->setCurrentRow(other);
    target->setSelected(true);
  }
  listMapLegendItemClick();
}

// The style dialog edits a copy. Assign writes the whole copy back, and ApplyLegend then sets the
// panel's name and category over it.
void TfrmMain::sbMapLegendSettingClick() {
  const TktMapLegendItem* legend = SelectedLegend();
  if (m_loading || !legend) return;
  TktMapLegendItem copy = *legend;
  if (!EditStyleRecord(this, *m_settings, copy, m_prompts.Exec)) return;
  const qint32 id = legend->Id;
  ApplyLegend(QStringLiteral("Legend Layout"), [&](TktUserMap& map) {
    TktMapLegendItem* item = map.Map.MapLegends.FindById(id);
    if (!item) return false;
    item->Assign(copy);
    return true;
  });
  // The symbol size shows in the icon preview.
  listMapLegendItemClick();
}

// If the wizard is cancelled, the source stays empty and no keys are generated, but the edit still
// runs. The message appears only when something was added or skipped, and the rebuilt list selects
// the last key.
void TfrmMain::sbMapLegendImportClick() {
  const TktMapLegendItem* legend = SelectedLegend();
  if (!legend) return;
  const qint32 id = legend->Id;
  TfrmMapLegendImport dialog(this);
  std::optional<LegendKeys::TktKeySource> source;
  if (m_prompts.Exec(dialog) == QDialog::Accepted) source = dialog.Choice();
  int added = 0;
  int skipped = 0;
  // Closed or not, the legend is sent: a legend just added reaches the page this way.
  ApplyLegend(QStringLiteral("Generate Legend Items"), [&](TktUserMap& map) {
    TktMapLegendItem* item = map.Map.MapLegends.FindById(id);
    if (!item) return false;
    if (source) added = LegendKeys::GenerateKeys(*item, map.Map, *source, &skipped);
    return true;
  });
  if (source && added + skipped > 0) m_prompts.Inform(this, LegendKeys::GeneratedMessage(added, skipped));
  if (const TktMapLegendItem* updated = SelectedLegend()) RefillLegendKeys(*updated, updated->Items.Count() - 1);
}

// The key is checked again after the chooser closes. The prefixed path is remembered, made the new
// marker icon and stored on the key, and reloading the key refreshes the icon preview.
void TfrmMain::crmLegendIconIconClicked() {
  if (!m_project || SelectedLegendKeyId() <= 0) return;
  const QString chosen = ChooseMarkerIcon();
  if (chosen.isEmpty() || SelectedLegendKeyId() <= 0) return;
  const QString path = QStringLiteral("mapicons/") + chosen;
  RememberRecentIcon(path);
  NewMarkerIcon = path;
  ApplyLegendKey(QStringLiteral("Legend Item Icon"), path);
  listMapLegendItemClick();
}
