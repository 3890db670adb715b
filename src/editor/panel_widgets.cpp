/*
 * Draws and drives the small controls of the properties panels. A combo box's dropped list widens
 * to its longest entry. A pair of arrow buttons steps a buddy edit's number within 1..100. The
 * stroke-width, dash and arrow lists get 14-pixel high pictures, 164 or 56 pixels wide, painted on
 * transparent pixmaps so the list's own background shows through.
 */
#include "editor/panel_widgets.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

// Each entry is measured with the box's own font, and 8 pixels of room are added to the widest.
int TktWideComboBox::DropDownWidth() const {
  const QFontMetrics fm(font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, fm.horizontalAdvance(itemText(i)));
  int w = widest + 8;
  // When the widest entry plus 8 fits the box, the list keeps the box's width and no room for a
  // scroll bar is added.
  if (w <= width()) return width();
  // Room for a scroll bar is added only when the list holds more entries than maxVisibleItems and
  // so scrolls.
  if (count() > maxVisibleItems()) w += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return w;
}

void TktWideComboBox::showPopup() {
  // The minimum width is worked out on every drop, so entries added since the last drop count too.
  view()->setMinimumWidth(DropDownWidth());
  QComboBox::showPopup();
}

TktUpDown::TktUpDown(QLineEdit* buddy, QWidget* parent) : QWidget(parent), m_buddy(buddy) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto arrow = [this, v](Qt::ArrowType type, int delta, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setArrowType(type);
    b->setFixedSize(16, 11);
    // Holding a button down repeats its step.
    b->setAutoRepeat(true);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    connect(b, &QToolButton::clicked, this, [this, delta] { Step(delta); });
    v->addWidget(b);
  };
  arrow(Qt::UpArrow, 1, QStringLiteral("Increase"));
  arrow(Qt::DownArrow, -1, QStringLiteral("Decrease"));
}

void TktUpDown::Step(int delta) {
  bool ok = false;
  const int typed = m_buddy->text().toInt(&ok);
  // A typed number is clamped before stepping, so "250" steps down to 99. Text that is no integer
  // steps from the last position, which starts at 100: "abc" and Down gives 99.
  const int from = ok ? std::clamp(typed, 1, 100) : m_position;
  m_position = std::clamp(from + delta, 1, 100);
  m_buddy->setText(QString::number(m_position));
}

namespace PanelPictures {

namespace {
QPixmap Blank(int width) {
  QPixmap p(width, 14);
  p.fill(Qt::transparent);
  return p;
}
}  // namespace

QPixmap StrokeWidth(int w) {
  QPixmap p = Blank(164);
  QPainter g(&p);
  // Centres the bar on the 14-pixel row: width 4 gives top 5, so it covers rows 5 to 8.
  const int top = 7 - w / 2;
  g.fillRect(QRect(20, top, 140, w), Qt::black);
  QFont f = g.font();
  f.setPixelSize(11);
  g.setFont(f);
  g.drawText(QRect(4, 0, 14, 14), Qt::AlignLeft | Qt::AlignVCenter, QString::number(w));
  return p;
}

QPixmap DashArray(const QString& dashArray) {
  QPixmap p = Blank(164);
  QPainter g(&p);
  if (dashArray == QLatin1String("none")) {
    g.fillRect(QRect(0, 6, 150, 2), Qt::black);
    return p;
  }
  QList<int> parts;
  int sum = 0;
  for (const QString& s : dashArray.split(QLatin1Char(','))) {
    const int n = s.trimmed().toInt();
    parts.append(n);
    sum += n;
  }
  // A pattern whose numbers sum to zero or less draws nothing, which also keeps the division below
  // from dividing by zero.
  if (sum <= 0) return p;
  // The pattern repeats to about 160 pixels. "4,4" sums to 8 and gives 20 repeats; "16,16" sums to
  // 32 and gives 5. Entries at even positions are dashes and those at odd positions are gaps.
  const int repeats = int(std::lround(160.0 / sum));
  int x = 0;
  for (int r = 0; r < repeats; ++r)
    for (int i = 0; i < parts.size(); ++i) {
      if (i % 2 == 0) g.fillRect(QRect(x, 6, parts[i], 2), Qt::black);
      x += parts[i];
    }
  return p;
}

QPixmap Arrow(int kind, bool atStart) {
  QPixmap p = Blank(56);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  // Drawn for the line's end on the right; the start lists show the mirror image.
  if (atStart) {
    // Mirrors the picture, so x becomes 56 - x and the head points left.
    g.translate(56, 0);
    g.scale(-1, 1);
  }
  g.setPen(QPen(Qt::black, 2));
  const int tip = 50;
  // Kind 1 is a filled triangle, 2 an open two-line head, 3 a dot, and any other value a plain
  // line, in the order of ArrowNames().
  switch (kind) {
    case 1: {
      // The shaft stops 8 pixels short of the tip so that it ends under the triangle head.
      g.drawLine(6, 7, tip - 8, 7);
      QPainterPath head;
      head.moveTo(tip, 7);
      head.lineTo(tip - 10, 2);
      head.lineTo(tip - 10, 12);
      head.closeSubpath();
      g.fillPath(head, Qt::black);
      break;
    }
    case 2:
      g.drawLine(6, 7, tip, 7);
      g.drawLine(tip, 7, tip - 8, 2);
      g.drawLine(tip, 7, tip - 8, 12);
      break;
    case 3:
      g.drawLine(6, 7, tip - 4, 7);
      g.setBrush(Qt::black);
      g.drawEllipse(QPointF(tip - 2, 7), 3, 3);
      break;
    default:
      g.drawLine(6, 7, tip, 7);
      break;
  }
  return p;
}

}  // namespace PanelPictures
