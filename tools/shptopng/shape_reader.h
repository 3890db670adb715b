#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <functional>
#include <vector>

// What a shapefile holds once read and checked: every drawable record as rings or parts of
// points in the file's own coordinates (doubles, so that large offsets keep their detail).
enum class ShapeKind { Polygon, Line, Point };

struct ShapeRecord {
  int firstPart = 0;  // index into ShapeSet::parts
  int partCount = 0;
};

struct ShapePart {
  int firstPoint = 0;  // index into ShapeSet::points
  int pointCount = 0;
};

struct ShapeSet {
  ShapeKind kind = ShapeKind::Polygon;
  QString typeName;  // "Polygon", "PolyLineZ", ...
  int recordCount = 0;
  int nullCount = 0;
  std::vector<ShapeRecord> records;  // drawable records only, in file order
  std::vector<ShapePart> parts;
  std::vector<QPointF> points;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;  // of the points actually read
};

// Reads and checks the .shp and its .shx. On failure returns false with a one-line reason.
// progress receives 0..100 while records are read.
bool ReadShapeSet(const QByteArray& shpPath, ShapeSet& set, QString& error,
                  const std::function<void(int percent)>& progress);
