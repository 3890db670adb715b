#pragma once

#include <QString>
#include <optional>

#include "model/legends.h"
#include "model/overlays.h"
#include "model/styles.h"

// The whole map document: TktUserMap and every record below it. Records are plain values;
// copying one copies the whole subtree (lists hold their own copies of their items).

// Infobox settings (member "infobox").
struct TktInfoBox {
  int Show = kTriggerMouseOver;  // infobox trigger word table
  TktInfoboxStyle Style;

  void Assign(const TktInfoBox& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& parent);
  void SaveToJson(TktJsonWriter& parent) const;
  bool operator==(const TktInfoBox&) const = default;
};

// The box that holds the map on the page (member "div").
struct TktDiv {
  TktDivStyle Style;

  void Assign(const TktDiv& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& parent);
  void SaveToJson(TktJsonWriter& parent) const;
  bool operator==(const TktDiv&) const = default;
};

// Texts and picture used when the map is shared (member "sharesetting").
struct TktShareSetting {
  QString Title = DefaultTitle();
  QString Desc;
  QString ImagePath;  // relative to the project folder, "/" as separator; empty for none
  int Width = 0;
  int Height = 0;

  static QString DefaultTitle();

  void Assign(const TktShareSetting& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& parent);
  void SaveToJson(TktJsonWriter& parent) const;
  bool operator==(const TktShareSetting&) const = default;
};

// The map title (member "maptitle").
struct TktMapTitle {
  QString Text;  // empty for no title
  TktMapTitleStyle Style;
  int Anchor = 2;  // 1..9, top left .. bottom right

  void Assign(const TktMapTitle& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& map);
  void SaveToJson(TktJsonWriter& map) const;
  // "\"maptitle\":{...}": carries its member name, for a page call after "usermap".
  QString ToScriptText() const;
  bool operator==(const TktMapTitle&) const = default;
};

// The view that came with the map template (member "init").
struct TktZoomSettingInit {
  double Zoom = 1;
  double Y = 0;
  double X = 0;

  bool LoadFromJson(const TktJsonValue& zoomSetting);
  void SaveToJson(TktJsonWriter& zoomSetting) const;
  bool operator==(const TktZoomSettingInit&) const = default;
};

// The view the editor's page showed last (member "editing"). Written only while EditingView is
// set, which only a view report from the editor's page does; reading never sets it.
struct TktZoomSettingEditing {
  double Zoom = 1;
  double X = 0;
  double Y = 0;
  bool EditingView = false;

  bool LoadFromJson(const TktJsonValue& zoomSetting);
  void SaveToJson(TktJsonWriter& zoomSetting) const;
  bool operator==(const TktZoomSettingEditing&) const = default;
};

// Colours of the page's zoom and home controls (member "style").
struct TktZoomSettingStyle {
  TColor BackgroundColor = 0xFF0000;  // #0000FF
  TColor BorderColor = 0xFF0000;
  TColor SymbolColor = 0xFF0000;

  bool LoadFromJson(const TktJsonValue& zoomSetting);
  void SaveToJson(TktJsonWriter& zoomSetting) const;
  bool operator==(const TktZoomSettingStyle&) const = default;
};

// Pan and zoom settings (member "zoom_setting").
struct TktZoomSetting {
  bool HomeControl = true;
  bool ZoomControl = true;
  bool Draggable = true;
  bool MouseWheel = true;
  TktZoomSettingInit Init;
  TktZoomSettingEditing Editing;
  TktZoomSettingStyle Style;
  int MaxZoomLevel = 20;
  int MinZoomLevel = 1;
  // Marker clustering in the published page ("cluster"). Unset in documents that never chose
  // it, which are then written without the member, exactly as before.
  std::optional<bool> Cluster;
  // What visitors of the published page get besides panning and zooming, each unset (and not
  // written) until chosen: a search box ("search", on for new projects), addresses of overlays
  // as history steps with a "copy link" button ("links"), a full-screen button ("fullscreen"),
  // and the wheel and touch manners of an embedded map on any page ("embedded"; maps in a
  // frame have them anyway).
  std::optional<bool> Search;
  std::optional<bool> Links;
  std::optional<bool> Fullscreen;
  std::optional<bool> Embedded;

  void Assign(const TktZoomSetting& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& map);
  void SaveToJson(TktJsonWriter& map) const;
  bool operator==(const TktZoomSetting&) const = default;
};

// Deep-zoom tiles cut from the background picture (member "tiles" of the map). Present only
// for a tiled picture, so that the documents of all other pictures keep their bytes.
struct TktMapTiles {
  QString Path;       // the levels' folder, relative to the project folder, ending with "/"
  QString Format;     // file name extension of the tiles: "jpg" or "png"
  int Size = 256;     // tile side in pixels
  int MinLevel = 0;   // the level that holds the whole picture in one tile
  int MaxLevel = 0;   // the level at the picture's own size

  bool IsSet() const { return !Path.isEmpty(); }
  bool operator==(const TktMapTiles&) const = default;
};

// The map: background picture, default view, title, category legend, pan and zoom, and the
// eight overlay lists (member "map").
struct TktMap {
  long long Id = 0;  // the map template's id
  QString Src;       // background picture file, relative to the project folder
  double Width = 0;  // background picture size in pixels
  double Height = 0;
  double Zoom = 1;  // default view
  double Y = 0;
  double X = 0;
  TktMapTitle MapTitle;
  TktCategoryLegend CategoryLegend;
  TktZoomSetting ZoomSetting;
  TktMarkerList Markers;
  TktMapLabelList MapLabels;
  TktMapPathList MapPaths;
  TktMapPolyList MapPolys;
  TktMapRectList MapRects;
  TktMapCurveList MapCurves;
  TktMapLegendList MapLegends;
  TktMapCircleList MapCircles;
  TktMapTiles Tiles;

  void Assign(const TktMap& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& parent);
  void SaveToJson(TktJsonWriter& parent) const;
  bool operator==(const TktMap&) const = default;

  // Calls f(list) for each of the eight lists in document order (generic lambdas).
  template <class F>
  void ForEachList(F&& f) {
    f(Markers); f(MapLabels); f(MapPaths); f(MapPolys);
    f(MapRects); f(MapCurves); f(MapLegends); f(MapCircles);
  }
  template <class F>
  void ForEachList(F&& f) const {
    f(Markers); f(MapLabels); f(MapPaths); f(MapPolys);
    f(MapRects); f(MapCurves); f(MapLegends); f(MapCircles);
  }
};

// The root of the document; its members are those of the data file's root object.
struct TktUserMap {
  long long Id = 0;  // the project id; page calls send it as "usermap"
  QString Title;     // of the map template the project was made from
  QString Subtitle;
  bool Deprecated = false;
  TktInfoBox InfoBox;
  TktMap Map;
  TktDiv Div;
  TktShareSetting ShareSetting;

  void Assign(const TktUserMap& source) { *this = source; }
  // Reads the root object's members (a merge into this record; load into a fresh one).
  bool LoadFromJson(const TktJsonValue& root);
  // Adds the root members to the open root object.
  void SaveToJson(TktJsonWriter& root) const;
  bool operator==(const TktUserMap&) const = default;
};
