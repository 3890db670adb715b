#pragma once

#include <QString>
#include <optional>
#include <vector>

// Geometry of a points text ("y,x y,x ..."): reading, writing and the quarter turn and flips
// of the shape panels. No widgets; every function works on the text alone.
namespace ShapeTransforms {

struct TktVertex {
  double y = 0;  // first number: vertical
  double x = 0;  // second number: horizontal
};

// Vertices split at runs of characters 1..32, each split at its comma (a part may be quoted).
// Nothing when a vertex does not read as two numbers.
std::optional<std::vector<TktVertex>> ReadVertices(const QString& points);
// Each number in shortest decimal form, vertices joined by single blanks.
QString WriteVertices(const std::vector<TktVertex>& vertices);

enum class TktTransform { Rotate90, FlipVertical, FlipHorizontal };

// The transformed points text about the centre of the bounding box. The quarter turn is exact
// (new y = cy + dx, new x = cx - dy), so four turns give the first text back. Nothing when a
// vertex does not read; an empty text stays empty.
std::optional<QString> Transform(const QString& points, TktTransform transform);

}  // namespace ShapeTransforms
