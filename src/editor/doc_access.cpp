/*
 * Gives the editor narrow accessors to a project and its map, so callers do not reach into the
 * record fields. Opening, saving and the template script are delegated to the project operations
 * with the app folders. Per-kind item access goes through WithList, which hands the typed list to
 * a generic lambda. New items come from page messages and take their styles from the template
 * items. Pasted items are copied from another map, renamed, and have their categories checked.
 */
#include "editor/doc_access.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

#include "editor/kind_lists.h"
#include "editor/page_message.h"
#include "shell/caption_texts.h"
#include "model/user_map.h"
#include "project/project_ops.h"
#include "shell/folders.h"

TktTemplateItems::TktTemplateItems() : m_items(std::make_unique<Items>()) {}
TktTemplateItems::~TktTemplateItems() = default;

void TktProjectDeleter::operator()(TktProject* project) const { delete project; }

namespace {

// Runs f on the document's list of the kind.
template <class F>
decltype(auto) WithList(TktUserMap& map, TktKind kind, F&& f) {
  // The lambda's return type passes through unchanged, so one helper serves the count, id, name
  // and bool queries below.
  return WithMapList(map.Map, kind, std::forward<F>(f));
}

// The kind's prefix followed by the id.
QString NewName(TktKind kind, qint32 id) { return QLatin1String(KindInfo(kind).namePrefix) + QString::number(id); }

// Area shapes take fill, highlight and outline from the template; lines take the whole line.
template <class Item>
void TakeShapeStyle(Item& item, const Item& from) {
  // Fill copying is compiled only for item types that declare kHasFill. Style is copied for every
  // shape.
  if constexpr (Item::kHasFill) {
    item.Fill = from.Fill;
    item.FillOpacity = from.FillOpacity;
    item.FillHighlight = from.FillHighlight;
    item.FillHighlightOpacity = from.FillHighlightOpacity;
  }
  item.Style = from.Style;
}

// A message without points adds nothing and returns false. An id that already exists is
// overwritten with new points, name and style.
template <class Item>
bool AddShape(TktItemList<Item>& list, TktKind kind, qint32 id, const TktPageMessage& m, const Item& from) {
  if (!m.points) return false;
  Item& item = list.GetOrAdd(id);
  item.Points = *m.points;
  item.Name = NewName(kind, id);
  TakeShapeStyle(item, from);
  return true;
}

}  // namespace

