// Overlays from spreadsheets and GeoJSON, and back: the reader's traps, the row checks with
// their messages, the application to a document, and export -> import giving the same overlays.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/data_file.h"
#include "model/json_writer.h"
#include "model/overlay_export.h"
#include "model/overlay_import.h"
#include "model/user_map.h"

namespace {

// Builds the array from a NUL-terminated literal, so it stops at the first zero byte; the 10 MB
// field and the deep nesting below are joined as QByteArray objects instead of being written into
// one literal.
QByteArray B(const char* s) { return QByteArray(s); }

// A map of a 1000 x 500 picture: 0.34 map units per pixel.
TktUserMap PictureMap() {
  // Only the picture size is set. The tests' expected positions show pixels scaling by 0.34 about
  // the picture's centre: pixel (0, 0) becomes x -170, y 85, pixel (500, 250) becomes 0, 0, and
  // pixel (1000, 500) becomes x 170, y -85, so y grows upward while pixel rows grow downward.
  TktUserMap map;
  map.Map.Width = 1000;
  map.Map.Height = 500;
  return map;
}

// The one icon the tests' project has.
TktIconLookup NoIcons() {
  // Accepts the bare file name and the mapicons path of the single known icon and answers with the
  // stored path; any other cell gives an empty string, which the plan reports as an icon it cannot
  // use.
  return [](const QString& cell) -> QString {
    const bool known = cell == QLatin1String("icon017.svg") || cell == QLatin1String("mapicons/icon017.svg");
    return known ? QStringLiteral("mapicons/icon017.svg") : QString();
  };
}

TktImportPlan Plan(const QByteArray& bytes, const TktUserMap& map, TktImportMapping* used = nullptr) {
  const TktImportTable table = ReadImportTable(bytes);
  TktImportMapping mapping = GuessImportMapping(table);
  // The caller's mapping works both ways: the guessed columns are copied out to it, while its key
  // and skipBadRows are copied in, so a test can set those two before planning and pass the same
  // mapping on to Ready and ApplyImport.
  if (used) {
    used->columns = mapping.columns;
    mapping.key = used->key;
    mapping.skipBadRows = used->skipBadRows;
  }
  // The map is passed because the checks depend on it: pixel positions need its picture size, and
  // a key is matched against its existing overlays.
  return PlanImport(table, mapping, map, NoIcons());
}

// --- the CSV reader's traps ---

struct CsvTrap {
  // One CSV case. fatal means the whole read failed; rows counts the data rows kept; row and
  // column pick the cell to compare, and line is the 1-based source line where that row starts, so
  // a quoted line break pushes later rows down.
  const char* name;
  QByteArray bytes;
  bool fatal;
  int rows;
  int row;           // row to look at
  int column;        // its cell
  QString cell;      // expected text
  int line;          // the row's line
  const char* error; // part of the first error, or nullptr
};

TEST(CsvTable, Traps) {
  // Ten megabytes of one byte, quoted as a single field, checks that a large cell is kept whole
  // rather than cut or refused.
  const QByteArray big(10 * 1024 * 1024, 'x');
  const CsvTrap traps[] = {
      {"quoted comma", B("name,x,y\r\n\"Smith, John\",10,20\r\n"), false, 1, 0, 0, QStringLiteral("Smith, John"), 2, nullptr},
      {"quote in quotes", B("name,x,y\n\"5\"\" screen\",1,2\n"), false, 1, 0, 0, QStringLiteral("5\" screen"), 2, nullptr},
      {"line break in quotes", B("name,info,x,y\n\"A\",\"one\ntwo\",1,2\nB,,3,4\n"), false, 2, 1, 0, QStringLiteral("B"), 4, nullptr},
      {"line break kept", B("name,info,x,y\n\"A\",\"one\r\ntwo\",1,2\n"), false, 1, 0, 1, QStringLiteral("one\r\ntwo"), 2, nullptr},
      {"byte-order mark", B("\xEF\xBB\xBFname,x,y\nA,1,2\n"), false, 1, 0, 0, QStringLiteral("A"), 2, nullptr},
      {"umlauts", B("name,x,y\nM\xC3\xBCnchen,1,2\n"), false, 1, 0, 0, QStringLiteral("M\u00FCnchen"), 2, nullptr},
      {"semicolons", B("name;x;y\n\"A;B\";1,5;2\n"), false, 1, 0, 0, QStringLiteral("A;B"), 2, nullptr},
      {"tabs", B("name\tx\ty\nA B\t1\t2\n"), false, 1, 0, 0, QStringLiteral("A B"), 2, nullptr},
      {"empty lines", B("name,x,y\n\nA,1,2\n\n\r\n,,\nB,3,4"), false, 2, 1, 0, QStringLiteral("B"), 7, nullptr},
      {"missing columns", B("name,x,y\nA,1\n"), false, 1, 0, 2, QString(), 2, nullptr},
      {"trailing empty columns", B("name,x\nA,1,,\n"), false, 1, 0, 1, QStringLiteral("1"), 2, nullptr},
      {"extra columns", B("name,x\nA,1,2\nB,3\n"), false, 1, 0, 0, QStringLiteral("B"), 3, "line 2: 3 fields, but the header names 2"},
      {"duplicate headers", B("name,name,x\nA,B,1\n"), false, 1, 0, 1, QStringLiteral("B"), 2, nullptr},
      {"10 MB field", B("name,x,y\n\"") + big + B("\",1,2\n"), false, 1, 0, 0, QString::fromLatin1(big), 2, nullptr},
      {"unclosed quote", B("name,x\nA,1\n\"B,2\nC,3\n"), true, 0, 0, 0, QString(), 0, "line 3: a quoted field is never closed"},
      {"empty file", B(""), true, 0, 0, 0, QString(), 0, "no header"},
      {"only a byte-order mark", B("\xEF\xBB\xBF"), true, 0, 0, 0, QString(), 0, "no header"},
  };
  for (const CsvTrap& t : traps) {
    SCOPED_TRACE(t.name);
    const TktImportTable table = ReadCsvTable(t.bytes);
    // fatal and the row count are checked for every case, and the failing cases must give no rows
    // at all.
    EXPECT_EQ(table.fatal, t.fatal);
    ASSERT_EQ(int(table.rows.size()), t.rows);
    // Only the first message is checked, and only for containing the given part, so wording after
    // it can change freely.
    if (t.error) {
      ASSERT_FALSE(table.errors.isEmpty());
      EXPECT_TRUE(table.errors.first().contains(QLatin1String(t.error))) << table.errors.first().toStdString();
    } else {
      EXPECT_TRUE(table.errors.isEmpty()) << table.errors.join(QLatin1Char('\n')).toStdString();
    }
    if (t.rows > 0) {
      // The inspected row must be exactly as wide as the header, whatever number of fields its
      // source line held.
      EXPECT_EQ(table.rows[size_t(t.row)].size(), table.headers.size());
      EXPECT_EQ(table.rows[size_t(t.row)][t.column], t.cell);
      EXPECT_EQ(table.lines[size_t(t.row)], t.line);
    }
  }
}

TEST(CsvTable, SeparatorAndHeaders) {
  // The separator is judged from the header line outside quotes: "a,b";c;d has two semicolons and
  // no counted comma, and a,b;c, with one of each, gives ','.
  EXPECT_EQ(ReadCsvTable(B("a;b;c\n1;2;3\n")).delimiter, ';');
  EXPECT_EQ(ReadCsvTable(B("a\tb\n1\t2\n")).delimiter, '\t');
  EXPECT_EQ(ReadCsvTable(B("\"a,b\";c;d\n")).delimiter, ';');  // commas inside quotes do not count
  EXPECT_EQ(ReadCsvTable(B("a,b;c\n")).delimiter, ',');
  // Header names are trimmed, and a blank one is named by its 1-based position, here "(column 2)".
  const TktImportTable t = ReadCsvTable(B(" Name , ,X\n"));
  EXPECT_EQ(t.headers, (QStringList{QStringLiteral("Name"), QStringLiteral("(column 2)"), QStringLiteral("X")}));
}

// --- the GeoJSON reader's traps ---

struct GeoTrap {
  // One GeoJSON case: fatal marks a file that cannot be read at all, rows counts the features
  // kept, and error is part of the first message, or nullptr when there must be none.
  const char* name;
  QByteArray bytes;
  bool fatal;
  int rows;
  const char* error;
};

// A bad feature costs only itself, with a "feature N" message counted from 1, and the rest are
// still read ("multi polygon" keeps its Point); of these cases only broken JSON, a non-GeoJSON
// type and a features member that is not a list are fatal. Null geometry, null or absent
// properties are accepted, and a hundred thousand nested brackets in a property still read as one
// row.
TEST(GeoJsonTable, Traps) {
  const GeoTrap traps[] = {
      {"point", B(R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]},"properties":{"name":"A"}}]})"), false, 1, nullptr},
      {"single feature", B(R"({"type":"Feature","geometry":{"type":"LineString","coordinates":[[1,2],[3,4]]},"properties":null})"), false, 1, nullptr},
      {"bare geometry", B(R"({"type":"Polygon","coordinates":[[[0,0],[10,0],[10,10],[0,0]]]})"), false, 1, nullptr},
      {"missing properties", B(R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]}}]})"), false, 1, nullptr},
      {"multi polygon", B(R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]}},{"type":"Feature","geometry":{"type":"MultiPolygon","coordinates":[]}}]})"), false, 1, "feature 2: geometry type 'MultiPolygon' is not supported"},
      {"geometry collection", B(R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"GeometryCollection","geometries":[]}}]})"), false, 0, "feature 1: geometry type 'GeometryCollection'"},
      {"nested collection", B(R"({"type":"FeatureCollection","features":[{"type":"FeatureCollection","features":[]}]})"), false, 0, "feature 1: is a FeatureCollection, not a Feature"},
      {"polygon with hole", B(R"({"type":"Feature","geometry":{"type":"Polygon","coordinates":[[[0,0],[9,0],[9,9],[0,0]],[[1,1],[2,1],[2,2],[1,1]]]}})"), false, 0, "feature 1: polygons with holes are not supported"},
      {"point of text", B(R"({"type":"Feature","geometry":{"type":"Point","coordinates":["1","2"]}})"), false, 0, "feature 1: Point coordinates are not [x, y]"},
      {"short line", B(R"({"type":"Feature","geometry":{"type":"LineString","coordinates":[[1,2]]}})"), false, 0, "feature 1: LineString"},
      {"properties a list", B(R"({"type":"Feature","geometry":null,"properties":[1]})"), false, 0, "feature 1: properties is not an object"},
      {"not GeoJSON", B(R"({"type":"Topology"})"), true, 0, "not GeoJSON"},
      {"features not a list", B(R"({"type":"FeatureCollection","features":{}})"), true, 0, "no \"features\" list"},
      {"broken JSON", B(R"({"type":"FeatureCollection","features":[)"), true, 0, "not a JSON object"},
      {"deep nesting", B("{\"type\":\"Feature\",\"properties\":{\"a\":") + QByteArray(100000, '[') + QByteArray(100000, ']') + B("}}"), false, 1, nullptr},
  };
  for (const GeoTrap& t : traps) {
    SCOPED_TRACE(t.name);
    const TktImportTable table = ReadImportTable(t.bytes);
    // Every case, the broken JSON and the Topology object included, is taken as GeoJSON by
    // ReadImportTable, so the choice of reader does not wait on a successful parse.
    EXPECT_TRUE(table.geoJson);
    EXPECT_EQ(table.fatal, t.fatal);
    EXPECT_EQ(int(table.rows.size()), t.rows);
    if (t.error) {
      ASSERT_FALSE(table.errors.isEmpty());
      EXPECT_TRUE(table.errors.first().contains(QLatin1String(t.error))) << table.errors.first().toStdString();
    } else {
      EXPECT_TRUE(table.errors.isEmpty()) << table.errors.join(QLatin1Char('\n')).toStdString();
    }
  }
}

