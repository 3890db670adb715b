/*
 * Builds the legend panel as three top-aligned columns inside a scroll area that starts hidden,
 * and keeps each widget in a TktLegendPanel. The first column holds the legend's name and
 * category, the second the key list with its four buttons, and the third the selected key's text
 * and symbol. The LegendPanel helpers then work on that struct alone. CheckKind and CheckedKind
 * map the radio buttons to key kinds 1 to 4, ShowSymbolControls shows only one kind's symbol
 * controls, and EnableKeyControls switches the selected key's controls together. Each list entry
 * carries its key id under Qt::UserRole through SetKeyId and KeyId.
 */
#include "editor/legend_panel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/color_button.h"
#include "editor/panel_widgets.h"

namespace {

// Section headings carry the sectionLabel property, which the main window's style sheet matches to
// draw them bold and small.
QLabel* Heading(QWidget* parent, const char* name, const QString& text) {
  auto* title = new QLabel(text, parent);
  title->setObjectName(QLatin1String(name));
  title->setProperty("sectionLabel", true);
  return title;
}

// The buddy lets the label's mnemonic move focus to the control it names.
QLabel* Caption(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  l->setBuddy(buddy);
  return l;
}

// Builds one of the small key-list buttons. The icon name selects a resource, so "move_up" gives
// ":/editor/move_up.svg". Each button starts disabled, and the tooltip doubles as the accessible
// name.
QToolButton* KeyButton(QWidget* parent, const char* name, const char* icon, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setIcon(QIcon(QStringLiteral(":/editor/%1.svg").arg(QLatin1String(icon))));
  b->setIconSize(QSize(16, 16));
  b->setToolTip(hint);
  b->setAccessibleName(hint);
  b->setAutoRaise(true);
  b->setEnabled(false);
  return b;
}

}  // namespace

