#pragma once

#include <QDialog>
#include <vector>

#include "model/overlay_import.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// "Import Overlays": shows the first rows of a CSV or GeoJSON file, the field each column feeds
// (guessed from the header names, changeable per column), the key for updating overlays of an
// earlier import, and every problem with its line or feature. Import stays disabled while
// problems remain, unless the bad rows are to be skipped.
class TfrmImportOverlays : public QDialog {
  Q_OBJECT
 public:
  TfrmImportOverlays(const QString& fileName, TktImportTable table, const TktUserMap& map,
                     TktIconLookup icons, QWidget* parent = nullptr);

  const TktImportMapping& Mapping() const { return m_mapping; }
  const TktImportPlan& Plan() const { return m_plan; }
  // The field chooser of column `column` (for tests and keyboard users alike).
  QComboBox* FieldBox(int column) const { return m_fieldBoxes[size_t(column)]; }
  QComboBox* cbKey = nullptr;
  QCheckBox* cbSkipBadRows = nullptr;
  QPushButton* bbImport = nullptr;
  QPushButton* bbCancel = nullptr;
  QPlainTextEdit* memProblems = nullptr;
  QLabel* lbSummary = nullptr;
  QTableWidget* tblPreview = nullptr;

  static constexpr int kPreviewRows = 10;

 private:
  void Recheck();

  TktImportTable m_table;
  const TktUserMap& m_map;
  TktIconLookup m_icons;
  TktImportMapping m_mapping;
  TktImportPlan m_plan;
  std::vector<QComboBox*> m_fieldBoxes;
};
