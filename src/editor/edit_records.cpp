/*
 * Records one change of the map document so that undo and redo can put it back. CaptureItem and
 * RestoreItem copy one overlay, with its list position, out of the document and back into it.
 * DiffDocument compares a full copy taken before a change with the live document. It splits the
 * difference into the overlay lists that changed and the records outside them, and fills a before
 * and an after state. RestoreDocument applies one of those states. The StateBytes, ListBytes and
 * PropertyBytes estimates give the history a size to bound.
 */
#include "editor/edit_records.h"

#include <algorithm>
#include <utility>

#include "editor/kind_lists.h"

namespace {

// The eight overlay kinds. Each loop below walks these, so a kind left out here would never be
// diffed, moved or restored.
constexpr TktKind kKinds[] = {TktKind::Marker,   TktKind::MapLabel, TktKind::MapPath,   TktKind::MapPoly,
                              TktKind::MapRect,  TktKind::MapCurve, TktKind::MapLegend, TktKind::MapCircle};

// The bit HoldsList tests for a kind; each kind's value must stay below 32 for the shift to fit.
unsigned Bit(TktKind kind) { return 1u << unsigned(kind); }

// Rough size of a list: per item, its object size plus twice the length of its script text.
// Example: two items with texts of 10 and 30 give 2 * sizeof(item) + 80.
template <class List>
qint64 ListBytes(const List& list) {
  qint64 bytes = 0;
  for (const auto& item : list) bytes += qint64(sizeof item) + 2 * qint64(item.ToScriptText().size());
  return bytes;
}

// Rough size of the records outside the lists: the map object, twice each text's length, and twice
// the script text of the map title and the category legend.
qint64 PropertyBytes(const TktUserMap& map) {
  return qint64(sizeof map) +
         2 * qint64(map.Title.size() + map.Subtitle.size() + map.Map.Src.size() + map.ShareSetting.Title.size() +
                    map.ShareSetting.Desc.size() + map.ShareSetting.ImagePath.size()) +
         2 * qint64(map.Map.MapTitle.ToScriptText().size() + map.Map.CategoryLegend.ToScriptText().size());
}

// Moves the eight lists out of `from` into `to` (both documents keep everything else).
void SwapLists(TktUserMap& a, TktUserMap& b) {
  for (TktKind kind : kKinds)
    WithMapList(a.Map, kind, [&](auto& list) {
      using List = std::decay_t<decltype(list)>;
      WithMapList(b.Map, kind, [&](auto& other) {
        // WithMapList hands each kind its own list type, so only the branch where both sides have
        // the same type compiles to a swap.
        if constexpr (std::is_same_v<List, std::decay_t<decltype(other)>>) std::swap(list, other);
      });
    });
}

// Finds, in another map, the list of `kind` that has the same type as the third argument; that
// argument only picks the type. The returned reference is the list inside `m`.
template <class List>
List& SameList(TktMap& m, TktKind kind, const List&) {
  List* found = nullptr;
  WithMapList(m, kind, [&](auto& list) {
    if constexpr (std::is_same_v<List, std::decay_t<decltype(list)>>) found = &list;
  });
  return *found;
}

}  // namespace

// If `id` is not in the list, the state keeps index -1 and no item, which RestoreItem later reads
// as "remove it".
TktItemState CaptureItem(TktUserMap& map, TktKind kind, qint32 id) {
  TktItemState state;
  WithMapList(map.Map, kind, [&](auto& list) {
    using Item = typename std::decay_t<decltype(list)>::ItemType;
    state.index = list.IndexOfId(id);
    // The variant is built with the list's own item type, so RestoreItem's get_if finds it only
    // when restored into the same kind.
    if (state.index >= 0) state.item.emplace(std::in_place_type<Item>, list.Item(state.index));
  });
  return state;
}

