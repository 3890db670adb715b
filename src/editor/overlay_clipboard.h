#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include "editor/overlay_kinds.h"
#include "model/user_map.h"

class QMimeData;

// Overlays on the system clipboard. Our own type holds their data-file records (the map
// object's list members with only the copied items) and the media files their infoboxes and
// icons use, so that they paste into another project after the first one was closed; plain
// text with their names goes along for other programs.
inline constexpr char kOverlayMimeType[] = "application/x-plotforge-overlays";

using TktOverlayRefs = QList<QPair<TktKind, qint32>>;

// The clipboard form of the given overlays of `map`; files are read from `projectFolder`.
QByteArray OverlaysToClipboardBytes(TktUserMap& map, const TktOverlayRefs& items, const QString& projectFolder);
// Both forms in one clipboard object (the caller hands it to the clipboard).
QMimeData* OverlaysToMime(TktUserMap& map, const TktOverlayRefs& items, const QString& projectFolder);

// What a paste brings: the overlays (ids as they were in their project) and their files by
// relative path ("mapmedia/a.png").
struct TktClipboardOverlays {
  TktMap lists;
  QMap<QString, QByteArray> files;
  int Count() const;
};
// False (and nothing read) for data that is not ours or is damaged.
bool OverlaysFromClipboardBytes(const QByteArray& bytes, TktClipboardOverlays& out);
bool OverlaysFromMime(const QMimeData* mime, TktClipboardOverlays& out);

// Puts the files into `projectFolder`. A file already there with other content is written under
// a new name, and the overlays' references follow it.
void PlaceClipboardFiles(TktClipboardOverlays& pasted, const QString& projectFolder);
// Moves every overlay by (dx, dy) map units: positions and every vertex of a points text.
void OffsetOverlays(TktMap& lists, double dx, double dy);
