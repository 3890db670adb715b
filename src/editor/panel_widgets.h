#pragma once

#include <QComboBox>
#include <QPixmap>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A combo box whose dropped list is as wide as its widest entry (plus 8 pixels and, when the
// list scrolls, a scroll bar), while the box keeps its own width.
class TktWideComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void showPopup() override;
  // The dropped list's width for the entries now in the box.
  int DropDownWidth() const;
};

// The up-down arrows beside an opacity edit: steps the edit's whole number within 1..100.
class TktUpDown : public QWidget {
  Q_OBJECT
 public:
  TktUpDown(QLineEdit* buddy, QWidget* parent);
  void Step(int delta);

 private:
  QLineEdit* m_buddy;
  int m_position = 100;
};

// The pictures of the owner-drawn lists, item height 14.
namespace PanelPictures {
// A black bar of the entry's width (1..10) and its number.
QPixmap StrokeWidth(int width);
// The dash pattern of a dash-array text ("none" a solid bar).
QPixmap DashArray(const QString& dashArray);
// Arrow kind 0..3 at the line's end; `atStart` mirrors it for the start lists.
QPixmap Arrow(int kind, bool atStart);
}  // namespace PanelPictures