// Cases, in order: no item held means delete if present; same place or unknown place means
// overwrite in place; otherwise delete, re-add and move back to the saved index.
void RestoreItem(TktUserMap& map, TktKind kind, qint32 id, const TktItemState& state) {
  WithMapList(map.Map, kind, [&](auto& list) {
    using Item = typename std::decay_t<decltype(list)>::ItemType;
    const int current = list.IndexOfId(id);
    if (!state.item) {
      if (current >= 0) list.Delete(current);
      return;
    }
    const Item* source = std::get_if<Item>(&*state.item);
    if (!source) return;
    // A state with index -1 that still holds an item is overwritten where the item now is, without
    // moving it.
    if (current >= 0 && (current == state.index || state.index < 0)) {
      list.Item(current) = *source;
      return;
    }
    if (current >= 0) list.Delete(current);
    // Appended, then moved up to its old place: the list keeps its order by id lookups only.
    list.GetOrAdd(id) = *source;
    // The loop assumes the re-added item sits last and bubbles it up. Example: five items after
    // the add and a saved index 1 swap at k=4, 3 and 2, so the item ends at index 1. A saved index
    // past the end leaves it last; a negative one moves it to index 0.
    for (int k = list.Count() - 1; k > state.index && k > 0; --k) std::swap(list.Item(k), list.Item(k - 1));
  });
}

// An absent item costs only the state itself; otherwise the held item is sized as ListBytes sizes
// it.
qint64 StateBytes(const TktItemState& state) {
  if (!state.item) return qint64(sizeof state);
  return std::visit([](const auto& item) { return qint64(sizeof item) + 2 * qint64(item.ToScriptText().size()); },
                    *state.item);
}

// Both states are reset first, so old contents never leak into a new record. `before` is consumed:
// its changed lists are moved into beforeState.
void DiffDocument(TktUserMap& now, TktUserMap&& before, TktDocumentState& beforeState,
                  TktDocumentState& afterState) {
  beforeState = TktDocumentState();
  afterState = TktDocumentState();
  // Lists first, compared in place; then the records around them with the lists set aside.
  for (TktKind kind : kKinds) {
    WithMapList(now.Map, kind, [&](auto& nowList) {
      auto& beforeList = SameList(before.Map, kind, nowList);
      // Unchanged lists are neither marked nor copied, so an edit that touches one kind holds just
      // that list.
      if (nowList == beforeList) return;
      beforeState.lists |= Bit(kind);
      afterState.lists |= Bit(kind);
      beforeState.bytes += ListBytes(beforeList);
      afterState.bytes += ListBytes(nowList);
      SameList(afterState.doc.Map, kind, nowList) = nowList;
      SameList(beforeState.doc.Map, kind, nowList) = std::move(beforeList);
    });
  }
  // Empties every list of `before`, including the moved-from ones, so the next comparison sees
  // only the records outside the lists.
  for (TktKind kind : kKinds)
    WithMapList(before.Map, kind, [](auto& list) { list.Clear(); });
  TktUserMap lists;
  // Parks the live lists in `lists`, so `now` has empty lists until the swap at the end; nothing
  // between these two swaps may return early.
  SwapLists(now, lists);
  const bool same = now == before;
  if (!same) {
    // Builds the after document from the live records. Swapping with afterState.doc hands it the
    // held changed lists and leaves empty lists behind, then the whole map is moved in.
    TktUserMap kept = now;  // lists are empty here
    SwapLists(kept, afterState.doc);
    afterState.doc = std::move(kept);
    // The same for the before side. If only lists changed, both docs keep default records outside
    // the lists and `properties` stays false.
    TktUserMap old = std::move(before);
    SwapLists(old, beforeState.doc);
    beforeState.doc = std::move(old);
    beforeState.properties = afterState.properties = true;
    beforeState.bytes += PropertyBytes(beforeState.doc);
    afterState.bytes += PropertyBytes(afterState.doc);
  }
  // Gives the live document its lists back.
  SwapLists(now, lists);
}

// Records outside the lists are applied first and lists second, so each held list overwrites what
// the first step kept from the map.
void RestoreDocument(TktUserMap& map, const TktDocumentState& state) {
  if (state.properties) {
    // The copy's lists are cleared, then swapped for the map's current lists. The map thus keeps
    // its own overlays and its own Id and takes the state's other records.
    TktUserMap properties = state.doc;  // the held lists come along and are dropped below
    for (TktKind kind : kKinds)
      WithMapList(properties.Map, kind, [](auto& list) { list.Clear(); });
    properties.Id = map.Id;
    SwapLists(map, properties);
    map = std::move(properties);
  }
  for (TktKind kind : kKinds) {
    if (!HoldsList(state, kind)) continue;
    WithMapList(map.Map, kind, [&](auto& list) {
      // The const_cast only lets SameList find the list; the state's list is copied, never
      // changed.
      list = SameList(const_cast<TktMap&>(state.doc.Map), kind, list);
    });
  }
}
