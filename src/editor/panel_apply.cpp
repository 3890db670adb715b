/*
 * Reads and changes one overlay of the user map by kind and id for the side panel: it reads and
 * writes panel values, copies them to the kind's template item, transforms or duplicates points,
 * and gets and sets a position. WithItem maps each kind to its list in the map, and to its
 * template item when templates are given, then runs a generic lambda on the item it found. Members
 * that only some item types have are reached through if constexpr requires tests, so each lambda
 * compiles for every type and does nothing where the member is absent. Legends are never found, so
 * every call on a legend returns false or leaves its result empty.
 */
#include "editor/doc_access.h"
#include "editor/overlay_kinds.h"
#include "editor/panel_values.h"
#include "editor/shape_transforms.h"

#include <algorithm>

namespace {

// Runs f on the item and on its kind's template item; false when the item is missing.
template <class F>
bool WithItem(TktUserMap& map, TktKind kind, qint32 id, TktTemplateItems::Items* templates, F&& f) {
  // Returns false when the id is not in the kind's list or the kind is a legend. Without
  // templates, the lambda receives a null template pointer.
  TktMap& m = map.Map;
  auto run = [&](auto& list, auto* tmpl) {
    auto* item = list.FindById(id);
    if (!item) return false;
    f(*item, tmpl);
    return true;
  };
  switch (kind) {
    case TktKind::Marker: return run(m.Markers, templates ? &templates->marker : nullptr);
    case TktKind::MapLabel: return run(m.MapLabels, templates ? &templates->mapLabel : nullptr);
    case TktKind::MapPath: return run(m.MapPaths, templates ? &templates->mapPath : nullptr);
    case TktKind::MapPoly: return run(m.MapPolys, templates ? &templates->mapPoly : nullptr);
    case TktKind::MapRect: return run(m.MapRects, templates ? &templates->mapRect : nullptr);
    case TktKind::MapCurve: return run(m.MapCurves, templates ? &templates->mapCurve : nullptr);
    case TktKind::MapCircle: return run(m.MapCircles, templates ? &templates->mapCircle : nullptr);
    case TktKind::MapLegend: break;
  }
  return false;
}

}  // namespace

namespace PanelApply {

std::optional<TktPanelValues> ReadValues(TktUserMap& map, TktKind kind, qint32 id) {
  std::optional<TktPanelValues> values;
  // The result stays empty when the item is missing.
  WithItem(map, kind, id, nullptr, [&](auto& item, auto*) { values = PanelValues::FromItem(item); });
  return values;
}

bool WriteValues(TktUserMap& map, TktKind kind, qint32 id, const TktPanelValues& values) {
  return WithItem(map, kind, id, nullptr, [&](auto& item, auto*) {
    item.Id = id;
    PanelValues::ToItem(values, item);
  });
}

void CopyToTemplate(TktUserMap& map, TktKind kind, qint32 id, TktTemplateItems& templates) {
  // A missing item, or a null template pointer, leaves the template unchanged.
  WithItem(map, kind, id, &templates.Get(), [&](auto& item, auto* tmpl) {
    if (tmpl) PanelValues::CopyToTemplate(item, *tmpl);
  });
}

}  // namespace PanelApply

namespace PanelApply {

bool TransformPoints(TktUserMap& map, TktKind kind, qint32 id, int transform) {
  bool ok = false;
  WithItem(map, kind, id, nullptr, [&](auto& item, auto*) {
    // Markers and labels have no Points member, so for them this compiles to nothing and the
    // result stays false.
    if constexpr (requires { item.Points; }) {
      const std::optional<QString> points =
          ShapeTransforms::Transform(item.Points, ShapeTransforms::TktTransform(transform));
      // When the transform returns no result, the points are left as they were and false is
      // returned.
      if (!points) return;
      item.Points = *points;
      ok = true;
    }
  });
  return ok;
}

qint32 NextId(TktUserMap& map, TktKind kind) { return Doc::NextId(map, kind); }

// Only polygons, rectangles and circles can be duplicated. Returns false when the source is
// missing or newId is already taken. Only the points, the fill and highlight colours with their
// opacities, and the style are copied. The name comes from the kind's prefix and the new id, for
// example "Rectangle 12".
bool Duplicate(TktUserMap& map, TktKind kind, qint32 id, qint32 newId) {
  TktMap& m = map.Map;
  auto copy = [&](auto& list) {
    if (!list.FindById(id) || list.FindById(newId)) return false;
    auto& added = list.GetOrAdd(newId);
    // The source is looked up again after GetOrAdd, so no pointer taken before the addition is
    // relied on.
    const auto& from = *list.FindById(id);
    added.Points = from.Points;
    added.Fill = from.Fill;
    added.FillOpacity = from.FillOpacity;
    added.FillHighlight = from.FillHighlight;
    added.FillHighlightOpacity = from.FillHighlightOpacity;
    added.Style = from.Style;
    added.Name = QLatin1String(KindInfo(kind).namePrefix) + QString::number(newId);
    return true;
  };
  switch (kind) {
    case TktKind::MapPoly: return copy(m.MapPolys);
    case TktKind::MapRect: return copy(m.MapRects);
    case TktKind::MapCircle: return copy(m.MapCircles);
    default: return false;
  }
}

// Y is read as latitude and X as longitude. Only items with a Y member (markers and labels) give a
// result; for other kinds the out values are not touched.
bool Position(TktUserMap& map, TktKind kind, qint32 id, double& latitude, double& longitude) {
  bool ok = false;
  WithItem(map, kind, id, nullptr, [&](auto& item, auto*) {
    if constexpr (requires { item.Y; }) {
      latitude = item.Y;
      longitude = item.X;
      ok = true;
    }
  });
  return ok;
}

// Writes in the same order as Position reads: latitude into Y and longitude into X.
bool SetPosition(TktUserMap& map, TktKind kind, qint32 id, double latitude, double longitude) {
  bool ok = false;
  WithItem(map, kind, id, nullptr, [&](auto& item, auto*) {
    if constexpr (requires { item.Y; }) {
      item.Y = latitude;
      item.X = longitude;
      ok = true;
    }
  });
  return ok;
}

}  // namespace PanelApply
