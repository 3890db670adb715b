// The member tables of the document's records, and their LoadFromJson / LoadFields. One row per
// member: its name, how its value is read and the field it fills (model/record_reader.h). The
// same tables read the data file's text directly (ReadUserMapText) and parsed trees.
#include <charconv>

#include "model/legends.h"
#include "model/overlays.h"
#include "model/record_reader.h"
#include "model/styles.h"
#include "model/user_map.h"

namespace {

// --- styles ---

using InfoboxStyle = TktRulesOf<TktInfoboxStyle>;
// Sixteen rows, tried in table order: recordKey resumes its search one row past the last name it
// matched, so when members arrive in row order each name matches at its first comparison. The two
// SetsAbsent rows make this table's endWork true. When the style object ends, Filler::finish then
// sets AutoWidth and AutoHeight to whether "width" and "height" were absent from it.
constexpr std::array kInfoboxStyleRows{
    InfoboxStyle::Color<&TktInfoboxStyle::BackgroundColor>("backgroundColor"),
    // No "width" / "height" member: the infobox sizes itself.
    InfoboxStyle::SetsAbsent<&TktInfoboxStyle::AutoWidth>(InfoboxStyle::PxInt<&TktInfoboxStyle::Width>("width", 0)),
    InfoboxStyle::SetsAbsent<&TktInfoboxStyle::AutoHeight>(InfoboxStyle::PxInt<&TktInfoboxStyle::Height>("height", 0)),
    InfoboxStyle::PxInt<&TktInfoboxStyle::Padding>("padding", 0),
    InfoboxStyle::Color<&TktInfoboxStyle::BorderColor>("borderColor"),
    InfoboxStyle::PxInt<&TktInfoboxStyle::BorderWidth>("borderWidth", 1),
    InfoboxStyle::Word<&TktInfoboxStyle::BorderStyle>("borderStyle", BorderStyleWords),
    InfoboxStyle::PxInt<&TktInfoboxStyle::BorderRadius>("borderRadius", 5),
    InfoboxStyle::Real<&TktInfoboxStyle::Opacity>("opacity"),
    InfoboxStyle::PxInt<&TktInfoboxStyle::FontSize>("fontSize", 12),
    InfoboxStyle::Text<&TktInfoboxStyle::FontFamily>("fontFamily"),
    InfoboxStyle::Color<&TktInfoboxStyle::FontColor>("color"),
    InfoboxStyle::Word<&TktInfoboxStyle::WordWrap>("wordWrap", WordWrapWords),
    InfoboxStyle::Word<&TktInfoboxStyle::Overflow>("overflow", OverflowWords),
    InfoboxStyle::BoxShadow<&TktInfoboxStyle::BoxShadow>("boxShadow"),
    InfoboxStyle::Int<&TktInfoboxStyle::Sensitivity>("sensitivity"),
};
// RecordRules keeps a pointer into kInfoboxStyleRows, so the rows must stay in static storage. It
// also computes endWork from the rows (true here) and rejects tables of more than 64 rows at
// compile time, because each row owns one bit of the frame's seen mask.
constexpr TktRecordRules kInfoboxStyle = RecordRules(kInfoboxStyleRows);

using DivStyle = TktRulesOf<TktDivStyle>;
// Twelve rows, none with when or absent, so endWork is false and leaving a div style does no extra
// work. For the PxInt rows, "12px" gives 12 and unreadable text gives 0. The field is left as is
// only when the member is absent; a non-string value fails the load.
constexpr std::array kDivStyleRows{
    DivStyle::Color<&TktDivStyle::BackgroundColor>("backgroundColor"),
    DivStyle::Text<&TktDivStyle::BackgroundImage>("backgroundImage"),
    DivStyle::Text<&TktDivStyle::BackgroundPosition>("backgroundPosition"),
    DivStyle::Text<&TktDivStyle::BackgroundRepeat>("backgroundRepeat"),
    DivStyle::Text<&TktDivStyle::BackgroundSize>("backgroundSize"),
    DivStyle::PxInt<&TktDivStyle::Width>("width", 0),
    DivStyle::PxInt<&TktDivStyle::Height>("height", 0),
    DivStyle::PxInt<&TktDivStyle::BorderWidth>("borderWidth", 0),
    DivStyle::Word<&TktDivStyle::BorderStyle>("borderStyle", BorderStyleWords),
    DivStyle::Color<&TktDivStyle::BorderColor>("borderColor"),
    DivStyle::Real<&TktDivStyle::Opacity>("opacity"),
    DivStyle::BoxShadow<&TktDivStyle::BoxShadow>("boxShadow"),
};
// Read through TktDiv's "style" row and TktDivStyle::LoadFromJson.
constexpr TktRecordRules kDivStyle = RecordRules(kDivStyleRows);

using LegendBoxStyle = TktRulesOf<TktLegendBoxStyle>;
// A readDefault such as borderWidth's 1 or fontSize's 12 is written only when a string member
// cannot be parsed as pixels. An absent member keeps the field's own default, and a number or
// object where a string is read fails the whole load.
constexpr std::array kLegendBoxStyleRows{
    LegendBoxStyle::Color<&TktLegendBoxStyle::BackgroundColor>("backgroundColor"),
    LegendBoxStyle::PxInt<&TktLegendBoxStyle::Padding>("padding", 0),
    LegendBoxStyle::Color<&TktLegendBoxStyle::BorderColor>("borderColor"),
    LegendBoxStyle::PxInt<&TktLegendBoxStyle::BorderWidth>("borderWidth", 1),
    LegendBoxStyle::Word<&TktLegendBoxStyle::BorderStyle>("borderStyle", BorderStyleWords),
    LegendBoxStyle::PxInt<&TktLegendBoxStyle::BorderRadius>("borderRadius", 5),
    LegendBoxStyle::Real<&TktLegendBoxStyle::Opacity>("opacity"),
    LegendBoxStyle::PxInt<&TktLegendBoxStyle::FontSize>("fontSize", 12),
    LegendBoxStyle::Text<&TktLegendBoxStyle::FontFamily>("fontFamily"),
    LegendBoxStyle::Color<&TktLegendBoxStyle::FontColor>("color"),
    LegendBoxStyle::BoxShadow<&TktLegendBoxStyle::BoxShadow>("boxShadow"),
};
// Shared by two "style" rows: the map legend's and the category legend's.
constexpr TktRecordRules kLegendBoxStyle = RecordRules(kLegendBoxStyleRows);

using TextStyle = TktRulesOf<TktTextStyle>;
// Names are compared byte for byte, length first, so this table reads "fontColor" while the
// infobox and legend box tables read "color". A member spelled the other way is skipped as
// unknown.
constexpr std::array kTextStyleRows{
    TextStyle::PxInt<&TktTextStyle::FontSize>("fontSize", 0),
    TextStyle::Color<&TktTextStyle::FontColor>("fontColor"),
    TextStyle::Text<&TktTextStyle::FontFamily>("fontFamily"),
    TextStyle::Text<&TktTextStyle::FontStyle>("fontStyle"),
    TextStyle::Text<&TktTextStyle::FontWeight>("fontWeight"),
    TextStyle::Color<&TktTextStyle::ShadowColor>("shadowColor"),
    TextStyle::Real<&TktTextStyle::ShadowOpacity>("shadowOpacity"),
};
// Used for the "style" member of marker labels, map labels and the map title.
constexpr TktRecordRules kTextStyle = RecordRules(kTextStyleRows);

// The outline's members, in the outline and in the line style.
template <class S>
constexpr std::array<TktMemberRule, 4> strokeRows() {
  using R = TktRulesOf<S>;
  // The same four names for any S with these fields. The template keyword is required because R
  // depends on S.
  return {R::template Color<&S::Stroke>("stroke"), R::template Real<&S::StrokeWidth>("strokeWidth"),
          R::template Real<&S::StrokeOpacity>("strokeOpacity"),
          R::template Text<&S::StrokeDasharray>("strokeDasharray")};
}
// Four rows, indices 0 to 3 in the seen mask.
constexpr auto kOutlineStyleRows = strokeRows<TktOutlineStyle>();
// endWork is false, since strokeRows sets neither when nor absent.
constexpr TktRecordRules kOutlineStyle = RecordRules(kOutlineStyleRows);

using LineStyle = TktRulesOf<TktLineStyle>;
// JoinRules copies the stroke rows first and the two arrow rows after them: six rows, with the
// arrows at indices 4 and 5.
constexpr auto kLineStyleRows = JoinRules(
    strokeRows<TktLineStyle>(), std::array{LineStyle::Int<&TktLineStyle::ArrowStartType>("arrowStartType"),
                                           LineStyle::Int<&TktLineStyle::ArrowEndType>("arrowEndType")});
// Chosen by shapeRows for shapes whose StyleType is TktLineStyle.
constexpr TktRecordRules kLineStyle = RecordRules(kLineStyleRows);

// --- item lists ---

template <class T>
void* appendItem(void* list, int id) {
  // The append hook of TktListRules. listKey calls it for an id not yet in the list's index and
  // stores the returned address as the item's record.
  return &static_cast<TktItemList<T>*>(list)->AppendNew(id);
}
template <class T>
void forEachItem(void* list, void* context, void (*add)(void*, int, void*)) {
  // Called by Filler::Enter when a list object begins: every existing item is entered into the
  // IdIndex under its Id, so members naming those ids update them in place instead of appending.
  // Ids that keep rising in list order let the index stay in its ordered form.
  for (T& item : *static_cast<TktItemList<T>*>(list)) add(context, item.Id, &item);
}
template <class T>
constexpr TktListRules listRules(const TktRecordRules& items) {
  // Bundles an item table with the two hooks for T.
  return TktListRules{&items, &appendItem<T>, &forEachItem<T>};
}

// The table of each item type, for its list.
template <class T>
struct ItemRules;
// A variable template. ItemRules<T> must be specialised before the first use of kListRules<T>,
// which is why each specialisation below precedes the table that names the list.
template <class T>
constexpr TktListRules kListRules = listRules<T>(ItemRules<T>::rules);

// --- overlays ---

using MarkerIcon = TktRulesOf<TktMarkerIcon>;
// The PxReal rows have readDefault 0, so unreadable pixel text becomes 0. The names "anchorx" and
// "anchory" are matched in lower case exactly.
constexpr std::array kMarkerIconRows{
    MarkerIcon::Text<&TktMarkerIcon::Type>("type"),
    MarkerIcon::Text<&TktMarkerIcon::Path>("path"),
    MarkerIcon::PxReal<&TktMarkerIcon::Width>("width"),
    MarkerIcon::PxReal<&TktMarkerIcon::Height>("height"),
    MarkerIcon::PxReal<&TktMarkerIcon::AnchorX>("anchorx"),
    MarkerIcon::PxReal<&TktMarkerIcon::AnchorY>("anchory"),
};
// A marker's "icon" sub-record.
constexpr TktRecordRules kMarkerIcon = RecordRules(kMarkerIconRows);

using MarkerLabel = TktRulesOf<TktMarkerLabel>;
// "position" becomes the word's index in LabelPositionWords through TktWordTable::Find. "style"
// opens a nested frame read by kTextStyle. A string, number or array there calls Mismatch, which
// fails the load because the row has no when.
constexpr std::array kMarkerLabelRows{
    MarkerLabel::Text<&TktMarkerLabel::Text>("text"),
    MarkerLabel::Word<&TktMarkerLabel::Position>("position", LabelPositionWords),
    MarkerLabel::PxReal<&TktMarkerLabel::OffsetX>("offsetX"),
    MarkerLabel::PxReal<&TktMarkerLabel::OffsetY>("offsetY"),
    MarkerLabel::Record<&TktMarkerLabel::Style>("style", kTextStyle),
};
// A marker's "label" sub-record.
constexpr TktRecordRules kMarkerLabel = RecordRules(kMarkerLabelRows);

using MapLabel = TktRulesOf<TktMapLabel>;
// Two rows, the second a nested text style.
constexpr std::array kMapLabelRows{
    MapLabel::Text<&TktMapLabel::Text>("text"),
    MapLabel::Record<&TktMapLabel::Style>("style", kTextStyle),
};
// Used by map label items' "label" row.
constexpr TktRecordRules kMapLabel = RecordRules(kMapLabelRows);

// Link and infobox of the clickable kinds.
template <class I>
constexpr std::array<TktMemberRule, 3> linkRows() {
  using R = TktRulesOf<I>;
  // Three rows appended after the own rows of markers and shapes. The target member is spelled
  // "link_target" with an underscore.
  return {R::template Text<&I::Link>("link"), R::template Text<&I::LinkTarget>("link_target"),
          R::template Text<&I::Infobox>("infobox")};
}

using Marker = TktRulesOf<TktMarkerItem>;
// Six own rows and three link rows: nine in all. "y" comes before "x", which only matters for how
// fast names match.
constexpr auto kMarkerRows = JoinRules(std::array{
    Marker::Int<&TktMarkerItem::CategoryId>("categoryid"),
    Marker::Real<&TktMarkerItem::Y>("y"),
    Marker::Real<&TktMarkerItem::X>("x"),
    Marker::Text<&TktMarkerItem::Name>("name"),
    Marker::Record<&TktMarkerItem::Icon>("icon", kMarkerIcon),
    Marker::Record<&TktMarkerItem::Label>("label", kMarkerLabel),
}, linkRows<TktMarkerItem>());
template <>
struct ItemRules<TktMarkerItem> {
  // The table kListRules<TktMarkerItem> uses for every member of the markers list, and LoadFields
  // for a single marker.
  static constexpr TktRecordRules rules = RecordRules(kMarkerRows);
};

using MapLabelItem = TktRulesOf<TktMapLabelItem>;
// Five rows; the nested label uses kMapLabel rather than the marker label table.
constexpr std::array kMapLabelItemRows{
    MapLabelItem::Int<&TktMapLabelItem::CategoryId>("categoryid"),
    MapLabelItem::Real<&TktMapLabelItem::Y>("y"),
    MapLabelItem::Real<&TktMapLabelItem::X>("x"),
    MapLabelItem::Text<&TktMapLabelItem::Name>("name"),
    MapLabelItem::Record<&TktMapLabelItem::Label>("label", kMapLabel),
};
template <>
struct ItemRules<TktMapLabelItem> {
  // The item table for map label lists.
  static constexpr TktRecordRules rules = RecordRules(kMapLabelItemRows);
};

// The shapes: their own members, the fill members of the area kinds, style and links.
template <class Row>
constexpr auto shapeRows() {
  using I = TktShapeItem<Row>;
  using R = TktRulesOf<I>;
  using S = std::conditional_t<std::is_same_v<typename I::StyleType, TktLineStyle>, TktLineStyle, TktOutlineStyle>;
  // The three rows every shape reads, whatever its Row.
  constexpr std::array own{
      R::template Int<&I::CategoryId>("categoryid"),
      R::template Text<&I::Name>("name"),
      R::template Text<&I::Points>("points"),
  };
  // S selects both the pointer type atAs converts the style field to and the matching table: line
  // style rows for TktLineStyle, outline rows otherwise. The one style row is followed by the
  // three link rows.
  const auto styleAndLinks = JoinRules(
      std::array{R::template Record<&I::Style, S>("style", std::is_same_v<S, TktLineStyle> ? kLineStyle : kOutlineStyle)},
      linkRows<I>());
  // Only rows whose Row::kHasFill is true read the four fill members. They total 11 rows (3 + 4 +
  // 4); the others total 7.
  if constexpr (Row::kHasFill) {
    constexpr std::array fill{
        R::template Color<&I::Fill>("fill"),
        R::template Real<&I::FillOpacity>("fillOpacity"),
        R::template Color<&I::FillHighlight>("fillHighlight"),
        R::template Real<&I::FillHighlightOpacity>("fillHighlightOpacity"),
    };
    // Order: own rows, fill rows, style, links.
    return JoinRules(JoinRules(own, fill), styleAndLinks);
  } else {
    // Without fill: own rows, style, links.
    return JoinRules(own, styleAndLinks);
  }
}
template <class Row>
struct ItemRules<TktShapeItem<Row>> {
  // The rows are kept as a static member because RecordRules stores rows.data(). A temporary array
  // would leave rules pointing at destroyed rows.
  static constexpr auto rows = shapeRows<Row>();
  // One table per shape Row type, all built by shapeRows.
  static constexpr TktRecordRules rules = RecordRules(rows);
};

// --- legends ---

using LegendIcon = TktRulesOf<TktMapLegendIcon>;
// Unreadable pixel text gives 16 for either side, while an absent member leaves the field
// unchanged.
constexpr std::array kLegendIconRows{
    LegendIcon::PxReal<&TktMapLegendIcon::Width>("width", 16),
    LegendIcon::PxReal<&TktMapLegendIcon::Height>("height", 16),
};
// A legend's "icon" sub-record.
constexpr TktRecordRules kLegendIcon = RecordRules(kLegendIconRows);

// A key's kind decides which members it reads.
bool isIconKey(const void* key) { return static_cast<const TktMapLegendKeyItem*>(key)->Type == kKeyIcon; }
// Called from Filler::finish when the key's object ends, so Type has already been read from "type"
// wherever that member stood in the object.
bool isBoxKey(const void* key) { return static_cast<const TktMapLegendKeyItem*>(key)->Type == kKeyBox; }
bool isLineKey(const void* key) { return static_cast<const TktMapLegendKeyItem*>(key)->Type == kKeyLine; }
// Lets "opacity" apply to both box and line keys.
bool isBoxOrLineKey(const void* key) { return isBoxKey(key) || isLineKey(key); }

using LegendKey = TktRulesOf<TktMapLegendKeyItem>;
// The four When rows are not applied as read: Filler keeps their values and texts in Frame::held
// and applies them at the end, in document order, only where the predicate holds. Example:
// "image": [] on a box key is dropped without error, but on an icon key it fails the load at the
// object's end.
constexpr std::array kLegendKeyRows{
    LegendKey::Int<&TktMapLegendKeyItem::Type>("type"),
    LegendKey::Text<&TktMapLegendKeyItem::Text>("text"),
    LegendKey::When(LegendKey::Text<&TktMapLegendKeyItem::Image>("image"), isIconKey),
    LegendKey::When(LegendKey::Color<&TktMapLegendKeyItem::Fill>("fill"), isBoxKey),
    LegendKey::When(LegendKey::Real<&TktMapLegendKeyItem::Opacity>("opacity"), isBoxOrLineKey),
    LegendKey::When(LegendKey::Color<&TktMapLegendKeyItem::Stroke>("stroke"), isLineKey),
};
template <>
struct ItemRules<TktMapLegendKeyItem> {
  // Because of the When rows, endWork is true and every key object runs finish.
  static constexpr TktRecordRules rules = RecordRules(kLegendKeyRows);
};

using Legend = TktRulesOf<TktMapLegendItem>;
// The List row reads an object whose member names are decimal item ids ("12", not "012"); each
// member is read by the legend key table. A name that is not a decimal integer fails the load.
constexpr std::array kLegendRows{
    Legend::Int<&TktMapLegendItem::CategoryId>("categoryid"),
    Legend::Text<&TktMapLegendItem::Name>("name"),
    Legend::Record<&TktMapLegendItem::Style>("style", kLegendBoxStyle),
    Legend::Record<&TktMapLegendItem::Icon>("icon", kLegendIcon),
    Legend::Int<&TktMapLegendItem::ColumnsPerRow>("columnsPerRow"),
    Legend::PxInt<&TktMapLegendItem::ColumnWidth>("columnWidth", 100),
    Legend::Int<&TktMapLegendItem::Anchor>("anchor"),
    Legend::List<&TktMapLegendItem::Items>(TktMapLegendKeyItem::kListMember, kListRules<TktMapLegendKeyItem>),
};
template <>
struct ItemRules<TktMapLegendItem> {
  // The item table for map legend lists.
  static constexpr TktRecordRules rules = RecordRules(kLegendRows);
};

using Category = TktRulesOf<TktCategoryItem>;
// A single row, so only "name" is read for each category.
constexpr std::array kCategoryRows{Category::Text<&TktCategoryItem::Name>("name")};
template <>
struct ItemRules<TktCategoryItem> {
  // The item table for category lists.
  static constexpr TktRecordRules rules = RecordRules(kCategoryRows);
};

// Like the legend key predicates, this sees the entry's Type after the whole entry object has been
// read.
bool isCategoryEntry(const void* entry) {
  return static_cast<const TktCategoryLegendKeyItem*>(entry)->Type == kEntryCategory;
}

using CategoryEntry = TktRulesOf<TktCategoryLegendKeyItem>;
// "categoryid" and "checked" are held until the entry ends and applied only when type equals
// kEntryCategory; other entries keep those fields as they were. As a Flag, "checked" accepts
// true/false or a number, where any non-zero value is true.
constexpr std::array kCategoryEntryRows{
    CategoryEntry::Int<&TktCategoryLegendKeyItem::Type>("type"),
    CategoryEntry::Text<&TktCategoryLegendKeyItem::Text>("text"),
    CategoryEntry::When(CategoryEntry::Int<&TktCategoryLegendKeyItem::CategoryId>("categoryid"), isCategoryEntry),
    CategoryEntry::When(CategoryEntry::Flag<&TktCategoryLegendKeyItem::Checked>("checked"), isCategoryEntry),
};
template <>
struct ItemRules<TktCategoryLegendKeyItem> {
  // The item table for category legend key lists.
  static constexpr TktRecordRules rules = RecordRules(kCategoryEntryRows);
};

using CategoryLegend = TktRulesOf<TktCategoryLegend>;
// Two List rows, each an object of id-named members read by its own item table. Neither row has
// when, so they are read as they arrive.
constexpr std::array kCategoryLegendRows{
    CategoryLegend::Int<&TktCategoryLegend::Mode>("mode"),
    CategoryLegend::Flag<&TktCategoryLegend::Enable>("enable"),
    CategoryLegend::Record<&TktCategoryLegend::Style>("style", kLegendBoxStyle),
    CategoryLegend::Int<&TktCategoryLegend::ColumnsPerRow>("columnsPerRow"),
    CategoryLegend::PxInt<&TktCategoryLegend::ColumnWidth>("columnWidth", 100),
    CategoryLegend::Int<&TktCategoryLegend::Anchor>("anchor"),
    CategoryLegend::List<&TktCategoryLegend::CategoryItems>(TktCategoryItem::kListMember,
                                                            kListRules<TktCategoryItem>),
    CategoryLegend::List<&TktCategoryLegend::Items>(TktCategoryLegendKeyItem::kListMember,
                                                    kListRules<TktCategoryLegendKeyItem>),
};
// Reached through the map's "categorylegend" row or TktCategoryLegend::LoadFromJson.
constexpr TktRecordRules kCategoryLegend = RecordRules(kCategoryLegendRows);

// --- the map and the root ---

using MapTitle = TktRulesOf<TktMapTitle>;
// S is given explicitly, so atAs converts the style field to TktTextStyle* before kTextStyle reads
// it.
constexpr std::array kMapTitleRows{
    MapTitle::Text<&TktMapTitle::Text>("text"),
    MapTitle::Record<&TktMapTitle::Style, TktTextStyle>("style", kTextStyle),
    MapTitle::Int<&TktMapTitle::Anchor>("anchor"),
};
// The map's "maptitle" sub-record.
constexpr TktRecordRules kMapTitle = RecordRules(kMapTitleRows);

using ZoomInit = TktRulesOf<TktZoomSettingInit>;
// Order here is zoom, y, x, and in the editing table zoom, x, y; either way every member is read,
// only the number of comparisons differs.
constexpr std::array kZoomInitRows{
    ZoomInit::Real<&TktZoomSettingInit::Zoom>("zoom"),
    ZoomInit::Real<&TktZoomSettingInit::Y>("y"),
    ZoomInit::Real<&TktZoomSettingInit::X>("x"),
};
// Read through the zoom setting's "init" row.
constexpr TktRecordRules kZoomInit = RecordRules(kZoomInitRows);

// Reading never sets EditingView: only the editor's page does.
using ZoomEditing = TktRulesOf<TktZoomSettingEditing>;
constexpr std::array kZoomEditingRows{
    ZoomEditing::Real<&TktZoomSettingEditing::Zoom>("zoom"),
    ZoomEditing::Real<&TktZoomSettingEditing::X>("x"),
    ZoomEditing::Real<&TktZoomSettingEditing::Y>("y"),
};
// Read through the zoom setting's "editing" row.
constexpr TktRecordRules kZoomEditing = RecordRules(kZoomEditingRows);

using ZoomStyle = TktRulesOf<TktZoomSettingStyle>;
// Three colours, each read from a string by JsonColorText.
constexpr std::array kZoomStyleRows{
    ZoomStyle::Color<&TktZoomSettingStyle::BackgroundColor>("backgroundColor"),
    ZoomStyle::Color<&TktZoomSettingStyle::BorderColor>("borderColor"),
    ZoomStyle::Color<&TktZoomSettingStyle::SymbolColor>("symbolColor"),
};
constexpr TktRecordRules kZoomStyle = RecordRules(kZoomStyleRows);

using Zoom = TktRulesOf<TktZoomSetting>;
// Fourteen rows. A Flag or OptionalFlag takes a boolean or a number, with 0 as false. A string
// there fails the load. An absent OptionalFlag leaves the std::optional as it was.
constexpr std::array kZoomRows{
    Zoom::Flag<&TktZoomSetting::HomeControl>("homeControl"),
    Zoom::Flag<&TktZoomSetting::ZoomControl>("zoomControl"),
    Zoom::Flag<&TktZoomSetting::Draggable>("draggable"),
    Zoom::Flag<&TktZoomSetting::MouseWheel>("mouseWheel"),
    Zoom::Record<&TktZoomSetting::Init>("init", kZoomInit),
    Zoom::Record<&TktZoomSetting::Editing>("editing", kZoomEditing),
    Zoom::Record<&TktZoomSetting::Style>("style", kZoomStyle),
    Zoom::Int<&TktZoomSetting::MaxZoomLevel>("maxzoomlevel"),
    Zoom::Int<&TktZoomSetting::MinZoomLevel>("minzoomlevel"),
    Zoom::OptionalFlag<&TktZoomSetting::Cluster>("cluster"),  // stays unset when absent
    Zoom::OptionalFlag<&TktZoomSetting::Search>("search"),
    Zoom::OptionalFlag<&TktZoomSetting::Links>("links"),
    Zoom::OptionalFlag<&TktZoomSetting::Fullscreen>("fullscreen"),
    Zoom::OptionalFlag<&TktZoomSetting::Embedded>("embedded"),
};
// The map's "zoom_setting" sub-record.
constexpr TktRecordRules kZoom = RecordRules(kZoomRows);

using Tiles = TktRulesOf<TktMapTiles>;
// Five rows; "size" and the levels are numbers, "path" and "format" strings.
constexpr std::array kTilesRows{
    Tiles::Text<&TktMapTiles::Path>("path"),
    Tiles::Text<&TktMapTiles::Format>("format"),
    Tiles::Int<&TktMapTiles::Size>("size"),
    Tiles::Int<&TktMapTiles::MinLevel>("minlevel"),
    Tiles::Int<&TktMapTiles::MaxLevel>("maxlevel"),
};
constexpr TktRecordRules kTiles = RecordRules(kTilesRows);

using Map = TktRulesOf<TktMap>;
// Nineteen rows. "zoom" and "zoom_setting" are different rows, because names must match in full
// length. Eight List rows take their names from each item type's kListMember. "id" is read as a
// 64-bit integer.
constexpr std::array kMapRows{
    Map::Int64<&TktMap::Id>("id"),
    Map::Text<&TktMap::Src>("src"),
    Map::PxReal<&TktMap::Width>("width"),
    Map::PxReal<&TktMap::Height>("height"),
    Map::Real<&TktMap::Zoom>("zoom"),
    Map::Real<&TktMap::Y>("y"),
    Map::Real<&TktMap::X>("x"),
    Map::Record<&TktMap::MapTitle>("maptitle", kMapTitle),
    Map::Record<&TktMap::CategoryLegend>("categorylegend", kCategoryLegend),
    Map::Record<&TktMap::ZoomSetting>("zoom_setting", kZoom),
    Map::List<&TktMap::Markers>(TktMarkerItem::kListMember, kListRules<TktMarkerItem>),
    Map::List<&TktMap::MapLabels>(TktMapLabelItem::kListMember, kListRules<TktMapLabelItem>),
    Map::List<&TktMap::MapPaths>(TktMapPathItem::kListMember, kListRules<TktMapPathItem>),
    Map::List<&TktMap::MapPolys>(TktMapPolyItem::kListMember, kListRules<TktMapPolyItem>),
    Map::List<&TktMap::MapRects>(TktMapRectItem::kListMember, kListRules<TktMapRectItem>),
    Map::List<&TktMap::MapCurves>(TktMapCurveItem::kListMember, kListRules<TktMapCurveItem>),
    Map::List<&TktMap::MapLegends>(TktMapLegendItem::kListMember, kListRules<TktMapLegendItem>),
    Map::List<&TktMap::MapCircles>(TktMapCircleItem::kListMember, kListRules<TktMapCircleItem>),
    Map::Record<&TktMap::Tiles>("tiles", kTiles),
};
// The root's "map" sub-record.
constexpr TktRecordRules kMap = RecordRules(kMapRows);

using InfoBox = TktRulesOf<TktInfoBox>;
// "show" becomes an index in InfoboxTriggerWords; "style" nests the infobox style table with its
// absent-size rows.
constexpr std::array kInfoBoxRows{
    InfoBox::Word<&TktInfoBox::Show>("show", InfoboxTriggerWords),
    InfoBox::Record<&TktInfoBox::Style>("style", kInfoboxStyle),
};
constexpr TktRecordRules kInfoBox = RecordRules(kInfoBoxRows);

// A one-row table whose only member is the div's style object.
constexpr std::array kDivRows{TktRulesOf<TktDiv>::Record<&TktDiv::Style>("style", kDivStyle)};
constexpr TktRecordRules kDiv = RecordRules(kDivRows);

using Share = TktRulesOf<TktShareSetting>;
// Five rows; width and height here are plain numbers, not pixel strings.
constexpr std::array kShareRows{
    Share::Text<&TktShareSetting::Title>("title"),
    Share::Text<&TktShareSetting::Desc>("desc"),
    Share::Text<&TktShareSetting::ImagePath>("imagepath"),
    Share::Int<&TktShareSetting::Width>("width"),
    Share::Int<&TktShareSetting::Height>("height"),
};
constexpr TktRecordRules kShare = RecordRules(kShareRows);

using UserMap = TktRulesOf<TktUserMap>;
// The root table: eight rows, of which four are nested records. The data file's first value must
// be an object read by this table.
constexpr std::array kUserMapRows{
    UserMap::Int64<&TktUserMap::Id>("id"),
    UserMap::Text<&TktUserMap::Title>("title"),
    UserMap::Text<&TktUserMap::Subtitle>("subtitle"),
    UserMap::Flag<&TktUserMap::Deprecated>("deprecated"),
    UserMap::Record<&TktUserMap::InfoBox>("infobox", kInfoBox),
    UserMap::Record<&TktUserMap::Map>("map", kMap),
    UserMap::Record<&TktUserMap::Div>("div", kDiv),
    UserMap::Record<&TktUserMap::ShareSetting>("sharesetting", kShare),
};
// Passed to LoadJsonText by ReadUserMapText and used by TktUserMap::LoadFromJson.
constexpr TktRecordRules kUserMap = RecordRules(kUserMapRows);

// An item reads its own member of its list object: the one named by its id in decimal.
template <class Item>
bool loadFromList(Item& item, const TktJsonValue& list) {
  // Looks up the member of the list object named by the item's own Id. When there is none, the
  // item is left unchanged and the result is true.
  const TktJsonValue* own = FindItemMember(list, item.Id);
  // Otherwise the member must be an object; any other value gives false.
  return !own || LoadJsonObject(*own, ItemRules<Item>::rules, &item);
}

}  // namespace

