#pragma once

#include <QToolButton>

// A colour picker button: shows its colour as a swatch and opens the colour dialog on click.
class TktColorButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TktColorButton(QWidget* parent);
  QColor Color() const { return m_color; }
  // Sets the colour without announcing it (used while controls are filled).
  void SetColor(const QColor& color);

 Q_SIGNALS:
  // The user picked a colour in the dialog.
  void ColorPicked(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_color = Qt::white;
};
