#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "editor/browser_host.h"
#include "editor/panel_table.h"
#include "editor/panel_values.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class QToolButton;
class TktColorButton;
class TktUpDown;
class TktWideComboBox;

// One kind's properties panel (sboxMapRect) and its controls. A control of a group that the
// kind lacks is nullptr.
struct TktKindPanel {
  const TktKindInfo* kind = nullptr;
  const TktPanelRow* row = nullptr;
  QScrollArea* sbox = nullptr;

  QLineEdit* edName = nullptr;       // edMapRectName
  QLineEdit* edAddress = nullptr;       // edMarkerAddress: "zorvocustom.html#marker-12", read only
  QToolButton* sbCopyAddress = nullptr;  // sbMarkerCopyAddress
  QComboBox* cboCategory = nullptr;  // cboMapRectCategory

  TktColorButton* pnlFillColor = nullptr;  // pnlMapRectFillColor
  QLineEdit* edFillOpacity = nullptr;
  TktUpDown* updownFillOpacity = nullptr;
  TktColorButton* pnlFillHighlightColor = nullptr;
  QLineEdit* edFillHighlightOpacity = nullptr;
  TktUpDown* updownFillHighlightOpacity = nullptr;
  TktColorButton* pnlStroke = nullptr;
  QLineEdit* edStrokeOpacity = nullptr;
  TktUpDown* updownStrokeOpacity = nullptr;
  QComboBox* cboStrokeWidth = nullptr;
  QComboBox* cboStrokeDashArray = nullptr;
  QComboBox* cboArrowStartType = nullptr;
  QComboBox* cboArrowEndType = nullptr;

  TktWideComboBox* cboLink = nullptr;
  TktWideComboBox* cboLinkTarget = nullptr;
  QTimer* timer = nullptr;  // TimerMapRect: applies a picked link target after the pick
  QString pendingLinkTarget;

  QPlainTextEdit* richInfobox = nullptr;
  QRadioButton* rbRichTextEditor = nullptr;
  QRadioButton* rbHTMLEditor = nullptr;
  TktBrowserHost* crmInfobox = nullptr;
  QPushButton* bbInfoBoxEdit = nullptr;

  // Markers and map labels.
  QLineEdit* edLabel = nullptr;        // edMarkerLabel, edMapLabel
  QComboBox* cboLabelPos = nullptr;    // cboMarkerLabelPos
  QToolButton* sbLabelStyle = nullptr;  // sbMarkerLabelStyle, sbMapLabelStyle
  QLabel* lbLatLng = nullptr;
  QToolButton* sbLatLng = nullptr;
  TktBrowserHost* crmIcon = nullptr;
  QComboBox* cboIconW = nullptr;
  QComboBox* cboIconH = nullptr;

  QToolButton* sbRotate = nullptr;
  QToolButton* sbFlipVert = nullptr;
  QToolButton* sbFlipHorz = nullptr;
};

// Builds a kind's panel from its row of the panel table. Browser hosts made for the panel are
// handed to `hosts`, which keeps them for the panel's life.
void BuildKindPanel(TktKindPanel& panel, const TktKindInfo& kind, QWidget* parent,
                    const TktBrowserHostFactory& hostFactory, std::vector<std::unique_ptr<TktBrowserHost>>& hosts);

// Controls <-> panel values. Writing never emits the change handlers' signals for typed text
// (the caller holds the loading guard for the rest).
TktPanelValues ReadPanel(const TktKindPanel& panel);
void WritePanel(TktKindPanel& panel, const TktPanelValues& values);
