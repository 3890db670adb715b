#pragma once

#include <QDialog>
#include <QMessageBox>
#include <functional>

#include "model/legends.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QWidget;
class TktAppSetting;

// What an entry of the category legend dialog's list carries besides its text.
struct TktCategoryLegendItemObject {
  qint32 id = 0;
  int kind = kEntryCategory;  // 1 title, 2 category entry
  qint32 categoryId = 0;
  bool selected = true;  // selected at startup
};

// "Category Legend": switches the category legend on or off, chooses the selection mode and
// edits the entries (titles and category switches) on a copy of the category legend. The entries
// are numbered 1, 2, 3 ... in list order. Nothing reaches the document before OK.
class TfrmCategoryLegend : public QDialog {
  Q_OBJECT
 public:
  TfrmCategoryLegend(const TktCategoryLegend& legend, TktAppSetting& settings, QWidget* parent = nullptr);

  const TktCategoryLegend& Legend() const { return m_legend; }

  // Stand-ins for the message boxes and the style dialog's modal run (tests replace them).
  std::function<QMessageBox::StandardButton(QWidget*, const QString&, QMessageBox::StandardButtons)> Ask;
  std::function<void(QWidget*, const QString&)> Inform;
  std::function<int(QDialog&)> Exec;

  static TktCategoryLegendItemObject Tag(const QListWidgetItem* entry);
  static void SetTag(QListWidgetItem* entry, const TktCategoryLegendItemObject& tag);

  void rbModeClick();
  void listCategoryLegendClick();
  void sbItemAddClick();
  void sbItemDeleteClick();
  void sbItemMoveClick(int step);
  void edCategoryDescChange();
  void rbKindClick();
  void cboCategoryChange();
  void cbSelectedAtStartupClick();
  void bbBackgroundStyleClick();
  void bbOkClick();

  QPushButton* sbTurnOn = nullptr;
  QPushButton* sbTurnOff = nullptr;
  QRadioButton* rbMultipleSelection = nullptr;
  QRadioButton* rbSingleSelection = nullptr;
  QListWidget* listCategoryLegend = nullptr;
  QPushButton* sbItemAdd = nullptr;
  QPushButton* sbItemDelete = nullptr;
  QPushButton* sbItemMoveUp = nullptr;
  QPushButton* sbItemMoveDown = nullptr;
  QWidget* pnlItem = nullptr;
  QLabel* lbNoItem = nullptr;
  QLineEdit* edCategoryDesc = nullptr;
  QRadioButton* rbTitle = nullptr;
  QRadioButton* rbCategoryItem = nullptr;
  QLabel* lbCategoryID = nullptr;
  QComboBox* cboCategory = nullptr;
  QLabel* lbCategoryStatus = nullptr;
  QCheckBox* cbSelectedAtStartup = nullptr;
  QPushButton* bbBackgroundStyle = nullptr;
  QPushButton* bbOk = nullptr;
  QPushButton* bbCancel = nullptr;

 private:
  void BuildControls();
  void AddEntry(const QString& text, const TktCategoryLegendItemObject& tag);
  void ShowCategoryControls(bool show);
  void SelectCategory(qint32 categoryId);

  TktCategoryLegend m_legend;
  TktAppSetting& m_settings;
  bool m_loading = false;
};