// Every widget gets a parent inside the panel, so Qt frees them together. Only the icon browser's
// host is owned by `hosts`, and the panel keeps a plain pointer to it that stays valid while that
// vector holds it.
void BuildLegendPanel(TktLegendPanel& p, QWidget* parent, const TktBrowserHostFactory& hostFactory,
                      std::vector<std::unique_ptr<TktBrowserHost>>& hosts) {
  // Created without a parent; setWidget at the end hands it to the scroll area.
  auto* inner = new QWidget;
  auto* columns = new QHBoxLayout(inner);
  columns->setContentsMargins(14, 8, 14, 8);
  columns->setSpacing(22);

  // The legend: name, category, layout and wizard.
  auto* general = new QWidget(inner);
  auto* g = new QGridLayout(general);
  g->setContentsMargins(0, 0, 0, 0);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(5);
  g->addWidget(Heading(general, "lbMapLegendGeneral", QStringLiteral("General")), 0, 0, 1, 2);
  p.edMapLegendName = new QLineEdit(general);
  p.edMapLegendName->setObjectName(QStringLiteral("edMapLegendName"));
  p.edMapLegendName->setToolTip(QStringLiteral("Map Legend Name"));
  p.edMapLegendName->setFixedWidth(180);
  g->addWidget(Caption(general, "lbMapLegendNameCaption", QStringLiteral("Name:"), p.edMapLegendName), 1, 0);
  g->addWidget(p.edMapLegendName, 1, 1, Qt::AlignLeft);
  p.cboMapLegendCategory = new QComboBox(general);
  p.cboMapLegendCategory->setObjectName(QStringLiteral("cboMapLegendCategory"));
  p.cboMapLegendCategory->setFixedWidth(180);
  g->addWidget(Caption(general, "lbMapLegendCategoryCaption", QStringLiteral("Category:"), p.cboMapLegendCategory),
               2, 0);
  g->addWidget(p.cboMapLegendCategory, 2, 1, Qt::AlignLeft);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  p.sbMapLegendSetting = new QPushButton(QStringLiteral("Layout Settings"), general);
  p.sbMapLegendSetting->setObjectName(QStringLiteral("sbMapLegendSetting"));
  p.sbMapLegendSetting->setIcon(QIcon(QStringLiteral(":/editor/style.svg")));
  p.sbMapLegendImport = new QPushButton(QStringLiteral("Wizard"), general);
  p.sbMapLegendImport->setObjectName(QStringLiteral("sbMapLegendImport"));
  p.sbMapLegendImport->setIcon(QIcon(QStringLiteral(":/editor/legend.svg")));
  buttons->addWidget(p.sbMapLegendSetting);
  buttons->addWidget(p.sbMapLegendImport);
  buttons->addStretch(1);
  // The two buttons share a row in the second column, so they line up under the name and category
  // boxes.
  g->addLayout(buttons, 3, 1);
  columns->addWidget(general, 0, Qt::AlignTop);

  // The keys: list and the four key buttons beside it.
  auto* keys = new QWidget(inner);
  auto* kv = new QGridLayout(keys);
  kv->setContentsMargins(0, 0, 0, 0);
  kv->setHorizontalSpacing(2);
  kv->setVerticalSpacing(5);
  p.listMapLegendItem = new QListWidget(keys);
  p.listMapLegendItem->setObjectName(QStringLiteral("listMapLegendItem"));
  p.listMapLegendItem->setFixedSize(170, 128);
  QLabel* keysHeading = Heading(keys, "lbMapLegendItems", QStringLiteral("Legend Items"));
  // The heading's buddy is the list, so its mnemonic focuses the key list.
  keysHeading->setBuddy(p.listMapLegendItem);
  kv->addWidget(keysHeading, 0, 0, 1, 2);
  kv->addWidget(p.listMapLegendItem, 1, 0);
  auto* keyButtons = new QVBoxLayout;
  keyButtons->setSpacing(2);
  p.sbMapLegendItemAdd = KeyButton(keys, "sbMapLegendItemAdd", "add", QStringLiteral("Add Legend Item"));
  p.sbMapLegendItemDelete = KeyButton(keys, "sbMapLegendItemDelete", "delete", QStringLiteral("Delete Legend Item"));
  p.sbMapLegendItemMoveUp = KeyButton(keys, "sbMapLegendItemMoveUp", "move_up", QStringLiteral("Move Item Up"));
  p.sbMapLegendItemMoveDown =
      KeyButton(keys, "sbMapLegendItemMoveDown", "move_down", QStringLiteral("Move Item Down"));
  // All four buttons start disabled from KeyButton, and nothing in this file enables them.
  for (QToolButton* b : {p.sbMapLegendItemAdd, p.sbMapLegendItemDelete, p.sbMapLegendItemMoveUp,
                         p.sbMapLegendItemMoveDown})
    keyButtons->addWidget(b);
  keyButtons->addStretch(1);
  kv->addLayout(keyButtons, 1, 1);
  columns->addWidget(keys, 0, Qt::AlignTop);

  // The selected key: text and symbol.
  auto* key = new QWidget(inner);
  auto* k = new QGridLayout(key);
  k->setContentsMargins(0, 0, 0, 0);
  k->setHorizontalSpacing(8);
  k->setVerticalSpacing(5);
  k->addWidget(Heading(key, "lbMapLegendItem", QStringLiteral("Legend Item")), 0, 0, 1, 2);
  p.edMapLegendItemText = new QLineEdit(key);
  p.edMapLegendItemText->setObjectName(QStringLiteral("edMapLegendItemText"));
  p.edMapLegendItemText->setFixedWidth(220);
  QLabel* description =
      Caption(key, "lbMapLegendItemTextCaption", QStringLiteral("Description"), p.edMapLegendItemText);
  k->addWidget(description, 1, 0);
  k->addWidget(p.edMapLegendItemText, 1, 1, Qt::AlignLeft);

  // Two rows of two, so that longer captions of other languages still fit beside the list.
  auto* kinds = new QGridLayout;
  kinds->setHorizontalSpacing(12);
  kinds->setVerticalSpacing(2);
  // The group makes the kind buttons exclusive, and its ids are the key kinds: 1 for "None"
  // through 4 for "Line".
  p.kindGroup = new QButtonGroup(key);
  const std::array<std::pair<const char*, const char*>, 4> kindRows = {{
      {"rbMapLegendItemTitle", "None"},
      {"rbMapLegendItemIcon", "Icon"},
      {"rbMapLegendItemBox", "Rectangle"},
      {"rbMapLegendItemLine", "Line"},
  }};
  // Button i gets id i + 1 and grid cell (i / 2, i % 2). None and Icon go on the first row,
  // Rectangle and Line on the second.
  for (std::size_t i = 0; i < kindRows.size(); ++i) {
    p.rbKinds[i] = new QRadioButton(QLatin1String(kindRows[i].second), key);
    p.rbKinds[i]->setObjectName(QLatin1String(kindRows[i].first));
    p.kindGroup->addButton(p.rbKinds[i], int(i) + 1);
    kinds->addWidget(p.rbKinds[i], int(i) / 2, int(i) % 2);
  }
  // The stretch in the empty third column keeps the two button columns packed to the left.
  kinds->setColumnStretch(2, 1);
  // The caption's buddy is the first kind button, "None".
  p.lbSymbol = Caption(key, "lbMapLegendItemSymbol", QStringLiteral("Symbol"), p.rbKinds[0]);
  k->addWidget(p.lbSymbol, 2, 0, Qt::AlignTop);
  k->addLayout(kinds, 2, 1);

  // Icon keys: the icon through the marker preview page; a click in it chooses another.
  auto host = hostFactory(key, QStringLiteral("crmLegendIcon"));
  p.crmLegendIcon = host.get();
  hosts.push_back(std::move(host));
  QWidget* view = p.crmLegendIcon->Widget();
  view->setObjectName(QStringLiteral("crmLegendIcon"));
  view->setFixedSize(44, 44);
  view->setToolTip(QStringLiteral("Select Icon"));
  view->setAccessibleName(QStringLiteral("Legend item icon"));
  p.lbSelectIcon = Caption(key, "lbMapLegendSelectIcon", QStringLiteral("Select Icon"), view);
  auto* iconRow = new QHBoxLayout;
  iconRow->setSpacing(8);
  iconRow->addWidget(view);
  iconRow->addWidget(p.lbSelectIcon);
  iconRow->addStretch(1);
  k->addLayout(iconRow, 3, 1);

  // Rectangle and line keys: colour and opacity.
  p.pnlMapLegendColorBox = new TktColorButton(key);
  p.pnlMapLegendColorBox->setObjectName(QStringLiteral("pnlMapLegendColorBox"));
  p.pnlMapLegendColorBox->setToolTip(QStringLiteral("Rectangle Color"));
  p.pnlMapLegendColorBox->setAccessibleName(QStringLiteral("Rectangle Color"));
  p.pnlMapLegendColorLine = new TktColorButton(key);
  p.pnlMapLegendColorLine->setObjectName(QStringLiteral("pnlMapLegendColorLine"));
  p.pnlMapLegendColorLine->setToolTip(QStringLiteral("Line Color"));
  p.pnlMapLegendColorLine->setAccessibleName(QStringLiteral("Line Color"));
  auto* colors = new QHBoxLayout;
  colors->setSpacing(4);
  colors->addWidget(p.pnlMapLegendColorBox);
  colors->addWidget(p.pnlMapLegendColorLine);
  colors->addStretch(1);
  // The caption starts with the rectangle button as its buddy; ShowSymbolControls moves it to the
  // line button for line keys.
  p.lbColor = Caption(key, "lbMapLegendColor", QStringLiteral("Color"), p.pnlMapLegendColorBox);
  k->addWidget(p.lbColor, 4, 0);
  k->addLayout(colors, 4, 1);

  // The opacity box starts at "100", and the TktUpDown is tied to this line edit.
  p.edMapLegendTypeOpacity = new QLineEdit(QStringLiteral("100"), key);
  p.edMapLegendTypeOpacity->setObjectName(QStringLiteral("edMapLegendTypeOpacity"));
  p.edMapLegendTypeOpacity->setToolTip(QStringLiteral("An integer value between 0 to 100"));
  p.edMapLegendTypeOpacity->setFixedWidth(44);
  p.updownMapLegendTypeOpacity = new TktUpDown(p.edMapLegendTypeOpacity, key);
  p.updownMapLegendTypeOpacity->setObjectName(QStringLiteral("updownMapLegendTypeOpacity"));
  p.updownMapLegendTypeOpacity->setAccessibleName(QStringLiteral("Opacity steps"));
  p.lbOpacityUnit = new QLabel(QStringLiteral("%"), key);
  p.lbOpacityUnit->setObjectName(QStringLiteral("lbMapLegendTypeOpacityUnit"));
  auto* opacity = new QHBoxLayout;
  opacity->setSpacing(4);
  opacity->addWidget(p.edMapLegendTypeOpacity);
  opacity->addWidget(p.updownMapLegendTypeOpacity);
  opacity->addWidget(p.lbOpacityUnit);
  opacity->addStretch(1);
  p.lbOpacity = Caption(key, "lbMapLegendTypeOpacity", QStringLiteral("Opacity"), p.edMapLegendTypeOpacity);
  k->addWidget(p.lbOpacity, 5, 0);
  k->addLayout(opacity, 5, 1);
  // Row 6 takes the spare height, so the rows above stay packed at the top.
  k->setRowStretch(6, 1);
  columns->addWidget(key, 0, Qt::AlignTop);
  columns->addStretch(1);

  // keyControls holds the text box, its caption, the symbol caption and the four kind buttons. The
  // icon, colour and opacity controls are left out because ShowSymbolControls governs them by
  // kind.
  p.keyControls = {p.edMapLegendItemText, description, p.lbSymbol};
  for (QRadioButton* rb : p.rbKinds) p.keyControls.push_back(rb);

  // The scroll area is the only widget placed under `parent`; it is stored in p.sbox and starts
  // hidden.
  auto* box = new QScrollArea(parent);
  box->setObjectName(QStringLiteral("sboxMapLegend"));
  box->setWidgetResizable(true);
  box->setFrameShape(QFrame::NoFrame);
  inner->setObjectName(QStringLiteral("sboxMapLegendInner"));
  box->setWidget(inner);
  box->hide();
  p.sbox = box;
  // The panel starts as if no key were selected: no kind checked, no symbol controls shown and the
  // key controls disabled.
  LegendPanel::ShowSymbolControls(p, 0);
  LegendPanel::EnableKeyControls(p, false);
}

