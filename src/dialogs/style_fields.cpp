/*
 * Describes the seven style dialogs in one table and converts each dialog's document record to and
 * from the shared TktStyleFields. Each table row gives a member's window name, caption, ordered
 * pages, settings section and five flags, which the lookup helpers read. A dialog fills its
 * controls from ToStyleFields, lets the user edit the fields, and writes them back with the
 * matching FromStyleFields. Each converter copies only the fields its member shows, so every other
 * field keeps its default. The value-list functions supply the combo box texts and the infobox
 * size presets.
 */
#include "dialogs/style_fields.h"

#include <array>
#include <cmath>

namespace {

using P = TktStylePage;
// One row per member, in the same order as StyleMembers. The five trailing flags follow the
// struct: textStyle, borderRadius, legendIcon, titleAnchor, opacityStrict. For example, the
// MapTitle row (true, false, false, true, true) has text style, a title anchor and strict opacity.
// The first row is also what StyleMemberInfo returns for a member that has no row.
const TktStyleMemberInfo kMembers[] = {
    {TktStyleMember::Infobox, "frmInfoboxStyle", "Infobox Style",
     {P::Size, P::Font, P::ColorOpacity, P::Border, P::Shadow, P::Sensitivity},
     &TktAppSetting::InfoboxStyle, false, true, false, false, false},
    {TktStyleMember::Background, "frmBackgroundStyle", "Background Color and Style",
     {P::ColorOpacity, P::Border, P::Shadow, P::Image},
     &TktAppSetting::BackgroundStyle, false, false, false, false, true},
    {TktStyleMember::MapLegend, "frmMapLegendStyle", "Map Legend Style",
     {P::Size, P::Font, P::ColorOpacity, P::Border, P::Shadow, P::Position},
     &TktAppSetting::MapLegendStyle, false, true, true, false, false},
    {TktStyleMember::CategoryLegend, "frmCategoryLegendStyle", "Category Legend Style",
     {P::Size, P::Font, P::ColorOpacity, P::Border, P::Shadow, P::Position},
     &TktAppSetting::CategoryLegendStyle, false, true, false, false, false},
    {TktStyleMember::MarkerLabel, "frmMarkerLabelStyle", "Marker Label Style",
     {P::Font, P::LabelOffset, P::Shadow},
     &TktAppSetting::MarkerLabelStyle, true, false, false, false, true},
    {TktStyleMember::MapLabel, "frmMapLabelStyle", "Label Style", {P::Font, P::Shadow},
     &TktAppSetting::MapLabelStyle, true, false, false, false, true},
    {TktStyleMember::MapTitle, "frmMapTitleStyle", "Map Title Style", {P::Font, P::Shadow},
     &TktAppSetting::MapTitleStyle, true, false, false, true, true},
};

// Both ends are included, so Numbers(0, 10) yields 11 texts. If from is greater than to, the list
// is empty.
QStringList Numbers(int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << QString::number(i);
  return out;
}

// Copies the six box properties shared by the infobox, the background and both legend boxes.
void BoxFields(TktStyleFields& f, TColor background, double opacity, int borderStyle, int borderWidth,
               TColor borderColor, const TktBoxShadow& shadow) {
  f.BackgroundColor = background;
  f.Opacity = opacity;
  f.BorderStyle = borderStyle;
  f.BorderWidth = borderWidth;
  f.BorderColor = borderColor;
  f.BoxShadow = shadow;
}

// Copies the part shared by the map legend and the category legend. LegendBoxBack is its exact
// inverse, so a field added to one must be added to the other, or the dialog would show it without
// saving it.
TktStyleFields LegendBox(const TktLegendBoxStyle& s) {
  TktStyleFields f;
  BoxFields(f, s.BackgroundColor, s.Opacity, s.BorderStyle, s.BorderWidth, s.BorderColor, s.BoxShadow);
  f.Padding = s.Padding;
  f.BorderRadius = s.BorderRadius;
  f.FontSize = s.FontSize;
  f.FontFamily = s.FontFamily;
  f.FontColor = s.FontColor;
  return f;
}
void LegendBoxBack(const TktStyleFields& f, TktLegendBoxStyle& s) {
  s.BackgroundColor = f.BackgroundColor;
  s.Opacity = f.Opacity;
  s.BorderStyle = f.BorderStyle;
  s.BorderWidth = f.BorderWidth;
  s.BorderColor = f.BorderColor;
  s.BoxShadow = f.BoxShadow;
  s.Padding = f.Padding;
  s.BorderRadius = f.BorderRadius;
  s.FontSize = f.FontSize;
  s.FontFamily = f.FontFamily;
  s.FontColor = f.FontColor;
}

}  // namespace

