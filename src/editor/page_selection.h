#pragma once

class TfrmMain;
struct TktKindInfo;
struct TktPageMessage;

// Page messages about several overlays of one kind at once: a selection made in the map with
// Shift or Ctrl or a rubber band ("select" with "ids", the one the panel shows last), and a move
// of several together ("poschange" with "items", each an id and its x and y or points). A move is
// one undo step. A message with an id that names no overlay of the kind, a repeated id or a place
// of the wrong form is dropped whole.
namespace PageSelection {
// True when the message was one of these (handled or dropped).
bool Handle(TfrmMain& window, const TktKindInfo& kind, const TktPageMessage& message);
}  // namespace PageSelection
