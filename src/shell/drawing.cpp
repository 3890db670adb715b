/*
 * Paints two widget decorations from single-pixel lines: a colour-swatch frame with a drop-down
 * mark, and a horizontal colour ramp. Both drawing functions turn the rectangle into exclusive
 * edges through edgesOf and turn antialiasing off, so each line lands on whole pixels. Each wraps
 * its drawing in save and restore, so the caller's pen, brush and hints come back unchanged. The
 * swatch frame draws through polyline, which shortens every segment by one pixel at its far end.
 */
#include "shell/drawing.h"

#include <QPainter>
#include <cmath>

namespace {
// Rectangles are given as left, top, right, bottom with right and bottom outside the area.
struct Edges {
  // a is left and b is top; c and d are one past the last column and row. A 10x4 rectangle at
  // (0,0) gives 0, 0, 10, 4.
  int a, b, c, d;
};
Edges edgesOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

void polyline(QPainter& p, std::initializer_list<QPoint> pts) {
  // Pen lines stop one pixel short of the last point, as the old canvas did.
  QPoint prev;
  bool first = true;
  for (const QPoint& pt : pts) {
    if (!first) {
      QPoint end = pt;
      // The end is pulled one pixel back toward the start on each axis the segment moves along, so
      // (0,0) to (5,0) draws (0,0)-(4,0). prev keeps the unshortened point, so the next segment
      // starts where the full one would end.
      if (end.x() != prev.x()) end.rx() += end.x() > prev.x() ? -1 : 1;
      if (end.y() != prev.y()) end.ry() += end.y() > prev.y() ? -1 : 1;
      p.drawLine(prev, end);
    }
    prev = pt;
    first = false;
  }
}
}  // namespace

void DrawColorSwatchFrame(QPainter& p, const QRect& rect) {
  const auto [a, b, c, d] = edgesOf(rect);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.setPen(QColor(240, 240, 240));
  p.drawRect(QRect(QPoint(a, b), QPoint(c - 3, d - 3)));  // covers a..c-2, b..d-2
  p.setPen(QColor(160, 160, 160));
  polyline(p, {{a + 1, d - 3}, {a + 1, b + 1}, {c - 2, b + 1}});
  p.setPen(Qt::white);
  polyline(p, {{c - 2, b + 1}, {c - 2, d - 5}, {c - 7, d - 5}, {c - 7, d - 2}, {a, d - 2}});
  p.fillRect(QRect(QPoint(c - 6, d - 4), QPoint(c - 2, d - 2)), QColor(240, 240, 240));
  p.setPen(Qt::black);
  // Three black rows of the mark, each one row lower. Polyline drops the far pixel of each, so the
  // drawn widths are 5, 3 and 1 pixels, ending at column c-3.
  for (int i = 0; i < 3; ++i) polyline(p, {{c - 1 - i, d - 3 + i}, {c - 6 + i, d - 3 + i}});
  p.restore();
}

void DrawHorizontalGradient(QPainter& p, const QRect& rect, const QColor& start, const QColor& end) {
  const auto [a, b, c, d] = edgesOf(rect);
  const int width = c - a;
  // An empty or inverted rectangle draws nothing and avoids the division by width below.
  if (width <= 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  auto channel = [&](int s, int e, int i) {
    // With start 0, end 255 and width 4, this gives 0, 64, 128 and 192 for i = 0..3. The end
    // colour itself is not reached because i stops at width-1.
    const int v = s + int(std::ceil(double(i) * (e - s) / width));
    return ((v % 256) + 256) % 256;
  };
  for (int i = 0; i < width; ++i) {
    p.setPen(QColor(channel(start.red(), end.red(), i), channel(start.green(), end.green(), i),
                    channel(start.blue(), end.blue(), i)));
    // d-1 is the last row inside the rectangle, so each column is filled from top to bottom.
    p.drawLine(a + i, b, a + i, d - 1);
  }
  p.restore();
}

void MakeFontSmooth(QFont& font) { font.setStyleStrategy(QFont::PreferAntialias); }