// Scans the seven rows in order. A member without a row gets the first row instead of an error.
const TktStyleMemberInfo& StyleMemberInfo(TktStyleMember member) {
  for (const TktStyleMemberInfo& info : kMembers)
    if (info.member == member) return info;
  return kMembers[0];
}

// Built once on first call and returned by reference. The order matches the rows of kMembers.
const QList<TktStyleMember>& StyleMembers() {
  static const QList<TktStyleMember> all = {
      TktStyleMember::Infobox,     TktStyleMember::Background, TktStyleMember::MapLegend,
      TktStyleMember::CategoryLegend, TktStyleMember::MarkerLabel, TktStyleMember::MapLabel,
      TktStyleMember::MapTitle};
  return all;
}

// The switch covers all nine pages. The empty string after it is only reached for a value outside
// the enum.
QString StylePageName(TktStylePage page) {
  switch (page) {
    case P::Size: return QStringLiteral("Size");
    case P::Font: return QStringLiteral("Font");
    case P::ColorOpacity: return QStringLiteral("Color and Opacity");
    case P::Border: return QStringLiteral("Border");
    case P::Shadow: return QStringLiteral("Shadow");
    case P::Sensitivity: return QStringLiteral("Sensitivity");
    case P::Image: return QStringLiteral("Image");
    case P::Position: return QStringLiteral("Position");
    case P::LabelOffset: return QStringLiteral("Label Offset");
  }
  return {};
}

// The count is the member's page count. For Background, which has 4 pages, a remembered 2 opens
// page 2, while 5 or -1 open page 0.
int StyleStartPage(TktStyleMember member, int remembered) {
  const int count = int(StyleMemberInfo(member).pages.size());
  return remembered < 0 || remembered >= count ? 0 : remembered;
}

// The first entry is the same text as kDefaultFontFamily.
QStringList StyleFontFamilies() {
  return {QStringLiteral("Arial, Helvetica, sans-serif"), QStringLiteral("Times New Roman, Times, serif"),
          QStringLiteral("Courier New, Courier, monospace"), QStringLiteral("Georgia, Times New Roman, Times, serif"),
          QStringLiteral("Verdana, Arial, Helvetica, sans-serif"), QStringLiteral("Geneva, Arial, Helvetica, sans-serif"),
          QStringLiteral("Segoe UI"), QStringLiteral("Tahoma")};
}
// Fixed steps rather than a range: 8, 9, 10, then gaps up to 72.
QStringList StyleFontSizes() {
  return {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("12"),
          QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("24"),
          QStringLiteral("36"), QStringLiteral("72")};
}
// Eleven texts, "0" to "10".
QStringList StyleSmallPixels() { return Numbers(0, 10); }
QStringList StyleBorderStyles() {
  return {QStringLiteral("none"), QStringLiteral("solid"), QStringLiteral("dashed"), QStringLiteral("dotted")};
}
QStringList StyleFontStyles() { return {QStringLiteral("normal"), QStringLiteral("italic")}; }
// Gives "normal" and "bold", then "100" to "900" in steps of 100, eleven texts in all.
QStringList StyleFontWeights() {
  QStringList out{QStringLiteral("normal"), QStringLiteral("bold")};
  for (int w = 100; w <= 900; w += 100) out << QString::number(w);
  return out;
}
// Nine anchors, read row by row from top left to bottom right.
QStringList StyleAnchors() {
  return {QStringLiteral("Top Left"),    QStringLiteral("Top Center"),    QStringLiteral("Top Right"),
          QStringLiteral("Middle Left"), QStringLiteral("Middle Center"), QStringLiteral("Middle Right"),
          QStringLiteral("Bottom Left"), QStringLiteral("Bottom Center"), QStringLiteral("Bottom Right")};
}
QStringList StyleColumns() { return Numbers(1, 10); }
// Runs from 8 to 24 in steps of 2, giving nine texts.
QStringList StyleIconSizes() {
  QStringList out;
  for (int s = 8; s <= 24; s += 2) out << QString::number(s);
  return out;
}