// Reads owner's member T::kListMember with T's list rules. Items already in the list are updated
// in place and new ids appended. An absent member returns true; a non-object returns false.
template <class T>
bool LoadJsonItemList(TktItemList<T>& list, const TktJsonValue& owner) {
  return LoadJsonListMember(owner, T::kListMember, kListRules<T>, &list);
}
// Explicit instantiations, one per list type, so the template defined here can be linked from
// other files.
template bool LoadJsonItemList(TktMarkerList&, const TktJsonValue&);
template bool LoadJsonItemList(TktMapLabelList&, const TktJsonValue&);
template bool LoadJsonItemList(TktMapPathList&, const TktJsonValue&);
template bool LoadJsonItemList(TktMapPolyList&, const TktJsonValue&);
template bool LoadJsonItemList(TktMapRectList&, const TktJsonValue&);
template bool LoadJsonItemList(TktMapCurveList&, const TktJsonValue&);
template bool LoadJsonItemList(TktMapLegendList&, const TktJsonValue&);
template bool LoadJsonItemList(TktMapCircleList&, const TktJsonValue&);
template bool LoadJsonItemList(TktMapLegendKeyList&, const TktJsonValue&);
template bool LoadJsonItemList(TktCategoryItemList&, const TktJsonValue&);
template bool LoadJsonItemList(TktCategoryLegendKeyList&, const TktJsonValue&);

