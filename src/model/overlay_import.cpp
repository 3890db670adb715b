/*
 * Reads overlays from a CSV or GeoJSON file into a map in four steps that a caller runs in order.
 * ReadImportTable turns the bytes into a table of text cells; GuessImportMapping or
 * ReadImportMapping gives each column a field; PlanImport checks each row and keeps only rows
 * without problems; ApplyImport updates the overlays a key matches and adds the rest. The table
 * holds its rows together with their line or feature numbers and, for GeoJSON, each row's geometry
 * and embedded record at the same index. Problems gather as message text, and PlanImport stops at
 * once on a fatal table.
 */
#include "model/overlay_import.h"

#include <QColor>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <csv.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "model/json_reader.h"
#include "model/user_map.h"

namespace {

struct FieldRow {
  TktImportField field;
  const char* word;
};
// This table gives each field's word in mapping files; ImportFieldWord, ImportFieldByWord and
// ImportFields all read it, and ImportFields keeps its order.
const std::array<FieldRow, 18> kFieldWords = {{
    {TktImportField::Ignore, "ignore"},     {TktImportField::Id, "id"},
    {TktImportField::Kind, "kind"},         {TktImportField::Name, "name"},
    {TktImportField::Category, "category"}, {TktImportField::X, "x"},
    {TktImportField::Y, "y"},               {TktImportField::Lat, "lat"},
    {TktImportField::Lng, "lng"},           {TktImportField::Points, "points"},
    {TktImportField::Link, "link"},         {TktImportField::LinkTarget, "link_target"},
    {TktImportField::Infobox, "infobox"},   {TktImportField::InfoboxHtml, "infobox_html"},
    {TktImportField::Icon, "icon"},         {TktImportField::Label, "label"},
    {TktImportField::Fill, "fill"},         {TktImportField::Stroke, "stroke"},
}};

// Header words (lower case, letters and digits only) that suggest a field.
struct GuessRow {
  // Names are compared against a header in lower case with everything but a-z and 0-9 removed, so
  // "Fill Colour" matches "fillcolour".
  TktImportField field;
  std::initializer_list<const char*> names;
};
// Order matters: each column takes the first field here whose names match its header and that no
// earlier column took. So a "color" column gets Fill, and a "title" column after a "name" column
// stays ignored.
const GuessRow kGuesses[] = {
    {TktImportField::Id, {"id", "overlayid"}},
    {TktImportField::Kind, {"kind", "shape", "geometry", "overlay", "overlaykind"}},
    {TktImportField::Name, {"name", "title", "exhibitor", "company", "store", "shop", "tenant", "occupant"}},
    {TktImportField::Category, {"category", "categories", "cat", "group"}},
    {TktImportField::X, {"x", "px", "pixelx", "left"}},
    {TktImportField::Y, {"y", "py", "pixely", "top"}},
    {TktImportField::Lat, {"lat", "latitude"}},
    {TktImportField::Lng, {"lng", "lon", "long", "longitude"}},
    {TktImportField::Points, {"points", "vertices", "coordinates"}},
    {TktImportField::Link, {"link", "url", "website", "web", "homepage", "href"}},
    {TktImportField::LinkTarget, {"linktarget", "target"}},
    {TktImportField::Infobox, {"infobox", "description", "desc", "details", "info", "text", "notes"}},
    {TktImportField::InfoboxHtml, {"infoboxhtml", "html", "descriptionhtml"}},
    {TktImportField::Icon, {"icon", "symbol", "iconfile"}},
    {TktImportField::Label, {"label", "labeltext", "number", "booth", "boothnumber", "desk", "no", "nr"}},
    {TktImportField::Fill, {"fill", "fillcolor", "fillcolour", "color", "colour"}},
    {TktImportField::Stroke, {"stroke", "strokecolor", "strokecolour", "outline", "bordercolor"}},
};

struct KindRow {
  TktOverlayKind kind;
  const char* word;
  const char* listWord;
};
// word is what CSV kind cells and the export use; listWord is the overlay's list member in the
// data file. The import accepts both.
const std::array<KindRow, 7> kKindWords = {{
    {TktOverlayKind::Marker, "marker", "marker"},
    {TktOverlayKind::MapLabel, "label", "maplabel"},
    {TktOverlayKind::MapPath, "path", "mappath"},
    {TktOverlayKind::MapPoly, "polygon", "mappoly"},
    {TktOverlayKind::MapRect, "rectangle", "maprect"},
    {TktOverlayKind::MapCurve, "curve", "mapcurve"},
    {TktOverlayKind::MapCircle, "circle", "mapcircle"},
}};

QString kindList() {
  QStringList words;
  for (const KindRow& k : kKindWords) words << QString::fromLatin1(k.word);
  return words.join(QStringLiteral(", "));
}

// A circle is neither a point nor a line kind; the checks below name it where it differs.
bool isPointKind(TktOverlayKind k) { return k == TktOverlayKind::Marker || k == TktOverlayKind::MapLabel; }
bool isLineKind(TktOverlayKind k) { return k == TktOverlayKind::MapPath || k == TktOverlayKind::MapCurve; }

// --- CSV ---

// libcsv grows its field buffer by a fixed block; past the cap the growth is refused and the
// parse stops with CSV_ENOMEM instead of taking all memory.
void* cappedRealloc(void* p, size_t size) {
  // The +1 leaves room for the null byte that CSV_APPEND_NULL adds after a field.
  if (size > kMaxCsvField + 1) return nullptr;
  return std::realloc(p, size);
}
// Only a space counts as blank to libcsv, so a tab is never trimmed away and can serve as the
// separator.
int isBlank(unsigned char c) { return c == ' ' ? 1 : 0; }

// rows and lines grow together; the feeding loop sets rowStart before each row begins.
struct CsvSink {
  std::vector<QStringList> rows;
  std::vector<int> lines;
  QStringList current;
  int rowStart = 1;
};
// This is the libcsv callback for each field; its bytes are taken as UTF-8.
void onField(void* s, size_t len, void* data) {
  auto* sink = static_cast<CsvSink*>(data);
  sink->current.append(QString::fromUtf8(static_cast<const char*>(s), qsizetype(len)));
}
void onRow(int, void* data) {
  auto* sink = static_cast<CsvSink*>(data);
  // current is moved out and then set empty again, so the next row starts with no fields.
  sink->rows.push_back(std::move(sink->current));
  sink->lines.push_back(sink->rowStart);
  sink->current = QStringList();
}

// The separator the header line holds most of, outside quotes (comma on a tie).
char detectDelimiter(std::string_view text) {
  // Counting stops at the end of the first line that holds any separator, so leading empty lines
  // are passed over. E.g. "a;b;c,d" has 2 semicolons against 1 comma and gives ';', while "a,b;c"
  // ties 1 to 1 and gives ','.
  size_t comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == '\n' || c == '\r')) {
      if (comma + semicolon + tab > 0) break;
    } else if (!quoted && c == ',') ++comma;
    else if (!quoted && c == ';') ++semicolon;
    else if (!quoted && c == '\t') ++tab;
  }
  if (semicolon > comma && semicolon >= tab) return ';';
  if (tab > comma && tab > semicolon) return '\t';
  return ',';
}