TEST(GeoJsonTable, PropertiesBecomeColumns) {
  // Columns are the property names in first-seen order over all features, here name and size from
  // the first, then open and tags; a feature without a property gets an empty cell, numbers and
  // booleans become their text, and an array becomes its JSON text.
  const TktImportTable t = ReadGeoJsonTable(B(R"({"type":"FeatureCollection","features":[
    {"type":"Feature","geometry":null,"properties":{"name":"A","size":12.5}},
    {"type":"Feature","geometry":null,"properties":{"open":true,"name":"B","tags":["x"]}}]})"));
  EXPECT_EQ(t.headers, (QStringList{QStringLiteral("name"), QStringLiteral("size"), QStringLiteral("open"), QStringLiteral("tags")}));
  EXPECT_EQ(t.rows[0], (QStringList{QStringLiteral("A"), QStringLiteral("12.5"), QString(), QString()}));
  EXPECT_EQ(t.rows[1], (QStringList{QStringLiteral("B"), QString(), QStringLiteral("true"), QStringLiteral("[\"x\"]")}));
}

// --- the mapping ---

TEST(ImportMapping, GuessedFromHeaders) {
  // Columns are matched to fields by their header text; each field goes to at most one column and
  // every other column is Ignore.
  const TktImportTable t = ReadCsvTable(B("Booth Number,Exhibitor,Hall,Category,Website,Description,X,Y,Latitude,Lon,Notes\n"));
  const TktImportMapping m = GuessImportMapping(t);
  const std::vector<TktImportField> want = {
      TktImportField::Label, TktImportField::Name, TktImportField::Ignore, TktImportField::Category,
      TktImportField::Link, TktImportField::Infobox, TktImportField::X, TktImportField::Y,
      TktImportField::Lat, TktImportField::Lng, TktImportField::Ignore};  // one column per field
  EXPECT_EQ(m.columns, want);
}

