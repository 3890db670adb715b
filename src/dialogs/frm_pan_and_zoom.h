#pragma once

#include <QColor>
#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;
class QToolButton;
class TktAppSetting;
class TktColorButton;
struct TktZoomSetting;

// The colours of the page's zoom and home controls that a theme picture stands for.
struct TktZoomTheme {
  const char* name;  // imgTheme1
  QColor background;
  QColor border;
  QColor symbol;
};
const std::array<TktZoomTheme, 6>& ZoomThemes();

// "Pan and Zoom Setting": the page's controls, how viewers move the map, the colours of the
// zoom controls, marker clustering and the visitor features (search, links, full screen,
// embedded manners), edited on a working copy of the zoom setting that only OK writes.
class TfrmPanAndZoom : public QDialog {
  Q_OBJECT
 public:
  // The colour panels use the custom colours of the settings shared by every colour dialog
  // (PickColor); without a registered settings object they are registered here for the dialog.
  TfrmPanAndZoom(TktZoomSetting& working, TktAppSetting& settings, QWidget* parent = nullptr);
  ~TfrmPanAndZoom() override;

  // A theme picture clicked: the three colour panels take its colours.
  void imgThemeClick(int index);
  void bbOkClick();

  QCheckBox* cbHomeControl = nullptr;
  QCheckBox* cbZoomControl = nullptr;
  QCheckBox* cbDraggable = nullptr;
  QCheckBox* cbMouseWheel = nullptr;
  QCheckBox* cbCluster = nullptr;
  QCheckBox* cbSearch = nullptr;
  QCheckBox* cbLinks = nullptr;
  QCheckBox* cbFullscreen = nullptr;
  QCheckBox* cbEmbedded = nullptr;
  std::array<QToolButton*, 6> imgTheme{};
  TktColorButton* pnlBgColor = nullptr;
  TktColorButton* pnlBorderColor = nullptr;
  TktColorButton* pnlSymbolColor = nullptr;
  QPushButton* bbOk = nullptr;
  QPushButton* bbCancel = nullptr;

 protected:
  bool event(QEvent* event) override;

 private:
  TktZoomSetting& m_working;
  bool m_registeredColors = false;
};
