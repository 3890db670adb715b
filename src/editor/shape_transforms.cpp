/*
 * Turns a points text into y,x vertex pairs and back, and applies a quarter turn or a flip about
 * the centre of the vertices' bounding box. Transform reads the text with ReadVertices, rewrites
 * every vertex in place and formats the result with WriteVertices. ReadVertices splits the text at
 * control and blank characters, then splits each vertex with SplitVertex. A text that fails to
 * read yields no result rather than a partial one.
 */
#include "editor/shape_transforms.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "model/values.h"

namespace ShapeTransforms {

namespace {

// The comma-separated parts of one vertex; a double quote encloses a part ("" inside is one).
QStringList SplitVertex(const QString& vertex) {
  QStringList parts;
  QString current;
  bool quoted = false;
  for (int i = 0; i < vertex.size(); ++i) {
    const QChar c = vertex.at(i);
    // Inside quotes a comma is kept as text, and a doubled quote adds one quote and skips the
    // second; for example the vertex "1,5",2 splits into 1,5 and 2.
    if (quoted) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < vertex.size() && vertex.at(i + 1) == QLatin1Char('"')) {
          current += c;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        current += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c == QLatin1Char(',')) {
      parts.append(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The last part is appended even when empty, so a trailing comma gives an empty part and an
  // empty vertex still gives one part.
  parts.append(current);
  return parts;
}

bool ReadNumber(const QString& text, double& value) {
  bool ok = false;
  // The C locale makes a dot the decimal separator whatever the user's language; infinities and
  // NaN are refused.
  value = QLocale::c().toDouble(text, &ok);
  return ok && std::isfinite(value);
}

}  // namespace

std::optional<std::vector<TktVertex>> ReadVertices(const QString& points) {
  std::vector<TktVertex> vertices;
  QString token;
  auto flush = [&]() -> bool {
    // Runs of blanks leave empty tokens, which are skipped, so leading or repeated spaces produce
    // no vertex.
    if (token.isEmpty()) return true;
    const QStringList parts = SplitVertex(token);
    token.clear();
    TktVertex v;
    // Parts beyond the second are ignored; the first part fills y and the second fills x,
    // following the text's y,x order.
    if (parts.size() < 2 || !ReadNumber(parts.at(0), v.y) || !ReadNumber(parts.at(1), v.x)) return false;
    vertices.push_back(v);
    return true;
  };
  for (const QChar c : points) {
    if (c.unicode() >= 1 && c.unicode() <= 32) {
      if (!flush()) return std::nullopt;
    } else {
      token += c;
    }
  }
  if (!flush()) return std::nullopt;
  return vertices;
}

QString WriteVertices(const std::vector<TktVertex>& vertices) {
  QString out;
  for (const TktVertex& v : vertices) {
    if (!out.isEmpty()) out += QLatin1Char(' ');
    out += RealText(v.y) + QLatin1Char(',') + RealText(v.x);
  }
  return out;
}

std::optional<QString> Transform(const QString& points, TktTransform transform) {
  std::optional<std::vector<TktVertex>> read = ReadVertices(points);
  if (!read) return std::nullopt;
  std::vector<TktVertex>& vertices = *read;
  // No vertices, from an empty or all-blank text, returns the input unchanged.
  if (vertices.empty()) return points;
  double minY = vertices.front().y, maxY = minY, minX = vertices.front().x, maxX = minX;
  for (const TktVertex& v : vertices) {
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
  }
  // For example, vertices 0,0 2,0 2,4 give cy 1 and cx 2; the quarter turn moves 2,4 (dy 1, dx 2)
  // to 3,1.
  const double cy = (minY + maxY) / 2;
  const double cx = (minX + maxX) / 2;
  for (TktVertex& v : vertices) {
    const double dy = v.y - cy;
    const double dx = v.x - cx;
    switch (transform) {
      case TktTransform::Rotate90:
        // The exact quarter turn: sin and cos of 90 degrees taken as 1 and 0, so that no
        // rounding residue (1e-16) ends up in the text.
        v.y = cy + dx;
        v.x = cx - dy;
        break;
      case TktTransform::FlipVertical:
        v.y = cy - dy;
        break;
      case TktTransform::FlipHorizontal:
        v.x = cx - dx;
        break;
    }
  }
  return WriteVertices(vertices);
}

}  // namespace ShapeTransforms
