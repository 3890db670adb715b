/*
 * Lists the property groups each shape kind's panel carries, in a fixed table that PanelRow scans
 * from the top.
 */
#include "editor/panel_table.h"

#include <array>

namespace {
constexpr unsigned kLinked = kGroupLink | kGroupInfobox;
// clang-format off
const std::array<TktPanelRow, 7> kRows = {{
  {TktKind::Marker,    kGroupMarker | kLinked},
  {TktKind::MapLabel,  kGroupMapLabel},
  {TktKind::MapPath,   kGroupStroke | kGroupArrows | kLinked},
  {TktKind::MapPoly,   kGroupFill | kGroupStroke | kLinked | kGroupRotate | kGroupFlip},
  {TktKind::MapRect,   kGroupFill | kGroupStroke | kLinked | kGroupRotate},
  {TktKind::MapCurve,  kGroupStroke | kGroupArrows | kLinked},
  {TktKind::MapCircle, kGroupFill | kGroupStroke | kLinked},
}};
// clang-format on
}  // namespace

const TktPanelRow& PanelRow(TktKind kind) {
  for (const TktPanelRow& row : kRows)
    if (row.kind == kind) return row;
  // A kind with no row of its own falls back to the first row, the Marker's.
  return kRows[0];
}
