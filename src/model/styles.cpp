/*
 * Writes the style records in two forms. SaveToJson adds a "style" object to whatever object is
 * open in the writer, always between a BeginObject and EndObject pair. ToScriptText returns a
 * self-contained object string built by a TktScriptText chain. Where a type has both forms, the
 * members come in the same order in each. The outline and line styles share writeStroke, so their
 * stroke members lead in the same order.
 */
#include "model/styles.h"

#include "model/script_text.h"

namespace {
// One name for every style member, so each SaveToJson opens the same key in its owner.
constexpr const char* kStyle = "style";
}

// --- infobox style ---

void TktInfoboxStyle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject(kStyle);
  w.Color("backgroundColor", BackgroundColor);
  // When AutoWidth or AutoHeight is set, that member is left out of the object entirely. Width or
  // Height keeps its value in memory but is not saved.
  if (!AutoWidth) w.PxInt("width", Width);
  if (!AutoHeight) w.PxInt("height", Height);
  w.PxInt("padding", Padding);
  w.Color("borderColor", BorderColor);
  w.PxInt("borderWidth", BorderWidth);
  w.Word("borderStyle", BorderStyle, BorderStyleWords());
  w.PxInt("borderRadius", BorderRadius);
  w.Real("opacity", Opacity);
  w.PxInt("fontSize", FontSize);
  w.Text("fontFamily", FontFamily);
  w.Color("color", FontColor);
  w.Word("wordWrap", WordWrap, WordWrapWords());
  w.Word("overflow", Overflow, OverflowWords());
  // The shadow is saved as its CSS text, not as separate numbers.
  w.Text("boxShadow", BoxShadow.ToCssText());
  // Written as a plain integer, not as a px length.
  w.Integer("sensitivity", Sensitivity);
  w.EndObject();
}

// --- container box style ---

void TktDivStyle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject(kStyle);
  w.Color("backgroundColor", BackgroundColor);
  w.Text("backgroundImage", BackgroundImage);
  w.Text("backgroundPosition", BackgroundPosition);
  w.Text("backgroundRepeat", BackgroundRepeat);
  w.Text("backgroundSize", BackgroundSize);
  // Unlike the infobox, the container box has no auto flags, so both sizes are always written.
  w.PxInt("width", Width);
  w.PxInt("height", Height);
  w.Color("borderColor", BorderColor);
  w.PxInt("borderWidth", BorderWidth);
  w.Word("borderStyle", BorderStyle, BorderStyleWords());
  w.Real("opacity", Opacity);
  w.Text("boxShadow", BoxShadow.ToCssText());
  w.EndObject();
}

// --- legend box style ---

void TktLegendBoxStyle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject(kStyle);
  w.Color("backgroundColor", BackgroundColor);
  w.PxInt("padding", Padding);
  w.Color("borderColor", BorderColor);
  w.PxInt("borderWidth", BorderWidth);
  w.Word("borderStyle", BorderStyle, BorderStyleWords());
  w.PxInt("borderRadius", BorderRadius);
  w.Real("opacity", Opacity);
  w.PxInt("fontSize", FontSize);
  w.Text("fontFamily", FontFamily);
  w.Color("color", FontColor);
  w.Text("boxShadow", BoxShadow.ToCssText());
  w.EndObject();
}

QString TktLegendBoxStyle::ToScriptText() const {
  // The member order matches SaveToJson. Lengths become px texts, and opacity is written as a
  // quoted number such as "0.9", while the JSON form writes it with Real.
  return TktScriptText()
      .Color("backgroundColor", BackgroundColor)
      .Px("padding", Padding)
      .Color("borderColor", BorderColor)
      .Px("borderWidth", BorderWidth)
      .Word("borderStyle", BorderStyle, BorderStyleWords())
      .Px("borderRadius", BorderRadius)
      .QuotedReal("opacity", Opacity)
      .Px("fontSize", FontSize)
      .Text("fontFamily", FontFamily)
      .Color("color", FontColor)
      .Text("boxShadow", BoxShadow.ToCssText())
      .Result();
}

// --- text styles ---

void TktTextStyle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject(kStyle);
  w.PxInt("fontSize", FontSize);
  w.Color("fontColor", FontColor);
  w.Text("fontFamily", FontFamily);
  w.Text("fontStyle", FontStyle);
  w.Text("fontWeight", FontWeight);
  w.Color("shadowColor", ShadowColor);
  w.Real("shadowOpacity", ShadowOpacity);
  w.EndObject();
}

QString TktTextStyle::ToScriptText() const {
  // Here shadowOpacity stays an unquoted number, unlike the opacities in the legend box and stroke
  // script forms.
  return TktScriptText()
      .Px("fontSize", FontSize)
      .Color("fontColor", FontColor)
      .Text("fontFamily", FontFamily)
      .Text("fontStyle", FontStyle)
      .Text("fontWeight", FontWeight)
      .Color("shadowColor", ShadowColor)
      .Real("shadowOpacity", ShadowOpacity)
      .Result();
}

// --- outline and line styles ---

void TktOutlineStyle::writeStroke(TktJsonWriter& w) const {
  // Only writes members; the caller must already have opened the style object.
  w.Color("stroke", Stroke);
  w.Real("strokeWidth", StrokeWidth);
  w.Real("strokeOpacity", StrokeOpacity);
  w.Text("strokeDasharray", StrokeDasharray);
}

void TktOutlineStyle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject(kStyle);
  writeStroke(w);
  w.EndObject();
}

// This repeats writeStroke's member list by hand because TktScriptText is not a TktJsonWriter. A
// stroke member added to one must also be added to the other.
QString TktOutlineStyle::ToScriptText() const {
  // The dash array is escaped like every other text: it reaches script run in the page.
  return TktScriptText()
      .Color("stroke", Stroke)
      .QuotedReal("strokeWidth", StrokeWidth)
      .QuotedReal("strokeOpacity", StrokeOpacity)
      .Text("strokeDasharray", StrokeDasharray)
      .Result();
}

// The arrow members must follow writeStroke inside the same object, before EndObject closes it.
void TktLineStyle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject(kStyle);
  writeStroke(w);
  // Arrow kinds are written as plain integers, not through a word table.
  w.Integer("arrowStartType", ArrowStartType);
  w.Integer("arrowEndType", ArrowEndType);
  w.EndObject();
}

// Same stroke members as the outline's script form, followed by the two arrow integers.
QString TktLineStyle::ToScriptText() const {
  return TktScriptText()
      .Color("stroke", Stroke)
      .QuotedReal("strokeWidth", StrokeWidth)
      .QuotedReal("strokeOpacity", StrokeOpacity)
      .Text("strokeDasharray", StrokeDasharray)
      .Integer("arrowStartType", ArrowStartType)
      .Integer("arrowEndType", ArrowEndType)
      .Result();
}
