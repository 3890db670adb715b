/*
 * Fits a set of shapes read from a shapefile into a picture and draws them with QPainter. fitInto
 * computes one scale and one pair of offsets that map file coordinates to pixels. PaintShapeSet
 * applies that mapping to each part before drawing polylines or dots, or polygons whose rings are
 * combined under the fill rule that FillRuleForRings picks from their directions.
 * ExtentFitsAPicture runs the same fit with no margin, so a caller can refuse an extent whose fit
 * would overflow before any picture is allocated.
 */
#include "shape_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Twice the signed area of a ring (positive when counter-clockwise with y up).
double signedArea2(const QPointF* p, int n) {
  // Shoelace sum over every edge, with j trailing i by one so that the closing edge from the last
  // point back to the first is included; a ring with no area, such as one whose points lie on a
  // line, gives 0.
  double sum = 0;
  for (int i = 0, j = n - 1; i < n; j = i++)
    sum += (p[j].x() - p[i].x()) * (p[j].y() + p[i].y());
  return -sum;
}

// File coordinates to pixels: y grows downwards in the picture.
struct Fit {
  double scale = 1, originX = 0, originY = 0, offsetX = 0, offsetY = 0;
  QPointF map(const QPointF& p) const {
    // The y term measures down from originY, the top of the extent, so larger file y values come
    // out higher in the picture.
    return {offsetX + (p.x() - originX) * scale, offsetY + (originY - p.y()) * scale};
  }
};

// Picks one uniform scale that fits the extent into the picture less the margin on each side, then
// offsets that centre it. Example: extent 100 x 50, picture 800 x 600, margin 3: usable 794 x 594,
// scale min(7.94, 11.88) = 7.94, offsetX (800 - 794) / 2 = 3, offsetY (600 - 397) / 2 = 101.5.
Fit fitInto(const ShapeSet& set, int width, int height, double margin) {
  const double bw = set.maxX - set.minX;
  const double bh = set.maxY - set.minY;
  // Clamped to 1 so that a margin wider than the picture cannot give a zero or negative scale.
  const double aw = std::max(1.0, width - 2 * margin);
  const double ah = std::max(1.0, height - 2 * margin);
  Fit fit;
  // A zero-width or zero-height extent is fitted along its other axis only; when both are zero the
  // scale stays 1.
  if (bw > 0 && bh > 0)
    fit.scale = std::min(aw / bw, ah / bh);
  else if (bw > 0)
    fit.scale = aw / bw;
  else if (bh > 0)
    fit.scale = ah / bh;
  fit.originX = set.minX;
  fit.originY = set.maxY;
  fit.offsetX = (width - bw * fit.scale) / 2;
  fit.offsetY = (height - bh * fit.scale) / 2;
  return fit;
}

}  // namespace

bool ExtentFitsAPicture(const ShapeSet& set, int width, int height) {
  // Same arithmetic as painting, but with no margin.
  const Fit fit = fitInto(set, width, height, 0);
  const double bw = set.maxX - set.minX, bh = set.maxY - set.minY;
  // An extent so wide that bw overflows, or so narrow that the scale overflows, shows up here as a
  // non-finite value or a scale of 0.
  return std::isfinite(bw) && std::isfinite(bh) && std::isfinite(fit.scale) && fit.scale > 0 &&
         std::isfinite(fit.offsetX) && std::isfinite(fit.offsetY) &&
         std::isfinite(bw * fit.scale) && std::isfinite(bh * fit.scale);
}

Qt::FillRule FillRuleForRings(const ShapeSet& set, const ShapeRecord& record) {
  bool clockwise = false, counter = false;
  // Only whether both signs occur among the rings decides the rule, so the sign convention of
  // signedArea2 does not matter here; rings with zero area count toward neither direction.
  for (int r = 0; r < record.partCount; ++r) {
    const ShapePart& part = set.parts[size_t(record.firstPart + r)];
    const double a = signedArea2(&set.points[size_t(part.firstPoint)], part.pointCount);
    if (a < 0) clockwise = true;
    if (a > 0) counter = true;
  }
  return clockwise && counter ? Qt::WindingFill : Qt::OddEvenFill;
}

