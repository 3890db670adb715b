#pragma once

#include <QDialog>
#include <QSet>
#include <functional>

#include "model/legends.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// "Category": the map's list of categories. Works on a copy of the category legend; nothing
// reaches the document before OK. A category still carried by an overlay or switched by a
// category legend entry cannot be deleted.
class TfrmCategoryItem : public QDialog {
  Q_OBJECT
 public:
  // usedByOverlays: the category ids that the map's overlays (of every kind) carry.
  TfrmCategoryItem(const TktCategoryLegend& legend, QSet<qint32> usedByOverlays, QWidget* parent = nullptr);

  // The copy with the categories as the list held them when OK was pressed.
  const TktCategoryLegend& Legend() const { return m_legend; }
  // Stand-in for the message box (tests replace it).
  std::function<void(QWidget*, const QString&)> Inform;

  void listCategoryClick();
  void sbItemAddClick();
  void sbItemDeleteClick();
  void edCategoryNameChange();
  void bbOkClick();

  QListWidget* listCategory = nullptr;
  QLineEdit* edCategoryName = nullptr;
  QPushButton* sbItemAdd = nullptr;
  QPushButton* sbItemDelete = nullptr;
  QPushButton* bbOk = nullptr;
  QPushButton* bbCancel = nullptr;

 private:
  TktCategoryLegend m_legend;
  QSet<qint32> m_usedByOverlays;
  bool m_loading = false;
};