TEST(ImportMapping, ReadFromJsonWithErrors) {
  // "Name" appears twice, so a mapping that names it by header is refused below; the valid mapping
  // avoids it and sets the key to the name field instead.
  const TktImportTable t = ReadCsvTable(B("Stand,Name,Name,Pos X,Pos Y\n"));
  QStringList errors;
  // Errors are collected into the list instead of ending the read, and the mapping is checked
  // against this table's headers.
  TktImportMapping m = ReadImportMapping(
      B(R"({"columns":{"Stand":"label","Pos X":"x","Pos Y":"y"},"key":"name","skip_bad_rows":true})"), t, errors);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(m.columns[0], TktImportField::Label);
  EXPECT_EQ(m.columns[3], TktImportField::X);
  EXPECT_EQ(m.key, TktImportField::Name);
  EXPECT_TRUE(m.skipBadRows);
  // The written form reads back as the same mapping.
  QStringList again;
  // ImportMappingJson writes the mapping by this table's header names, and reading that back must
  // give the same columns and key without errors.
  const TktImportMapping back = ReadImportMapping(ImportMappingJson(m, t), t, again);
  EXPECT_TRUE(again.isEmpty());
  EXPECT_EQ(back.columns, m.columns);
  EXPECT_EQ(back.key, m.key);

  // Each bad mapping must give at least one error containing its text; all messages are joined, so
  // the match may be in any of them.
  const struct {
    const char* json;
    const char* error;
  } bad[] = {
      {R"({"columns":{"Name":"name"}})", "column \"Name\" appears 2 times in the header"},
      {R"({"columns":{"Hall":"category"}})", "column \"Hall\" is not in the file"},
      {R"({"columns":{"Stand":"colour"}})", "'colour' is not a field"},
      {R"({"columns":{"Stand":"x","Pos X":"x"}})", "field x is given to two columns"},
      {R"({"columns":{},"key":"label"})", "\"key\" must be \"id\" or \"name\""},
      {R"({"columns":{},"skip_bad_rows":"yes"})", "\"skip_bad_rows\" must be true or false"},
      {R"({"columns":[]})", "\"columns\" is not an object"},
      {R"({"colums":{}})", "unknown member \"colums\""},
      {R"([1])", "not a JSON object"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.json);
    QStringList e;
    ReadImportMapping(B(b.json), t, e);
    ASSERT_FALSE(e.isEmpty());
    EXPECT_TRUE(e.join(QLatin1Char('\n')).contains(QLatin1String(b.error))) << e.join(QLatin1Char('\n')).toStdString();
  }
}

// --- row checks ---

