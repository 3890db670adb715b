/*
 * A tool button that draws its colour as an inset swatch. A click opens the picker on the current
 * colour. Only an accepted choice stores the colour and emits ColorPicked, while SetColor changes
 * it silently. A disabled button shows the disabled window colour instead.
 */
#include "editor/color_button.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include "shell/drawing.h"
#include "shell/ui/custom_colors.h"

TktColorButton::TktColorButton(QWidget* parent) : QToolButton(parent) {
  setFixedSize(44, 22);
  setCursor(Qt::PointingHandCursor);
  connect(this, &QToolButton::clicked, this, [this] {
    QColor chosen = m_color;
    // If the picker is cancelled, the colour stays as it was and no signal is sent.
    if (!PickColor(window(), chosen)) return;
    SetColor(chosen);
    Q_EMIT ColorPicked(chosen);
  });
}

void TktColorButton::SetColor(const QColor& color) {
  m_color = color;
  update();
}

void TktColorButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionToolButton opt;
  initStyleOption(&opt);
  opt.text.clear();
  opt.icon = QIcon();
  p.drawComplexControl(QStyle::CC_ToolButton, opt);
  const QRect swatch = rect().adjusted(4, 4, -4, -4);
  p.fillRect(swatch, isEnabled() ? m_color : palette().color(QPalette::Disabled, QPalette::Window));
  DrawColorSwatchFrame(p, swatch);
}
