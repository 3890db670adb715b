/*
 * Holds one fixed table of the eight overlay kinds, in side bar order (blocks 2 to 9), and gives
 * read-only access to it by position, by enum value or by the kind's word. Every row has the same
 * columns: names, captions, the script call stem, delete questions and the tool icon. Five kinds
 * (paths, polygons, rectangles, curves and circles) have a select call. Only polygons, rectangles
 * and circles can be duplicated. Callers get references or pointers into the static table, so
 * these stay valid for the whole run.
 */
#include "editor/overlay_kinds.h"

namespace {
// clang-format off
const std::array<TktKindInfo, 8> kKinds = {{
  {TktKind::Marker, "marker", 2, "Marker", "Marker ", "Markers", "List of Markers", "to add marker(s)",
   "Add Markers", "Marker", "Markers", false, false,
   "Are you sure you want to delete this marker?", "Are you sure you want to delete all marker(s)?", ":/editor/tool_marker.svg"},
  {TktKind::MapLabel, "maplabel", 3, "MapLabel", "Label ", "Labels", "List of Map Labels", "to add label(s)",
   "Add Labels", "Label", "MapLabels", false, false,
   "Are you sure you want to delete this label?", "Are you sure you want to delete all label(s)?", ":/editor/tool_label.svg"},
  {TktKind::MapPath, "mappath", 4, "MapPath", "Path ", "Paths", "List of Map Paths", "to add path(s)",
   "Add Paths", "Path", "MapPaths", true, false,
   "Are you sure you want to delete this path?", "Are you sure you want to delete all path(s)?", ":/editor/tool_path.svg"},
  {TktKind::MapPoly, "mappoly", 5, "MapPoly", "Polygon ", "Polygons", "List of Polygons", "to add polygon(s)",
   "Add Polygons", "Polygon", "MapPolys", true, true,
   "Are you sure you want to delete this polygon?", "Are you sure you want to delete all polygon(s)?", ":/editor/tool_poly.svg"},
  {TktKind::MapRect, "maprect", 6, "MapRect", "Rectangle ", "Rectangles", "List of Rectangles", "to add rectangle(s)",
   "Add Rectangles", "Rectangle", "MapRects", true, true,
   "Are you sure you want to delete this rectangle?", "Are you sure you want to delete all rectangle(s)?", ":/editor/tool_rect.svg"},
  {TktKind::MapCurve, "mapcurve", 7, "MapCurve", "Curve ", "Curves", "List of Map Curves", "to add curve(s)",
   "Add Curves", "Curve", "MapCurves", true, false,
   "Are you sure you want to delete this curve?", "Are you sure you want to delete all curve(s)?", ":/editor/tool_curve.svg"},
  {TktKind::MapLegend, "maplegend", 8, "MapLegend", "Legend ", "Legends", "List of Legends", "to add legend(s)",
   "Add Legends", "Legend", "MapLegends", false, false,
   "Are you sure you want to delete this legend?", "Are you sure you want to delete all legend(s)?", ":/editor/tool_legend.svg"},
  {TktKind::MapCircle, "mapcircle", 9, "MapCircle", "Circle ", "Circles", "List of Circles", "to add circle(s)",
   "Add Circles", "Circle", "MapCircles", true, true,
   "Are you sure you want to delete this circle?", "Are you sure you want to delete all circle(s)?", ":/editor/tool_circle.svg"},
}};
// clang-format on
}  // namespace

// Returns the table itself. Its row order is the side bar order that callers iterate in.
const std::array<TktKindInfo, 8>& OverlayKinds() { return kKinds; }

// A linear search over eight rows.
const TktKindInfo& KindInfo(TktKind kind) {
  for (const TktKindInfo& info : kKinds)
    if (info.kind == kind) return info;
  // Every enum value has a row, so this fallback to the marker row is reached only for a value
  // cast from outside the enum.
  return kKinds[0];
}

// The comparison is exact and case-sensitive against the lower-case word, so "MapRect" finds
// nothing while "maprect" finds the rectangle row.
const TktKindInfo* KindByWord(const QString& word) {
  for (const TktKindInfo& info : kKinds)
    if (word == QLatin1String(info.word)) return &info;
  return nullptr;
}