// How deeply arrays and objects nest in `v`, counted without recursion (a hostile file nests
// them by the hundred thousand).
int nestingDepth(const rapidjson::Value& v) {
  // Each value is pushed and popped once with its depth; a scalar root has depth 0, and [[1]] has
  // depth 2.
  std::vector<std::pair<const rapidjson::Value*, int>> todo{{&v, 0}};
  int deepest = 0;
  while (!todo.empty()) {
    const auto [value, depth] = todo.back();
    todo.pop_back();
    deepest = std::max(deepest, depth);
    if (value->IsArray())
      for (const auto& e : value->GetArray()) todo.emplace_back(&e, depth + 1);
    else if (value->IsObject())
      for (auto m = value->MemberBegin(); m != value->MemberEnd(); ++m) todo.emplace_back(&m->value, depth + 1);
  }
  return deepest;
}
constexpr int kMaxNesting = 64;

// Compact JSON text of a value; empty past kMaxNesting, where writing it would recurse too deep.
std::string jsonText(const rapidjson::Value& v) {
  // Writing goes through rapidjson's recursive Accept, so the depth is checked first; the empty
  // result then gives an empty cell or no record.
  if (nestingDepth(v) > kMaxNesting) return {};
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buf);
  v.Accept(writer);
  return std::string(buf.GetString(), buf.GetSize());
}

QString cellOf(const rapidjson::Value& v) {
  // Strings come out as they are, numbers as AppendReal writes them, booleans as true or false,
  // null as an empty cell, and arrays and objects as compact JSON.
  if (v.IsString()) return QString::fromUtf8(v.GetString(), qsizetype(v.GetStringLength()));
  if (v.IsNumber()) return QString::fromStdString([&] {
      std::string s;
      AppendReal(s, TktJsonNumber::Of(v).ToReal());
      return s;
    }());
  if (v.IsBool()) return v.GetBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (v.IsNull()) return QString();
  return QString::fromStdString(jsonText(v));
}

QString typeOf(const rapidjson::Value& geometry) {
  const TktJsonValue* t = FindJsonMember(geometry, "type");
  return t && t->IsString() ? QString::fromUtf8(t->GetString()) : QString();
}

// One GeoJSON position: [x, y] with an optional third number.
bool readPosition(const rapidjson::Value& v, std::pair<double, double>& p) {
  // A position has two or three numbers; a third, such as a height, is checked but dropped. [1]
  // and [1,2,3,4] fail.
  if (!v.IsArray() || v.Size() < 2 || v.Size() > 3) return false;
  for (const auto& n : v.GetArray())
    if (!n.IsNumber()) return false;
  p = {TktJsonNumber::Of(v[0]).ToReal(), TktJsonNumber::Of(v[1]).ToReal()};
  return true;
}
// Positions are appended to out; on failure what was appended stays, and the caller drops the
// whole geometry along with its message.
bool readPositions(const rapidjson::Value& v, std::vector<std::pair<double, double>>& out) {
  if (!v.IsArray()) return false;
  for (const auto& p : v.GetArray()) {
    std::pair<double, double> xy;
    if (!readPosition(p, xy)) return false;
    out.push_back(xy);
  }
  return true;
}

// The geometry of a feature, or a message why it cannot be one.
QString readGeometry(const rapidjson::Value* g, TktImportGeometry& out) {
  // A missing or null geometry is no fault: the feature becomes a row with geometry type None,
  // whose position can come from its properties.
  if (!g || g->IsNull()) return {};
  if (!g->IsObject()) return QStringLiteral("geometry is not an object");
  const QString type = typeOf(*g);
  const TktJsonValue* coords = FindJsonMember(*g, "coordinates");
  if (type == QLatin1String("Point")) {
    std::pair<double, double> p;
    if (!coords || !readPosition(*coords, p)) return QStringLiteral("Point coordinates are not [x, y]");
    out.type = TktImportGeometry::Type::Point;
    out.coords.push_back(p);
    return {};
  }
  if (type == QLatin1String("LineString")) {
    if (!coords || !readPositions(*coords, out.coords) || out.coords.size() < 2)
      return QStringLiteral("LineString coordinates are not a list of at least two [x, y]");
    out.type = TktImportGeometry::Type::Line;
    return {};
  }
  if (type == QLatin1String("Polygon")) {
    if (!coords || !coords->IsArray() || coords->Size() == 0)
      return QStringLiteral("Polygon coordinates are not a list of rings");
    // Only the outer ring is read; a polygon with holes is refused instead of being imported
    // without them.
    if (coords->Size() > 1) return QStringLiteral("polygons with holes are not supported");
    // Four positions make a triangle with its closing repeat; once the repeat is dropped below,
    // three remain.
    if (!readPositions((*coords)[0], out.coords) || out.coords.size() < 4)
      return QStringLiteral("Polygon ring is not a list of at least four [x, y]");
    // The ring repeats its first position at its end; the document's points do not.
    if (out.coords.front() == out.coords.back()) out.coords.pop_back();
    out.type = TktImportGeometry::Type::Polygon;
    return {};
  }
  if (type.isEmpty()) return QStringLiteral("geometry has no type");
  return QStringLiteral("geometry type '%1' is not supported (Point, LineString, Polygon)").arg(type);
}

// --- values ---

bool readNumber(const QString& cell, double& value) {
  // The C locale reads "1.5" whatever the system's language, and "1,5" fails. Blanks around the
  // number are ignored, and inf and nan fail.
  static const QLocale c = QLocale::c();
  bool ok = false;
  value = c.toDouble(QStringView(cell).trimmed(), &ok);
  return ok && std::isfinite(value);
}

QString realText(double v) {
  std::string s;
  AppendReal(s, v);
  return QString::fromStdString(s);
}

// A points text "y,x y,x ..." read into pairs; false when a vertex is not two numbers.
bool readPoints(const QString& text, std::vector<std::pair<double, double>>& yx) {
  // E.g. "10,20 30,40" appends (10,20) and (30,40), while a part like "10;20" fails the whole
  // text. Empty text succeeds with no pairs.
  const QStringList parts = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    const int comma = part.indexOf(QLatin1Char(','));
    double y = 0, x = 0;
    if (comma < 0 || !readNumber(part.left(comma), y) || !readNumber(part.mid(comma + 1), x)) return false;
    yx.emplace_back(y, x);
  }
  return true;
}

// This is the inverse of readPoints, with one space between vertices.
QString pointsText(const std::vector<std::pair<double, double>>& yx) {
  QString s;
  for (const auto& [y, x] : yx) {
    if (!s.isEmpty()) s += QLatin1Char(' ');
    s += realText(y) + QLatin1Char(',') + realText(x);
  }
  return s;
}

// Map coordinates run from -180 to 180 in x and from -90 to 90 in y, bounds included.
bool insideMap(double x, double y) { return std::fabs(x) <= 180 && std::fabs(y) <= 90; }

