/*
 * Turns each overlay of the map into one row of text cells and writes the rows as CSV or GeoJSON.
 * allFields walks the seven overlay lists, and fieldsOf fills one Fields per overlay: the cells by
 * kColumns position, the position or points text, the kind word, and the compact JSON record from
 * recordOf. The CSV writer prints the cells in order. The GeoJSON writer makes the position or
 * points a geometry, turns the other cells into properties, and embeds the record.
 */
#include "model/overlay_export.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <string>
#include <vector>

#include "model/json_writer.h"
#include "model/overlay_import.h"
#include "model/user_map.h"

namespace {

// A column's position here is the cell index used in fieldsOf and in the GeoJSON writer's skip of
// 4, 5 and 6, so moving a name means changing those indices too.
const char* const kColumns[] = {"id",   "kind", "name",   "category",     "lat",  "lng",   "points",
                                "link", "link_target",   "infobox_html", "icon", "label", "fill", "stroke"};
constexpr int kColumnCount = int(sizeof kColumns / sizeof *kColumns);

// The fields of one overlay, by column.
struct Fields {
  QString cells[kColumnCount];
  bool point = false;
  double x = 0, y = 0;
  QString points;
  std::string record;  // the item's own JSON object
  std::string kindWord;
};

QString real(double v) {
  std::string s;
  AppendReal(s, v);
  return QString::fromStdString(s);
}

template <class Item>
std::string recordOf(const Item& item) {
  TktJsonWriter w;
  w.BeginObject();
  item.SaveToJson(w);
  w.EndObject();
  std::string text = w.Take();
  // {"<id>":{...}} -> {...}
  const size_t open = text.find(':');
  return text.substr(open + 1, text.size() - open - 2);
}

template <class Item>
Fields fieldsOf(const Item& item, const QHash<int, QString>& categories) {
  Fields f;
  f.kindWord = ImportKindWord(Item::kKind);
  f.cells[0] = QString::number(item.Id);
  f.cells[1] = QString::fromLatin1(ImportKindWord(Item::kKind));
  f.cells[2] = item.Name;
  f.cells[3] = categories.value(item.CategoryId);
  // Points keep the map's own coordinates: lat is Y and lng is X, with no conversion.
  if constexpr (std::is_same_v<Item, TktMarkerItem> || std::is_same_v<Item, TktMapLabelItem>) {
    f.point = true;
    f.x = item.X;
    f.y = item.Y;
    f.cells[4] = real(item.Y);
    f.cells[5] = real(item.X);
    f.cells[11] = item.Label.Text;
  } else {
    f.points = item.Points;
    f.cells[6] = f.points;
    f.cells[13] = ColorToText(item.Style.Stroke);
    if constexpr (Item::kHasFill) f.cells[12] = ColorToText(item.Fill);
  }
  if constexpr (std::is_same_v<Item, TktMarkerItem>) f.cells[10] = item.Icon.Path;
  if constexpr (std::is_base_of_v<TktLinkFields, Item>) {
    f.cells[7] = item.Link;
    if (!item.Link.isEmpty()) f.cells[8] = item.LinkTarget;
    f.cells[9] = item.Infobox;
  }
  f.record = recordOf(item);
  return f;
}

std::vector<Fields> allFields(const TktUserMap& map) {
  QHash<int, QString> categories;
  const TktCategoryItemList& list = map.Map.CategoryLegend.CategoryItems;
  // The hash is filled from the end, so when two categories share an id, the one earlier in the
  // list wins, since QHash::insert replaces the later one.
  for (int i = list.Count() - 1; i >= 0; --i) categories.insert(list.Item(i).Id, list.Item(i).Name);
  std::vector<Fields> out;
  auto add = [&](const auto& items) {
    for (const auto& item : items) out.push_back(fieldsOf(item, categories));
  };
  add(map.Map.Markers);
  add(map.Map.MapLabels);
  add(map.Map.MapPaths);
  add(map.Map.MapPolys);
  add(map.Map.MapRects);
  add(map.Map.MapCurves);
  add(map.Map.MapCircles);
  return out;
}

// A cell is quoted when it holds a comma, semicolon or tab (the separators the import can detect),
// a quote, a line break, or a blank at either end. Quotes inside are doubled, so a"b becomes
// "a""b".
void appendCsvCell(QByteArray& out, const QString& cell) {
  const QByteArray bytes = cell.toUtf8();
  const bool quote = bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r') ||
                     bytes.startsWith(' ') || bytes.endsWith(' ') || bytes.contains(';') || bytes.contains('\t');
  if (!quote) {
    out += bytes;
    return;
  }
  out += '"';
  for (char c : bytes) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void appendPosition(std::string& out, double x, double y) {
  out += '[';
  AppendReal(out, x);
  out += ',';
  AppendReal(out, y);
  out += ']';
}

// The points text as [x, y] positions; false when it is not a list of pairs.
bool appendPositions(std::string& out, const QString& points, bool closed) {
  // The text holds y,x but GeoJSON wants [x,y]: "10,20 30,40" gives [[20,10],[40,30]], and closed
  // adds [20,10] again. A part without a comma leaves okY false and fails the whole text.
  std::vector<std::pair<double, double>> yx;
  for (const QString& part : points.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    const int comma = part.indexOf(QLatin1Char(','));
    bool okY = false, okX = false;
    const double y = comma < 0 ? 0 : QLocale::c().toDouble(part.left(comma), &okY);
    const double x = comma < 0 ? 0 : QLocale::c().toDouble(part.mid(comma + 1), &okX);
    if (!okY || !okX) return false;
    yx.emplace_back(y, x);
  }
  if (yx.empty()) return false;
  // A ring ends where it starts (the reader drops that repeat again).
  if (closed) yx.push_back(yx.front());
  out += '[';
  for (size_t i = 0; i < yx.size(); ++i) {
    if (i) out += ',';
    appendPosition(out, yx[i].second, yx[i].first);
  }
  out += ']';
  return true;
}

}  // namespace

QByteArray ExportOverlaysCsv(const TktUserMap& map) {
  // A byte-order mark comes first, then the header from kColumns, then one line per overlay, each
  // ended by CRLF.
  QByteArray out("\xEF\xBB\xBF");
  for (int c = 0; c < kColumnCount; ++c) {
    if (c) out += ',';
    out += kColumns[c];
  }
  out += "\r\n";
  for (const Fields& f : allFields(map)) {
    for (int c = 0; c < kColumnCount; ++c) {
      if (c) out += ',';
      appendCsvCell(out, f.cells[c]);
    }
    out += "\r\n";
  }
  return out;
}

QByteArray ExportOverlaysGeoJson(const TktUserMap& map) {
  // The root's "coordinates":"map" member tells the import to take positions as map coordinates,
  // not pixels.
  std::string out = "{\"type\":\"FeatureCollection\",\"plotforge\":{\"coordinates\":\"map\"},\"features\":[";
  bool first = true;
  for (const Fields& f : allFields(map)) {
    out += first ? "\n" : ",\n";
    first = false;
    out += "{\"type\":\"Feature\",\"geometry\":";
    std::string geometry;
    if (f.point) {
      geometry = "{\"type\":\"Point\",\"coordinates\":";
      appendPosition(geometry, f.x, f.y);
      geometry += '}';
    } else {
      // A circle's points are its centre and a point of its rim: a line from one to the other.
      const bool line = f.kindWord == "path" || f.kindWord == "curve" || f.kindWord == "circle";
      std::string coords;
      // When the points text cannot be read, the geometry stays empty and the feature gets null,
      // which the import reads as a feature without geometry.
      if (appendPositions(coords, f.points, !line))
        geometry = line ? "{\"type\":\"LineString\",\"coordinates\":" + coords + "}"
                        : "{\"type\":\"Polygon\",\"coordinates\":[" + coords + "]}";
    }
    out += geometry.empty() ? "null" : geometry;
    out += ",\"properties\":{\"id\":";
    out += f.cells[0].toStdString();
    for (int c = 1; c < kColumnCount; ++c) {
      if (c == 4 || c == 5 || c == 6) continue;  // the geometry carries them
      out += ",\"";
      out += kColumns[c];
      out += "\":";
      AppendJsonString(out, f.cells[c]);
    }
    out += ",\"plotforge\":";
    out += f.record;
    out += "}}";
  }
  out += "\n]}\n";
  return QByteArray::fromStdString(out);
}

// The suffix is compared in lower case, so "Map.GEOJSON" gives GeoJSON, and any other suffix or
// none gives CSV. A failed open, short write or failed commit returns false with QSaveFile's error
// text.
bool ExportOverlaysFile(const TktUserMap& map, const QString& path, QString* error) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  const bool geo = suffix == QLatin1String("geojson") || suffix == QLatin1String("json");
  const QByteArray bytes = geo ? ExportOverlaysGeoJson(map) : ExportOverlaysCsv(map);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}
