#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "model/overlays.h"
#include "model/user_map.h"
#include "shell/text_helpers.h"

// What a kind's properties panel shows, as plain values, and the conversions between an item
// and those values both ways. The window copies these values into and out of its controls;
// everything that decides what an item holds lives here, without widgets.

// The texts and choices of one panel. Edit boxes keep their text as typed, so that a value the
// item cannot hold ("abc" as an opacity) stays on screen while the item gets its fallback.
struct TktPanelValues {
  QString Name;
  qint32 CategoryId = 0;
  TColor Fill = 0;
  QString FillOpacity = QStringLiteral("100");
  TColor FillHighlight = 0;
  QString FillHighlightOpacity = QStringLiteral("100");
  TColor Stroke = 0;
  QString StrokeOpacity = QStringLiteral("100");
  int StrokeWidthIndex = -1;  // 0..9 for widths 1..10, -1 for none
  int DashIndex = -1;         // position in DashArrays(), -1 for none
  int ArrowStart = 0;
  int ArrowEnd = 0;
  QString Link;
  QString LinkTarget;
  QString Infobox;  // the infobox editor's text
  // Markers and map labels.
  QString LabelText;
  QString LabelPosition = QStringLiteral("right");  // marker only: the drop-down's text
  QString IconWidth;                                // marker only: the size boxes' texts
  QString IconHeight;
  double Latitude = 0;
  double Longitude = 0;
};

namespace PanelValues {

// The block-mode marker of infobox HTML written by the content editor.
inline constexpr const char* kBlockMarker = "<!--KTLOCK-->";

// Opacity 0..1 as a whole percentage, halves rounded to even (0.125 -> 12, 0.135 -> 14).
int OpacityPercent(double opacity);
QString OpacityText(double opacity);
// The edit's text read as an integer percentage / 100; text that is no integer counts as 100.
// Typed values are not clamped.
double OpacityFromText(const QString& text);

// Stroke widths are listed as 1..10: the entry for a width (rounded, halves to even), -1 when
// outside the list.
int StrokeWidthIndex(double width);
// The five dash-array entries "none", "2,2", "4,4", "8,8", "16,16".
const QStringList& DashArrays();
int DashIndex(const QString& dashArray);
// The arrow entries "none", "filltri", "twoline", "dots".
const QStringList& ArrowNames();

// The link-target entries ("New Window (_blank)" ...) and the keyword each stands for.
const QStringList& LinkTargetCaptions();
QString LinkTargetKeyword(int index);  // "_blank", "_self", "_parent", "_top"; empty outside

// The link box's list after Enter with `text` typed: the typed link first, then the other
// entries in the reverse of their order. Nothing when the text is empty or only "http://".
std::optional<QStringList> LinkHistoryAfterEnter(const QStringList& entries, const QString& text);

// The label position drop-down: "top", "bottom", "left", "right", "center".
const QStringList& LabelPositions();
QString LabelPositionText(int code);           // empty outside the list
int LabelPositionFromText(const QString& text);  // trimmed, letter case ignored; -1 for none

// Infobox texts. What the editor shows for a stored infobox (the block marker for none), what
// is stored from the editor's text (a bare marker stores nothing), whether the text is in
// block mode, and the text handed to the content editor (free HTML wrapped as the text of an
// image-left block without image).
QString InfoboxForPanel(const QString& stored);
QString InfoboxForStorage(const QString& editorText);
bool IsBlockInfobox(const QString& text);
QString InfoboxForContentEditor(const QString& editorText);

// Latitude and longitude in shortest decimal form joined by " ,".
QString PositionCaption(double latitude, double longitude);
// A real number in the program's number format ("." separator, blanks around allowed); 0 for
// text that is no number.
double ReadReal(const QString& text);
// Shortest decimal form, as files and page calls write numbers.
QString RealForm(double value);
// A marker's width and height in pixels: larger ones cover the whole map.
constexpr double kMaxMarkerSize = 256;
// A typed marker size inside 0 ... kMaxMarkerSize.
double MarkerSize(const QString& text);
// Latitudes are kept inside +-89.5; longitudes outside +-180 wrap around (190 -> -170).
double ClampLatitude(double latitude);
double WrapLongitude(double longitude);

// Item -> panel values, per kind.
TktPanelValues FromItem(const TktMarkerItem& item);
TktPanelValues FromItem(const TktMapLabelItem& item);
template <class Row>
TktPanelValues FromItem(const TktShapeItem<Row>& item);

// Panel values -> item (the id is not touched). An empty stroke width or style selection keeps
// the item's value: no entry picked is no change.
void ToItem(const TktPanelValues& values, TktMarkerItem& item);
void ToItem(const TktPanelValues& values, TktMapLabelItem& item);
template <class Row>
void ToItem(const TktPanelValues& values, TktShapeItem<Row>& item);

// Copies what the next new overlay of the kind takes from the item just applied.
void CopyToTemplate(const TktMarkerItem& item, TktMarkerItem& tmpl);
void CopyToTemplate(const TktMapLabelItem& item, TktMapLabelItem& tmpl);
template <class Row>
void CopyToTemplate(const TktShapeItem<Row>& item, TktShapeItem<Row>& tmpl);

}  // namespace PanelValues

class TktTemplateItems;
enum class TktKind;

// The same conversions on the document by kind and id: the panel values of an item, and an
// apply that writes them into the item and copies the style into the kind's template item.
namespace PanelApply {
std::optional<TktPanelValues> ReadValues(TktUserMap& map, TktKind kind, qint32 id);
// False when the id names no item of the kind.
bool WriteValues(TktUserMap& map, TktKind kind, qint32 id, const TktPanelValues& values);
// Copies the item's style into the template item of its kind.
void CopyToTemplate(TktUserMap& map, TktKind kind, qint32 id, TktTemplateItems& templates);

// Rotates or flips the points of a polygon or rectangle (transform: ShapeTransforms::TktTransform).
// False, with the item untouched, when it is missing or a vertex does not read.
bool TransformPoints(TktUserMap& map, TktKind kind, qint32 id, int transform);
// The largest id of the kind's list + 1 (from 0): the id of a duplicate.
qint32 NextId(TktUserMap& map, TktKind kind);
// Adds a copy of a polygon, rectangle or circle under newId, lying on the original, with its
// fill and outline but none of its category, link or infobox, named after the kind and newId.
// False when the original is missing or newId is taken.
bool Duplicate(TktUserMap& map, TktKind kind, qint32 id, qint32 newId);
// A marker's or map label's position (latitude y, longitude x).
bool Position(TktUserMap& map, TktKind kind, qint32 id, double& latitude, double& longitude);
bool SetPosition(TktUserMap& map, TktKind kind, qint32 id, double latitude, double longitude);
}  // namespace PanelApply
