#pragma once

#include <QString>
#include <QStringView>

#include "model/item_list.h"
#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/styles.h"
#include "model/utf8_text.h"

// The overlay items of the map and their lists. Every item reads and writes itself inside its
// list's JSON object, under its id in decimal; LoadFromJson(list) finds that member,
// LoadFields(own) applies the item's own object. ToScriptText gives "\"<id>\":{...}", the form
// the page calls carry.

// The eight overlay kinds, in the order of the map's lists.
enum class TktOverlayKind { Marker, MapLabel, MapPath, MapPoly, MapRect, MapCurve, MapLegend, MapCircle };

// What the editor needs to know about a kind by its word.
struct TktOverlayKindInfo {
  TktOverlayKind kind;
  const char* word;        // "marker": list member, list tag, tool, page message object
  const char* namePrefix;  // "Marker ": a new item is named prefix + id
  const char* setCall;     // "setMarkers"
  const char* delCall;     // "delMarkers"
  const char* selectCall;  // "selectMapPaths", or nullptr for kinds without one
};
const TktOverlayKindInfo& OverlayKindInfo(TktOverlayKind kind);
// nullptr for a word that names no overlay kind.
const TktOverlayKindInfo* OverlayKindByWord(QStringView word);
const TktOverlayKindInfo* OverlayKindByWord(std::string_view word);

// Members every overlay item has besides its kind's own.
struct TktOverlayCommon {
  int Id = 0;
  int CategoryId = 0;  // a category of the category legend, 0 for none
  TktUtf8Text Name;

  bool operator==(const TktOverlayCommon&) const = default;
};

// Link and infobox of the clickable kinds. "link" is written only when set, "link_target" only
// when both are set (the target stays in memory meanwhile), "infobox" only when set.
struct TktLinkFields {
  TktUtf8Text Link;
  TktUtf8Text LinkTarget;
  TktUtf8Text Infobox;  // infobox HTML, empty for none

  void WriteLinks(TktJsonWriter& w) const;
  QString LinksScriptText() const;  // ",\"link\":..." etc., empty when nothing is set
  bool operator==(const TktLinkFields&) const = default;
};

// Fill members of the area shapes.
struct TktFillFields {
  TColor Fill = 0x000000;
  double FillOpacity = 0.5;
  TColor FillHighlight = 0xFFFFFF;  // fill while the pointer is over the shape
  double FillHighlightOpacity = 0.5;

  bool operator==(const TktFillFields&) const = default;
};
struct TktNoFields {
  bool operator==(const TktNoFields&) const = default;
};

// A marker's icon (member "icon").
struct TktMarkerIcon {
  TktUtf8Text Type = TktUtf8Text::Literal<"local">();
  TktUtf8Text Path;  // relative to the project folder, "/" as separator: mapicons/icon017.svg
  double Width = 16;
  double Height = 16;
  double AnchorX = -8;
  double AnchorY = -8;

  void Assign(const TktMarkerIcon& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& item);
  void SaveToJson(TktJsonWriter& item) const;
  QString ToScriptText() const;
  bool operator==(const TktMarkerIcon&) const = default;
};

// A marker's label (member "label").
struct TktMarkerLabel {
  TktUtf8Text Text;
  int Position = kLabelRight;
  double OffsetX = 0;
  double OffsetY = 0;
  TktMarkerLabelStyle Style;

  void Assign(const TktMarkerLabel& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& item);
  void SaveToJson(TktJsonWriter& item) const;
  QString ToScriptText() const;
  bool operator==(const TktMarkerLabel&) const = default;
};

// A map label's text (member "label").
struct TktMapLabel {
  TktUtf8Text Text;
  TktMapLabelStyle Style;

  void Assign(const TktMapLabel& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& item);
  void SaveToJson(TktJsonWriter& item) const;
  QString ToScriptText() const;
  bool operator==(const TktMapLabel&) const = default;
};

struct TktMarkerItem : TktOverlayCommon, TktLinkFields {
  static constexpr const char* kListMember = "marker";
  static constexpr TktOverlayKind kKind = TktOverlayKind::Marker;

  double Y = 0;
  double X = 0;
  TktMarkerIcon Icon;
  TktMarkerLabel Label;

