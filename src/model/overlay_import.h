#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/overlays.h"

struct TktUserMap;

// Overlays from data someone already has: a spreadsheet (CSV) or a GeoJSON file. The file is
// read into a table (one row per line or feature), the table's columns are mapped to overlay
// fields, every row is checked, and only a table without errors (or with its bad rows left
// out, when asked) is applied to the document, as new overlays or as updates of overlays a key
// column matches.

// What a column can feed.
enum class TktImportField {
  Ignore, Id, Kind, Name, Category, X, Y, Lat, Lng, Points, Link, LinkTarget, Infobox,
  InfoboxHtml, Icon, Label, Fill, Stroke
};
// The word of a field in mappings and messages ("x", "link_target", "infobox_html").
const char* ImportFieldWord(TktImportField field);
std::optional<TktImportField> ImportFieldByWord(const QString& word);
// Every field, Ignore first, in the order a chooser lists them.
const std::vector<TktImportField>& ImportFields();

// A geometry read from a GeoJSON feature, in the file's own coordinate order ([x, y]).
struct TktImportGeometry {
  enum class Type { None, Point, Line, Polygon };
  Type type = Type::None;
  std::vector<std::pair<double, double>> coords;  // x, y
};

// A file read as a table. Rows hold as many cells as the header, missing cells empty.
struct TktImportTable {
  bool geoJson = false;
  // GeoJSON coordinates are the map's own (the file says so) rather than picture pixels.
  bool mapCoordinates = false;
  QStringList headers;
  std::vector<QStringList> rows;
  std::vector<int> lines;  // line (CSV, counted from 1) or feature number (GeoJSON, from 1)
  std::vector<TktImportGeometry> geometry;  // GeoJSON: one per row
  std::vector<std::string> records;         // GeoJSON: the feature's "plotforge" object, or empty
  // Problems found while reading, each naming its line or feature. A row with a problem is not
  // in `rows`; `fatal` says the file could not be read at all.
  QStringList errors;
  bool fatal = false;
  char delimiter = ',';  // CSV: the separator found

  // "line 37" or "feature 3".
  QString Where(int lineOrFeature) const;
};

// Reads a CSV text: UTF-8 with or without byte-order mark, comma, semicolon or tab as the
// separator (whichever the header line holds most of, outside quotes), quoted fields with
// embedded separators, quotes and line breaks. Empty lines are skipped. A field larger than
// kMaxCsvField is refused.
TktImportTable ReadCsvTable(const QByteArray& bytes);
constexpr size_t kMaxCsvField = 64u * 1024 * 1024;
// Reads a GeoJSON text: a FeatureCollection, a single Feature, or a bare geometry. Point,
// LineString and Polygon (outer ring) geometries; properties become the columns.
TktImportTable ReadGeoJsonTable(const QByteArray& bytes);
// By content: a text whose first non-blank character is "{" is GeoJSON, else CSV.
TktImportTable ReadImportTable(const QByteArray& bytes);

// Which column feeds which field, and how the import treats rows.
struct TktImportMapping {
  std::vector<TktImportField> columns;  // one per header
  // Existing overlays of the same kind whose id or name equals the row's are updated instead of
  // added (Ignore: every row adds a new overlay).
  TktImportField key = TktImportField::Ignore;
  bool skipBadRows = false;

  int ColumnOf(TktImportField field) const;
};

// The field a header name suggests ("Latitude" -> lat, "Website" -> link); the first column
// that suggests a field gets it, later ones are ignored.
TktImportMapping GuessImportMapping(const TktImportTable& table);
// A mapping from its JSON form:
//   {"columns": {"Booth": "name", "Hall": "category", ...}, "key": "name", "skip_bad_rows": true}
// Columns the object does not name are ignored. Errors name the column or member.
TktImportMapping ReadImportMapping(const QByteArray& json, const TktImportTable& table,
                                   QStringList& errors);
QByteArray ImportMappingJson(const TktImportMapping& mapping, const TktImportTable& table);

// The icons a row may name: the installed catalogue's and the project's. Given a cell, the
// icon path as the document stores it ("mapicons/icon017.svg"), or empty when there is none.
using TktIconLookup = std::function<QString(const QString& cell)>;

// One overlay as the rows describe it: which fields were given, and their values.
struct TktImportRow {
  int line = 0;
  TktOverlayKind kind = TktOverlayKind::Marker;
  std::vector<TktImportField> given;
  int id = 0;
  QString name, category, points, link, linkTarget, infobox, icon, label;
  double x = 0, y = 0;  // map coordinates
  bool hasPosition = false;
  TColor fill = 0, stroke = 0;
  std::string record;  // the "plotforge" object of an exported GeoJSON feature

  bool Has(TktImportField f) const;
};

struct TktImportPlan {
  std::vector<TktImportRow> rows;
  QStringList errors;  // "line 37: y 'abc' is not a number"
  int badRows = 0;     // rows with at least one error
  bool fatal = false;  // the file or the mapping cannot be used at all
  // True when Apply may run: no errors, or bad rows left out on request (`rows` holds only the
  // good ones).
  bool Ready(const TktImportMapping& mapping) const {
    return !fatal && (errors.isEmpty() || mapping.skipBadRows);
  }
};

// Checks every row against the mapping and the document (its picture size for pixel positions,
// the icons for icon names).
TktImportPlan PlanImport(const TktImportTable& table, const TktImportMapping& mapping,
                         const TktUserMap& map, const TktIconLookup& icons);

struct TktImportOutcome {
  int added = 0;
  int updated = 0;
  int categoriesAdded = 0;
};
// Adds or updates the planned overlays. New overlays get new ids (the largest of their list
// plus 1); categories named by rows are created when missing. Overlays no row matches stay as
// they are.
TktImportOutcome ApplyImport(const TktImportPlan& plan, const TktImportMapping& mapping, TktUserMap& map);

// Picture pixels (from the top-left corner, y downwards) to the map's own coordinates and back,
// for a picture of width x height pixels.
bool PixelToMap(double width, double height, double px, double py, double& x, double& y);
void MapToPixel(double width, double height, double x, double y, double& px, double& py);

// The kind's word in tables ("marker", "label", "path", "polygon", "rectangle", "curve",
// "circle"); the document's list words are accepted as well when reading.
const char* ImportKindWord(TktOverlayKind kind);
std::optional<TktOverlayKind> ImportKindByWord(const QString& word);

// Icons a row may name, looked up in a project's working folder (which holds the installed
// icon set under mapicons/ besides the project's own icons): "icon017.svg", "mapicons/icon017.svg"
// or another relative path inside the folder. Paths that leave the folder are refused.
TktIconLookup FolderIconLookup(const QString& workingFolder);
