#pragma once

#include <QtGlobal>
#include <optional>
#include <variant>

#include "editor/overlay_kinds.h"
#include "model/user_map.h"

// What one change of the document touched, as it was before or after, so that undo and redo
// can put it back. Kept as plain copies of the records: QString data is shared with the live
// document until either side changes, so a copy costs little.

// One overlay: absent, or a copy of the item and its position in its list.
struct TktItemState {
  using Item = std::variant<TktMarkerItem, TktMapLabelItem, TktMapPathItem, TktMapPolyItem,
                            TktMapRectItem, TktMapCurveItem, TktMapLegendItem, TktMapCircleItem>;
  std::optional<Item> item;
  int index = -1;

  bool operator==(const TktItemState& other) const {
    return item == other.item && (!item || index == other.index);
  }
};

TktItemState CaptureItem(TktUserMap& map, TktKind kind, qint32 id);
// Makes the overlay what the state says: removed, replaced in place, or inserted at its position.
void RestoreItem(TktUserMap& map, TktKind kind, qint32 id, const TktItemState& state);
// Memory that a state holds, roughly (for the history's bound).
qint64 StateBytes(const TktItemState& state);

// The parts of the document that a change told only as a whole (title, category legend,
// background, zoom): the records outside the overlay lists, and those overlay lists that the
// change altered. `doc` holds only the lists named in `lists`; the others stay empty.
struct TktDocumentState {
  bool properties = false;
  unsigned lists = 0;  // bit (1 << int(TktKind))
  TktUserMap doc;
  qint64 bytes = 0;
};

// Compares a full copy taken before a change with the document after it and returns both sides
// of what differs. Both states are empty when nothing changed.
void DiffDocument(TktUserMap& now, TktUserMap&& before, TktDocumentState& beforeState,
                  TktDocumentState& afterState);
// Puts the state's parts back into the document. The project id (which Save As renews) stays.
void RestoreDocument(TktUserMap& map, const TktDocumentState& state);
// Overlay kinds whose list a state holds.
inline bool HoldsList(const TktDocumentState& state, TktKind kind) {
  return (state.lists & (1u << unsigned(kind))) != 0;
}
