#include "model/legends.h"

#include <charconv>

#include "model/script_text.h"

namespace {

template <class Item>
bool loadFromList(Item& item, const TktJsonValue& list) {
  const TktJsonValue* own = FindItemMember(list, item.Id);
  if (!own) return true;
  if (!own->IsObject()) return false;
  return item.LoadFields(*own);
}

void beginItem(TktJsonWriter& w, int id) {
  char buf[16];
  const char* end = std::to_chars(buf, buf + sizeof buf, id).ptr;
  w.BeginObject(std::string_view(buf, size_t(end - buf)));
}

QString listObject(const QString& items) { return QLatin1Char('{') + items + QLatin1Char('}'); }

}  // namespace

// --- legend icon ---

bool TktMapLegendIcon::LoadFromJson(const TktJsonValue& legend) {
  TktJsonFields f(legend, "icon");
  if (!f.Present()) return f.Ok();
  f.PxReal("width", Width, 16).PxReal("height", Height, 16);
  return f.Ok();
}

void TktMapLegendIcon::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("icon");
  w.PxReal("width", Width);
  w.PxReal("height", Height);
  w.EndObject();
}

QString TktMapLegendIcon::ToScriptText() const {
  return TktScriptText().Px("width", Width).Px("height", Height).Result();
}

// --- legend key ---

bool TktMapLegendKeyItem::LoadFromJson(const TktJsonValue& list) {
  return loadFromList(*this, list);
}

bool TktMapLegendKeyItem::LoadFields(const TktJsonValue& own) {
  TktJsonFields f(own);
  // The kind just read decides which members follow.
  f.Integer("type", Type).Text("text", Text);
  switch (Type) {
    case kKeyIcon: f.Text("image", Image); break;
    case kKeyBox: f.Color("fill", Fill).Real("opacity", Opacity); break;
    case kKeyLine: f.Color("stroke", Stroke).Real("opacity", Opacity); break;
    default: break;
  }
  return f.Ok();
}

void TktMapLegendKeyItem::SaveToJson(TktJsonWriter& w) const {
  beginItem(w, Id);
  w.Integer("type", Type);
  w.Text("text", Text);
  switch (Type) {
    case kKeyIcon: w.Text("image", Image); break;
    case kKeyBox:
      w.Color("fill", Fill);
      w.Real("opacity", Opacity);
      break;
    case kKeyLine:
      w.Color("stroke", Stroke);
      w.Real("opacity", Opacity);
      break;
    default: break;
  }
  w.EndObject();
}

QString TktMapLegendKeyItem::ToScriptText() const {
  TktScriptText s;
  s.Integer("type", Type).Text("text", Text);
  switch (Type) {
    case kKeyIcon: s.Text("image", Image); break;
    case kKeyBox: s.Color("fill", Fill).Real("opacity", Opacity); break;
    case kKeyLine: s.Color("stroke", Stroke).Real("opacity", Opacity); break;
    default: break;
  }
  return ScriptItem(Id, s.Result());
}

// --- legend ---

bool TktMapLegendItem::LoadFromJson(const TktJsonValue& list) { return loadFromList(*this, list); }

bool TktMapLegendItem::LoadFields(const TktJsonValue& own) {
  TktJsonFields f(own);
  f.Integer("categoryid", CategoryId).Text("name", Name);
  if (f.Ok()) f.Merge(Style.LoadFromJson(own));
  if (f.Ok()) f.Merge(Icon.LoadFromJson(own));
  f.Integer("columnsPerRow", ColumnsPerRow)
      .PxInt("columnWidth", ColumnWidth, 100)
      .Integer("anchor", Anchor);
  if (f.Ok()) f.Merge(Items.LoadFromJson(own));
  return f.Ok();
}

void TktMapLegendItem::SaveToJson(TktJsonWriter& w) const {
  beginItem(w, Id);
  w.Integer("categoryid", CategoryId);
  w.Text("name", Name);
  Style.SaveToJson(w);
  Icon.SaveToJson(w);
  w.Integer("columnsPerRow", ColumnsPerRow);
  w.PxInt("columnWidth", ColumnWidth);
  w.Integer("anchor", Anchor);
  Items.SaveToJson(w);
  w.EndObject();
}

