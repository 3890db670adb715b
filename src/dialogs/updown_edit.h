#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// An edit box with an up-down pair beside it. Unlike a spin box it keeps whatever is typed, so
// that the dialog can read (and refuse) the text on OK.
class TktUpDownEdit : public QWidget {
  Q_OBJECT
 public:
  // The edit gets `name` ("edOpacity"), the up-down "updown" + name without its "ed".
  TktUpDownEdit(const QString& name, int minimum, int maximum, QWidget* parent);
  QLineEdit* Edit() const { return m_edit; }
  QString Text() const;
  void SetText(const QString& text);
  void Step(int delta);

 private:
  QLineEdit* m_edit;
  int m_min;
  int m_max;
};
