#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "editor/overlay_kinds.h"
#include "model/overlays.h"

class TktProject;
class TktUserMap;
struct TktMap;
struct TktPageMessage;

// The editor's one road into the document records: every read and write of the open project
// that the window, the side bar and the bridge need, per overlay kind where it applies.
struct TktProjectDeleter {
  void operator()(TktProject* project) const;
};
using TktProjectPtr = std::unique_ptr<TktProject, TktProjectDeleter>;

// The style templates for new overlays, one item per kind, made with the kinds' defaults.
class TktTemplateItems {
 public:
  TktTemplateItems();
  ~TktTemplateItems();
  struct Items {
    TktMarkerItem marker;
    TktMapLabelItem mapLabel;
    TktMapPathItem mapPath;
    TktMapPolyItem mapPoly;
    TktMapRectItem mapRect;
    TktMapCurveItem mapCurve;
    TktMapCircleItem mapCircle;
  };
  Items& Get() { return *m_items; }

 private:
  std::unique_ptr<Items> m_items;
};

namespace Doc {
// File-level project operations; the project library does the work.
using Progress = std::function<void(double)>;
// Opens a project file into the preview folder. No project and a message for the user on failure.
TktProjectPtr OpenProjectFile(const QString& path, bool compactJson, QString& error, const Progress& progress);
// A new project from a map template and a picture; no project and a message on failure.
TktProjectPtr CreateFromPicture(int mapId, const QString& picture, bool compactJson, QString& error);
// Packs the working copy into path (extension made ".pf5"); savedPath receives the file written.
bool SaveProjectFile(TktProject& project, const QString& path, QString& savedPath, const Progress& progress);
// Gives the project a new id: the old data file goes, the new one and the pages are written.
bool RenewProjectId(TktProject& project);
// Copies the template's map script over the project's.
bool UpdateTemplateMap(TktProject& project);
void WriteDataFile(TktProject& project);
// Whether the preview folder still holds the project's data file.
bool WorkingCopyIntact(const TktProject& project);
void SetProjectPath(TktProject& project, const QString& path);

qint64 ProjectId(const TktProject& project);
bool Modified(const TktProject& project);
void SetModified(TktProject& project, bool modified);
QString ProjectPath(const TktProject& project);
TktUserMap& Map(TktProject& project);
// The map caption above the page: the document's title + " #" + the map id.
QString MapCaption(TktProject& project);

// Map properties shown in block 0 and the map bar.
QSize PublishSize(TktUserMap& map);
void SetPublishSize(TktUserMap& map, const QSize& size);
// The background picture: its file name in the project folder; setting it also sets the map's
// size and the published size to the picture's pixel size.
QString BackgroundPicture(TktUserMap& map);
void SetBackgroundPicture(TktUserMap& map, const QString& fileName, const QSize& pixels);
QColor BackgroundColor(TktUserMap& map);
void SetBackgroundColor(TktUserMap& map, const QColor& color);
QString MapTitle(TktUserMap& map);
// homeControl, zoomControl, draggable, mouseWheel.
std::array<bool, 4> ZoomFlags(TktUserMap& map);

// Overlay lists, by kind.
int Count(TktUserMap& map, TktKind kind);
qint32 IdAt(TktUserMap& map, TktKind kind, int index);
bool Exists(TktUserMap& map, TktKind kind, qint32 id);
// Position of the item in its list, or -1.
int IndexOf(TktUserMap& map, TktKind kind, qint32 id);
QString Name(TktUserMap& map, TktKind kind, qint32 id);
void SetName(TktUserMap& map, TktKind kind, qint32 id, const QString& name);
qint32 Category(TktUserMap& map, TktKind kind, qint32 id);
void SetCategory(TktUserMap& map, TktKind kind, qint32 id, qint32 category);
// The item's script form ("7":{...}).
QString EntryText(TktUserMap& map, TktKind kind, qint32 id);
bool Delete(TktUserMap& map, TktKind kind, qint32 id);
// Pasting: the number of items of a kind in a holder of overlays, the id a new item of the kind
// gets, and a copy of the holder's index-th item added under that id (its category is dropped
// when the document has no such category).
int CountIn(TktMap& holder, TktKind kind);
qint32 NextId(TktUserMap& map, TktKind kind);
bool PasteItem(TktUserMap& map, TktKind kind, TktMap& holder, int index, qint32 id);
// The name a pasted item takes: an editor-given name ("Circle 1") follows the new id; a name the
// list already has gets " copy" (" copy 2"...); any other name stays.
QString PastedName(const QString& name, const QString& prefix, qint32 id,
                   const std::function<bool(const QString&)>& taken);
// Categories of the category legend, in order: id and name.
int CategoryCount(TktUserMap& map);
qint32 CategoryIdAt(TktUserMap& map, int index);
QString CategoryNameAt(TktUserMap& map, int index);

// A drawn overlay: find-or-add the item, name it, give it the template's style and the
// message's geometry. False when the message lacks what the kind needs.
bool AddFromPage(TktUserMap& map, TktKind kind, qint32 id, const TktPageMessage& message,
                 TktTemplateItems& templates, const QString& markerIcon);
// A moved or reshaped overlay. False when the id names no item or geometry is missing.
bool MoveFromPage(TktUserMap& map, TktKind kind, qint32 id, const TktPageMessage& message);

// Map events.
void SetEditingView(TktUserMap& map, double zoom, double x, double y);
void SetOwnView(TktUserMap& map, double zoom, double x, double y);
void SetMaxZoom(TktUserMap& map, int zoom);
void SetMinZoom(TktUserMap& map, int zoom);
}  // namespace Doc
