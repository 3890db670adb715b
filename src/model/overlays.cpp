/*
 * Turns overlay items into the two forms they are carried in: members of their list's JSON object,
 * named by the item's id in decimal, and script text "\"<id>\":{...}" for the page calls. The kind
 * table maps each TktOverlayKind to its word and page call names. Link and infobox members are
 * written last, and in script text they are spliced into an already built object. The shape
 * methods are one template, instantiated here for the five shape rows.
 */
#include "model/overlays.h"

#include <array>
#include <charconv>

#include "model/script_text.h"

namespace {

// OverlayKindInfo indexes this array by the enum's value, so the entries must stay in
// TktOverlayKind's order; adding a kind means adding its entry at the same position.
const std::array<TktOverlayKindInfo, 8> kKinds = {{
    {TktOverlayKind::Marker, "marker", "Marker ", "setMarkers", "delMarkers", nullptr},
    {TktOverlayKind::MapLabel, "maplabel", "Label ", "setMapLabels", "delMapLabels", nullptr},
    {TktOverlayKind::MapPath, "mappath", "Path ", "setMapPaths", "delMapPaths", "selectMapPaths"},
    {TktOverlayKind::MapPoly, "mappoly", "Polygon ", "setMapPolys", "delMapPolys", "selectMapPolys"},
    {TktOverlayKind::MapRect, "maprect", "Rectangle ", "setMapRects", "delMapRects", "selectMapRects"},
    {TktOverlayKind::MapCurve, "mapcurve", "Curve ", "setMapCurves", "delMapCurves", "selectMapCurves"},
    {TktOverlayKind::MapLegend, "maplegend", "Legend ", "setMapLegends", "delMapLegends", nullptr},
    {TktOverlayKind::MapCircle, "mapcircle", "Circle ", "setMapCircles", "delMapCircles",
     "selectMapCircles"},
}};

// Opens the item's object under its id in decimal, formatted into a stack buffer; 16 chars hold
// any 32-bit int, at most 11 as in "-2147483648".
void beginItem(TktJsonWriter& w, int id) {
  char buf[16];
  const char* end = std::to_chars(buf, buf + sizeof buf, id).ptr;
  w.BeginObject(std::string_view(buf, size_t(end - buf)));
}

}  // namespace

const TktOverlayKindInfo& OverlayKindInfo(TktOverlayKind kind) { return kKinds[size_t(kind)]; }

const TktOverlayKindInfo* OverlayKindByWord(std::string_view word) {
  // Exact, case-sensitive match against each kind's word, so "Marker" or " marker" finds nothing.
  for (const auto& k : kKinds)
    if (word == k.word) return &k;
  return nullptr;
}

const TktOverlayKindInfo* OverlayKindByWord(QStringView word) {
  // Characters outside Latin-1 become '?', which no kind word contains, so such words give
  // nullptr; the temporary string lives until the call returns.
  return OverlayKindByWord(std::string_view(word.toLatin1().toStdString()));
}

const TktJsonValue* FindItemMember(const TktJsonValue& list, int id) {
  // Looks the id up in the same decimal form beginItem writes, so item 7 is member "7".
  return FindJsonMember(list, std::to_string(id));
}

// --- link members ---

void TktLinkFields::WriteLinks(TktJsonWriter& w) const {
  if (!Link.isEmpty()) {
    w.Text("link", Link);
    if (!LinkTarget.isEmpty()) w.Text("link_target", LinkTarget);
  }
  if (!Infobox.isEmpty()) w.Text("infobox", Infobox);
}

QString TktLinkFields::LinksScriptText() const {
  QString s;
  if (!Link.isEmpty()) {
    // Each piece starts with a comma because it is appended after members already in the object,
    // and each value goes through JsonQuote.
    s += QLatin1String(",\"link\":") + JsonQuote(Link);
    // The target is escaped too: it reaches script run in the page like the link does.
    if (!LinkTarget.isEmpty()) s += QLatin1String(",\"link_target\":") + JsonQuote(LinkTarget);
  }
  // The infobox is independent of the link and is written whenever it is set.
  if (!Infobox.isEmpty()) s += QLatin1String(",\"infobox\":") + JsonQuote(Infobox);
  return s;
}

// --- marker icon and labels ---

void TktMarkerIcon::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("icon");
  w.Text("type", Type);
  w.Text("path", Path);
  w.PxReal("width", Width);
  w.PxReal("height", Height);
  w.PxReal("anchorx", AnchorX);
  w.PxReal("anchory", AnchorY);
  w.EndObject();
}

QString TktMarkerIcon::ToScriptText() const {
  return TktScriptText()
      .Text("type", Type)  // escaped although the program only ever holds "local"
      .Text("path", Path)
      .Px("width", Width)
      .Px("height", Height)
      .Px("anchorx", AnchorX)
      .Px("anchory", AnchorY)
      .Result();
}