std::optional<TColor> readColor(const QString& cell) {
  QString t = cell.trimmed();
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
  // Six hex digits without '#' get one, so "FF8000" and "#ff8000" both read; QColor::fromString
  // also takes names such as "red". Alpha is dropped.
  if (hex.match(t).hasMatch()) t.prepend(QLatin1Char('#'));
  const QColor c = QColor::fromString(t);
  if (!c.isValid()) return std::nullopt;
  return RGBColor(c.red(), c.green(), c.blue());
}

QString plainParagraph(const QString& text) {
  QString html = text.trimmed().toHtmlEscaped();
  // CRLF becomes LF before LF becomes <br>, so a CRLF gives one break. E.g. "a<b\nc" gives
  // "<p>a&lt;b<br>c</p>".
  html.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
  return QStringLiteral("<p>") + html + QStringLiteral("</p>");
}

QString quoted(const QString& cell) {
  QString shown = cell;
  // The shown text is at most 40 characters, 37 plus "...", and a newline becomes a space so a
  // message stays on one line.
  if (shown.size() > 40) shown = shown.left(37) + QStringLiteral("...");
  shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return QLatin1Char('\'') + shown + QLatin1Char('\'');
}

}  // namespace

const char* ImportFieldWord(TktImportField field) {
  for (const FieldRow& r : kFieldWords)
    if (r.field == field) return r.word;
  // A field missing from the table reads as "ignore".
  return "ignore";
}

std::optional<TktImportField> ImportFieldByWord(const QString& word) {
  // Case and surrounding blanks are ignored.
  const QString w = word.trimmed().toLower();
  for (const FieldRow& r : kFieldWords)
    if (w == QLatin1String(r.word)) return r.field;
  return std::nullopt;
}

const std::vector<TktImportField>& ImportFields() {
  // The list is built once, in kFieldWords order.
  static const std::vector<TktImportField> all = [] {
    std::vector<TktImportField> v;
    for (const FieldRow& r : kFieldWords) v.push_back(r.field);
    return v;
  }();
  return all;
}

const char* ImportKindWord(TktOverlayKind kind) {
  for (const KindRow& k : kKindWords)
    if (k.kind == kind) return k.word;
  // The result is empty for a kind not in kKindWords, such as the legend.
  return "";
}

std::optional<TktOverlayKind> ImportKindByWord(const QString& word) {
  const QString w = word.trimmed().toLower();
  for (const KindRow& k : kKindWords)
    if (w == QLatin1String(k.word) || w == QLatin1String(k.listWord)) return k.kind;
  // "text" is also taken as a map label.
  if (w == QLatin1String("maplabel") || w == QLatin1String("text")) return TktOverlayKind::MapLabel;
  return std::nullopt;
}

QString TktImportTable::Where(int lineOrFeature) const {
  return (geoJson ? QStringLiteral("feature %1") : QStringLiteral("line %1")).arg(lineOrFeature);
}

TktImportTable ReadCsvTable(const QByteArray& bytes) {
  TktImportTable table;
  std::string_view text(bytes.constData(), size_t(bytes.size()));
  // A UTF-8 byte-order mark is skipped before the separators are counted.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  table.delimiter = detectDelimiter(text);

  csv_parser parser;
  // CSV_STRICT_FINI makes csv_fini fail on a quoted field still open at the end; CSV_APPEND_NULL
  // ends each field with a null byte.
  if (csv_init(&parser, CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) {
    table.errors << QStringLiteral("not enough memory to read the file");
    table.fatal = true;
    return table;
  }
  csv_set_delim(&parser, static_cast<unsigned char>(table.delimiter));
  csv_set_space_func(&parser, isBlank);
  csv_set_realloc_func(&parser, cappedRealloc);
  // The field buffer grows by 64 KiB at a time, up to the limit cappedRealloc sets.
  csv_set_blk_size(&parser, 64 * 1024);
  CsvSink sink;
  // Fed one line at a time, so that each row knows the line it starts on: a row begins on the
  // line fed while the parser stood between rows.
  int line = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    end = end == std::string_view::npos ? text.size() : end + 1;
    ++line;
    if (parser.pstate == 0) sink.rowStart = line;
    const size_t n = end - pos;
    // csv_parse returns how many bytes it took; fewer than n means it stopped on an error.
    if (csv_parse(&parser, text.data() + pos, n, onField, onRow, &sink) != n) {
      const int e = csv_error(&parser);
      // kMaxCsvField >> 20 gives the cap in whole MB for the message.
      table.errors << (e == CSV_ENOMEM || e == CSV_ETOOBIG
                           ? QStringLiteral("line %1: a field is larger than %2 MB").arg(line).arg(kMaxCsvField >> 20)
                           : QStringLiteral("line %1: the text cannot be read as CSV").arg(line));
      table.fatal = true;
      csv_free(&parser);
      return table;
    }
    pos = end;
  }
  // libcsv reports a quote left open at the end only in its strict mode, which also refuses
  // quotes inside unquoted fields (5" screen); its state (a quoted field begun) tells it here.
  const bool quoteOpen = parser.pstate == 2 && parser.quoted;
  // csv_fini also hands over the last row of a file that does not end in a newline.
  if (quoteOpen || csv_fini(&parser, onField, onRow, &sink) != 0) {
    table.errors << QStringLiteral("line %1: a quoted field is never closed").arg(sink.rowStart);
    table.fatal = true;
    csv_free(&parser);
    return table;
  }
  csv_free(&parser);

  if (sink.rows.empty()) {
    table.errors << QStringLiteral("the file holds no header line");
    table.fatal = true;
    return table;
  }
  // A blank header is named "(column N)", counted from 1, so the mapping can still name it.
  for (int i = 0; i < sink.rows.front().size(); ++i) {
    const QString h = sink.rows.front()[i].trimmed();
    table.headers << (h.isEmpty() ? QStringLiteral("(column %1)").arg(i + 1) : h);
  }
  const int width = int(table.headers.size());
  for (size_t r = 1; r < sink.rows.size(); ++r) {
    QStringList& row = sink.rows[r];
    // A line of separators only is an empty line a spreadsheet wrote out.
    if (std::all_of(row.begin(), row.end(), [](const QString& c) { return c.trimmed().isEmpty(); })) continue;
    // Extra cells are allowed when all of them are blank, as trailing separators leave: with
    // header a,b,c, the row "1,2,3,," keeps 1,2,3. Otherwise the row is dropped with an error that
    // is not fatal.
    if (row.size() > width) {
      bool extra = false;
      for (int c = width; c < row.size(); ++c) extra = extra || !row[c].trimmed().isEmpty();
      if (extra) {
        table.errors << QStringLiteral("line %1: %2 fields, but the header names %3")
                            .arg(sink.lines[r]).arg(row.size()).arg(width);
        continue;
      }
      row = row.mid(0, width);
    }
    while (row.size() < width) row.append(QString());
    table.rows.push_back(std::move(row));
    table.lines.push_back(sink.lines[r]);
  }
  return table;
}