// Reads the data file's text into a new TktUserMap owned by map. On every result, map owns the
// record created last, which may be partly filled when the result is not Ok.
TktTextLoad ReadUserMapText(const char* data, size_t size, std::unique_ptr<TktUserMap>& map,
                            size_t* stop) {
  // A captureless lambda, so it converts to the function pointer fresh expects. Each call replaces
  // map's record with one at its defaults, destroying the earlier one when the text is read a
  // second time.
  return LoadJsonText(data, size, kUserMap, [](void* out) -> void* {
    auto& m = *static_cast<std::unique_ptr<TktUserMap>*>(out);
    m = std::make_unique<TktUserMap>();
    return m.get();
  }, &map, stop);
}

// --- records read from a parsed tree ---

bool TktInfoboxStyle::LoadFromJson(const TktJsonValue& p) { return LoadJsonMember(p, "style", kInfoboxStyle, this); }
// Each style reads the member "style" of the object passed in, not that object itself. An absent
// "style" keeps every field and returns true.
bool TktDivStyle::LoadFromJson(const TktJsonValue& p) { return LoadJsonMember(p, "style", kDivStyle, this); }
bool TktLegendBoxStyle::LoadFromJson(const TktJsonValue& p) { return LoadJsonMember(p, "style", kLegendBoxStyle, this); }
bool TktTextStyle::LoadFromJson(const TktJsonValue& p) { return LoadJsonMember(p, "style", kTextStyle, this); }
// Outline and line styles both read "style"; the shape's table decides which one applies.
bool TktOutlineStyle::LoadFromJson(const TktJsonValue& p) { return LoadJsonMember(p, "style", kOutlineStyle, this); }
bool TktLineStyle::LoadFromJson(const TktJsonValue& p) { return LoadJsonMember(p, "style", kLineStyle, this); }

