#pragma once

#include <QString>

#include "model/item_list.h"
#include "model/overlays.h"
#include "model/styles.h"
#include "model/utf8_text.h"

// Legends (overlays with a list of keys) and the map's one category legend with its categories
// and entries. A document that lacks a legend's "items" or the category legend's
// "categoryitems" / "items" reads them as empty lists.

// Kinds of a legend key.
enum TktMapLegendKeyKind { kKeyText = 1, kKeyIcon = 2, kKeyBox = 3, kKeyLine = 4 };
// Kinds of a category legend entry.
enum TktCategoryEntryKind { kEntryTitle = 1, kEntryCategory = 2 };

// Size of a legend's key symbols (member "icon").
struct TktMapLegendIcon {
  double Width = 16;
  double Height = 16;

  void Assign(const TktMapLegendIcon& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& legend);
  void SaveToJson(TktJsonWriter& legend) const;
  QString ToScriptText() const;
  bool operator==(const TktMapLegendIcon&) const = default;
};

// One key of a legend. Members the kind does not use stay in memory but are not written.
struct TktMapLegendKeyItem {
  static constexpr const char* kListMember = "items";

  int Id = 0;
  int Type = kKeyText;
  TktUtf8Text Text;
  TktUtf8Text Image = TktUtf8Text::Literal<"mapicons/icon001.svg">();  // kind 2
  TColor Fill = 0x000000;                                  // kind 3
  TColor Stroke = 0x000000;                                // kind 4
  double Opacity = 1;                                      // kinds 3 and 4

  explicit TktMapLegendKeyItem(int id = 0) : Id(id) {}
  void Assign(const TktMapLegendKeyItem& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& list);
  bool LoadFields(const TktJsonValue& own);
  void SaveToJson(TktJsonWriter& list) const;
  QString ToScriptText() const;
  bool operator==(const TktMapLegendKeyItem&) const = default;
};
using TktMapLegendKeyList = TktItemList<TktMapLegendKeyItem>;

// A legend: an overlay of the map's legend list.
struct TktMapLegendItem : TktOverlayCommon {
  static constexpr const char* kListMember = "maplegend";
  static constexpr TktOverlayKind kKind = TktOverlayKind::MapLegend;

  TktMapLegendStyle Style;
  TktMapLegendIcon Icon;
  int ColumnsPerRow = 1;
  int ColumnWidth = 100;
  int Anchor = 3;  // 1..9, top left .. bottom right
  TktMapLegendKeyList Items;

  explicit TktMapLegendItem(int id = 0) { Id = id; }
  void Assign(const TktMapLegendItem& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& list);
  bool LoadFields(const TktJsonValue& own);
  void SaveToJson(TktJsonWriter& list) const;
  QString ToScriptText() const;
  bool operator==(const TktMapLegendItem&) const = default;
};
using TktMapLegendList = TktItemList<TktMapLegendItem>;

// A category that overlay items refer to by their category id.
struct TktCategoryItem {
  static constexpr const char* kListMember = "categoryitems";

  int Id = 0;
  TktUtf8Text Name;

  explicit TktCategoryItem(int id = 0) : Id(id) {}
  void Assign(const TktCategoryItem& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& list);
  bool LoadFields(const TktJsonValue& own);
  void SaveToJson(TktJsonWriter& list) const;
  QString ToScriptText() const;
  bool operator==(const TktCategoryItem&) const = default;
};
using TktCategoryItemList = TktItemList<TktCategoryItem>;

// An entry of the category legend box: a title or a switch for one category.
struct TktCategoryLegendKeyItem {
  static constexpr const char* kListMember = "items";

  int Id = 0;  // 1, 2, 3 ... in display order
  int Type = kEntryTitle;
  TktUtf8Text Text;
  int CategoryId = 0;   // kind 2
  bool Checked = true;  // kind 2: shown when the page starts

  explicit TktCategoryLegendKeyItem(int id = 0) : Id(id) {}
  void Assign(const TktCategoryLegendKeyItem& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& list);
  bool LoadFields(const TktJsonValue& own);
  void SaveToJson(TktJsonWriter& list) const;
  QString ToScriptText() const;
  bool operator==(const TktCategoryLegendKeyItem&) const = default;
};
using TktCategoryLegendKeyList = TktItemList<TktCategoryLegendKeyItem>;

enum TktCategoryLegendMode { kCategoryMultiple = 0, kCategorySingle = 1 };

// The map's category legend (member "categorylegend").
struct TktCategoryLegend {
  int Mode = kCategoryMultiple;
  bool Enable = false;
  TktCategoryLegendStyle Style;
  int ColumnsPerRow = 1;
  int ColumnWidth = 100;
  int Anchor = 3;
  TktCategoryItemList CategoryItems;
  TktCategoryLegendKeyList Items;

  void Assign(const TktCategoryLegend& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& map);
  void SaveToJson(TktJsonWriter& map) const;
  // "\"categorylegend\":{...}": carries its member name, for a page call after "usermap".
  QString ToScriptText() const;
  bool operator==(const TktCategoryLegend&) const = default;
};
