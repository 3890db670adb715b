#pragma once

#include "editor/overlay_kinds.h"
#include "model/user_map.h"

// Calls f with the map's list of the kind: the one place that ties a kind to its list, so that
// code working on "the list of this kind" is written once for all eight.
template <class F>
decltype(auto) WithMapList(TktMap& m, TktKind kind, F&& f) {
  switch (kind) {
    case TktKind::Marker: return f(m.Markers);
    case TktKind::MapLabel: return f(m.MapLabels);
    case TktKind::MapPath: return f(m.MapPaths);
    case TktKind::MapPoly: return f(m.MapPolys);
    case TktKind::MapRect: return f(m.MapRects);
    case TktKind::MapCurve: return f(m.MapCurves);
    case TktKind::MapLegend: return f(m.MapLegends);
    case TktKind::MapCircle: break;
  }
  return f(m.MapCircles);
}
