#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>

#include "model/user_map.h"
#include "shell/app_setting.h"

// The seven style dialogs form one family. Each member edits one record of the document; the
// dialog works on TktStyleFields, the union of what the members show, and each member's record
// converts to and from it. The table below says what a member has.

enum class TktStyleMember { Infobox, Background, MapLegend, CategoryLegend, MarkerLabel, MapLabel, MapTitle };

enum class TktStylePage { Size, Font, ColorOpacity, Border, Shadow, Sensitivity, Image, Position, LabelOffset };

struct TktStyleMemberInfo {
  TktStyleMember member;
  const char* objectName;  // the window's name ("frmInfoboxStyle")
  const char* caption;
  std::initializer_list<TktStylePage> pages;
  TktCategoryIndexSetting TktAppSetting::*pageMemory;  // the settings section of its page
  bool textStyle;      // font style and weight, the text shadow
  bool borderRadius;   // the border page has a radius
  bool legendIcon;     // the size page has the legend icon size
  bool titleAnchor;    // the font page has the anchor list
  bool opacityStrict;  // an opacity that is not a whole number is refused
};

const TktStyleMemberInfo& StyleMemberInfo(TktStyleMember member);
const QList<TktStyleMember>& StyleMembers();
QString StylePageName(TktStylePage page);

// Everything any member edits. Opacities are stored fractions (0.9), as in the records.
struct TktStyleFields {
  // infobox size
  int Width = 0;
  int Height = 0;
  bool AutoWidth = false;
  bool AutoHeight = false;
  int Padding = 0;
  // font
  int FontSize = 12;
  QString FontFamily;
  TColor FontColor = 0;
  QString FontStyle;
  QString FontWeight;
  // box
  TColor BackgroundColor = 0;
  double Opacity = 1;
  int BorderStyle = kBorderSolid;
  int BorderWidth = 1;
  TColor BorderColor = 0;
  int BorderRadius = 0;
  TktBoxShadow BoxShadow;
  int Sensitivity = 0;
  // legends
  int ColumnsPerRow = 1;
  int ColumnWidth = 100;
  double IconWidth = 16;
  double IconHeight = 16;
  int Anchor = 1;  // 1..9
  // text shadow and label offset
  TColor ShadowColor = 0;
  double ShadowOpacity = 1;
  double OffsetX = 0;
  double OffsetY = 0;
  // container box picture
  QString BackgroundImage;
  QString BackgroundPosition;
  QString BackgroundRepeat;
  QString BackgroundSize;

  bool operator==(const TktStyleFields&) const = default;
};

TktStyleFields ToStyleFields(const TktInfoboxStyle& r);
TktStyleFields ToStyleFields(const TktDivStyle& r);
TktStyleFields ToStyleFields(const TktMapLegendItem& r);
TktStyleFields ToStyleFields(const TktCategoryLegend& r);
TktStyleFields ToStyleFields(const TktMarkerLabel& r);
TktStyleFields ToStyleFields(const TktTextStyle& r);
TktStyleFields ToStyleFields(const TktMapTitle& r);
void FromStyleFields(const TktStyleFields& f, TktInfoboxStyle& r);
void FromStyleFields(const TktStyleFields& f, TktDivStyle& r);
void FromStyleFields(const TktStyleFields& f, TktMapLegendItem& r);
void FromStyleFields(const TktStyleFields& f, TktCategoryLegend& r);
void FromStyleFields(const TktStyleFields& f, TktMarkerLabel& r);
void FromStyleFields(const TktStyleFields& f, TktTextStyle& r);
void FromStyleFields(const TktStyleFields& f, TktMapTitle& r);

// The member that edits each record type.
constexpr TktStyleMember StyleMemberOf(const TktInfoboxStyle*) { return TktStyleMember::Infobox; }
constexpr TktStyleMember StyleMemberOf(const TktDivStyle*) { return TktStyleMember::Background; }
constexpr TktStyleMember StyleMemberOf(const TktMapLegendItem*) { return TktStyleMember::MapLegend; }
constexpr TktStyleMember StyleMemberOf(const TktCategoryLegend*) { return TktStyleMember::CategoryLegend; }
constexpr TktStyleMember StyleMemberOf(const TktMarkerLabel*) { return TktStyleMember::MarkerLabel; }
constexpr TktStyleMember StyleMemberOf(const TktTextStyle*) { return TktStyleMember::MapLabel; }
constexpr TktStyleMember StyleMemberOf(const TktMapTitle*) { return TktStyleMember::MapTitle; }

// The value lists of the family.
QStringList StyleFontFamilies();
QStringList StyleFontSizes();
QStringList StyleSmallPixels();   // 0..10
QStringList StyleBorderStyles();
QStringList StyleFontStyles();
QStringList StyleFontWeights();
QStringList StyleAnchors();
QStringList StyleColumns();       // 1..10
QStringList StyleIconSizes();
constexpr const char* kDefaultFontFamily = "Arial, Helvetica, sans-serif";

// The three size presets of the infobox: Small, Medium, Large.
struct TktInfoboxSizePreset {
  const char* name;
  const char* caption;
  int width;
  int height;
};
const std::array<TktInfoboxSizePreset, 3>& InfoboxSizePresets();
// The preset the fields match (no auto flag, same width and height), or -1 for Custom Size.
int MatchingInfoboxPreset(const TktStyleFields& f);

// Splits a CSS background position ("left top") into its horizontal and vertical word; the
// first word is horizontal.
void SplitBackgroundPosition(const QString& text, QString& horizontal, QString& vertical);

// The page to open: a remembered index outside the member's pages opens the first one.
int StyleStartPage(TktStyleMember member, int remembered);
