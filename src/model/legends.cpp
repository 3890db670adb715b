/*
 * Writes each legend record twice: as members of the data file through TktJsonWriter, and as the
 * page's script text through TktScriptText. Each record's SaveToJson and ToScriptText give the
 * same members in the same order, and a key's or entry's kind picks the same optional members in
 * both. List items open an object named by their id, while the icon and the category legend open
 * one named by their member. Nested records (Style, Icon, Items) add their own members while that
 * object is open, so they must be called between its BeginObject and EndObject.
 */
#include "model/legends.h"

#include <charconv>

#include "model/script_text.h"

namespace {

// The id as decimal text becomes the member name, e.g. id 42 gives "42"; 16 bytes hold any int,
// which is at most 11 characters with its sign. Because the name is built at run time, it takes
// the writer's escaping path.
void beginItem(TktJsonWriter& w, int id) {
  char buf[16];
  const char* end = std::to_chars(buf, buf + sizeof buf, id).ptr;
  w.BeginObject(std::string_view(buf, size_t(end - buf)));
}

QString listObject(const QString& items) { return QLatin1Char('{') + items + QLatin1Char('}'); }

}  // namespace

// --- legend icon ---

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

void TktMapLegendKeyItem::SaveToJson(TktJsonWriter& w) const {
  beginItem(w, Id);
  w.Integer("type", Type);
  w.Text("text", Text);
  // Only the members the kind uses are written; a text key (kind 1) or an unknown kind writes just
  // type and text.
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
  // This makes the same choice as SaveToJson, so the page and the data file agree on which members
  // a key has.
  switch (Type) {
    case kKeyIcon: s.Text("image", Image); break;
    case kKeyBox: s.Color("fill", Fill).Real("opacity", Opacity); break;
    case kKeyLine: s.Color("stroke", Stroke).Real("opacity", Opacity); break;
    default: break;
  }
  return ScriptItem(Id, s.Result());
}

// --- legend ---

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

void TktCategoryItem::SaveToJson(TktJsonWriter& w) const {
  beginItem(w, Id);
  w.Text("name", Name);
  w.EndObject();
}

QString TktCategoryItem::ToScriptText() const {
  return ScriptItem(Id, TktScriptText().Text("name", Name).Result());
}

// --- category legend entry ---

void TktCategoryLegendKeyItem::SaveToJson(TktJsonWriter& w) const {
  beginItem(w, Id);
  w.Integer("type", Type);
  w.Text("text", Text);
  // A title entry carries only type and text.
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

// Unlike the list items, this text starts with its own member name instead of going through
// ScriptItem with an id.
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
