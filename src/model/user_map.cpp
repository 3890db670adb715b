/*
 * Writes the map document as JSON. TktUserMap::SaveToJson adds the root members to a root object
 * that the caller has already opened. Each nested record then opens its own named object, writes
 * its values, calls SaveToJson on its child records and closes the object, so the order of the
 * calls sets the order of the members in the output. The editing view, the optional pan and zoom
 * flags and the tiles are written only when set, which leaves documents without them unchanged.
 * TktMapTitle can also render itself as script text that carries its own member name.
 */
#include "model/user_map.h"

#include "model/script_text.h"
#include "shell/product.h"

// --- infobox, container box, share setting ---

void TktInfoBox::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("infobox");
  // Show is an index into InfoboxTriggerWords, and the table is passed so the writer can put the
  // matching word in place of the number.
  w.Word("show", Show, InfoboxTriggerWords());
  Style.SaveToJson(w);
  w.EndObject();
}

void TktDiv::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("div");
  Style.SaveToJson(w);
  w.EndObject();
}

QString TktShareSetting::DefaultTitle() {
  // The default share title is the two product names joined, in the form "Short - Long".
  return Product::ShortName() + QStringLiteral(" - ") + Product::LongName();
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

void TktZoomSettingInit::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("init");
  w.Real("zoom", Zoom);
  w.Real("y", Y);
  w.Real("x", X);
  w.EndObject();
}

void TktZoomSettingEditing::SaveToJson(TktJsonWriter& w) const {
  // Without a view report from the editor's page, nothing is written, so "zoom_setting" then has
  // no "editing" member.
  if (!EditingView) return;
  w.BeginObject("editing");
  w.Real("zoom", Zoom);
  w.Real("x", X);
  w.Real("y", Y);
  w.EndObject();
}

void TktZoomSettingStyle::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("style");
  w.Color("backgroundColor", BackgroundColor);
  w.Color("borderColor", BorderColor);
  w.Color("symbolColor", SymbolColor);
  w.EndObject();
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
  // Each optional flag is written only when it holds a value, true or false, so a document that
  // never chose one keeps its exact bytes.
  if (Cluster) w.Flag("cluster", *Cluster);
  if (Search) w.Flag("search", *Search);
  if (Links) w.Flag("links", *Links);
  if (Fullscreen) w.Flag("fullscreen", *Fullscreen);
  if (Embedded) w.Flag("embedded", *Embedded);
  w.EndObject();
}

// --- map ---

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
  // The const overload visits the eight lists in document order, so markers always come first and
  // circles last.
  ForEachList([&](const auto& list) { list.SaveToJson(w); });
  // Tiles are written only when Path is non-empty, which is how IsSet decides.
  if (Tiles.IsSet()) {
    w.BeginObject("tiles");
    w.Text("path", Tiles.Path);
    w.Text("format", Tiles.Format);
    w.Integer("size", Tiles.Size);
    w.Integer("minlevel", Tiles.MinLevel);
    w.Integer("maxlevel", Tiles.MaxLevel);
    w.EndObject();
  }
  w.EndObject();
}

// --- root ---

void TktUserMap::SaveToJson(TktJsonWriter& w) const {
  // No BeginObject here, because these are members of the root object that the caller opened and
  // will close.
  w.Integer("id", Id);
  w.Text("title", Title);
  w.Text("subtitle", Subtitle);
  w.Flag("deprecated", Deprecated);
  InfoBox.SaveToJson(w);
  Map.SaveToJson(w);
  Div.SaveToJson(w);
  ShareSetting.SaveToJson(w);
}