TEST(ImportPlan, EveryBadInputNamesLineAndField) {
  // Each bad row must make the first error start with "line N: " and the field, and a plan with
  // errors is not ready for a default-constructed mapping. Worked example: pixel x 1e9 lands near
  // 3.4e8 map units, far past the edge at 170, so it is reported as outside the map.
  const TktUserMap map = PictureMap();
  const struct {
    const char* csv;
    const char* error;
  } bad[] = {
      {"name,x,y\nA,1,2\nB,2,abc\n", "line 3: y 'abc' is not a number"},
      {"name,x,y\nA,,2\n", "line 2: y is given but x is empty"},
      {"name,lat,lng\nA,95,0\n", "line 2: lat '95', lng '0' lies outside the map"},
      {"name,x,y\nA,1e9,2\n", "line 2: x '1e9', y '2' lies outside the map"},
      {"name,x,y\nA,nan,2\n", "line 2: x 'nan' is not a number"},
      {"name,x,y\nA,,\n", "line 2: no position (x and y, or lat and lng)"},
      {"kind,name,x,y\nboat,A,1,2\n", "line 2: kind 'boat' is not one of marker, label, path, polygon"},
      {"kind,name,points\npolygon,A,\"1,2 3,4\"\n", "line 2: points: a polygon needs at least 3 points"},
      {"kind,name,points\npath,A,1;2 3;4\n", "line 2: points '1;2 3;4' is not a list of y,x pairs"},
      {"kind,name\npath,A\n", "line 2: no points for the path"},
      {"name,x,y,fill\nA,1,2,blurple\n", "line 2: fill 'blurple' is not a colour"},
      {"name,x,y,icon\nA,1,2,../../etc/passwd\n", "line 2: icon '../../etc/passwd' is neither an installed icon"},
      {"name,x,y,id\nA,1,2,-4\n", "line 2: id '-4' is not a positive whole number"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.csv);
    const TktImportPlan plan = Plan(B(b.csv), map);
    ASSERT_FALSE(plan.errors.isEmpty());
    EXPECT_TRUE(plan.errors.first().startsWith(QLatin1String(b.error))) << plan.errors.first().toStdString();
    TktImportMapping m;
    EXPECT_FALSE(plan.Ready(m));
  }
  // Pixel positions need the picture's size.
  const TktImportPlan noSize = Plan(B("name,x,y\nA,1,2\n"), TktUserMap());
  ASSERT_FALSE(noSize.errors.isEmpty());
  EXPECT_TRUE(noSize.errors.first().contains(QLatin1String("picture size")));
}

TEST(ImportPlan, NothingImportedWhileErrorsRemainUnlessBadRowsAreSkipped) {
  TktUserMap map = PictureMap();
  // B's x is not a number, so exactly one row of three is bad.
  const QByteArray csv = B("name,x,y\nA,1,2\nB,x,2\nC,3,4\n");
  TktImportMapping strict;
  const TktImportPlan plan = Plan(csv, map, &strict);
  EXPECT_FALSE(plan.Ready(strict));
  // With errors left and no skipping, ApplyImport adds nothing and leaves the markers empty, so
  // the second plan below starts from the same map.
  EXPECT_EQ(ApplyImport(plan, strict, map).added, 0);
  EXPECT_EQ(map.Map.Markers.Count(), 0);

  TktImportMapping skipping;
  skipping.skipBadRows = true;
  // The same table planned again; skipBadRows is copied in by Plan, so Ready accepts the plan, B
  // is its one bad row, and A and C are added in order, C at index 1.
  const TktImportPlan skipped = Plan(csv, map, &skipping);
  EXPECT_TRUE(skipped.Ready(skipping));
  EXPECT_EQ(skipped.badRows, 1);
  EXPECT_EQ(ApplyImport(skipped, skipping, map).added, 2);
  ASSERT_EQ(map.Map.Markers.Count(), 2);
  EXPECT_EQ(QString(map.Map.Markers.Item(1).Name), QStringLiteral("C"));
}

// --- application ---

