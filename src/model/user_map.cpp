#include "model/user_map.h"

#include "model/script_text.h"
#include "shell/product.h"

// --- infobox, container box, share setting ---

bool TktInfoBox::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, "infobox");
  if (!f.Present()) return f.Ok();
  f.Word("show", Show, InfoboxTriggerWords());
  if (f.Ok()) f.Merge(Style.LoadFromJson(f.Object()));
  return f.Ok();
}

void TktInfoBox::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("infobox");
  w.Word("show", Show, InfoboxTriggerWords());
  Style.SaveToJson(w);
  w.EndObject();
}

bool TktDiv::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, "div");
  if (!f.Present()) return f.Ok();
  f.Merge(Style.LoadFromJson(f.Object()));
  return f.Ok();
}

void TktDiv::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("div");
  Style.SaveToJson(w);
  w.EndObject();
}

QString TktShareSetting::DefaultTitle() {
  return Product::ShortName() + QStringLiteral(" - ") + Product::LongName();
}

bool TktShareSetting::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, "sharesetting");
  if (!f.Present()) return f.Ok();
  f.Text("title", Title)
      .Text("desc", Desc)
      .Text("imagepath", ImagePath)
      .Integer("width", Width)
      .Integer("height", Height);
  return f.Ok();
}

void TktShareSetting::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("sharesetting");
  w.Text("title", Title);
  w.Text("desc", Desc);
  w.Text("imagepath", ImagePath);
  w.Integer("width", Width);
  w.Integer("height", Height);
  w.EndObject();
}

// --- title ---

bool TktMapTitle::LoadFromJson(const TktJsonValue& map) {
  TktJsonFields f(map, "maptitle");
  if (!f.Present()) return f.Ok();
  f.Text("text", Text);
  if (f.Ok()) f.Merge(Style.LoadFromJson(f.Object()));
  f.Integer("anchor", Anchor);
  return f.Ok();
}

void TktMapTitle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("maptitle");
  w.Text("text", Text);
  Style.SaveToJson(w);
  w.Integer("anchor", Anchor);
  w.EndObject();
}

QString TktMapTitle::ToScriptText() const {
  return QLatin1String("\"maptitle\":") + TktScriptText()
                                              .Text("text", Text)
                                              .Raw("style", Style.ToScriptText())
                                              .Integer("anchor", Anchor)
                                              .Result();
}

// --- pan and zoom ---

bool TktZoomSettingInit::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, "init");
  if (!f.Present()) return f.Ok();
  f.Real("zoom", Zoom).Real("y", Y).Real("x", X);
  return f.Ok();
}

void TktZoomSettingInit::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("init");
  w.Real("zoom", Zoom);
  w.Real("y", Y);
  w.Real("x", X);
  w.EndObject();
}

bool TktZoomSettingEditing::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, "editing");
  if (!f.Present()) return f.Ok();
  f.Real("zoom", Zoom).Real("x", X).Real("y", Y);
  return f.Ok();
}

void TktZoomSettingEditing::SaveToJson(TktJsonWriter& w) const {
  if (!EditingView) return;
  w.BeginObject("editing");
  w.Real("zoom", Zoom);
  w.Real("x", X);
  w.Real("y", Y);
  w.EndObject();
}

bool TktZoomSettingStyle::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, "style");
  if (!f.Present()) return f.Ok();
  f.Color("backgroundColor", BackgroundColor)
      .Color("borderColor", BorderColor)
      .Color("symbolColor", SymbolColor);
  return f.Ok();
}

void TktZoomSettingStyle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("style");
  w.Color("backgroundColor", BackgroundColor);
  w.Color("borderColor", BorderColor);
  w.Color("symbolColor", SymbolColor);
  w.EndObject();
}

bool TktZoomSetting::LoadFromJson(const TktJsonValue& map) {
  TktJsonFields f(map, "zoom_setting");
  if (!f.Present()) return f.Ok();
  f.Flag("homeControl", HomeControl)
      .Flag("zoomControl", ZoomControl)
      .Flag("draggable", Draggable)
      .Flag("mouseWheel", MouseWheel);
  if (f.Ok()) f.Merge(Init.LoadFromJson(f.Object()));
  if (f.Ok()) f.Merge(Editing.LoadFromJson(f.Object()));
  if (f.Ok()) f.Merge(Style.LoadFromJson(f.Object()));
  f.Integer("maxzoomlevel", MaxZoomLevel).Integer("minzoomlevel", MinZoomLevel);
  if (f.Find("cluster")) {
    bool cluster = false;
    f.Flag("cluster", cluster);
    if (f.Ok()) Cluster = cluster;
  }
  return f.Ok();
}

void TktZoomSetting::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("zoom_setting");
  w.Flag("homeControl", HomeControl);
  w.Flag("zoomControl", ZoomControl);
  w.Flag("draggable", Draggable);
  w.Flag("mouseWheel", MouseWheel);
  Init.SaveToJson(w);
  Editing.SaveToJson(w);
  Style.SaveToJson(w);
  w.Integer("maxzoomlevel", MaxZoomLevel);
  w.Integer("minzoomlevel", MinZoomLevel);
  if (Cluster) w.Flag("cluster", *Cluster);
  w.EndObject();
}

// --- map ---

bool TktMap::LoadFromJson(const TktJsonValue& parent) {
  TktJsonFields f(parent, "map");
  if (!f.Present()) return f.Ok();
  f.Integer("id", Id)
      .Text("src", Src)
      .PxReal("width", Width)
      .PxReal("height", Height)
      .Real("zoom", Zoom)
      .Real("y", Y)
      .Real("x", X);
  if (!f.Ok()) return false;
  const TktJsonValue& o = f.Object();
  if (!MapTitle.LoadFromJson(o) || !CategoryLegend.LoadFromJson(o) ||
      !ZoomSetting.LoadFromJson(o))
    return false;
  bool ok = true;
  ForEachList([&](auto& list) { ok = ok && list.LoadFromJson(o); });
  return ok;
}

void TktMap::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("map");
  w.Integer("id", Id);
  w.Text("src", Src);
  w.PxReal("width", Width);
  w.PxReal("height", Height);
  w.Real("zoom", Zoom);
  w.Real("y", Y);
  w.Real("x", X);
  MapTitle.SaveToJson(w);
  CategoryLegend.SaveToJson(w);
  ZoomSetting.SaveToJson(w);
  ForEachList([&](const auto& list) { list.SaveToJson(w); });
  w.EndObject();
}

// --- root ---

bool TktUserMap::LoadFromJson(const TktJsonValue& root) {
  TktJsonFields f(root);
  f.Integer("id", Id).Text("title", Title).Text("subtitle", Subtitle).Flag("deprecated", Deprecated);
  if (!f.Ok()) return false;
  return InfoBox.LoadFromJson(root) && Map.LoadFromJson(root) && Div.LoadFromJson(root) &&
         ShareSetting.LoadFromJson(root);
}

void TktUserMap::SaveToJson(TktJsonWriter& w) const {
  w.Integer("id", Id);
  w.Text("title", Title);
  w.Text("subtitle", Subtitle);
  w.Flag("deprecated", Deprecated);
  InfoBox.SaveToJson(w);
  Map.SaveToJson(w);
  Div.SaveToJson(w);
  ShareSetting.SaveToJson(w);
}
