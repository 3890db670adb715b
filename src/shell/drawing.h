#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;

// The frame of a colour swatch with a small drop-down mark in its bottom-right corner, drawn
// over the rectangle with left a, top b, right c, bottom d (right and bottom exclusive).
void DrawColorSwatchFrame(QPainter& painter, const QRect& rect);

// One vertical line per pixel column; channel = start + ceil(i * (end - start) / width) mod 256.
void DrawHorizontalGradient(QPainter& painter, const QRect& rect, const QColor& start,
                            const QColor& end);

// Asks for antialiased glyphs.
void MakeFontSmooth(QFont& font);
