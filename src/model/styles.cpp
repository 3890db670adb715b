#include "model/styles.h"

#include "model/script_text.h"

namespace {
constexpr const char* kStyle = "style";
}

bool LoadBoxShadow(TktJsonFields& style, TktBoxShadow& shadow) {
  std::string_view text;
  if (style.String("boxShadow", text))
    shadow.ReadCssText(QString::fromUtf8(text.data(), qsizetype(text.size())));
  return style.Ok();
}

// --- infobox style ---

bool TktInfoboxStyle::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, kStyle);
  if (!f.Present()) return f.Ok();
  f.Color("backgroundColor", BackgroundColor);
  if (f.Find("width")) {
    f.PxInt("width", Width, 0);
    AutoWidth = false;
  } else {
    AutoWidth = true;
  }
  if (f.Find("height")) {
    f.PxInt("height", Height, 0);
    AutoHeight = false;
  } else {
    AutoHeight = true;
  }
  f.PxInt("padding", Padding, 0)
      .Color("borderColor", BorderColor)
      .PxInt("borderWidth", BorderWidth, 1)
      .Word("borderStyle", BorderStyle, BorderStyleWords())
      .PxInt("borderRadius", BorderRadius, 5)
      .Real("opacity", Opacity)
      .PxInt("fontSize", FontSize, 12)
      .Text("fontFamily", FontFamily)
      .Color("color", FontColor)
      .Word("wordWrap", WordWrap, WordWrapWords())
      .Word("overflow", Overflow, OverflowWords());
  LoadBoxShadow(f, BoxShadow);
  f.Integer("sensitivity", Sensitivity);
  return f.Ok();
}

void TktInfoboxStyle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject(kStyle);
  w.Color("backgroundColor", BackgroundColor);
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
  w.Text("boxShadow", BoxShadow.ToCssText());
  w.Integer("sensitivity", Sensitivity);
  w.EndObject();
}

// --- container box style ---

bool TktDivStyle::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, kStyle);
  if (!f.Present()) return f.Ok();
  f.PxInt("width", Width, 0)
      .PxInt("height", Height, 0)
      .Color("backgroundColor", BackgroundColor)
      .Text("backgroundImage", BackgroundImage)
      .Text("backgroundPosition", BackgroundPosition)
      .Text("backgroundRepeat", BackgroundRepeat)
      .Text("backgroundSize", BackgroundSize)
      .PxInt("borderWidth", BorderWidth, 0)
      .Word("borderStyle", BorderStyle, BorderStyleWords())
      .Color("borderColor", BorderColor)
      .Real("opacity", Opacity);
  LoadBoxShadow(f, BoxShadow);
  return f.Ok();
}

void TktDivStyle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject(kStyle);
  w.Color("backgroundColor", BackgroundColor);
  w.Text("backgroundImage", BackgroundImage);
  w.Text("backgroundPosition", BackgroundPosition);
  w.Text("backgroundRepeat", BackgroundRepeat);
  w.Text("backgroundSize", BackgroundSize);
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

bool TktLegendBoxStyle::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, kStyle);
  if (!f.Present()) return f.Ok();
  f.Color("backgroundColor", BackgroundColor)
      .PxInt("padding", Padding, 0)
      .Color("borderColor", BorderColor)
      .PxInt("borderWidth", BorderWidth, 1)
      .Word("borderStyle", BorderStyle, BorderStyleWords())
      .PxInt("borderRadius", BorderRadius, 5)
      .Real("opacity", Opacity)
      .PxInt("fontSize", FontSize, 12)
      .Text("fontFamily", FontFamily)
      .Color("color", FontColor);
  LoadBoxShadow(f, BoxShadow);
  return f.Ok();
}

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

bool TktTextStyle::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, kStyle);
  if (!f.Present()) return f.Ok();
  f.PxInt("fontSize", FontSize, 0)
      .Color("fontColor", FontColor)
      .Text("fontFamily", FontFamily)
      .Text("fontStyle", FontStyle)
      .Text("fontWeight", FontWeight)
      .Color("shadowColor", ShadowColor)
      .Real("shadowOpacity", ShadowOpacity);
  return f.Ok();
}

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
  w.Color("stroke", Stroke);
  w.Real("strokeWidth", StrokeWidth);
  w.Real("strokeOpacity", StrokeOpacity);
  w.Text("strokeDasharray", StrokeDasharray);
}

bool TktOutlineStyle::readStroke(TktJsonFields& f) {
  f.Color("stroke", Stroke)
      .Real("strokeWidth", StrokeWidth)
      .Real("strokeOpacity", StrokeOpacity)
      .Text("strokeDasharray", StrokeDasharray);
  return f.Ok();
}

bool TktOutlineStyle::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, kStyle);
  if (!f.Present()) return f.Ok();
  return readStroke(f);
}

void TktOutlineStyle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject(kStyle);
  writeStroke(w);
  w.EndObject();
}

QString TktOutlineStyle::ToScriptText() const {
  // The dash array is escaped like every other text: it reaches script run in the page.
  return TktScriptText()
      .Color("stroke", Stroke)
      .QuotedReal("strokeWidth", StrokeWidth)
      .QuotedReal("strokeOpacity", StrokeOpacity)
      .Text("strokeDasharray", StrokeDasharray)
      .Result();
}

bool TktLineStyle::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, kStyle);
  if (!f.Present()) return f.Ok();
  readStroke(f);
  f.Integer("arrowStartType", ArrowStartType).Integer("arrowEndType", ArrowEndType);
  return f.Ok();
}

void TktLineStyle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject(kStyle);
  writeStroke(w);
  w.Integer("arrowStartType", ArrowStartType);
  w.Integer("arrowEndType", ArrowEndType);
  w.EndObject();
}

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