void TktMarkerLabel::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("label");
  w.Text("text", Text);
  w.Word("position", Position, LabelPositionWords());
  w.PxReal("offsetX", OffsetX);
  w.PxReal("offsetY", OffsetY);
  Style.SaveToJson(w);
  w.EndObject();
}

QString TktMarkerLabel::ToScriptText() const {
  return TktScriptText()
      .Text("text", Text)
      .Word("position", Position, LabelPositionWords())
      .Px("offsetX", OffsetX)
      .Px("offsetY", OffsetY)
      .Raw("style", Style.ToScriptText())
      .Result();
}

void TktMapLabel::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("label");
  w.Text("text", Text);
  Style.SaveToJson(w);
  w.EndObject();
}

QString TktMapLabel::ToScriptText() const {
  return TktScriptText().Text("text", Text).Raw("style", Style.ToScriptText()).Result();
}

// --- marker ---

void TktMarkerItem::SaveToJson(TktJsonWriter& w) const {
  beginItem(w, Id);
  w.Integer("categoryid", CategoryId);
  // Y comes before X here and in ToScriptText, so both forms keep the same member order.
  w.Real("y", Y);
  w.Real("x", X);
  w.Text("name", Name);
  Icon.SaveToJson(w);
  Label.SaveToJson(w);
  WriteLinks(w);
  w.EndObject();
}

QString TktMarkerItem::ToScriptText() const {
  QString body = TktScriptText()
                     .Integer("categoryid", CategoryId)
                     .QuotedReal("y", Y)
                     .QuotedReal("x", X)
                     .Text("name", Name)
                     .Raw("icon", Icon.ToScriptText())
                     .Raw("label", Label.ToScriptText())
                     .Result();
  // Inserting at size() - 1 places the link members before the body's last character, inside the
  // object, rather than after it.
  body.insert(body.size() - 1, LinksScriptText());
  return ScriptItem(Id, body);
}

// --- map label ---

void TktMapLabelItem::SaveToJson(TktJsonWriter& w) const {
  beginItem(w, Id);
  w.Integer("categoryid", CategoryId);
  w.Real("y", Y);
  w.Real("x", X);
  w.Text("name", Name);
  Label.SaveToJson(w);
  w.EndObject();
}

QString TktMapLabelItem::ToScriptText() const {
  return ScriptItem(Id, TktScriptText()
                            .Integer("categoryid", CategoryId)
                            .QuotedReal("y", Y)
                            .QuotedReal("x", X)
                            .Text("name", Name)
                            .Raw("label", Label.ToScriptText())
                            .Result());
}

// --- shapes ---

template <class Row>
void TktShapeItem<Row>::SaveToJson(TktJsonWriter& w) const {
  beginItem(w, this->Id);
  w.Integer("categoryid", this->CategoryId);
  w.Text("name", this->Name);
  // The points text is written from its stored UTF-8 view through Key and StringValue, not through
  // Text.
  w.Key("points");
  w.StringValue(Points.View());
  // Discarded at compile time for paths and curves, whose items have no fill members; only poly,
  // rect and circle rows compile this branch.
  if constexpr (Row::kHasFill) {
    w.Color("fill", this->Fill);
    w.Real("fillOpacity", this->FillOpacity);
    w.Color("fillHighlight", this->FillHighlight);
    w.Real("fillHighlightOpacity", this->FillHighlightOpacity);
  }
  Style.SaveToJson(w);
  this->WriteLinks(w);
  w.EndObject();
}

template <class Row>
QString TktShapeItem<Row>::ToScriptText() const {
  TktScriptText s;
  // The points text is escaped too: the page parses the same value, and nothing typed or
  // received may end the string literal.
  s.Integer("categoryid", this->CategoryId).Text("name", this->Name).Text("points", Points);
  // The same fill split as SaveToJson, but opacities are written with QuotedReal, as the positions
  // of markers are.
  if constexpr (Row::kHasFill) {
    s.Color("fill", this->Fill)
        .QuotedReal("fillOpacity", this->FillOpacity)
        .Color("fillHighlight", this->FillHighlight)
        .QuotedReal("fillHighlightOpacity", this->FillHighlightOpacity);
  }
  s.Raw("style", Style.ToScriptText());
  QString body = s.Result();
  // The same splice as for markers: the link members go before the body's last character.
  body.insert(body.size() - 1, this->LinksScriptText());
  return ScriptItem(this->Id, body);
}

// These instantiations match the extern template declarations in the header; a new shape row needs
// a line here, since the template's member definitions exist only in this file.
template struct TktShapeItem<TktMapPathRow>;
template struct TktShapeItem<TktMapCurveRow>;
template struct TktShapeItem<TktMapPolyRow>;
template struct TktShapeItem<TktMapRectRow>;
template struct TktShapeItem<TktMapCircleRow>;