TEST(ImportApply, PositionsFieldsCategoriesAndIds) {
  TktUserMap map = PictureMap();
  // An existing marker with id 40 and a category named "Hall 1" with id 3 show how the import
  // treats what is already there.
  TktMarkerItem& old = map.Map.Markers.GetOrAdd(40);
  old.Name = QStringLiteral("kept");
  TktCategoryItem& hall = map.Map.CategoryLegend.CategoryItems.GetOrAdd(3);
  hall.Name = QStringLiteral("Hall 1");
  // A copy taken before the import, to prove the old marker comes out unchanged.
  const TktMarkerItem before = old;

  // Columns by index: 0 kind, 1 name, 2 category, 3 x, 4 y, 5 lat, 6 lng, 7 points, 8 website, 9
  // target, 10 description, 11 infobox html, 12 icon, 13 label, 14 fill, 15 stroke.
  const QByteArray csv = B(
      "kind,name,category,x,y,lat,lng,points,website,target,description,infobox html,icon,label,fill,stroke\n"
      "marker,Corner,Hall 1,0,0,,,,https://example.org/a?b=1&c=2,_blank,\"<b>bold</b>\nnext\",,icon017.svg,A1,,\n"
      "marker,Middle,Hall 2,,,12.5,-40,,,,,<i>kept</i>,,,,\n"
      "label,Entrance,,500,250,,,,,,,,,Way in,,\n"
      "polygon,Stand,Hall 2,,,,,\"10,10 10,20 20,20\",,,,,,,#00ff80,336699\n"
      "path,Route,,,,,,\"1,1  2,2\",,,,,,,,red\n");
  const TktImportTable table = ReadCsvTable(csv);
  TktImportMapping mapping = GuessImportMapping(table);
  // Setting these two by hand keeps the test independent of what the guess makes of these two
  // headers.
  mapping.columns[10] = TktImportField::Infobox;      // "description"
  mapping.columns[11] = TktImportField::InfoboxHtml;  // "infobox html"
  const TktImportPlan plan = PlanImport(table, mapping, map, NoIcons());
  ASSERT_TRUE(plan.errors.isEmpty()) << plan.errors.join(QLatin1Char('\n')).toStdString();
  const TktImportOutcome outcome = ApplyImport(plan, mapping, map);
  // Five rows give five overlays; only "Hall 2" is a new category, because "Hall 1" is found by
  // name and reused with id 3.
  EXPECT_EQ(outcome.added, 5);
  EXPECT_EQ(outcome.categoriesAdded, 1);

  // Existing overlays stay; new ones get the next ids.
  ASSERT_EQ(map.Map.Markers.Count(), 3);
  EXPECT_EQ(map.Map.Markers.Item(0), before);
  const TktMarkerItem& corner = map.Map.Markers.Item(1);
  // New markers take ids after the highest existing one: 40 gives 41 and then 42.
  EXPECT_EQ(corner.Id, 41);
  EXPECT_DOUBLE_EQ(corner.X, -170);  // pixel (0, 0) is the picture's top-left corner
  EXPECT_DOUBLE_EQ(corner.Y, 85);
  EXPECT_EQ(corner.CategoryId, 3);
  EXPECT_EQ(QString(corner.Link), QStringLiteral("https://example.org/a?b=1&c=2"));
  EXPECT_EQ(QString(corner.LinkTarget), QStringLiteral("_blank"));
  // Plain infobox text is escaped, its line break becomes <br>, and the whole is wrapped in one
  // paragraph.
  EXPECT_EQ(QString(corner.Infobox), QStringLiteral("<p>&lt;b&gt;bold&lt;/b&gt;<br>next</p>"));
  EXPECT_EQ(QString(corner.Icon.Path), QStringLiteral("mapicons/icon017.svg"));
  EXPECT_EQ(QString(corner.Label.Text), QStringLiteral("A1"));
  const TktMarkerItem& middle = map.Map.Markers.Item(2);
  EXPECT_EQ(middle.Id, 42);
  // lat and lng are taken as map coordinates as they stand: lat 12.5 becomes Y and lng -40 becomes
  // X.
  EXPECT_DOUBLE_EQ(middle.Y, 12.5);
  EXPECT_DOUBLE_EQ(middle.X, -40);
  EXPECT_EQ(QString(middle.Infobox), QStringLiteral("<i>kept</i>"));  // marked HTML: as it is
  const int hall2 = middle.CategoryId;
  ASSERT_NE(map.Map.CategoryLegend.CategoryItems.FindById(hall2), nullptr);
  EXPECT_EQ(QString(map.Map.CategoryLegend.CategoryItems.FindById(hall2)->Name), QStringLiteral("Hall 2"));

  ASSERT_EQ(map.Map.MapLabels.Count(), 1);
  EXPECT_DOUBLE_EQ(map.Map.MapLabels.Item(0).X, 0);  // the picture's centre
  EXPECT_DOUBLE_EQ(map.Map.MapLabels.Item(0).Y, 0);
  EXPECT_EQ(QString(map.Map.MapLabels.Item(0).Label.Text), QStringLiteral("Way in"));
  ASSERT_EQ(map.Map.MapPolys.Count(), 1);
  const TktMapPolyItem& stand = map.Map.MapPolys.Item(0);
  // The polygon list was empty, so its first id is 1; ids are counted per list.
  EXPECT_EQ(stand.Id, 1);
  EXPECT_EQ(stand.CategoryId, hall2);  // the category made by an earlier row
  EXPECT_EQ(QString(stand.Points), QStringLiteral("10,10 10,20 20,20"));
  // Fill "#00ff80", stroke "336699" without '#', and the named colour "red" on the path all read
  // as colours.
  EXPECT_EQ(stand.Fill, RGBColor(0x00, 0xFF, 0x80));
  EXPECT_EQ(stand.Style.Stroke, RGBColor(0x33, 0x66, 0x99));
  ASSERT_EQ(map.Map.MapPaths.Count(), 1);
  // The double space between the path's points is reduced to one.
  EXPECT_EQ(QString(map.Map.MapPaths.Item(0).Points), QStringLiteral("1,1 2,2"));
  EXPECT_EQ(map.Map.MapPaths.Item(0).Style.Stroke, RGBColor(0xFF, 0, 0));
}

