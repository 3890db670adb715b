#pragma once

#include <QColor>
#include <QImage>
#include <functional>

#include "shape_reader.h"

struct ShapeStyle {
  QColor region;      // polygon fill
  QColor border;      // polygon outlines, lines, points
  double lineWidth = 1.0;
};

// Draws the set fitted into the picture (aspect ratio kept, centred) on a transparent
// background, antialiased. progress receives 0..100.
QImage PaintShapeSet(const ShapeSet& set, int width, int height, const ShapeStyle& style,
                     const std::function<void(int percent)>& progress);

// False when the shapes' extent, or the scale that fits it into the picture, is beyond what
// doubles hold (coordinates near 1e308, or a box a few 1e-308 wide).
bool ExtentFitsAPicture(const ShapeSet& set, int width, int height);

// The fill rule that makes a polygon's rings come out as the file means them: when its rings
// run both ways, outer rings and holes are told apart by their direction (winding); when all
// run the same way (wrong or absent winding), alternate rings are holes (even-odd).
Qt::FillRule FillRuleForRings(const ShapeSet& set, const ShapeRecord& record);
