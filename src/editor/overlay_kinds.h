#pragma once

#include <QString>
#include <array>

// The overlay kinds of the side bar, one row each. Every per-kind control name, caption, page
// call and question comes from this table so that the kinds are built by one piece of code.
enum class TktKind { Marker, MapLabel, MapPath, MapPoly, MapRect, MapCurve, MapLegend, MapCircle };

struct TktKindInfo {
  TktKind kind;
  const char* word;         // "maprect": list tags, tools, page messages, set-call member
  int block;                // side bar block number (pnlBlock6)
  const char* stem;         // "MapRect": control names (listMapRect, sbDeleteMapRect)
  const char* namePrefix;   // "Rectangle ": name of a new overlay, followed by its id
  const char* caption;      // block caption "Rectangles"
  const char* listCaption;  // "List of Rectangles"
  const char* hint;         // "to add rectangle(s)"
  const char* toolHint;     // "Add Rectangles"
  const char* menuCaption;  // Edit > Add Overlay entry "Rectangle"
  const char* callStem;     // "MapRects": setMapRects, delMapRects, selectMapRects
  bool hasSelectCall;       // paths and area shapes are highlighted in the page when selected
  bool hasDuplicate;        // polygons, rectangles and circles
  const char* askOne;       // "Are you sure you want to delete this rectangle?"
  const char* askAll;       // "Are you sure you want to delete all rectangle(s)?"
  const char* icon;         // tool icon resource
};

// In side bar order: blocks 2, 3, 4, 5, 6, 7, 8, 9.
const std::array<TktKindInfo, 8>& OverlayKinds();
const TktKindInfo& KindInfo(TktKind kind);
// nullptr for a word that names no overlay kind.
const TktKindInfo* KindByWord(const QString& word);

// The seven shape kinds (the legend, block 8, is edited elsewhere).
inline bool IsShapeKind(TktKind kind) { return kind != TktKind::MapLegend; }
// Markers and map labels have a position, the other shapes a points text.
inline bool IsPositioned(TktKind kind) { return kind == TktKind::Marker || kind == TktKind::MapLabel; }

// Object names built from the stem: Name("list", info) is "listMapRect".
inline QString KindName(const char* prefix, const TktKindInfo& info, const char* suffix = "") {
  return QLatin1String(prefix) + QLatin1String(info.stem) + QLatin1String(suffix);
}