QImage PaintShapeSet(const ShapeSet& set, int width, int height, const ShapeStyle& style,
                     const std::function<void(int percent)>& progress) {
  // A null image means the pixel buffer could not be allocated; the caller reports that as lack of
  // memory.
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  image.fill(Qt::transparent);

  const double dotRadius = std::max(2.5, style.lineWidth * 2);
  // Keeps strokes and dots from being cut off at the picture's edge. Example: line width 1 gives
  // ceil(0.5) + 1 = 2 for lines and polygons, and its dot radius of 2.5 gives ceil(2.5) + 1 = 4
  // for points.
  const double margin = std::ceil(set.kind == ShapeKind::Point ? dotRadius : style.lineWidth / 2) + 1;
  const Fit fit = fitInto(set, width, height, margin);

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(style.border, std::max(style.lineWidth, 0.0));
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  // Points are mapped to pixels by hand and the painter has no transform, so the width is in
  // pixels either way.
  pen.setCosmetic(true);
  // Width 0 means no outlines at all; a plain zero-width pen would still draw one-pixel hairlines.
  const QPen outline = style.lineWidth > 0 ? pen : QPen(Qt::NoPen);

  // One buffer is reused for every part and resized to its point count, so it grows only when a
  // part is longer than any before it.
  std::vector<QPointF> pixels;
  auto mapPart = [&](const ShapePart& part) {
    pixels.resize(size_t(part.pointCount));
    const QPointF* src = &set.points[size_t(part.firstPoint)];
    for (int i = 0; i < part.pointCount; ++i) pixels[size_t(i)] = fit.map(src[i]);
  };

  // Pen and brush are set once for the whole set, since all records in a set share one kind.
  switch (set.kind) {
    case ShapeKind::Polygon:
      painter.setPen(outline);
      painter.setBrush(style.region);
      break;
    case ShapeKind::Line:
      painter.setPen(outline);
      painter.setBrush(Qt::NoBrush);
      break;
    case ShapeKind::Point:
      painter.setPen(Qt::NoPen);
      painter.setBrush(style.border);
      break;
  }

  const size_t total = set.records.size();
  int lastPercent = -1;
  for (size_t r = 0; r < total; ++r) {
    const ShapeRecord& record = set.records[r];
    for (int p = 0; p < record.partCount && set.kind != ShapeKind::Polygon; ++p) {
      mapPart(set.parts[size_t(record.firstPart + p)]);
      if (set.kind == ShapeKind::Line) {
        painter.drawPolyline(pixels.data(), int(pixels.size()));
      } else {
        for (const QPointF& c : pixels) painter.drawEllipse(c, dotRadius, dotRadius);
      }
    }
    if (set.kind == ShapeKind::Polygon) {
      const Qt::FillRule rule = FillRuleForRings(set, record);
      // A single ring is drawn directly, without building a path.
      if (record.partCount == 1) {
        mapPart(set.parts[size_t(record.firstPart)]);
        painter.drawPolygon(pixels.data(), int(pixels.size()), rule);
      } else {
        // Several rings go into one path so that the fill rule can cut holes; drawing each ring on
        // its own would fill the holes over.
        QPainterPath path;
        path.setFillRule(rule);
        for (int p = 0; p < record.partCount; ++p) {
          mapPart(set.parts[size_t(record.firstPart + p)]);
          path.moveTo(pixels[0]);
          for (size_t i = 1; i < pixels.size(); ++i) path.lineTo(pixels[i]);
          path.closeSubpath();
        }
        painter.drawPath(path);
      }
    }
    // total is at least 1 inside the loop, and progress is sent only when the whole percent
    // changes. Example: 3 records report 33, 66 and 100.
    const int percent = int((r + 1) * 100 / total);
    if (percent != lastPercent && progress) {
      lastPercent = percent;
      progress(percent);
    }
  }
  painter.end();
  return image;
}