TktImportTable ReadGeoJsonTable(const QByteArray& bytes) {
  TktImportTable table;
  table.geoJson = true;
  TktJsonDocument doc;
  if (!doc.Parse(bytes) || !doc.IsObject()) {
    table.errors << QStringLiteral("the file is not a JSON object (%1)").arg(doc.ErrorText());
    table.fatal = true;
    return table;
  }
  const TktJsonValue& root = doc.Root();
  // Either the root's own member saying "map" coordinates, or a crs naming CRS84 or 4326, makes
  // PlanImport take positions as map coordinates; otherwise they are pixels of the map picture.
  if (const TktJsonValue* own = FindJsonMember(root, "plotforge"))
    if (const TktJsonValue* c = FindJsonMember(*own, "coordinates"))
      table.mapCoordinates = c->IsString() && std::string_view(c->GetString()) == "map";
  if (const TktJsonValue* crs = FindJsonMember(root, "crs")) {
    const QString text = QString::fromStdString(jsonText(*crs));
    table.mapCoordinates = table.mapCoordinates || text.contains(QLatin1String("CRS84")) ||
                           text.contains(QLatin1String("4326"));
  }

  // A collection gives one row per feature; a lone Feature or bare geometry gives a single row.
  std::vector<const TktJsonValue*> features;
  const QString rootType = typeOf(root);
  if (rootType == QLatin1String("FeatureCollection")) {
    const TktJsonValue* list = FindJsonMember(root, "features");
    if (!list || !list->IsArray()) {
      table.errors << QStringLiteral("the FeatureCollection has no \"features\" list");
      table.fatal = true;
      return table;
    }
    for (const auto& f : list->GetArray()) features.push_back(&f);
  } else if (rootType == QLatin1String("Feature") || rootType == QLatin1String("Point") ||
             rootType == QLatin1String("LineString") || rootType == QLatin1String("Polygon")) {
    features.push_back(&root);
  } else {
    table.errors << QStringLiteral("the file is not GeoJSON (type '%1')").arg(rootType);
    table.fatal = true;
    return table;
  }

  // Properties become columns in the order their names first appear across all features. Each
  // feature's cells sit in a hash by column and are spread into full rows only at the end, so a
  // property one feature lacks becomes an empty cell. E.g. features {name: "A", fill: "red"} and
  // {id: "7", name: "B"} give headers name, fill, id and rows [A, red, empty] and [B, empty, 7].
  QHash<QString, int> column;
  std::vector<QHash<int, QString>> cells;
  for (size_t i = 0; i < features.size(); ++i) {
    const int number = int(i) + 1;
    const TktJsonValue& f = *features[i];
    // Feature numbers count from 1 in the list; a faulty feature is reported and skipped without
    // being fatal, so its number is missing from lines.
    const QString type = f.IsObject() ? typeOf(f) : QString();
    TktImportGeometry geometry;
    const TktJsonValue* props = nullptr;
    QString fault;
    if (type == QLatin1String("Feature")) {
      fault = readGeometry(FindJsonMember(f, "geometry"), geometry);
      props = FindJsonMember(f, "properties");
      if (props && !props->IsObject() && !props->IsNull()) fault = QStringLiteral("properties is not an object");
    } else if (type == QLatin1String("Point") || type == QLatin1String("LineString") ||
               type == QLatin1String("Polygon")) {
      fault = readGeometry(&f, geometry);
    } else {
      fault = QStringLiteral("is a %1, not a Feature").arg(type.isEmpty() ? QStringLiteral("value without type") : type);
    }
    if (!fault.isEmpty()) {
      table.errors << QStringLiteral("feature %1: %2").arg(number).arg(fault);
      continue;
    }
    QHash<int, QString> row;
    std::string record;
    if (props && props->IsObject()) {
      for (auto m = props->MemberBegin(); m != props->MemberEnd(); ++m) {
        const QString name = QString::fromUtf8(m->name.GetString(), qsizetype(m->name.GetStringLength()));
        // The record member holds an exported overlay record, which is kept as compact JSON and
        // not made a column.
        if (name == QLatin1String("plotforge")) {
          if (m->value.IsObject()) record = jsonText(m->value);
          continue;
        }
        auto at = column.find(name);
        if (at == column.end()) {
          at = column.insert(name, int(table.headers.size()));
          table.headers << name;
        }
        // Of two members with the same name in one feature, the first is kept.
        if (!row.contains(*at)) row.insert(*at, cellOf(m->value));
      }
    }
    // lines, geometry and records are pushed here, in step with the rows built below.
    cells.push_back(std::move(row));
    table.lines.push_back(number);
    table.geometry.push_back(std::move(geometry));
    table.records.push_back(std::move(record));
  }
  for (const auto& row : cells) {
    QStringList r;
    for (int c = 0; c < table.headers.size(); ++c) r << row.value(c);
    table.rows.push_back(std::move(r));
  }
  return table;
}

TktImportTable ReadImportTable(const QByteArray& bytes) {
  std::string_view text(bytes.constData(), size_t(bytes.size()));
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const size_t first = text.find_first_not_of(" \t\r\n");
  // If the first non-blank character after the byte-order mark is '{', the file is read as
  // GeoJSON; any other text, an array included, is read as CSV.
  if (first != std::string_view::npos && text[first] == '{') return ReadGeoJsonTable(bytes);
  return ReadCsvTable(bytes);
}

int TktImportMapping::ColumnOf(TktImportField field) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == field) return int(i);
  return -1;
}

TktImportMapping GuessImportMapping(const TktImportTable& table) {
  TktImportMapping mapping;
  // Every column starts ignored; one whose header matches no unused field stays that way.
  mapping.columns.assign(size_t(table.headers.size()), TktImportField::Ignore);
  static const QRegularExpression notWord(QStringLiteral("[^a-z0-9]"));
  for (int c = 0; c < table.headers.size(); ++c) {
    const QString h = table.headers[c].toLower().remove(notWord);
    for (const GuessRow& g : kGuesses) {
      if (mapping.ColumnOf(g.field) >= 0) continue;
      const bool hit = std::any_of(g.names.begin(), g.names.end(), [&](const char* n) { return h == QLatin1String(n); });
      if (hit) {
        mapping.columns[size_t(c)] = g.field;
        break;
      }
    }
  }
  return mapping;
}