namespace LegendPanel {

// Returns the position of the first checked button plus one, so a checked "Rectangle" gives 3.
int CheckedKind(const TktLegendPanel& p) {
  for (std::size_t i = 0; i < p.rbKinds.size(); ++i)
    if (p.rbKinds[i]->isChecked()) return int(i) + 1;
  return 0;
}

// Any kind outside 1 to 4, such as 0, leaves all four buttons unchecked.
void CheckKind(TktLegendPanel& p, int kind) {
  // An exclusive group cannot be left with nothing checked.
  p.kindGroup->setExclusive(false);
  for (std::size_t i = 0; i < p.rbKinds.size(); ++i) p.rbKinds[i]->setChecked(int(i) + 1 == kind);
  // Exclusivity returns once the wanted state is set, so later clicks switch the kind again.
  p.kindGroup->setExclusive(true);
}

// Kinds 0 and 1 hide every symbol control, and kind 2 shows the icon view and its caption. Kinds 3
// and 4 show their colour button, the colour caption and the whole opacity row.
void ShowSymbolControls(TktLegendPanel& p, int kind) {
  const bool icon = kind == 2, box = kind == 3, line = kind == 4;
  p.lbSelectIcon->setVisible(icon);
  p.crmLegendIcon->Widget()->setVisible(icon);
  p.crmLegendIcon->Widget()->setEnabled(icon);
  p.pnlMapLegendColorBox->setVisible(box);
  p.pnlMapLegendColorBox->setEnabled(box);
  p.pnlMapLegendColorLine->setVisible(line);
  p.pnlMapLegendColorLine->setEnabled(line);
  // The colour caption points at whichever colour button the kind shows. For any kind other than 4
  // it points at the rectangle button, even while that button is hidden.
  p.lbColor->setBuddy(line ? p.pnlMapLegendColorLine : p.pnlMapLegendColorBox);
  for (QWidget* w : std::initializer_list<QWidget*>{p.lbColor, p.lbOpacity, p.edMapLegendTypeOpacity,
                                                    p.updownMapLegendTypeOpacity, p.lbOpacityUnit})
    w->setVisible(box || line);
}

// Enabling touches only keyControls, so the caller still has to check the key's kind and pass it
// to ShowSymbolControls.
void EnableKeyControls(TktLegendPanel& p, bool enabled) {
  for (QWidget* w : p.keyControls) w->setEnabled(enabled);
  // The symbol controls follow their kind; without a key there is none to edit.
  if (!enabled) {
    CheckKind(p, 0);
    ShowSymbolControls(p, 0);
  }
}

// The constructor appends the entry to the end of the list, and the entry is then tagged with the
// key id.
QListWidgetItem* AddKeyEntry(TktLegendPanel& p, const QString& text, int id) {
  auto* entry = new QListWidgetItem(text, p.listMapLegendItem);
  SetKeyId(entry, id);
  return entry;
}

// Returns 0 for a null entry and also for an untagged one, because an empty QVariant converts to a
// default TktLegendItemObject. Keys are numbered from 1, so 0 names no key.
int KeyId(const QListWidgetItem* entry) {
  return entry ? entry->data(Qt::UserRole).value<TktLegendItemObject>().id : 0;
}

// Stores the id, wrapped in TktLegendItemObject, under Qt::UserRole, the role KeyId reads.
// Q_DECLARE_METATYPE is what lets QVariant hold the wrapper.
void SetKeyId(QListWidgetItem* entry, int id) { entry->setData(Qt::UserRole, QVariant::fromValue(TktLegendItemObject{id})); }

}  // namespace LegendPanel