TEST(ImportApply, ReimportWithKeyUpdatesInsteadOfAdding) {
  TktUserMap map = PictureMap();
  const QByteArray first = B("name,x,y,description\nB1,10,10,old\nB2,20,20,two\n");
  TktImportMapping m;
  {
    // The first import uses the guessed mapping with no key set, so both rows are added as new
    // markers.
    const TktImportPlan plan = Plan(first, map, &m);
    ASSERT_TRUE(plan.Ready(m));
    ApplyImport(plan, m, map);
  }
  const double x2 = map.Map.Markers.Item(1).X;
  TktImportMapping keyed;
  keyed.key = TktImportField::Name;
  // With the name as key, B1 matches an existing marker and needs no position, but B3 is new and
  // is refused for having none.
  const QByteArray second = B("name,description\nB1,new\nB3,\n");
  const TktImportPlan noPlace = Plan(second, map, &keyed);
  ASSERT_EQ(noPlace.errors.size(), 1);  // B3 is new and needs a position
  EXPECT_TRUE(noPlace.errors.first().startsWith(QLatin1String("line 3: no position")));

  // Empty x and y on a matched row leave its position alone while the description is replaced; the
  // unmatched B3 is added.
  const TktImportPlan plan = Plan(B("name,description,x,y\nB1,new,,\nB3,three,30,30\n"), map, &keyed);
  ASSERT_TRUE(plan.Ready(keyed)) << plan.errors.join(QLatin1Char('\n')).toStdString();
  const TktImportOutcome outcome = ApplyImport(plan, keyed, map);
  EXPECT_EQ(outcome.updated, 1);
  EXPECT_EQ(outcome.added, 1);
  ASSERT_EQ(map.Map.Markers.Count(), 3);
  EXPECT_EQ(QString(map.Map.Markers.Item(0).Infobox), QStringLiteral("<p>new</p>"));
  EXPECT_EQ(map.Map.Markers.Item(1).X, x2);  // untouched
  EXPECT_EQ(QString(map.Map.Markers.Item(1).Infobox), QStringLiteral("<p>two</p>"));

  // The same key twice in one file is an error of the later line.
  const TktImportPlan twice = Plan(B("name,x,y\nB9,1,1\nB9,2,2\n"), map, &keyed);
  ASSERT_EQ(twice.errors.size(), 1);
  EXPECT_EQ(twice.errors.first(), QStringLiteral("line 3: key 'B9' is already used by line 2"));
}

TEST(ImportApply, GeoJsonPixelsAndMapCoordinates) {
  TktUserMap map = PictureMap();
  const QByteArray geo = B(R"({"type":"FeatureCollection","features":[
    {"type":"Feature","geometry":{"type":"Point","coordinates":[1000,500]},"properties":{"name":"SE"}},
    {"type":"Feature","geometry":{"type":"Polygon","coordinates":[[[0,0],[1000,0],[1000,500],[0,0]]]},"properties":{"kind":"rectangle"}},
    {"type":"Feature","geometry":{"type":"LineString","coordinates":[[0,0],[500,250]]},"properties":{"kind":"curve"}},
    {"type":"Feature","geometry":{"type":"Point","coordinates":[1e300,5]}},
    {"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]},"properties":{"kind":"path"}}]})");
  TktImportMapping m;
  // GeoJSON coordinates are pixels as [x, y] unless the file says otherwise: [1000, 500] becomes x
  // 170, y -85 on this 1000 × 500 map.
  const TktImportPlan plan = Plan(geo, map, &m);
  // Two of five features are bad: the Point far outside the map, and a Point whose kind asks for a
  // path.
  ASSERT_EQ(plan.errors.size(), 2);
  EXPECT_TRUE(plan.errors[0].startsWith(QLatin1String("feature 4: position [1E300, 5] lies outside the map"))) << plan.errors[0].toStdString();
  EXPECT_TRUE(plan.errors[1].startsWith(QLatin1String("feature 5: kind 'path' does not fit a Point geometry"))) << plan.errors[1].toStdString();
  // Ready is judged with the mapping handed to ApplyImport, so turning on skipping after planning
  // is enough to import the three good features.
  m.skipBadRows = true;
  ApplyImport(plan, m, map);
  ASSERT_EQ(map.Map.Markers.Count(), 1);
  EXPECT_DOUBLE_EQ(map.Map.Markers.Item(0).X, 170);
  EXPECT_DOUBLE_EQ(map.Map.Markers.Item(0).Y, -85);
  ASSERT_EQ(map.Map.MapRects.Count(), 1);
  // Points are written as y,x pairs: pixel (0, 0) gives "85,-170", and the ring's closing point, a
  // repeat of the first, is dropped, leaving three.
  EXPECT_EQ(QString(map.Map.MapRects.Item(0).Points), QStringLiteral("85,-170 85,170 -85,170"));
  EXPECT_EQ(QString(map.Map.MapRects.Item(0).Name), QStringLiteral("Rectangle 1"));  // named as drawn ones are
  ASSERT_EQ(map.Map.MapCurves.Count(), 1);

  // A file that says so is in the map's own coordinates.
  TktUserMap other = PictureMap();
  // A top-level member that declares map coordinates makes [x, y] be used as map units without
  // scaling; m still skips bad rows from above, which changes nothing here since there are no
  // errors.
  const TktImportPlan own = Plan(B(R"({"type":"FeatureCollection","plotforge":{"coordinates":"map"},"features":[
    {"type":"Feature","geometry":{"type":"Point","coordinates":[-40,12.5]},"properties":{}}]})"), other, &m);
  ASSERT_TRUE(own.errors.isEmpty());
  ApplyImport(own, m, other);
  EXPECT_DOUBLE_EQ(other.Map.Markers.Item(0).X, -40);
  EXPECT_DOUBLE_EQ(other.Map.Markers.Item(0).Y, 12.5);
}

// --- export and back ---

