#pragma once

#include <QMetaType>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "editor/browser_host.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QWidget;
class TktColorButton;
class TktUpDown;

// The tag of a key's entry in the key list: the key's id in its legend.
struct TktLegendItemObject {
  int id = 0;
};
Q_DECLARE_METATYPE(TktLegendItemObject)

// The legend panel sboxMapLegend: the legend's name and category, its keys, and the selected
// key's text and symbol.
struct TktLegendPanel {
  QScrollArea* sbox = nullptr;
  QLineEdit* edMapLegendName = nullptr;
  QComboBox* cboMapLegendCategory = nullptr;
  QPushButton* sbMapLegendSetting = nullptr;  // "Layout Settings"
  QPushButton* sbMapLegendImport = nullptr;   // "Wizard"

  QListWidget* listMapLegendItem = nullptr;
  QToolButton* sbMapLegendItemAdd = nullptr;
  QToolButton* sbMapLegendItemDelete = nullptr;
  QToolButton* sbMapLegendItemMoveUp = nullptr;
  QToolButton* sbMapLegendItemMoveDown = nullptr;

  QLineEdit* edMapLegendItemText = nullptr;
  // "None", "Icon", "Rectangle", "Line": key kinds 1 to 4.
  std::array<QRadioButton*, 4> rbKinds{};
  QButtonGroup* kindGroup = nullptr;
  QLabel* lbSymbol = nullptr;
  QLabel* lbSelectIcon = nullptr;
  TktBrowserHost* crmLegendIcon = nullptr;
  QLabel* lbColor = nullptr;
  TktColorButton* pnlMapLegendColorBox = nullptr;
  TktColorButton* pnlMapLegendColorLine = nullptr;
  QLabel* lbOpacity = nullptr;
  QLineEdit* edMapLegendTypeOpacity = nullptr;
  TktUpDown* updownMapLegendTypeOpacity = nullptr;
  QLabel* lbOpacityUnit = nullptr;
  // Every control of the selected key, for enabling them together.
  std::vector<QWidget*> keyControls;
};

// Builds the panel (hidden) into `parent`. The icon browser's host goes to `hosts`.
void BuildLegendPanel(TktLegendPanel& panel, QWidget* parent, const TktBrowserHostFactory& hostFactory,
                      std::vector<std::unique_ptr<TktBrowserHost>>& hosts);

namespace LegendPanel {
// The key kind whose radio button is checked, 0 when none is.
int CheckedKind(const TktLegendPanel& panel);
// Checks the kind's radio button; none for a kind outside 1 to 4.
void CheckKind(TktLegendPanel& panel, int kind);
// Shows the symbol controls of a key kind and enables the browser and the colour panels of
// that kind only.
void ShowSymbolControls(TktLegendPanel& panel, int kind);
// The key controls usable only while a key is selected.
void EnableKeyControls(TktLegendPanel& panel, bool enabled);
// Entries of the key list and their tags.
QListWidgetItem* AddKeyEntry(TktLegendPanel& panel, const QString& text, int id);
int KeyId(const QListWidgetItem* entry);
void SetKeyId(QListWidgetItem* entry, int id);
}  // namespace LegendPanel