QString TktMapLegendItem::ToScriptText() const {
  return ScriptItem(Id, TktScriptText()
                            .Integer("categoryid", CategoryId)
                            .Text("name", Name)
                            .Raw("style", Style.ToScriptText())
                            .Raw("icon", Icon.ToScriptText())
                            .Integer("columnsPerRow", ColumnsPerRow)
                            .Px("columnWidth", ColumnWidth)
                            .Integer("anchor", Anchor)
                            .Raw("items", listObject(Items.ToScriptText()))
                            .Result());
}

// --- category ---

bool TktCategoryItem::LoadFromJson(const TktJsonValue& list) { return loadFromList(*this, list); }

bool TktCategoryItem::LoadFields(const TktJsonValue& own) {
  TktJsonFields f(own);
  f.Text("name", Name);
  return f.Ok();
}

void TktCategoryItem::SaveToJson(TktJsonWriter& w) const {
  beginItem(w, Id);
  w.Text("name", Name);
  w.EndObject();
}

QString TktCategoryItem::ToScriptText() const {
  return ScriptItem(Id, TktScriptText().Text("name", Name).Result());
}

// --- category legend entry ---

bool TktCategoryLegendKeyItem::LoadFromJson(const TktJsonValue& list) {
  return loadFromList(*this, list);
}

bool TktCategoryLegendKeyItem::LoadFields(const TktJsonValue& own) {
  TktJsonFields f(own);
  f.Integer("type", Type).Text("text", Text);
  if (Type == kEntryCategory) f.Integer("categoryid", CategoryId).Flag("checked", Checked);
  return f.Ok();
}

void TktCategoryLegendKeyItem::SaveToJson(TktJsonWriter& w) const {
  beginItem(w, Id);
  w.Integer("type", Type);
  w.Text("text", Text);
  if (Type == kEntryCategory) {
    w.Integer("categoryid", CategoryId);
    w.Flag("checked", Checked);
  }
  w.EndObject();
}

QString TktCategoryLegendKeyItem::ToScriptText() const {
  TktScriptText s;
  s.Integer("type", Type).Text("text", Text);
  if (Type == kEntryCategory) s.Integer("categoryid", CategoryId).Flag("checked", Checked);
  return ScriptItem(Id, s.Result());
}

// --- category legend ---

bool TktCategoryLegend::LoadFromJson(const TktJsonValue& map) {
  TktJsonFields f(map, "categorylegend");
  if (!f.Present()) return f.Ok();
  f.Integer("mode", Mode).Flag("enable", Enable);
  if (f.Ok()) f.Merge(Style.LoadFromJson(f.Object()));
  f.Integer("columnsPerRow", ColumnsPerRow)
      .PxInt("columnWidth", ColumnWidth, 100)
      .Integer("anchor", Anchor);
  if (f.Ok()) f.Merge(CategoryItems.LoadFromJson(f.Object()));
  if (f.Ok()) f.Merge(Items.LoadFromJson(f.Object()));
  return f.Ok();
}

void TktCategoryLegend::SaveToJson(TktJsonWriter& w) const {
  w.BeginObject("categorylegend");
  w.Integer("mode", Mode);
  w.Flag("enable", Enable);
  Style.SaveToJson(w);
  w.Integer("columnsPerRow", ColumnsPerRow);
  w.PxInt("columnWidth", ColumnWidth);
  w.Integer("anchor", Anchor);
  CategoryItems.SaveToJson(w);
  Items.SaveToJson(w);
  w.EndObject();
}

QString TktCategoryLegend::ToScriptText() const {
  return QLatin1String("\"categorylegend\":") +
         TktScriptText()
             .Integer("mode", Mode)
             .Flag("enable", Enable)
             .Raw("style", Style.ToScriptText())
             .Integer("columnsPerRow", ColumnsPerRow)
             .Px("columnWidth", ColumnWidth)
             .Integer("anchor", Anchor)
             .Raw("categoryitems", listObject(CategoryItems.ToScriptText()))
             .Raw("items", listObject(Items.ToScriptText()))
             .Result();
}
