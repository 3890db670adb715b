#pragma once

#include <QScrollArea>
#include <QSplitter>
#include <QWidget>
#include <array>
#include <functional>

#include "editor/legend_panel.h"
#include "editor/overlay_kinds.h"
#include "editor/panel_builder.h"

class QLabel;
class QScrollArea;

// The setting area pnlSetting under the map: the header "Edit Properties" and one panel per
// overlay kind, the map-properties panel sboxMap and the empty panel sboxBlank; one shows at a
// time.
class TktSettingArea : public QWidget {
  Q_OBJECT
 public:
  // The panels' small browsers (infobox previews, marker icon) come from hostFactory.
  TktSettingArea(QWidget* parent, const TktBrowserHostFactory& hostFactory);
  ~TktSettingArea() override;

  TktKindPanel& Panel(TktKind kind);
  // The legend's panel; Panel(MapLegend) shares its box, name edit and category drop-down, so
  // that code common to every kind's panel reaches the legend too.
  TktLegendPanel& LegendPanel() { return m_legend; }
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
  std::array<TktKindPanel, 8> m_panels;  // in kind order
  TktLegendPanel m_legend;
  std::vector<std::unique_ptr<TktBrowserHost>> m_hosts;
  QScrollArea* m_sboxMap = nullptr;
  QScrollArea* m_sboxBlank = nullptr;
  QLabel* m_header = nullptr;
};

// The body of the main window: the map above, the setting area below, with a handle between them
// to make the panel taller or lower. The setting area keeps its height when the window is
// resized (the map takes the change); the height the user drags it to goes to `remember`.
class TktBodySplitter : public QSplitter {
  Q_OBJECT
 public:
  TktBodySplitter(QWidget* parent, QWidget* map, TktSettingArea* area, int areaHeight,
                  std::function<void(int)> remember);
  int AreaHeight() const;
  // Within what the map and the area need at least.
  void SetAreaHeight(int height);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Place();
  int m_wanted;
  bool m_placed = false;
  std::function<void(int)> m_remember;
};