TktUserMap Showcase() {
  // Values chosen to strain export and quoting: commas, quotes, semicolons and a line break in
  // names, a non-ASCII character, a large id, doubles with many digits, spaces around a label
  // text, a CRLF inside HTML, and one of each overlay kind plus a legend.
  TktUserMap map = PictureMap();
  TktCategoryItem& cat = map.Map.CategoryLegend.CategoryItems.GetOrAdd(7);
  cat.Name = QStringLiteral("Food, \"fresh\"");
  TktMarkerItem& m = map.Map.Markers.GetOrAdd(1700000000);
  m.Name = QStringLiteral("Caf\u00E9; \"Zur Post\"\nzweite Zeile");
  m.CategoryId = 7;
  m.X = -12.345678901234;
  m.Y = 0.000012;
  m.Link = QStringLiteral("https://example.org/?a=1,2");
  m.LinkTarget = QStringLiteral("_blank");
  m.Infobox = QStringLiteral("<p>Hallo, <b>Welt</b></p>\r\n<p>2</p>");
  m.Icon.Path = QStringLiteral("mapicons/icon017.svg");
  m.Icon.Width = 24;
  m.Label.Text = QStringLiteral(" A1 ");
  m.Label.Style.FontSize = 18;
  TktMapLabelItem& l = map.Map.MapLabels.GetOrAdd(3);
  l.Name = QStringLiteral("Label 3");
  l.X = 1;
  l.Y = 2;
  l.Label.Text = QStringLiteral("Eingang");
  TktMapPolyItem& p = map.Map.MapPolys.GetOrAdd(9);
  p.Name = QStringLiteral("Stand");
  p.Points = QStringLiteral("10.123456789012345,20 30,40 50,60.5");
  p.Fill = RGBColor(1, 2, 3);
  p.FillOpacity = 0.25;
  p.Style.Stroke = RGBColor(200, 100, 0);
  p.Style.StrokeWidth = 4;
  TktMapPathItem& path = map.Map.MapPaths.GetOrAdd(2);
  path.Points = QStringLiteral("1,1 2,2");
  path.Style.ArrowEndType = 1;
  map.Map.MapCircles.GetOrAdd(5).Points = QStringLiteral("0,0 1,1");
  map.Map.MapRects.GetOrAdd(6).Points = QStringLiteral("0,0 0,1 1,1 1,0");
  map.Map.MapCurves.GetOrAdd(8).Points = QStringLiteral("5,5 6,6 7,8");
  map.Map.MapLegends.GetOrAdd(1).Name = QStringLiteral("Legend");
  return map;
}

// The map without its overlays (legends stay: they are not exported).
TktUserMap Emptied(const TktUserMap& source) {
  // Categories and legends stay, so imported category names find the existing category 7 again.
  TktUserMap copy = source;
  copy.Map.Markers.Clear();
  copy.Map.MapLabels.Clear();
  copy.Map.MapPaths.Clear();
  copy.Map.MapPolys.Clear();
  copy.Map.MapRects.Clear();
  copy.Map.MapCurves.Clear();
  copy.Map.MapCircles.Clear();
  return copy;
}

// The overlays numbered 1, 2, 3 ... in list order, as an import into empty lists numbers them.
TktUserMap Renumbered(const TktUserMap& source) {
  TktUserMap copy = source;
  // ForEachList visits each overlay list; the legend list is left as it is, since legends are not
  // exported.
  copy.Map.ForEachList([](auto& list) {
    using List = std::decay_t<decltype(list)>;
    if constexpr (!std::is_same_v<List, TktMapLegendList>) {
      List renumbered;
      for (const auto& item : list) {
        // AppendNew hands out the next id; it is saved before the old item is copied over the new
        // entry and put back after, since the copy brings the old id with it.
        auto& added = renumbered.AppendNew(renumbered.Count() + 1);
        const int id = added.Id;
        added = item;
        added.Id = id;
      }
      list = renumbered;
    }
  });
  return copy;
}

std::string DataText(const TktUserMap& map) {
  // Writes the whole map into one JSON object, so two maps can be compared as text and a
  // difference shows as a readable line.
  TktJsonWriter w(true);
  w.BeginObject();
  map.SaveToJson(w);
  w.EndObject();
  return w.Take();
}

// Empty when equal, else the first differing lines of both.
std::string FirstDifference(const std::string& a, const std::string& b) {
  // Lines are split at "\r\n"; QStringList::value gives an empty string past either end, so lists
  // of different lengths still compare and the first line's "after" part is empty.
  const QStringList x = QString::fromStdString(a).split(QStringLiteral("\r\n"));
  const QStringList y = QString::fromStdString(b).split(QStringLiteral("\r\n"));
  for (int i = 0; i < std::max(x.size(), y.size()); ++i)
    if (x.value(i) != y.value(i))
      return QStringLiteral("line %1:\n  %2\n  %3\n(after %4)").arg(i + 1).arg(x.value(i), y.value(i), x.value(i - 1)).toStdString();
  return {};
}

TktUserMap ImportInto(const TktUserMap& empty, const QByteArray& bytes) {
  // The guessed mapping with its defaults is used; a plan that is not ready is reported but still
  // applied, so the comparison that follows shows what came through.
  TktUserMap copy = empty;
  const TktImportTable table = ReadImportTable(bytes);
  const TktImportMapping mapping = GuessImportMapping(table);
  const TktImportPlan plan = PlanImport(table, mapping, copy, NoIcons());
  EXPECT_TRUE(plan.Ready(mapping)) << plan.errors.join(QLatin1Char('\n')).toStdString();
  ApplyImport(plan, mapping, copy);
  return copy;
}

TEST(ExportImport, GeoJsonGivesTheSameDocumentApartFromIds) {
  const TktUserMap source = Showcase();
  // The re-imported map must write exactly the source's text once the source's ids are renumbered
  // from 1 in each list.
  const TktUserMap back = ImportInto(Emptied(source), ExportOverlaysGeoJson(source));
  EXPECT_EQ(FirstDifference(DataText(back), DataText(Renumbered(source))), "");
}

