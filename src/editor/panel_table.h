#pragma once

#include "editor/overlay_kinds.h"

// Which property groups each kind's panel carries: one row per kind, read by the one builder
// and by the fill and apply code.
enum TktPanelGroup : unsigned {
  kGroupFill = 1u << 0,      // fill and highlight colour and opacity
  kGroupStroke = 1u << 1,    // stroke colour, opacity, width, style
  kGroupArrows = 1u << 2,    // arrow at start and end
  kGroupLink = 1u << 3,      // link and link target
  kGroupInfobox = 1u << 4,   // infobox editor, preview and modes
  kGroupMarker = 1u << 5,    // label text and position, label style, position, icon preview and size
  kGroupMapLabel = 1u << 6,  // label text, label style, position
  kGroupRotate = 1u << 7,    // quarter turn
  kGroupFlip = 1u << 8,      // flips
};

struct TktPanelRow {
  TktKind kind;
  unsigned groups;
  bool Has(TktPanelGroup group) const { return (groups & group) != 0; }
};

// The row of a shape kind (not the legend).
const TktPanelRow& PanelRow(TktKind kind);
