#pragma once

#include <QScrollArea>
#include <QWidget>
#include <array>

#include "editor/overlay_kinds.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;

// One kind's properties panel (sboxMapRect) with the groups every kind has.
struct TktKindPanel {
  const TktKindInfo* kind = nullptr;
  QScrollArea* sbox = nullptr;
  QLineEdit* edName = nullptr;       // edMapRectName
  QComboBox* cboCategory = nullptr;  // cboMapRectCategory
};

// The setting area pnlSetting under the map: the header "Edit Properties" and one panel per
// overlay kind, the map-properties panel sboxMap and the empty panel sboxBlank; one shows at a
// time.
class TktSettingArea : public QWidget {
  Q_OBJECT
 public:
  explicit TktSettingArea(QWidget* parent);

  TktKindPanel& Panel(TktKind kind);
  QScrollArea* MapPanel() const { return m_sboxMap; }
  QScrollArea* BlankPanel() const { return m_sboxBlank; }
  QLabel* Header() const { return m_header; }

  // Shows the one panel and hides every other.
  void ShowOnly(QWidget* panel);
  void ShowKind(TktKind kind) { ShowOnly(Panel(kind).sbox); }
  void ShowBlank() { ShowOnly(m_sboxBlank); }
  // The panel shown now.
  QWidget* Shown() const;

 private:
  std::array<TktKindPanel, 8> m_panels;
  QScrollArea* m_sboxMap = nullptr;
  QScrollArea* m_sboxBlank = nullptr;
  QLabel* m_header = nullptr;
};