// As with the styles, the argument is the parent object holding "icon".
bool TktMarkerIcon::LoadFromJson(const TktJsonValue& item) { return LoadJsonMember(item, "icon", kMarkerIcon, this); }
bool TktMarkerLabel::LoadFromJson(const TktJsonValue& item) { return LoadJsonMember(item, "label", kMarkerLabel, this); }
bool TktMapLabel::LoadFromJson(const TktJsonValue& item) { return LoadJsonMember(item, "label", kMapLabel, this); }
bool TktMapLegendIcon::LoadFromJson(const TktJsonValue& legend) { return LoadJsonMember(legend, "icon", kLegendIcon, this); }
// Reads the "categorylegend" member of the map object, lists included.
bool TktCategoryLegend::LoadFromJson(const TktJsonValue& map) {
  return LoadJsonMember(map, "categorylegend", kCategoryLegend, this);
}

// LoadFromJson receives the whole list object and picks the member named by this item's Id,
// whereas LoadFields receives the item's own object.
bool TktMarkerItem::LoadFromJson(const TktJsonValue& list) { return loadFromList(*this, list); }
// Reads the marker's own object directly; false when it is not an object.
bool TktMarkerItem::LoadFields(const TktJsonValue& own) { return LoadJsonObject(own, ItemRules<TktMarkerItem>::rules, this); }
bool TktMapLabelItem::LoadFromJson(const TktJsonValue& list) { return loadFromList(*this, list); }
bool TktMapLabelItem::LoadFields(const TktJsonValue& own) { return LoadJsonObject(own, ItemRules<TktMapLabelItem>::rules, this); }
// One definition for every shape Row, instantiated below for each.
template <class Row>
bool TktShapeItem<Row>::LoadFromJson(const TktJsonValue& list) { return loadFromList(*this, list); }
// ItemRules<TktShapeItem> names the current instantiation's table inside the member.
template <class Row>
bool TktShapeItem<Row>::LoadFields(const TktJsonValue& own) { return LoadJsonObject(own, ItemRules<TktShapeItem>::rules, this); }
// The five shape types, each instantiated for both methods.
template bool TktShapeItem<TktMapPathRow>::LoadFromJson(const TktJsonValue&);
template bool TktShapeItem<TktMapCurveRow>::LoadFromJson(const TktJsonValue&);
template bool TktShapeItem<TktMapPolyRow>::LoadFromJson(const TktJsonValue&);
template bool TktShapeItem<TktMapRectRow>::LoadFromJson(const TktJsonValue&);
template bool TktShapeItem<TktMapCircleRow>::LoadFromJson(const TktJsonValue&);
template bool TktShapeItem<TktMapPathRow>::LoadFields(const TktJsonValue&);
template bool TktShapeItem<TktMapCurveRow>::LoadFields(const TktJsonValue&);
template bool TktShapeItem<TktMapPolyRow>::LoadFields(const TktJsonValue&);
template bool TktShapeItem<TktMapRectRow>::LoadFields(const TktJsonValue&);
template bool TktShapeItem<TktMapCircleRow>::LoadFields(const TktJsonValue&);
// Legend keys read their held members at the end of their object, whichever entry point is used.
bool TktMapLegendKeyItem::LoadFromJson(const TktJsonValue& list) { return loadFromList(*this, list); }
bool TktMapLegendKeyItem::LoadFields(const TktJsonValue& own) { return LoadJsonObject(own, ItemRules<TktMapLegendKeyItem>::rules, this); }
bool TktMapLegendItem::LoadFromJson(const TktJsonValue& list) { return loadFromList(*this, list); }
bool TktMapLegendItem::LoadFields(const TktJsonValue& own) { return LoadJsonObject(own, ItemRules<TktMapLegendItem>::rules, this); }
// Categories read only "name".
bool TktCategoryItem::LoadFromJson(const TktJsonValue& list) { return loadFromList(*this, list); }
bool TktCategoryItem::LoadFields(const TktJsonValue& own) { return LoadJsonObject(own, ItemRules<TktCategoryItem>::rules, this); }
bool TktCategoryLegendKeyItem::LoadFromJson(const TktJsonValue& list) { return loadFromList(*this, list); }
// Category entries apply "categoryid" and "checked" only when their type is a category entry.
bool TktCategoryLegendKeyItem::LoadFields(const TktJsonValue& own) {
  return LoadJsonObject(own, ItemRules<TktCategoryLegendKeyItem>::rules, this);
}