TEST(ExportImport, CsvGivesTheSameFieldsApartFromIds) {
  const TktUserMap source = Showcase();
  const QByteArray csv = ExportOverlaysCsv(source);
  // The CSV starts with a UTF-8 byte-order mark and a fixed header, and its lines end in CRLF.
  EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBFid,kind,name,category,lat,lng,points,link,link_target,infobox_html,icon,label,fill,stroke\r\n"));
  const TktUserMap back = ImportInto(Emptied(source), csv);
  // CSV carries no styles beyond the fill and stroke colours: compare with a source whose other
  // styles are the defaults.
  TktUserMap expected = Renumbered(source);
  for (auto& m : expected.Map.Markers) {
    // Designated initialisers keep only the icon's path and the label's text; every other member
    // takes its default.
    m.Icon = TktMarkerIcon{.Path = m.Icon.Path};
    m.Label = TktMarkerLabel{.Text = m.Label.Text};
  }
  for (auto& p : expected.Map.MapPolys) {
    const TColor stroke = p.Style.Stroke;
    p.Style = TktMapPolyStyle();
    p.Style.Stroke = stroke;
    // 0.5 is the fill opacity an imported polygon is given, as the CSV has no column for it.
    p.FillOpacity = 0.5;
  }
  for (auto& p : expected.Map.MapPaths) p.Style.ArrowEndType = 0;
  // A table cannot tell an unnamed overlay: it is named as a drawn one is.
  expected.Map.ForEachList([](auto& list) {
    for (auto& item : list)
      if (item.Name.isEmpty())
        item.Name = QString::fromLatin1(OverlayKindInfo(std::decay_t<decltype(item)>::kKind).namePrefix) + QString::number(item.Id);
  });
  EXPECT_EQ(FirstDifference(DataText(back), DataText(expected)), "");
}

TEST(ExportImport, FilesAreWrittenByName) {
  QTemporaryDir dir;
  const TktUserMap source = Showcase();
  // The format follows the file's extension, .csv or .geojson.
  ASSERT_TRUE(ExportOverlaysFile(source, dir.filePath(QStringLiteral("a.csv"))));
  ASSERT_TRUE(ExportOverlaysFile(source, dir.filePath(QStringLiteral("a.geojson"))));
  QFile csv(dir.filePath(QStringLiteral("a.csv"))), geo(dir.filePath(QStringLiteral("a.geojson")));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  ASSERT_TRUE(geo.open(QIODevice::ReadOnly));
  // The files hold exactly the bytes that the in-memory exports give.
  EXPECT_EQ(csv.readAll(), ExportOverlaysCsv(source));
  EXPECT_EQ(geo.readAll(), ExportOverlaysGeoJson(source));
  QString error;
  // A folder that does not exist is not created: the export fails and fills the error text.
  EXPECT_FALSE(ExportOverlaysFile(source, dir.filePath(QStringLiteral("missing/a.csv")), &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(ImportApply, FolderIconsStayInsideTheFolder) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("mapicons"));
  QFile icon(dir.filePath(QStringLiteral("mapicons/icon017.svg")));
  // An empty file is enough for the lookup below to accept the icon.
  ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
  icon.close();
  const TktIconLookup lookup = FolderIconLookup(dir.path());
  // A bare name is found in mapicons, a backslash separator is accepted, and each form gives the
  // same relative path with '/'.
  EXPECT_EQ(lookup(QStringLiteral("icon017.svg")), QStringLiteral("mapicons/icon017.svg"));
  EXPECT_EQ(lookup(QStringLiteral("mapicons/icon017.svg")), QStringLiteral("mapicons/icon017.svg"));
  EXPECT_EQ(lookup(QStringLiteral("mapicons\\icon017.svg")), QStringLiteral("mapicons/icon017.svg"));
  EXPECT_EQ(lookup(QStringLiteral("icon999.svg")), QString());
  // A path leaving the folder, an absolute path and a folder name all give an empty string, the
  // same answer as an unknown icon.
  EXPECT_EQ(lookup(QStringLiteral("../mapicons/icon017.svg")), QString());
  EXPECT_EQ(lookup(dir.filePath(QStringLiteral("mapicons/icon017.svg"))), QString());  // absolute
  EXPECT_EQ(lookup(QStringLiteral("mapicons")), QString());                                // a folder
}

}  // namespace

namespace {

// The user guide's example spreadsheet imports as the guide describes it.
TEST(ImportApply, GuideExampleImports) {
  // PF_SOURCE_DIR has to expand to a string literal naming the source tree, so that the example
  // file under docs can be opened.
  QFile file(QStringLiteral(PF_SOURCE_DIR "/docs/examples/booths.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TktUserMap map = PictureMap();
  TktImportMapping mapping;
  // The guide's file must import with the guessed mapping and no errors at all, not even ones that
  // could be skipped.
  const TktImportPlan plan = Plan(file.readAll(), map, &mapping);
  ASSERT_TRUE(plan.errors.isEmpty()) << plan.errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(ApplyImport(plan, mapping, map).categoriesAdded, 4);
  ASSERT_EQ(map.Map.Markers.Count(), 4);
  // This name holds a comma, an ampersand and a non-ASCII letter, so it checks quoting and UTF-8
  // as well as the order of rows.
  EXPECT_EQ(QString(map.Map.Markers.Item(1).Name), QStringLiteral("Schmidt & S\u00F6hne, Werkzeuge"));
  EXPECT_EQ(QString(map.Map.Markers.Item(1).Label.Text), QStringLiteral("A2"));
  // A line break in the description becomes <br> inside one paragraph.
  EXPECT_EQ(QString(map.Map.Markers.Item(0).Infobox),
            QStringLiteral("<p>Lathes and mills.<br>Demonstrations at 11:00 and 15:00.</p>"));
  EXPECT_EQ(QString(map.Map.Markers.Item(3).Link), QStringLiteral("https://example.org/nordlicht"));
}

}  // namespace