  explicit TktMarkerItem(int id = 0) { Id = id; }
  void Assign(const TktMarkerItem& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& list);
  bool LoadFields(const TktJsonValue& own);
  void SaveToJson(TktJsonWriter& list) const;
  QString ToScriptText() const;
  bool operator==(const TktMarkerItem&) const = default;
};

struct TktMapLabelItem : TktOverlayCommon {
  static constexpr const char* kListMember = "maplabel";
  static constexpr TktOverlayKind kKind = TktOverlayKind::MapLabel;

  double Y = 0;
  double X = 0;
  TktMapLabel Label;

  explicit TktMapLabelItem(int id = 0) { Id = id; }
  void Assign(const TktMapLabelItem& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& list);
  bool LoadFields(const TktJsonValue& own);
  void SaveToJson(TktJsonWriter& list) const;
  QString ToScriptText() const;
  bool operator==(const TktMapLabelItem&) const = default;
};

// The five shapes drawn from a points text ("y,x y,x ..."): one description, parameterised by
// a row of the shape table below (style record, fill members, kind).
template <class Row>
struct TktShapeItem : TktOverlayCommon,
                      TktLinkFields,
                      std::conditional_t<Row::kHasFill, TktFillFields, TktNoFields> {
  using StyleType = typename Row::Style;
  static constexpr const char* kListMember = Row::kWord;
  static constexpr TktOverlayKind kKind = Row::kKind;
  static constexpr bool kHasFill = Row::kHasFill;

  TktUtf8Text Points;  // UTF-8: the bulk of a large document
  StyleType Style;

  explicit TktShapeItem(int id = 0) { Id = id; }
  void Assign(const TktShapeItem& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& list);
  bool LoadFields(const TktJsonValue& own);
  void SaveToJson(TktJsonWriter& list) const;
  QString ToScriptText() const;
  bool operator==(const TktShapeItem&) const = default;
};

struct TktMapPathRow {
  using Style = TktMapPathStyle;
  static constexpr const char* kWord = "mappath";
  static constexpr TktOverlayKind kKind = TktOverlayKind::MapPath;
  static constexpr bool kHasFill = false;
};
struct TktMapCurveRow {
  using Style = TktMapCurveStyle;
  static constexpr const char* kWord = "mapcurve";
  static constexpr TktOverlayKind kKind = TktOverlayKind::MapCurve;
  static constexpr bool kHasFill = false;
};
struct TktMapPolyRow {
  using Style = TktMapPolyStyle;
  static constexpr const char* kWord = "mappoly";
  static constexpr TktOverlayKind kKind = TktOverlayKind::MapPoly;
  static constexpr bool kHasFill = true;
};
struct TktMapRectRow {
  using Style = TktMapRectStyle;
  static constexpr const char* kWord = "maprect";
  static constexpr TktOverlayKind kKind = TktOverlayKind::MapRect;
  static constexpr bool kHasFill = true;
};
struct TktMapCircleRow {
  using Style = TktMapRectStyle;  // a circle's outline is the rectangle's
  static constexpr const char* kWord = "mapcircle";
  static constexpr TktOverlayKind kKind = TktOverlayKind::MapCircle;
  static constexpr bool kHasFill = true;
};

using TktMapPathItem = TktShapeItem<TktMapPathRow>;
using TktMapCurveItem = TktShapeItem<TktMapCurveRow>;
using TktMapPolyItem = TktShapeItem<TktMapPolyRow>;
using TktMapRectItem = TktShapeItem<TktMapRectRow>;
using TktMapCircleItem = TktShapeItem<TktMapCircleRow>;

extern template struct TktShapeItem<TktMapPathRow>;
extern template struct TktShapeItem<TktMapCurveRow>;
extern template struct TktShapeItem<TktMapPolyRow>;
extern template struct TktShapeItem<TktMapRectRow>;
extern template struct TktShapeItem<TktMapCircleRow>;

using TktMarkerList = TktItemList<TktMarkerItem>;
using TktMapLabelList = TktItemList<TktMapLabelItem>;
using TktMapPathList = TktItemList<TktMapPathItem>;
using TktMapCurveList = TktItemList<TktMapCurveItem>;
using TktMapPolyList = TktItemList<TktMapPolyItem>;
using TktMapRectList = TktItemList<TktMapRectItem>;
using TktMapCircleList = TktItemList<TktMapCircleItem>;

// The object of item `id` inside a list object (first of equal names), or nullptr.
const TktJsonValue* FindItemMember(const TktJsonValue& list, int id);