// Reads the "infobox" member of the object passed in.
bool TktInfoBox::LoadFromJson(const TktJsonValue& parent) { return LoadJsonMember(parent, "infobox", kInfoBox, this); }
bool TktDiv::LoadFromJson(const TktJsonValue& parent) { return LoadJsonMember(parent, "div", kDiv, this); }
bool TktShareSetting::LoadFromJson(const TktJsonValue& parent) { return LoadJsonMember(parent, "sharesetting", kShare, this); }
bool TktMapTitle::LoadFromJson(const TktJsonValue& map) { return LoadJsonMember(map, "maptitle", kMapTitle, this); }
// The zoom sub-records read their member of the zoom setting object passed in.
bool TktZoomSettingInit::LoadFromJson(const TktJsonValue& z) { return LoadJsonMember(z, "init", kZoomInit, this); }
bool TktZoomSettingEditing::LoadFromJson(const TktJsonValue& z) { return LoadJsonMember(z, "editing", kZoomEditing, this); }
bool TktZoomSettingStyle::LoadFromJson(const TktJsonValue& z) { return LoadJsonMember(z, "style", kZoomStyle, this); }
// Reads "zoom_setting" from the map object.
bool TktZoomSetting::LoadFromJson(const TktJsonValue& map) { return LoadJsonMember(map, "zoom_setting", kZoom, this); }
// Reads "map" from the root object.
bool TktMap::LoadFromJson(const TktJsonValue& parent) { return LoadJsonMember(parent, "map", kMap, this); }
// The root reads the object itself, not a member of it, and returns false when root is not an
// object.
bool TktUserMap::LoadFromJson(const TktJsonValue& root) { return LoadJsonObject(root, kUserMap, this); }