TktImportMapping ReadImportMapping(const QByteArray& json, const TktImportTable& table, QStringList& errors) {
  TktImportMapping mapping;
  mapping.columns.assign(size_t(table.headers.size()), TktImportField::Ignore);
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
  // Errors are appended but never stop the read: the mapping returned holds whatever parts were
  // valid.
  if (!doc.isObject()) {
    errors << QStringLiteral("mapping: not a JSON object (%1)").arg(parseError.errorString());
    return mapping;
  }
  const QJsonObject root = doc.object();
  for (auto it = root.begin(); it != root.end(); ++it)
    if (it.key() != QLatin1String("columns") && it.key() != QLatin1String("key") &&
        it.key() != QLatin1String("skip_bad_rows"))
      errors << QStringLiteral("mapping: unknown member \"%1\"").arg(it.key());
  const QJsonValue columns = root.value(QLatin1String("columns"));
  if (!columns.isObject()) {
    errors << QStringLiteral("mapping: \"columns\" is not an object of column name to field");
  } else {
    const QJsonObject cols = columns.toObject();
    for (auto it = cols.begin(); it != cols.end(); ++it) {
      // A value that is not a string converts to empty text, which names no field.
      const std::optional<TktImportField> field = ImportFieldByWord(it.value().toString());
      if (!it.value().isString() || !field) {
        errors << QStringLiteral("mapping: column \"%1\": '%2' is not a field").arg(it.key(), it.value().toString());
        continue;
      }
      // A column is found by its exact header text and must appear exactly once.
      const int count = int(table.headers.count(it.key()));
      if (count == 0) {
        errors << QStringLiteral("mapping: column \"%1\" is not in the file").arg(it.key());
        continue;
      }
      if (count > 1) {
        errors << QStringLiteral("mapping: column \"%1\" appears %2 times in the header; rename one").arg(it.key()).arg(count);
        continue;
      }
      // ignore may go to any number of columns; any other field may go to only one.
      if (*field != TktImportField::Ignore && mapping.ColumnOf(*field) >= 0) {
        errors << QStringLiteral("mapping: field %1 is given to two columns").arg(QLatin1String(ImportFieldWord(*field)));
        continue;
      }
      mapping.columns[size_t(table.headers.indexOf(it.key()))] = *field;
    }
  }
  const QJsonValue key = root.value(QLatin1String("key"));
  if (!key.isUndefined() && !key.isNull()) {
    const std::optional<TktImportField> field = ImportFieldByWord(key.toString());
    if (!key.isString() || !field || (*field != TktImportField::Id && *field != TktImportField::Name))
      errors << QStringLiteral("mapping: \"key\" must be \"id\" or \"name\"");
    else
      mapping.key = *field;
  }
  const QJsonValue skip = root.value(QLatin1String("skip_bad_rows"));
  if (!skip.isUndefined()) {
    if (!skip.isBool()) errors << QStringLiteral("mapping: \"skip_bad_rows\" must be true or false");
    // A value that is not a boolean is reported and reads as false.
    mapping.skipBadRows = skip.toBool();
  }
  return mapping;
}