// Built once. Each preset holds a name, a caption, and a width and height in pixels.
const std::array<TktInfoboxSizePreset, 3>& InfoboxSizePresets() {
  static const std::array<TktInfoboxSizePreset, 3> presets = {{
      {"rbSmall", "Small ( 300 x 225 pixels )", 300, 225},
      {"rbMedium", "Medium ( 400 x 300 pixels )", 400, 300},
      {"rbLarge", "Large ( 480 x 360 pixels )", 480, 360},
  }};
  return presets;
}

// Either auto flag means Custom Size. Otherwise the width and height must both match: 400 x 300
// gives index 1, while 400 x 301 gives -1.
int MatchingInfoboxPreset(const TktStyleFields& f) {
  if (f.AutoWidth || f.AutoHeight) return -1;
  const auto& presets = InfoboxSizePresets();
  for (int i = 0; i < int(presets.size()); ++i)
    if (presets[size_t(i)].width == f.Width && presets[size_t(i)].height == f.Height) return i;
  return -1;
}

// Runs of spaces count as one separator. A missing word comes back empty, so "center" gives
// horizontal "center" and vertical "". Words after the second are ignored.
void SplitBackgroundPosition(const QString& text, QString& horizontal, QString& vertical) {
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  horizontal = words.value(0);
  vertical = words.value(1);
}

// Copies the box, size, padding, radius, font and sensitivity fields. Font style, font weight,
// text shadow, legend and picture fields stay at their defaults.
TktStyleFields ToStyleFields(const TktInfoboxStyle& s) {
  TktStyleFields f;
  BoxFields(f, s.BackgroundColor, s.Opacity, s.BorderStyle, s.BorderWidth, s.BorderColor, s.BoxShadow);
  f.Width = s.Width;
  f.Height = s.Height;
  f.AutoWidth = s.AutoWidth;
  f.AutoHeight = s.AutoHeight;
  f.Padding = s.Padding;
  f.BorderRadius = s.BorderRadius;
  f.FontSize = s.FontSize;
  f.FontFamily = s.FontFamily;
  f.FontColor = s.FontColor;
  f.Sensitivity = s.Sensitivity;
  return f;
}
// Writes back exactly the fields ToStyleFields read for the infobox, so the two lists must stay in
// step.
void FromStyleFields(const TktStyleFields& f, TktInfoboxStyle& s) {
  s.BackgroundColor = f.BackgroundColor;
  s.Opacity = f.Opacity;
  s.BorderStyle = f.BorderStyle;
  s.BorderWidth = f.BorderWidth;
  s.BorderColor = f.BorderColor;
  s.BoxShadow = f.BoxShadow;
  s.Width = f.Width;
  s.Height = f.Height;
  s.AutoWidth = f.AutoWidth;
  s.AutoHeight = f.AutoHeight;
  s.Padding = f.Padding;
  s.BorderRadius = f.BorderRadius;
  s.FontSize = f.FontSize;
  s.FontFamily = f.FontFamily;
  s.FontColor = f.FontColor;
  s.Sensitivity = f.Sensitivity;
}

// The background shows only the box and its picture, so the font and size fields keep their
// defaults.
TktStyleFields ToStyleFields(const TktDivStyle& s) {
  TktStyleFields f;
  BoxFields(f, s.BackgroundColor, s.Opacity, s.BorderStyle, s.BorderWidth, s.BorderColor, s.BoxShadow);
  f.BackgroundImage = s.BackgroundImage;
  f.BackgroundPosition = s.BackgroundPosition;
  f.BackgroundRepeat = s.BackgroundRepeat;
  f.BackgroundSize = s.BackgroundSize;
  return f;
}
void FromStyleFields(const TktStyleFields& f, TktDivStyle& s) {
  s.BackgroundColor = f.BackgroundColor;
  s.Opacity = f.Opacity;
  s.BorderStyle = f.BorderStyle;
  s.BorderWidth = f.BorderWidth;
  s.BorderColor = f.BorderColor;
  s.BoxShadow = f.BoxShadow;
  s.BackgroundImage = f.BackgroundImage;
  s.BackgroundPosition = f.BackgroundPosition;
  s.BackgroundRepeat = f.BackgroundRepeat;
  s.BackgroundSize = f.BackgroundSize;
}

