/*
 * Converts stored overlay items to the text and index values the properties panel shows, and
 * converts edits back. Opacity, stroke width, dash style, arrows and label position go through
 * small fixed lists whose order is the combo-box order. Values outside a list map to -1 or an
 * empty string, and the apply side then keeps the item's stroke width, dash and arrows as they
 * were. FromItem fills panel values, ToItem writes them back, and CopyToTemplate copies only style
 * fields into a template item.
 */
#include "editor/panel_values.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "model/values.h"

namespace PanelValues {

// Rounds to a whole percent, and a NaN or infinite product shows as 100; for example, 0.125 gives
// 12.5, which rounds to 12.
int OpacityPercent(double opacity) {
  // nearbyint follows the current rounding mode, which is to-nearest-even.
  const double v = std::nearbyint(opacity * 100.0);
  if (!std::isfinite(v)) return 100;
  return int(v);
}

QString OpacityText(double opacity) { return QString::number(OpacityPercent(opacity)); }

// Text that is not a whole number reads as 100 percent, so "50" gives 0.5 and "abc" gives 1.0.
double OpacityFromText(const QString& text) {
  bool ok = false;
  const int percent = text.toInt(&ok);
  return (ok ? percent : 100) / 100.0;
}

// Widths 1 to 10 are rounded and map onto combo indices 0 to 9, so 2.4 gives index 1; a width that
// rounds outside 1 to 10, or is not finite, gives -1.
int StrokeWidthIndex(double width) {
  const double v = std::nearbyint(width);
  if (!std::isfinite(v) || v < 1 || v > 10) return -1;
  return int(v) - 1;
}

const QStringList& DashArrays() {
  static const QStringList list = {QStringLiteral("none"), QStringLiteral("2,2"), QStringLiteral("4,4"),
                                   QStringLiteral("8,8"), QStringLiteral("16,16")};
  return list;
}

int DashIndex(const QString& dashArray) { return int(DashArrays().indexOf(dashArray)); }

const QStringList& ArrowNames() {
  static const QStringList list = {QStringLiteral("none"), QStringLiteral("filltri"), QStringLiteral("twoline"),
                                   QStringLiteral("dots")};
  return list;
}

const QStringList& LinkTargetCaptions() {
  static const QStringList list = {QStringLiteral("New Window (_blank)"), QStringLiteral("Same Frame (_self)"),
                                   QStringLiteral("Parent Frame (_parent)"), QStringLiteral("Root Frame (_top)")};
  return list;
}

// The index order matches LinkTargetCaptions, and an index outside 0 to 3 gives an empty string.
QString LinkTargetKeyword(int index) {
  static const char* const words[] = {"_blank", "_self", "_parent", "_top"};
  if (index < 0 || index > 3) return {};
  return QLatin1String(words[index]);
}

std::optional<QStringList> LinkHistoryAfterEnter(const QStringList& entries, const QString& text) {
  const QString typed = text.trimmed();
  if (typed.isEmpty() || typed == QLatin1String("http://")) return std::nullopt;
  QStringList kept;
  for (const QString& entry : entries)
    if (entry != typed) kept.append(entry);
  kept.append(text);
  QStringList result;
  for (auto it = kept.crbegin(); it != kept.crend(); ++it) result.append(*it);
  return result;
}

const QStringList& LabelPositions() {
  static const QStringList list = {QStringLiteral("top"), QStringLiteral("bottom"), QStringLiteral("left"),
                                   QStringLiteral("right"), QStringLiteral("center")};
  return list;
}

// A code is an index into LabelPositions, and any other code gives an empty string.
QString LabelPositionText(int code) {
  if (code < 0 || code >= LabelPositions().size()) return {};
  return LabelPositions().at(code);
}

// The match is trimmed and case-insensitive, so " Left " gives 2; unknown text gives -1.
int LabelPositionFromText(const QString& text) {
  const QString t = text.trimmed();
  for (int i = 0; i < LabelPositions().size(); ++i)
    if (t.compare(LabelPositions().at(i), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Blank stored text is shown as the block marker, and InfoboxForStorage turns an editor holding
// only that marker back into an empty string, so an untouched infobox stays empty.
QString InfoboxForPanel(const QString& stored) {
  return stored.trimmed().isEmpty() ? QLatin1String(kBlockMarker) : stored;
}

QString InfoboxForStorage(const QString& editorText) {
  return editorText.trimmed() == QLatin1String(kBlockMarker) ? QString() : editorText;
}

bool IsBlockInfobox(const QString& text) { return text.contains(QLatin1String(kBlockMarker), Qt::CaseInsensitive); }

// Text that already holds the block marker passes through unchanged; any other text is wrapped
// between fixed lead and tail comment markers.
QString InfoboxForContentEditor(const QString& editorText) {
  if (IsBlockInfobox(editorText)) return editorText;
  return QStringLiteral("<!--KTLOCK--><!--KTBLOCKS--><!--KTLAYOUT:2--><!--KTTEXTS-->") + editorText +
         QStringLiteral("<!--KTTEXTE--><!--KTBLOCKE-->");
}

QString RealForm(double value) { return RealText(value); }

QString PositionCaption(double latitude, double longitude) {
  return RealForm(latitude) + QStringLiteral(" ,") + RealForm(longitude);
}

double MarkerSize(const QString& text) { return std::clamp(ReadReal(text), 0.0, kMaxMarkerSize); }

// Parsing uses the C locale, so the result does not depend on the user's locale; a failed parse,
// NaN or infinity gives 0.
double ReadReal(const QString& text) {
  bool ok = false;
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

double ClampLatitude(double latitude) {
  if (latitude > 89.5) return 89.5;
  if (latitude < -89.5) return -89.5;
  return latitude;
}

// Longitudes beyond ±180 are folded back by whole turns: 190 and 550 both give -170, -190 gives
// 170, and exactly ±180 stays.
double WrapLongitude(double longitude) {
  if (longitude > 180) return (longitude - 180) - std::trunc((longitude - 180) / 360) * 360 - 180;
  if (longitude < -180) return (longitude + 180) - std::trunc((longitude + 180) / 360) * 360 + 180;
  return longitude;
}

namespace {

void LinksFrom(const TktLinkFields& item, TktPanelValues& v) {
  v.Link = LinkForEditing(item.Link);
  v.LinkTarget = item.LinkTarget;
  v.Infobox = InfoboxForPanel(item.Infobox);
}

void LinksTo(const TktPanelValues& v, TktLinkFields& item) {
  item.Link = LinkForStorage(v.Link);
  item.LinkTarget = v.LinkTarget;
  item.Infobox = InfoboxForStorage(v.Infobox);
}

void OutlineFrom(const TktOutlineStyle& style, TktPanelValues& v) {
  v.Stroke = style.Stroke;
  v.StrokeOpacity = OpacityText(style.StrokeOpacity);
  v.StrokeWidthIndex = StrokeWidthIndex(style.StrokeWidth);
  v.DashIndex = DashIndex(style.StrokeDasharray);
}

// Only an in-range index overwrites the style, so an index of -1 keeps the current width or dash
// array; the opacity is always rewritten.
void OutlineTo(const TktPanelValues& v, TktOutlineStyle& style) {
  style.Stroke = v.Stroke;
  style.StrokeOpacity = OpacityFromText(v.StrokeOpacity);
  if (v.StrokeWidthIndex >= 0 && v.StrokeWidthIndex < 10) style.StrokeWidth = v.StrokeWidthIndex + 1;
  if (v.DashIndex >= 0 && v.DashIndex < DashArrays().size()) style.StrokeDasharray = DashArrays().at(v.DashIndex);
}

void CopyOutline(const TktOutlineStyle& from, TktOutlineStyle& to) {
  to.Stroke = from.Stroke;
  to.StrokeOpacity = from.StrokeOpacity;
  to.StrokeWidth = from.StrokeWidth;
  to.StrokeDasharray = from.StrokeDasharray;
}

}  // namespace

// Latitude is read from Y and longitude from X.
TktPanelValues FromItem(const TktMarkerItem& item) {
  TktPanelValues v;
  v.Name = item.Name;
  v.CategoryId = item.CategoryId;
  LinksFrom(item, v);
  v.LabelText = item.Label.Text;
  v.LabelPosition = LabelPositionText(item.Label.Position);
  v.IconWidth = RealForm(item.Icon.Width);
  v.IconHeight = RealForm(item.Icon.Height);
  v.Latitude = item.Y;
  v.Longitude = item.X;
  return v;
}

// Map labels carry no links, icon or label position, so those values keep their defaults.
TktPanelValues FromItem(const TktMapLabelItem& item) {
  TktPanelValues v;
  v.Name = item.Name;
  v.CategoryId = item.CategoryId;
  v.LabelText = item.Label.Text;
  v.Latitude = item.Y;
  v.Longitude = item.X;
  return v;
}

template <class Row>
TktPanelValues FromItem(const TktShapeItem<Row>& item) {
  TktPanelValues v;
  v.Name = item.Name;
  v.CategoryId = item.CategoryId;
  // Fill values are read only for rows with kHasFill, and arrows only for rows whose style is
  // TktLineStyle.
  if constexpr (Row::kHasFill) {
    v.Fill = item.Fill;
    v.FillOpacity = OpacityText(item.FillOpacity);
    v.FillHighlight = item.FillHighlight;
    v.FillHighlightOpacity = OpacityText(item.FillHighlightOpacity);
  }
  OutlineFrom(item.Style, v);
  if constexpr (std::is_same_v<typename Row::Style, TktLineStyle>) {
    v.ArrowStart = item.Style.ArrowStartType;
    v.ArrowEnd = item.Style.ArrowEndType;
  }
  LinksFrom(item, v);
  return v;
}

void ToItem(const TktPanelValues& v, TktMarkerItem& item) {
  item.CategoryId = v.CategoryId;
  item.Name = v.Name;
  // Each size is clamped, and its anchor is set to minus half of it, centring the icon on its
  // point: a width of 32 gives AnchorX -16.
  const double width = MarkerSize(v.IconWidth);
  const double height = MarkerSize(v.IconHeight);
  item.Icon.Width = width;
  item.Icon.Height = height;
  item.Icon.AnchorX = -width / 2;
  item.Icon.AnchorY = -height / 2;
  item.Label.Text = v.LabelText;
  item.Label.Position = LabelPositionFromText(v.LabelPosition);
  LinksTo(v, item);
}

void ToItem(const TktPanelValues& v, TktMapLabelItem& item) {
  item.CategoryId = v.CategoryId;
  item.Name = v.Name;
  item.Label.Text = v.LabelText;
}

template <class Row>
void ToItem(const TktPanelValues& v, TktShapeItem<Row>& item) {
  item.CategoryId = v.CategoryId;
  item.Name = v.Name;
  if constexpr (Row::kHasFill) {
    item.Fill = v.Fill;
    item.FillOpacity = OpacityFromText(v.FillOpacity);
    item.FillHighlight = v.FillHighlight;
    item.FillHighlightOpacity = OpacityFromText(v.FillHighlightOpacity);
  }
  OutlineTo(v, item.Style);
  if constexpr (std::is_same_v<typename Row::Style, TktLineStyle>) {
    // A negative arrow index keeps the current arrow type.
    if (v.ArrowStart >= 0) item.Style.ArrowStartType = v.ArrowStart;
    if (v.ArrowEnd >= 0) item.Style.ArrowEndType = v.ArrowEnd;
  }
  LinksTo(v, item);
}

// Only icon geometry and label placement and style are copied; name, text, category and links stay
// as they are in the template.
void CopyToTemplate(const TktMarkerItem& item, TktMarkerItem& tmpl) {
  tmpl.Icon.Width = item.Icon.Width;
  tmpl.Icon.Height = item.Icon.Height;
  tmpl.Icon.AnchorX = item.Icon.AnchorX;
  tmpl.Icon.AnchorY = item.Icon.AnchorY;
  tmpl.Label.Position = item.Label.Position;
  tmpl.Label.OffsetX = item.Label.OffsetX;
  tmpl.Label.OffsetY = item.Label.OffsetY;
  tmpl.Label.Style = item.Label.Style;
}

void CopyToTemplate(const TktMapLabelItem& item, TktMapLabelItem& tmpl) { tmpl.Label.Style = item.Label.Style; }

template <class Row>
void CopyToTemplate(const TktShapeItem<Row>& item, TktShapeItem<Row>& tmpl) {
  if constexpr (Row::kHasFill) {
    tmpl.Fill = item.Fill;
    tmpl.FillOpacity = item.FillOpacity;
    tmpl.FillHighlight = item.FillHighlight;
    tmpl.FillHighlightOpacity = item.FillHighlightOpacity;
  }
  // Lines keep the template's arrows: only the stroke itself carries over.
  CopyOutline(item.Style, tmpl.Style);
}

// Explicit instantiations for each shape row let the template definitions stay in this file.
#define PF_SHAPE_PANEL(Row)                                                      \
  template TktPanelValues FromItem(const TktShapeItem<Row>&);                    \
  template void ToItem(const TktPanelValues&, TktShapeItem<Row>&);              \
  template void CopyToTemplate(const TktShapeItem<Row>&, TktShapeItem<Row>&);
PF_SHAPE_PANEL(TktMapPathRow)
PF_SHAPE_PANEL(TktMapCurveRow)
PF_SHAPE_PANEL(TktMapPolyRow)
PF_SHAPE_PANEL(TktMapRectRow)
PF_SHAPE_PANEL(TktMapCircleRow)
#undef PF_SHAPE_PANEL

}  // namespace PanelValues
