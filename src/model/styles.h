#pragma once

#include <QString>

#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/values.h"
#include "model/utf8_text.h"

// Style records of the map document. Every style lives in its owner's JSON object under the
// member "style". LoadFromJson(parent) applies only the members present (a merge) and returns
// false when a member has the wrong JSON type; SaveToJson(parent) adds the "style" member to
// the object that is open in the writer.

// The look of the HTML infobox that opens over the map.
struct TktInfoboxStyle {
  TColor BackgroundColor = 0xFFFFFF;
  int Width = 0;
  bool AutoWidth = false;  // no "width" member: the infobox sizes itself
  int Height = 0;
  bool AutoHeight = false;
  int Padding = 0;
  TColor BorderColor = 0x000000;
  int BorderWidth = 1;
  int BorderStyle = kBorderSolid;
  int BorderRadius = 5;
  double Opacity = 0.9;
  int FontSize = 12;
  TktUtf8Text FontFamily = TktUtf8Text::Literal<"Arial, Helvetica, sans-serif">();
  TColor FontColor = 0x000000;
  TktBoxShadow BoxShadow;
  int WordWrap = kWordWrapBreakWord;
  int Overflow = kOverflowAuto;
  int Sensitivity = 15;

  void Assign(const TktInfoboxStyle& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& parent);
  void SaveToJson(TktJsonWriter& parent) const;
  bool operator==(const TktInfoboxStyle&) const = default;
};

// The box that holds the map on the page.
struct TktDivStyle {
  int Width = 0;
  int Height = 0;
  TColor BackgroundColor = 0x000000;
  TktUtf8Text BackgroundImage;
  TktUtf8Text BackgroundPosition = TktUtf8Text::Literal<"left top">();
  TktUtf8Text BackgroundRepeat = TktUtf8Text::Literal<"repeat">();
  TktUtf8Text BackgroundSize = TktUtf8Text::Literal<"cover">();
  int BorderWidth = 1;
  int BorderStyle = kBorderSolid;
  TColor BorderColor = 0x000000;
  double Opacity = 0.5;
  TktBoxShadow BoxShadow;

  void Assign(const TktDivStyle& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& parent);
  void SaveToJson(TktJsonWriter& parent) const;
  bool operator==(const TktDivStyle&) const = default;
};

// The box of a legend or of the category legend.
struct TktLegendBoxStyle {
  TColor BackgroundColor = 0xFFFFFF;
  int Padding = 5;
  TColor BorderColor = 0x000000;
  int BorderWidth = 0;
  int BorderStyle = kBorderSolid;
  int BorderRadius = 0;
  double Opacity = 0.9;
  int FontSize = 12;
  TktUtf8Text FontFamily = TktUtf8Text::Literal<"Arial, Helvetica, sans-serif">();
  TColor FontColor = 0x000000;
  TktBoxShadow BoxShadow{2, 2, 5, 0};

  void Assign(const TktLegendBoxStyle& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& parent);
  void SaveToJson(TktJsonWriter& parent) const;
  QString ToScriptText() const;
  bool operator==(const TktLegendBoxStyle&) const = default;
};
using TktCategoryLegendStyle = TktLegendBoxStyle;
using TktMapLegendStyle = TktLegendBoxStyle;

// The text of a marker's label, a map label and the map title.
struct TktTextStyle {
  int FontSize = 12;
  TColor FontColor = 0x000000;
  TktUtf8Text FontFamily = TktUtf8Text::Literal<"Arial">();
  TktUtf8Text FontStyle = TktUtf8Text::Literal<"normal">();
  TktUtf8Text FontWeight = TktUtf8Text::Literal<"normal">();
  TColor ShadowColor = 0xFFFFFF;
  double ShadowOpacity = 0.7;

  void Assign(const TktTextStyle& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& parent);
  void SaveToJson(TktJsonWriter& parent) const;
  QString ToScriptText() const;
  bool operator==(const TktTextStyle&) const = default;
};
using TktMarkerLabelStyle = TktTextStyle;
using TktMapLabelStyle = TktTextStyle;

// The title's text style differs only in its defaults.
struct TktMapTitleStyle : TktTextStyle {
  TktMapTitleStyle() {
    FontSize = 16;
    FontWeight = TktUtf8Text::Literal<"bold">();
  }
};

// The outline of a polygon, a rectangle and a circle.
struct TktOutlineStyle {
  TColor Stroke = 0x000000;
  double StrokeWidth = 2;
  double StrokeOpacity = 1;
  TktUtf8Text StrokeDasharray = TktUtf8Text::Literal<"none">();  // "none" or an SVG dash list

  void Assign(const TktOutlineStyle& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& parent);
  void SaveToJson(TktJsonWriter& parent) const;
  QString ToScriptText() const;
  bool operator==(const TktOutlineStyle&) const = default;

 protected:
  void writeStroke(TktJsonWriter& w) const;
};
using TktMapPolyStyle = TktOutlineStyle;
using TktMapRectStyle = TktOutlineStyle;

// Arrow head kinds of a line's ends.
enum TktArrowType { kArrowNone = 0, kArrowFilledTriangle = 1, kArrowTwoLines = 2, kArrowDots = 3 };

// The line of a path and a curve: the outline's members and two arrow heads.
struct TktLineStyle : TktOutlineStyle {
  int ArrowStartType = kArrowNone;
  int ArrowEndType = kArrowNone;

  void Assign(const TktLineStyle& source) { *this = source; }
  bool LoadFromJson(const TktJsonValue& parent);
  void SaveToJson(TktJsonWriter& parent) const;
  QString ToScriptText() const;
  bool operator==(const TktLineStyle&) const = default;
};
using TktMapPathStyle = TktLineStyle;
using TktMapCurveStyle = TktLineStyle;