// The legend box part, plus icon size, columns and anchor.
TktStyleFields ToStyleFields(const TktMapLegendItem& r) {
  TktStyleFields f = LegendBox(r.Style);
  f.IconWidth = r.Icon.Width;
  f.IconHeight = r.Icon.Height;
  f.ColumnsPerRow = r.ColumnsPerRow;
  f.ColumnWidth = r.ColumnWidth;
  f.Anchor = r.Anchor;
  return f;
}
// Writes the legend box first, then the fields that belong to the map legend alone.
void FromStyleFields(const TktStyleFields& f, TktMapLegendItem& r) {
  LegendBoxBack(f, r.Style);
  r.Icon.Width = f.IconWidth;
  r.Icon.Height = f.IconHeight;
  r.ColumnsPerRow = f.ColumnsPerRow;
  r.ColumnWidth = f.ColumnWidth;
  r.Anchor = f.Anchor;
}

// Same as the map legend, without the icon size.
TktStyleFields ToStyleFields(const TktCategoryLegend& r) {
  TktStyleFields f = LegendBox(r.Style);
  f.ColumnsPerRow = r.ColumnsPerRow;
  f.ColumnWidth = r.ColumnWidth;
  f.Anchor = r.Anchor;
  return f;
}
void FromStyleFields(const TktStyleFields& f, TktCategoryLegend& r) {
  LegendBoxBack(f, r.Style);
  r.ColumnsPerRow = f.ColumnsPerRow;
  r.ColumnWidth = f.ColumnWidth;
  r.Anchor = f.Anchor;
}

// A text style has only font fields and a text shadow; the box fields keep their defaults.
TktStyleFields ToStyleFields(const TktTextStyle& s) {
  TktStyleFields f;
  f.FontSize = s.FontSize;
  f.FontColor = s.FontColor;
  f.FontFamily = s.FontFamily;
  f.FontStyle = s.FontStyle;
  f.FontWeight = s.FontWeight;
  f.ShadowColor = s.ShadowColor;
  f.ShadowOpacity = s.ShadowOpacity;
  return f;
}
void FromStyleFields(const TktStyleFields& f, TktTextStyle& s) {
  s.FontSize = f.FontSize;
  s.FontColor = f.FontColor;
  s.FontFamily = f.FontFamily;
  s.FontStyle = f.FontStyle;
  s.FontWeight = f.FontWeight;
  s.ShadowColor = f.ShadowColor;
  s.ShadowOpacity = f.ShadowOpacity;
}

// The cast picks the TktTextStyle overload for the style part, and the label offsets are added on
// top.
TktStyleFields ToStyleFields(const TktMarkerLabel& r) {
  TktStyleFields f = ToStyleFields(static_cast<const TktTextStyle&>(r.Style));
  f.OffsetX = r.OffsetX;
  f.OffsetY = r.OffsetY;
  return f;
}
void FromStyleFields(const TktStyleFields& f, TktMarkerLabel& r) {
  FromStyleFields(f, static_cast<TktTextStyle&>(r.Style));
  r.OffsetX = f.OffsetX;
  r.OffsetY = f.OffsetY;
}

// Uses the text style conversion and adds the title anchor.
TktStyleFields ToStyleFields(const TktMapTitle& r) {
  TktStyleFields f = ToStyleFields(static_cast<const TktTextStyle&>(r.Style));
  f.Anchor = r.Anchor;
  return f;
}
void FromStyleFields(const TktStyleFields& f, TktMapTitle& r) {
  FromStyleFields(f, static_cast<TktTextStyle&>(r.Style));
  r.Anchor = f.Anchor;
}