namespace Doc {

// On failure, the error gets the message, plus a newline and the explanation when there is one,
// and the result is null. On success, ownership moves out of the result.
TktProjectPtr OpenProjectFile(const QString& path, bool compactJson, QString& error, const Progress& progress) {
  TktOpenResult result = ::OpenProjectFile(Folders(), path, compactJson, progress);
  if (!result) {
    error = result.message;
    if (!result.explanation.isEmpty()) error += QLatin1Char('\n') + result.explanation;
    return nullptr;
  }
  return TktProjectPtr(result.project.release());
}

// Unlike opening, only the message is reported here.
TktProjectPtr CreateFromPicture(int mapId, const QString& picture, bool compactJson, QString& error) {
  TktOpenResult result = ::CreateProjectFromPicture(Folders(), mapId, picture, compactJson);
  if (!result) {
    error = result.message;
    return nullptr;
  }
  return TktProjectPtr(result.project.release());
}

// savedPath is set from the result even when saving fails.
bool SaveProjectFile(TktProject& project, const QString& path, QString& savedPath, const Progress& progress) {
  const TktSaveResult result = ::SaveProjectFile(Folders(), project, path, progress);
  savedPath = result.target;
  return result.ok;
}

bool RenewProjectId(TktProject& project) { return ::RenewProjectId(Folders(), project); }
bool UpdateTemplateMap(TktProject& project) { return ::UpdateTemplateMapScript(Folders(), project); }
void WriteDataFile(TktProject& project) { ::WritePreviewDataFile(Folders(), project); }
// The working copy counts as intact while the preview data file exists as a regular file.
bool WorkingCopyIntact(const TktProject& project) {
  return QFileInfo(::PreviewDataFilePath(Folders(), project)).isFile();
}
void SetProjectPath(TktProject& project, const QString& path) { project.ProjectPath = path; }

qint64 ProjectId(const TktProject& project) { return project.ProjectId; }
bool Modified(const TktProject& project) { return project.Modified; }
void SetModified(TktProject& project, bool modified) { project.Modified = modified; }
QString ProjectPath(const TktProject& project) { return project.ProjectPath; }
TktUserMap& Map(TktProject& project) { return project.UserMap; }
QString MapCaption(TktProject& project) {
  // The map's own title, as the user wrote it; the template's name only while there is none.
  const QString title = project.UserMap.Map.MapTitle.Text.trimmed();
  if (!title.isEmpty()) return title;
  // With a blank title this gives the translated template title, then " #" and the map id, such as
  // " #12" at the end.
  return TranslatedCaption(project.UserMap.Title) + QStringLiteral(" #") + QString::number(project.UserMap.Map.Id);
}

QSize PublishSize(TktUserMap& map) { return QSize(map.Div.Style.Width, map.Div.Style.Height); }
void SetPublishSize(TktUserMap& map, const QSize& size) {
  map.Div.Style.Width = size.width();
  map.Div.Style.Height = size.height();
}
QString BackgroundPicture(TktUserMap& map) { return map.Map.Src; }
// Choosing a picture also sets the publish size to the picture's pixels.
void SetBackgroundPicture(TktUserMap& map, const QString& fileName, const QSize& pixels) {
  map.Map.Src = fileName;
  map.Map.Width = pixels.width();
  map.Map.Height = pixels.height();
  SetPublishSize(map, pixels);
}
// Only red, green and blue are kept, so the colour is always opaque.
QColor BackgroundColor(TktUserMap& map) {
  const TColor c = map.Div.Style.BackgroundColor;
  return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}
void SetBackgroundColor(TktUserMap& map, const QColor& color) {
  map.Div.Style.BackgroundColor = RGBColor(color.red(), color.green(), color.blue());
}
QString MapTitle(TktUserMap& map) { return map.Map.MapTitle.Text; }
// The order is home control, zoom control, draggable, mouse wheel.
std::array<bool, 4> ZoomFlags(TktUserMap& map) {
  const TktZoomSetting& z = map.Map.ZoomSetting;
  return {z.HomeControl, z.ZoomControl, z.Draggable, z.MouseWheel};
}

int Count(TktUserMap& map, TktKind kind) {
  return WithList(map, kind, [](auto& list) { return list.Count(); });
}
qint32 IdAt(TktUserMap& map, TktKind kind, int index) {
  return WithList(map, kind, [index](auto& list) { return qint32(list.Item(index).Id); });
}
bool Exists(TktUserMap& map, TktKind kind, qint32 id) {
  return WithList(map, kind, [id](auto& list) { return list.FindById(id) != nullptr; });
}
int IndexOf(TktUserMap& map, TktKind kind, qint32 id) {
  return WithList(map, kind, [id](auto& list) { return list.IndexOfId(id); });
}
// An id that is not found gives an empty name.
QString Name(TktUserMap& map, TktKind kind, qint32 id) {
  return WithList(map, kind, [id](auto& list) {
    const auto* item = list.FindById(id);
    return item ? item->Name.toString() : QString();
  });
}
void SetName(TktUserMap& map, TktKind kind, qint32 id, const QString& name) {
  WithList(map, kind, [&](auto& list) {
    if (auto* item = list.FindById(id)) item->Name = name;
  });
}
// An id that is not found gives 0, the same value that means no category.
qint32 Category(TktUserMap& map, TktKind kind, qint32 id) {
  return WithList(map, kind, [id](auto& list) {
    const auto* item = list.FindById(id);
    return item ? qint32(item->CategoryId) : 0;
  });
}
void SetCategory(TktUserMap& map, TktKind kind, qint32 id, qint32 category) {
  WithList(map, kind, [&](auto& list) {
    if (auto* item = list.FindById(id)) item->CategoryId = category;
  });
}
QString EntryText(TktUserMap& map, TktKind kind, qint32 id) {
  return WithList(map, kind, [id](auto& list) {
    const auto* item = list.FindById(id);
    return item ? item->ToScriptText() : QString();
  });
}
// Returns false and changes nothing when the id is absent.
bool Delete(TktUserMap& map, TktKind kind, qint32 id) {
  return WithList(map, kind, [id](auto& list) {
    const int index = list.IndexOfId(id);
    if (index < 0) return false;
    list.Delete(index);
    return true;
  });
}

// Works on any map holder, not only the document's map.
int CountIn(TktMap& holder, TktKind kind) {
  return WithMapList(holder, kind, [](auto& list) { return list.Count(); });
}
qint32 NextId(TktUserMap& map, TktKind kind) {
  return WithList(map, kind, [](auto& list) { return qint32(list.NextId()); });
}
QString PastedName(const QString& name, const QString& prefix, qint32 id, const std::function<bool(const QString&)>& taken) {
  // A name the editor gave ("Circle 1") follows the new id, as for a new item; the user's own
  // name gets " copy" when the list already has it, so two entries never read alike.
  static const QRegularExpression number(QStringLiteral("^\\d+$"));
  // A name made of the prefix and digits alone follows the new id: prefix+"3" pasted as id 8
  // becomes prefix+"8" if that is free. Otherwise the original name is kept when free, then "
  // copy", " copy 2", " copy 3" and so on until a free one is found.
  if (name.startsWith(prefix) && number.match(name.mid(prefix.size())).hasMatch()) {
    const QString fresh = prefix + QString::number(id);
    if (!taken(fresh)) return fresh;
  }
  if (!taken(name)) return name;
  QString candidate = name + QStringLiteral(" copy");
  for (int n = 2; taken(candidate); ++n) candidate = name + QStringLiteral(" copy %1").arg(n);
  return candidate;
}

bool PasteItem(TktUserMap& map, TktKind kind, TktMap& holder, int index, qint32 id) {
  return WithList(map, kind, [&](auto& list) {
    // Picks the holder's list of the same item type. The else branch only keeps the lambda
    // compiling for the other list types.
    auto& from = WithMapList(holder, kind, [&](auto& l) -> decltype(list)& {
      if constexpr (std::is_same_v<std::decay_t<decltype(l)>, std::decay_t<decltype(list)>>) return l;
      else return list;  // never taken: both lists are of the kind's type
    });
    // Refuses to paste from the document's own list, from an index out of range, or into an id
    // already in use.
    if (&from == &list || index < 0 || index >= from.Count() || list.FindById(id)) return false;
    const QString name = PastedName(from.Item(index).Name, QLatin1String(KindInfo(kind).namePrefix), id,
                                    [&](const QString& n) {
                                      for (int i = 0; i < list.Count(); ++i)
                                        if (list.Item(i).Name == n) return true;
                                      return false;
                                    });
    // The whole item is copied, then its id and name are replaced.
    auto& item = list.GetOrAdd(id);
    item = from.Item(index);
    item.Id = id;
    item.Name = name;
    // A category that does not exist in this map is cleared to 0.
    if (item.CategoryId != 0 && !map.Map.CategoryLegend.CategoryItems.FindById(item.CategoryId)) item.CategoryId = 0;
    return true;
  });
}
int CategoryCount(TktUserMap& map) { return map.Map.CategoryLegend.CategoryItems.Count(); }
qint32 CategoryIdAt(TktUserMap& map, int index) { return map.Map.CategoryLegend.CategoryItems.Item(index).Id; }
QString CategoryNameAt(TktUserMap& map, int index) { return map.Map.CategoryLegend.CategoryItems.Item(index).Name; }

// Markers and map labels need both x and y, and shapes need points. A missing part, or the
// MapLegend kind, returns false without adding anything.
bool AddFromPage(TktUserMap& map, TktKind kind, qint32 id, const TktPageMessage& m, TktTemplateItems& templates,
                 const QString& markerIcon) {
  TktTemplateItems::Items& t = templates.Get();
  TktMap& mm = map.Map;
  switch (kind) {
    case TktKind::Marker: {
      if (!m.x || !m.y) return false;
      TktMarkerItem& item = mm.Markers.GetOrAdd(id);
      item.Y = *m.y;
      item.X = *m.x;
      item.Name = NewName(kind, id);
      // The icon path comes from the caller, while the size, anchor and label settings come from
      // the template marker.
      item.Icon.Path = markerIcon;
      item.Icon.Width = t.marker.Icon.Width;
      item.Icon.Height = t.marker.Icon.Height;
      item.Icon.AnchorX = t.marker.Icon.AnchorX;
      item.Icon.AnchorY = t.marker.Icon.AnchorY;
      item.Label.Position = t.marker.Label.Position;
      item.Label.OffsetX = t.marker.Label.OffsetX;
      item.Label.OffsetY = t.marker.Label.OffsetY;
      item.Label.Style = t.marker.Label.Style;
      return true;
    }
    case TktKind::MapLabel: {
      if (!m.x || !m.y) return false;
      TktMapLabelItem& item = mm.MapLabels.GetOrAdd(id);
      item.Y = *m.y;
      item.X = *m.x;
      item.Name = NewName(kind, id);
      // The label text starts out as the new name.
      item.Label.Text = item.Name;
      item.Label.Style = t.mapLabel.Label.Style;
      return true;
    }
    case TktKind::MapPath: return AddShape(mm.MapPaths, kind, id, m, t.mapPath);
    case TktKind::MapPoly: return AddShape(mm.MapPolys, kind, id, m, t.mapPoly);
    case TktKind::MapRect: return AddShape(mm.MapRects, kind, id, m, t.mapRect);
    case TktKind::MapCurve: return AddShape(mm.MapCurves, kind, id, m, t.mapCurve);
    case TktKind::MapCircle: return AddShape(mm.MapCircles, kind, id, m, t.mapCircle);
    case TktKind::MapLegend: break;
  }
  return false;
}

// Point kinds replace x and y, and shape kinds replace their whole point list. A missing item or
// missing coordinates return false and change nothing.
bool MoveFromPage(TktUserMap& map, TktKind kind, qint32 id, const TktPageMessage& m) {
  TktMap& mm = map.Map;
  auto movePoint = [&](auto& list) {
    auto* item = list.FindById(id);
    if (!item || !m.x || !m.y) return false;
    item->Y = *m.y;
    item->X = *m.x;
    return true;
  };
  auto movePoints = [&](auto& list) {
    auto* item = list.FindById(id);
    if (!item || !m.points) return false;
    item->Points = *m.points;
    return true;
  };
  switch (kind) {
    case TktKind::Marker: return movePoint(mm.Markers);
    case TktKind::MapLabel: return movePoint(mm.MapLabels);
    case TktKind::MapPath: return movePoints(mm.MapPaths);
    case TktKind::MapPoly: return movePoints(mm.MapPolys);
    case TktKind::MapRect: return movePoints(mm.MapRects);
    case TktKind::MapCurve: return movePoints(mm.MapCurves);
    case TktKind::MapCircle: return movePoints(mm.MapCircles);
    case TktKind::MapLegend: break;
  }
  return false;
}

// Also sets EditingView, which SetOwnView leaves untouched.
void SetEditingView(TktUserMap& map, double zoom, double x, double y) {
  TktZoomSettingEditing& e = map.Map.ZoomSetting.Editing;
  e.Zoom = zoom;
  e.X = x;
  e.Y = y;
  e.EditingView = true;
}
void SetOwnView(TktUserMap& map, double zoom, double x, double y) {
  map.Map.Zoom = zoom;
  map.Map.Y = y;
  map.Map.X = x;
}
// Stores the level as given, with no check against the other limit.
void SetMaxZoom(TktUserMap& map, int zoom) { map.Map.ZoomSetting.MaxZoomLevel = zoom; }
void SetMinZoom(TktUserMap& map, int zoom) { map.Map.ZoomSetting.MinZoomLevel = zoom; }

}  // namespace Doc