QByteArray ImportMappingJson(const TktImportMapping& mapping, const TktImportTable& table) {
  QJsonObject cols;
  // This is the inverse of ReadImportMapping: ignored columns are left out, key is written only
  // when set, and skip_bad_rows is always written.
  for (size_t i = 0; i < mapping.columns.size() && int(i) < table.headers.size(); ++i)
    if (mapping.columns[i] != TktImportField::Ignore)
      cols.insert(table.headers[int(i)], QString::fromLatin1(ImportFieldWord(mapping.columns[i])));
  QJsonObject root;
  root.insert(QStringLiteral("columns"), cols);
  if (mapping.key != TktImportField::Ignore)
    root.insert(QStringLiteral("key"), QString::fromLatin1(ImportFieldWord(mapping.key)));
  root.insert(QStringLiteral("skip_bad_rows"), mapping.skipBadRows);
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool PixelToMap(double width, double height, double px, double py, double& x, double& y) {
  // The !(w > 0) form also refuses NaN.
  if (!(width > 0) || !(height > 0)) return false;
  // The picture is centred on the origin and scaled by the smaller of 360/width and 170/height,
  // with y pointing up. E.g. for 1000x500, s = min(0.36, 0.34) = 0.34, and pixel (1000, 0) gives x
  // = 170, y = 85.
  const double s = std::min(360.0 / width, 170.0 / height);
  x = (px - width / 2) * s;
  y = (height / 2 - py) * s;
  return std::isfinite(x) && std::isfinite(y);
}

void MapToPixel(double width, double height, double x, double y, double& px, double& py) {
  // This is the inverse of PixelToMap; the size is not checked here.
  const double s = std::min(360.0 / width, 170.0 / height);
  px = x / s + width / 2;
  py = height / 2 - y / s;
}

// given holds each field the row sets, and applyRow changes only those.
bool TktImportRow::Has(TktImportField f) const { return std::find(given.begin(), given.end(), f) != given.end(); }


namespace {

// Finds the existing overlays a key names, per kind.
class KeyIndex {
 public:
  // Each kind's hash is built on its first Find and maps the id as decimal text, or the name, to a
  // position in that kind's list; the arrays are indexed by the kind's int value.
  KeyIndex(const TktUserMap& map, TktImportField key) : m_map(map), m_key(key) {}
  // Position in the kind's list, or -1.
  int Find(TktOverlayKind kind, const TktImportRow& row) {
    // Without a key, every row is new.
    if (m_key == TktImportField::Ignore) return -1;
    const int k = int(kind);
    if (!m_built[size_t(k)]) build(kind);
    const QString key = m_key == TktImportField::Id ? QString::number(row.id) : row.name;
    return m_index[size_t(k)].value(key, -1);
  }

 private:
  void build(TktOverlayKind kind) {
    auto& index = m_index[size_t(kind)];
    m_built[size_t(kind)] = true;
    auto fill = [&](const auto& list) {
      // The hash is filled from the end, so when two overlays share a key, the earliest in the
      // list is found.
      for (int i = list.Count() - 1; i >= 0; --i) {
        const auto& item = list.Item(i);
        index.insert(m_key == TktImportField::Id ? QString::number(item.Id) : QString(item.Name), i);
      }
    };
    switch (kind) {
      case TktOverlayKind::Marker: fill(m_map.Map.Markers); break;
      case TktOverlayKind::MapLabel: fill(m_map.Map.MapLabels); break;
      case TktOverlayKind::MapPath: fill(m_map.Map.MapPaths); break;
      case TktOverlayKind::MapPoly: fill(m_map.Map.MapPolys); break;
      case TktOverlayKind::MapRect: fill(m_map.Map.MapRects); break;
      case TktOverlayKind::MapCurve: fill(m_map.Map.MapCurves); break;
      case TktOverlayKind::MapCircle: fill(m_map.Map.MapCircles); break;
      // Legends have no entries, so their index stays empty.
      case TktOverlayKind::MapLegend: break;
    }
  }
  const TktUserMap& m_map;
  TktImportField m_key;
  std::array<bool, 8> m_built{};
  std::array<QHash<QString, int>, 8> m_index;
};

}  // namespace

TktImportPlan PlanImport(const TktImportTable& table, const TktImportMapping& mapping, const TktUserMap& map,
                         const TktIconLookup& icons) {
  TktImportPlan plan;
  if (table.fatal) {
    plan.errors = table.errors;
    plan.fatal = true;
    return plan;
  }
  plan.errors = table.errors;
  // Each of the table's own errors is a dropped row or feature, so they start the bad-row count.
  plan.badRows = int(table.errors.size());
  auto col = [&](TktImportField f) { return mapping.ColumnOf(f); };
  const int cKind = col(TktImportField::Kind), cX = col(TktImportField::X), cY = col(TktImportField::Y);
  const int cLat = col(TktImportField::Lat), cLng = col(TktImportField::Lng);
  const int cPoints = col(TktImportField::Points), cId = col(TktImportField::Id);
  if (mapping.key == TktImportField::Id && cId < 0)
    plan.errors << QStringLiteral("the key is id, but no column is mapped to id");
  if (mapping.key == TktImportField::Name && col(TktImportField::Name) < 0)
    plan.errors << QStringLiteral("the key is name, but no column is mapped to name");
  // Only errors beyond the table's row errors, here the key checks, make the plan fatal.
  if (!plan.errors.isEmpty() && plan.badRows < int(plan.errors.size())) {
    plan.fatal = true;
    return plan;
  }
  const double width = map.Map.Width, height = map.Map.Height;
  KeyIndex existing(map, mapping.key);
  QHash<QString, int> keysSeen;

  for (size_t r = 0; r < table.rows.size(); ++r) {
    const QStringList& cells = table.rows[r];
    // line is the row's CSV line or feature number and appears in every message about the row.
    const int line = table.lines[r];
    QStringList problems;
    // cell(-1), for an unmapped field, gives empty text.
    auto cell = [&](int c) { return c >= 0 ? cells[c] : QString(); };
    TktImportRow row;
    row.line = line;
    row.given.reserve(16);
    // Geometry and record exist only for GeoJSON tables, at the row's index.
    const TktImportGeometry* geo = table.geoJson ? &table.geometry[r] : nullptr;
    if (table.geoJson) row.record = table.records[r];

    // Kind: the column, else the geometry, else what the row gives.
    std::optional<TktOverlayKind> kind;
    const QString kindCell = cell(cKind).trimmed();
    if (!kindCell.isEmpty()) {
      kind = ImportKindByWord(kindCell);
      if (!kind) problems << QStringLiteral("kind %1 is not one of %2").arg(quoted(kindCell), kindList());
      else row.given.push_back(TktImportField::Kind);
    }
    // When no kind cell gives the kind, the geometry picks it: Point gives a marker, LineString a
    // path, Polygon a polygon. When a kind is given, a Point needs a point kind, a LineString
    // needs a path, curve or circle, and a Polygon takes anything but a point or line kind; e.g.
    // "path" with a Polygon is a problem.
    if (geo && geo->type != TktImportGeometry::Type::None) {
      const bool point = geo->type == TktImportGeometry::Type::Point;
      const bool line2 = geo->type == TktImportGeometry::Type::Line;
      if (!kind) kind = point ? TktOverlayKind::Marker : line2 ? TktOverlayKind::MapPath : TktOverlayKind::MapPoly;
      else if (point != isPointKind(*kind) || (line2 && !isLineKind(*kind) && *kind != TktOverlayKind::MapCircle) ||
               (geo->type == TktImportGeometry::Type::Polygon && (isPointKind(*kind) || isLineKind(*kind))))
        problems << QStringLiteral("kind %1 does not fit a %2 geometry")
                        .arg(quoted(kindCell), point ? QStringLiteral("Point")
                                               : line2 ? QStringLiteral("LineString")
                                                       : QStringLiteral("Polygon"));
    }
    // With neither, a filled points cell means a polygon, otherwise a marker.
    if (!kind) kind = (!cell(cPoints).trimmed().isEmpty()) ? TktOverlayKind::MapPoly : TktOverlayKind::Marker;
    row.kind = *kind;

    // Texts.
    auto text = [&](TktImportField f, QString& into) {
      const int c = col(f);
      if (c < 0) return;
      into = cells[c];
      row.given.push_back(f);
    };
    text(TktImportField::Name, row.name);
    text(TktImportField::Link, row.link);
    text(TktImportField::LinkTarget, row.linkTarget);
    text(TktImportField::Label, row.label);
    row.link = row.link.trimmed();
    row.linkTarget = row.linkTarget.trimmed();
    if (const int c = col(TktImportField::Category); c >= 0) {
      row.category = cells[c].trimmed();
      row.given.push_back(TktImportField::Category);
    }
    // An HTML column wins over a text column when both are filled.
    const int cHtml = col(TktImportField::InfoboxHtml), cText = col(TktImportField::Infobox);
    // HTML is taken as it stands, while plain text is escaped into one paragraph. With either
    // column mapped but both empty, the infobox is still given and is cleared.
    if (cHtml >= 0 && !cells[cHtml].trimmed().isEmpty()) {
      row.infobox = cells[cHtml];
      row.given.push_back(TktImportField::Infobox);
    } else if (cText >= 0 && !cells[cText].trimmed().isEmpty()) {
      row.infobox = plainParagraph(cells[cText]);
      row.given.push_back(TktImportField::Infobox);
    } else if (cHtml >= 0 || cText >= 0) {
      row.given.push_back(TktImportField::Infobox);
    }
    if (const int c = col(TktImportField::Icon); c >= 0 && !cells[c].trimmed().isEmpty()) {
      // Without a lookup, every filled icon cell is a problem.
      row.icon = icons ? icons(cells[c].trimmed()) : QString();
      if (row.icon.isEmpty())
        problems << QStringLiteral("icon %1 is neither an installed icon nor one of the project's").arg(quoted(cells[c].trimmed()));
      else
        row.given.push_back(TktImportField::Icon);
    }
    auto colour = [&](TktImportField f, TColor& into) {
      const int c = col(f);
      // Unlike texts, an empty colour cell is not given and leaves the colour as it is.
      if (c < 0 || cells[c].trimmed().isEmpty()) return;
      if (const std::optional<TColor> v = readColor(cells[c])) {
        into = *v;
        row.given.push_back(f);
      } else {
        problems << QStringLiteral("%1 %2 is not a colour (#RRGGBB)").arg(QLatin1String(ImportFieldWord(f)), quoted(cells[c]));
      }
    };
    colour(TktImportField::Fill, row.fill);
    colour(TktImportField::Stroke, row.stroke);
    if (cId >= 0 && !cells[cId].trimmed().isEmpty()) {
      bool ok = false;
      // toInt refuses "1.5" and "1.0"; zero and negative numbers are problems too.
      row.id = cells[cId].trimmed().toInt(&ok);
      if (!ok || row.id <= 0) problems << QStringLiteral("id %1 is not a positive whole number").arg(quoted(cells[cId]));
      else row.given.push_back(TktImportField::Id);
    } else if (mapping.key == TktImportField::Id) {
      problems << QStringLiteral("id is empty, but it is the key");
    }
    if (mapping.key == TktImportField::Name && row.name.isEmpty()) problems << QStringLiteral("name is empty, but it is the key");

    // Position or points.
    auto number = [&](int c, const char* what, double& v) {
      if (!readNumber(cells[c], v)) {
        problems << QStringLiteral("%1 %2 is not a number").arg(QLatin1String(what), quoted(cells[c]));
        return false;
      }
      return true;
    };
    // Returns 0 when both cells are empty, -1 when one is missing or either is not a number, and 1
    // when both read.
    auto pair = [&](int ca, const char* a, int cb, const char* b, double& va, double& vb) -> int {
      const bool hasA = ca >= 0 && !cells[ca].trimmed().isEmpty();
      const bool hasB = cb >= 0 && !cells[cb].trimmed().isEmpty();
      if (!hasA && !hasB) return 0;
      if (hasA != hasB) {
        problems << QStringLiteral("%1 is given but %2 is empty").arg(QLatin1String(hasA ? a : b), QLatin1String(hasA ? b : a));
        return -1;
      }
      const bool okA = number(ca, a, va);
      const bool okB = number(cb, b, vb);
      return okA && okB ? 1 : -1;
    };
    auto place = [&](double x, double y, const QString& from) {
      if (!insideMap(x, y)) {
        problems << QStringLiteral("%1 lies outside the map").arg(from);
        return false;
      }
      return true;
    };
    // GeoJSON in map coordinates passes through unchanged; CSV x,y and GeoJSON in pixels are
    // converted using the picture size.
    auto toMap = [&](double px, double py, double& x, double& y) {
      if (table.geoJson && table.mapCoordinates) {
        x = px;
        y = py;
        return true;
      }
      if (!PixelToMap(width, height, px, py, x, y)) {
        problems << QStringLiteral("pixel positions need the map's picture size, which is not set");
        return false;
      }
      return true;
    };

    // The first source present decides: a Point geometry, then lat and lng, then x and y. Lat and
    // lng are map coordinates and skip toMap, and once they are given, x and y are not read.
    if (isPointKind(row.kind)) {
      double x = 0, y = 0, a = 0, b = 0;
      if (geo && geo->type == TktImportGeometry::Type::Point) {
        const auto [gx, gy] = geo->coords.front();
        if (toMap(gx, gy, x, y) && place(x, y, QStringLiteral("position [%1, %2]").arg(realText(gx), realText(gy)))) {
          row.x = x, row.y = y, row.hasPosition = true;
        }
      } else if (const int got = pair(cLat, "lat", cLng, "lng", a, b); got != 0) {
        if (got > 0 && place(b, a, QStringLiteral("lat %1, lng %2").arg(quoted(cells[cLat]), quoted(cells[cLng]))))
          row.y = a, row.x = b, row.hasPosition = true;
      } else if (const int gotXY = pair(cX, "x", cY, "y", a, b); gotXY != 0) {
        if (gotXY > 0 && toMap(a, b, x, y) && place(x, y, QStringLiteral("x %1, y %2").arg(quoted(cells[cX]), quoted(cells[cY]))))
          row.x = x, row.y = y, row.hasPosition = true;
      }
      // Any position counts as the Lat field in given.
      if (row.hasPosition) row.given.push_back(TktImportField::Lat);
    } else {
      std::vector<std::pair<double, double>> yx;
      bool have = false;
      if (geo && geo->type != TktImportGeometry::Type::None && geo->type != TktImportGeometry::Type::Point) {
        bool ok = true;
        // Conversion stops at the first coordinate that fails to convert or lies outside the map,
        // and reports only that one.
        for (const auto& [gx, gy] : geo->coords) {
          double x = 0, y = 0;
          if (!toMap(gx, gy, x, y) || !place(x, y, QStringLiteral("coordinate [%1, %2]").arg(realText(gx), realText(gy)))) {
            ok = false;
            break;
          }
          yx.emplace_back(y, x);
        }
        // A circle is its centre and a point of its rim; drawn as a polygon, the ring's middle
        // and its first vertex.
        if (ok && row.kind == TktOverlayKind::MapCircle && geo->type == TktImportGeometry::Type::Polygon) {
          double cy = 0, cx = 0;
          // The centre is the mean of the ring's vertices, with the closing repeat already gone:
          // vertices (0,0),(0,2),(2,2),(2,0) give centre (1,1) and rim (0,0).
          for (const auto& [y, x] : yx) cy += y / double(yx.size()), cx += x / double(yx.size());
          yx = {{cy, cx}, yx.front()};
        }
        have = ok;
        if (ok) {
          row.points = pointsText(yx);
          // An exported record's own text keeps digits the coordinates were rounded to.
          if (!row.record.empty()) {
            TktJsonDocument rec;
            std::vector<std::pair<double, double>> own;
            if (rec.Parse(row.record) && rec.IsObject())
              if (const TktJsonValue* p = FindJsonMember(rec.Root(), "points"); p && p->IsString()) {
                const QString ownText = QString::fromUtf8(p->GetString());
                // Both texts go through pointsText before they are compared, so the record's text
                // is kept only when it reads to the same rounded points.
                if (readPoints(ownText, own) && pointsText(own) == row.points) row.points = ownText;
              }
          }
        }
      } else if (cPoints >= 0 && !cells[cPoints].trimmed().isEmpty()) {
        if (!readPoints(cells[cPoints], yx)) {
          problems << QStringLiteral("points %1 is not a list of y,x pairs").arg(quoted(cells[cPoints]));
        } else {
          bool ok = true;
          for (const auto& [y, x] : yx)
            if (ok && !place(x, y, QStringLiteral("point %1,%2").arg(realText(y), realText(x)))) ok = false;
          if (ok) {
            have = true;
            // simplified collapses each run of blanks to one space.
            row.points = cells[cPoints].simplified();
          }
        }
      }
      if (have) {
        // Paths, curves and circles need at least two points; polygons and rectangles need three.
        const size_t least = isLineKind(row.kind) || row.kind == TktOverlayKind::MapCircle ? 2 : 3;
        if (yx.size() < least) {
          problems << QStringLiteral("points: a %1 needs at least %2 points").arg(QLatin1String(ImportKindWord(row.kind))).arg(least);
          have = false;
        } else {
          row.given.push_back(TktImportField::Points);
        }
      }
    }

    // Key: an existing overlay to update, or a new one, which needs its place.
    const bool matched = existing.Find(row.kind, row) >= 0;
    // The kind word is part of the key, so marker 5 and path 5 do not clash ("marker\n5"). Only
    // rows without problems so far claim a key.
    if (mapping.key != TktImportField::Ignore && problems.isEmpty()) {
      const QString key = QString::fromLatin1(ImportKindWord(row.kind)) + QLatin1Char('\n') +
                          (mapping.key == TktImportField::Id ? QString::number(row.id) : row.name);
      if (const auto seen = keysSeen.find(key); seen != keysSeen.end())
        problems << QStringLiteral("key %1 is already used by %2")
                        .arg(quoted(mapping.key == TktImportField::Id ? QString::number(row.id) : row.name), table.Where(*seen));
      else
        keysSeen.insert(key, line);
    }
    // An update may leave the position or points as they are, but a new overlay needs them.
    if (!matched && problems.isEmpty()) {
      if (isPointKind(row.kind) && !row.hasPosition)
        problems << QStringLiteral("no position (x and y, or lat and lng)");
      else if (!isPointKind(row.kind) && !row.Has(TktImportField::Points))
        problems << QStringLiteral("no points for the %1").arg(QLatin1String(ImportKindWord(row.kind)));
    }
    if (!problems.isEmpty()) {
      ++plan.badRows;
      const QString where = table.Where(line);
      // Each problem becomes its own error line, prefixed with the line or feature.
      for (const QString& p : problems) plan.errors << where + QStringLiteral(": ") + p;
      continue;
    }
    plan.rows.push_back(std::move(row));
  }
  return plan;
}

namespace {

// The texts of one import packed into shared chunks, as the texts of a file read are.
struct TextPacker {
  // One pool serves the whole import and is shared by every text applyRow stores.
  TktUtf8Pool pool;
  TktUtf8Text operator()(const QString& text) { return TktUtf8Text::FromUtf8(text.toUtf8().toStdString(), &pool); }
};

template <class Item>
void applyRow(Item& item, const TktImportRow& row, int categoryId, bool isNew, TextPacker& pack) {
  // An exported record is first loaded into a copy, which replaces the item only when LoadFields
  // succeeds. The id is restored either way, so the record never renumbers an overlay, and the
  // row's given fields then override the record.
  if (!row.record.empty()) {
    TktJsonDocument rec;
    if (rec.Parse(row.record) && rec.IsObject()) {
      const int id = item.Id;
      Item loaded(id);
      loaded = item;
      if (loaded.LoadFields(rec.Root())) item = loaded;
      item.Id = id;
    }
  }
  if (row.Has(TktImportField::Name)) item.Name = pack(row.name);
  if (row.Has(TktImportField::Category)) item.CategoryId = categoryId;
  // Without a name a new overlay is named as a drawn one is; an exported record keeps its own.
  if (isNew && item.Name.isEmpty() && row.record.empty())
    item.Name = QString::fromLatin1(OverlayKindInfo(Item::kKind).namePrefix) + QString::number(item.Id);
  // Point kinds take a position and a label; shapes take points, stroke and, where the kind has
  // one, fill.
  if constexpr (std::is_same_v<Item, TktMarkerItem> || std::is_same_v<Item, TktMapLabelItem>) {
    if (row.hasPosition) {
      item.X = row.x;
      item.Y = row.y;
    }
    if (row.Has(TktImportField::Label)) item.Label.Text = pack(row.label);
  } else {
    if (row.Has(TktImportField::Points)) item.Points = pack(row.points);
    if (row.Has(TktImportField::Stroke)) item.Style.Stroke = row.stroke;
    if constexpr (Item::kHasFill)
      if (row.Has(TktImportField::Fill)) item.Fill = row.fill;
  }
  if constexpr (std::is_same_v<Item, TktMarkerItem>)
    if (row.Has(TktImportField::Icon)) item.Icon.Path = pack(row.icon);
  if constexpr (std::is_base_of_v<TktLinkFields, Item>) {
    if (row.Has(TktImportField::Link)) item.Link = pack(row.link);
    if (row.Has(TktImportField::LinkTarget)) item.LinkTarget = pack(row.linkTarget);
    if (row.Has(TktImportField::Infobox)) item.Infobox = pack(row.infobox);
  }
}

template <class List>
bool applyTo(List& list, const TktImportRow& row, int categoryId, int matchIndex, int& nextId, TextPacker& pack) {
  // A matched row updates the overlay in place and counts as an update.
  if (matchIndex >= 0) {
    applyRow(list.Item(matchIndex), row, categoryId, false, pack);
    return false;
  }
  // Ids count up from the largest; a list that holds the largest possible id has its free ones
  // searched for each new item.
  // (nextId: 0 not known yet, -1 searching.)
  if (nextId == 0) nextId = list.FindById(INT32_MAX) ? -1 : list.NextId();
  // After the first new item asks NextId, later ones count up by one without asking again. Once
  // INT32_MAX has been used, or the list already holds it, each new item asks NextId.
  const int id = nextId > 0 ? nextId : list.NextId();
  auto& item = list.AppendNew(id);
  if (nextId > 0) nextId = nextId < INT32_MAX ? nextId + 1 : -1;
  applyRow(item, row, categoryId, true, pack);
  return true;
}

}  // namespace

TktImportOutcome ApplyImport(const TktImportPlan& plan, const TktImportMapping& mapping, TktUserMap& map) {
  TktImportOutcome outcome;
  // A plan that is not ready for this mapping leaves the map untouched.
  if (!plan.Ready(mapping)) return outcome;
  TktCategoryItemList& categories = map.Map.CategoryLegend.CategoryItems;
  QHash<QString, int> categoryIds;
  // Categories are matched by exact name; when names repeat, the earliest in the list wins.
  for (int i = categories.Count() - 1; i >= 0; --i) categoryIds.insert(categories.Item(i).Name, categories.Item(i).Id);
  // Matches are found before anything is added, so a row never updates an overlay another row
  // of the same file made.
  std::vector<int> matches;
  {
    KeyIndex existing(map, mapping.key);
    for (const TktImportRow& row : plan.rows) matches.push_back(existing.Find(row.kind, row));
  }
  // There is one id counter per kind, and each starts at 0, meaning not known yet.
  std::array<int, 8> nextIds{};
  TextPacker pack;
  for (size_t i = 0; i < plan.rows.size(); ++i) {
    const TktImportRow& row = plan.rows[i];
    int categoryId = 0;
    if (!row.category.isEmpty()) {
      auto found = categoryIds.find(row.category);
      if (found == categoryIds.end()) {
        // A new category also goes into the hash, so later rows with the same name reuse it.
        TktCategoryItem& added = categories.AppendNew(categories.NextId());
        added.Name = row.category;
        found = categoryIds.insert(row.category, added.Id);
        ++outcome.categoriesAdded;
      }
      categoryId = *found;
    }
    int& nextId = nextIds[size_t(row.kind)];
    bool added = false;
    switch (row.kind) {
      case TktOverlayKind::Marker: added = applyTo(map.Map.Markers, row, categoryId, matches[i], nextId, pack); break;
      case TktOverlayKind::MapLabel: added = applyTo(map.Map.MapLabels, row, categoryId, matches[i], nextId, pack); break;
      case TktOverlayKind::MapPath: added = applyTo(map.Map.MapPaths, row, categoryId, matches[i], nextId, pack); break;
      case TktOverlayKind::MapPoly: added = applyTo(map.Map.MapPolys, row, categoryId, matches[i], nextId, pack); break;
      case TktOverlayKind::MapRect: added = applyTo(map.Map.MapRects, row, categoryId, matches[i], nextId, pack); break;
      case TktOverlayKind::MapCurve: added = applyTo(map.Map.MapCurves, row, categoryId, matches[i], nextId, pack); break;
      case TktOverlayKind::MapCircle: added = applyTo(map.Map.MapCircles, row, categoryId, matches[i], nextId, pack); break;
      // Legend rows are skipped and counted neither as added nor as updated.
      case TktOverlayKind::MapLegend: continue;
    }
    ++(added ? outcome.added : outcome.updated);
  }
  return outcome;
}

TktIconLookup FolderIconLookup(const QString& workingFolder) {
  return [workingFolder](const QString& cell) -> QString {
    // The cell must be a relative path: backslashes become slashes, and a leading slash, any colon
    // or a ".." part gives no icon.
    QString name = cell.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':')) ||
        name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
      return {};
    const QString base = workingFolder.endsWith(QLatin1Char('/')) ? workingFolder : workingFolder + QLatin1Char('/');
    // The name is tried as given, then under mapicons/. The first regular file that is not a
    // symlink wins and is returned relative to the folder; e.g. "star.svg" found only in mapicons
    // gives "mapicons/star.svg".
    for (const QString& candidate : {name, QStringLiteral("mapicons/") + name}) {
      const QFileInfo info(base + candidate);
      if (info.isFile() && !info.isSymLink()) return candidate;
    }
    return {};
  };
}
