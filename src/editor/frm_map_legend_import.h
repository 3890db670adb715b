#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "editor/legend_keys.h"

class QPushButton;
class QRadioButton;

// "Generate Legend Items": picks which overlays a legend's keys are generated from. "Generate"
// accepts with the choice, "Close" rejects.
class TfrmMapLegendImport : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMapLegendImport(QWidget* parent = nullptr);
  // The source picked when "Generate" was pressed; none after "Close".
  std::optional<LegendKeys::TktKeySource> Choice() const { return m_choice; }

  void bbGenerateClick();

  // rbMarkers, rbLineColors, rbAreaColors in the order of TktKeySource.
  std::array<QRadioButton*, 3> rbSources{};
  QPushButton* bbGenerate = nullptr;
  QPushButton* bbClose = nullptr;

 private:
  std::optional<LegendKeys::TktKeySource> m_choice;
};
