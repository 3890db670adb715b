/*
 * Handles page messages that concern several overlays of one kind: a multi-selection made in the
 * map and a move of several overlays together. Both validate every id first, against the document
 * and for repeats, and do nothing at all if any id fails. A move is applied one overlay at a time
 * inside one edit group labelled after the kind, with each overlay sent back to the page. After a
 * move the same overlays are selected again, with the one the panel is showing placed last so it
 * stays shown.
 */
#include "editor/page_selection.h"

#include <QListWidget>

#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/frm_main.h"
#include "editor/page_message.h"
#include "editor/side_bar.h"

namespace {

// The same test as IsPositioned: markers and labels have x and y, while the other kinds have a
// points text.
bool IsPointKind(TktKind kind) { return kind == TktKind::Marker || kind == TktKind::MapLabel; }

// The entry the panel shows now goes last, so that it keeps showing.
QList<qint32> ShownLast(TfrmMain& w, TktKind kind, QList<qint32> ids) {
  // For example, with ids [3,5,8] and entry 5 shown, the result is [3,8,5]. If the shown entry is
  // not among the ids, or the list has no current item, the order is unchanged.
  if (QListWidgetItem* current = w.SideBar().List(kind)->currentItem()) {
    const qint32 shown = TktSideBar::Tag(current).id;
    if (ids.removeOne(shown)) ids << shown;
  }
  return ids;
}

void Select(TfrmMain& w, const TktKindInfo& kind, const TktPageMessage& m) {
  // Without a valid "ids" array nothing happens, but Handle still reports the message as handled.
  if (!m.ids) return;
  TktUserMap& map = Doc::Map(*w.Project());
  QList<qint32> ids;
  for (qint32 id : *m.ids) {
    // One unknown or repeated id abandons the whole selection. An empty array passes through as an
    // empty selection.
    if (!Doc::Exists(map, kind.kind, id) || ids.contains(id)) return;
    ids << id;
  }
  w.SelectEntries(kind.kind, ids);
}

void Move(TfrmMain& w, const TktKindInfo& kind, const TktPageMessage& m) {
  if (!m.items || m.items->isEmpty()) return;
  TktUserMap& map = Doc::Map(*w.Project());
  QList<qint32> ids;
  for (const TktPagePlace& place : *m.items) {
    // Point kinds need both x and y, and the other kinds need a points text; a place missing its
    // form drops the whole move.
    const bool complete = IsPointKind(kind.kind) ? place.x && place.y : place.points.has_value();
    if (!complete || !Doc::Exists(map, kind.kind, place.id) || ids.contains(place.id)) return;
    ids << place.id;
  }
  const QString label = QStringLiteral("Move %1").arg(QLatin1String(kind.menuCaption));
  {
    // The group lives only inside this block, so the grouped step is closed before the selection
    // below.
    TktDocumentEdits::Group step(w.Edits(), label);
    for (const TktPagePlace& place : *m.items) {
      // Each place is rewrapped as a single-overlay message, so MoveFromPage reads it the same way
      // as a one-overlay move.
      TktPageMessage one;
      one.object = m.object;
      one.event = m.event;
      one.id = place.id;
      one.x = place.x;
      one.y = place.y;
      one.points = place.points;
      w.Edits().Apply(label, [&](TktUserMap& doc) { return Doc::MoveFromPage(doc, kind.kind, place.id, one); },
                      TktPageUpdate::SendItem(kind.kind, place.id));
    }
  }
  w.SelectEntries(kind.kind, ShownLast(w, kind.kind, ids));
}

}  // namespace

// Legends never take part. A poschange that carries an "id" is a single-overlay move, so it is not
// taken here and the function returns false.
bool PageSelection::Handle(TfrmMain& window, const TktKindInfo& kind, const TktPageMessage& m) {
  if (kind.kind == TktKind::MapLegend) return false;
  if (m.event == QLatin1String("select")) {
    Select(window, kind, m);
    // Returns true even when Select dropped the message, so the message counts as consumed.
    return true;
  }
  if (m.event == QLatin1String("poschange") && !m.id && m.items) {
    Move(window, kind, m);
    return true;
  }
  return false;
}
