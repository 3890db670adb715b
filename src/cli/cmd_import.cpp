// plotforge-cli import / export-data: overlays from a spreadsheet or GeoJSON file into a project,
// and every overlay of a project out to CSV or GeoJSON. Both are the editor's File menu commands
// without windows: the same reading, checking and writing code.

#include <QFile>
#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_work.h"
#include "model/overlay_export.h"
#include "model/overlay_import.h"
#include "project/project_ops.h"

namespace {

const char kImportUsage[] =
    "import PROJECT.pf5 FILE [--mapping MAP.json] [--dry-run] [--print-mapping]    overlays from CSV or GeoJSON";
// Shown by "import --help" below kImportUsage.
const char kImportDetails[] =
    "Adds the rows of FILE (CSV or GeoJSON) to the project as overlays and saves the project in\n"
    "place. CSV may be UTF-8 with or without byte-order mark, separated by commas, semicolons or\n"
    "tabs; GeoJSON Point, LineString and Polygon features become markers, paths and polygons.\n"
    "\n"
    "Columns are mapped to fields by their header names unless MAP.json says otherwise:\n"
    "  {\"columns\": {\"Booth\": \"name\", \"Hall\": \"category\", \"X\": \"x\", \"Y\": \"y\"},\n"
    "   \"key\": \"name\", \"skip_bad_rows\": false}\n"
    "Fields: id, kind, name, category, x, y (picture pixels from the top-left corner), lat, lng\n"
    "(the map's own coordinates), points (\"y,x y,x ...\"), link, link_target, infobox (text),\n"
    "infobox_html, icon, label, fill, stroke. With a key (id or name), overlays of the same kind\n"
    "and key are updated instead of added.\n"
    "\n"
    "Every error names its line or feature and field. Nothing is imported while errors remain,\n"
    "unless the mapping says \"skip_bad_rows\": true.\n"
    "\n"
    "  --mapping MAP.json  the column mapping (see above); --print-mapping shows the guessed one\n"
    "  --print-mapping     print the mapping as JSON and stop\n"
    "  --dry-run           check and report, but change nothing\n"
    "\n"
    "Exit status: 0 imported (or a clean dry run), 1 errors in the file or project, 2 bad usage.\n";

const char kExportUsage[] = "export-data PROJECT.pf5 OUT.csv|OUT.geojson    every overlay to CSV or GeoJSON";
const char kExportDetails[] =
    "Writes every overlay of the project (legends aside) to OUT: CSV when its name ends in .csv,\n"
    "GeoJSON when it ends in .geojson or .json. Importing the file into a copy of the project\n"
    "without overlays gives the same overlays under new ids.\n"
    "\n"
    "Exit status: 0 written, 1 the project cannot be read or OUT cannot be written, 2 bad usage.\n";

// Reads the whole file at once. On failure, bytes is left untouched and error takes QFile's
// reason.
bool readFile(const QString& path, QByteArray& bytes, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  bytes = file.readAll();
  return true;
}

int RunImport(const QStringList& args, QTextStream& out, QTextStream& err) {
  QStringList files;
  QString mappingPath;
  bool dryRun = false, printMapping = false;
  // --mapping consumes the next argument. A trailing "--mapping" without a value falls to the next
  // branch and is rejected as unexpected, like any other "--" word. Everything else is a file
  // name.
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--dry-run")) dryRun = true;
    else if (a == QLatin1String("--print-mapping")) printMapping = true;
    else if (a == QLatin1String("--mapping") && i + 1 < args.size()) mappingPath = args[++i];
    else if (a.startsWith(QLatin1String("--"))) {
      err << "plotforge-cli import: unexpected argument \"" << a << "\" (see --help)\n";
      return 2;
    } else files << a;
  }
  if (files.size() != 2) {
    err << "plotforge-cli import: give a project file and a CSV or GeoJSON file (see --help)\n";
    return 2;
  }
  QByteArray data;
  QString error;
  if (!readFile(files[1], data, error)) {
    err << "plotforge-cli import: cannot read " << files[1] << ": " << error << "\n";
    return 1;
  }
  // Only the bytes are passed, so the reader decides between CSV and GeoJSON from the content, not
  // from the file name.
  const TktImportTable table = ReadImportTable(data);
  // A fatal table has nothing usable; each of its errors is printed against the input file.
  if (table.fatal) {
    for (const QString& e : table.errors) err << files[1] << ": " << e << "\n";
    return 1;
  }
  QStringList mappingErrors;
  // The guessed mapping is always built, and a mapping file replaces it entirely.
  // ReadImportMapping gets the table too, so column names can be checked against it.
  TktImportMapping mapping = GuessImportMapping(table);
  if (!mappingPath.isEmpty()) {
    QByteArray json;
    if (!readFile(mappingPath, json, error)) {
      err << "plotforge-cli import: cannot read " << mappingPath << ": " << error << "\n";
      return 1;
    }
    mapping = ReadImportMapping(json, table, mappingErrors);
  }
  // Only a mapping file fills mappingErrors, so mappingPath is never empty in these messages.
  if (!mappingErrors.isEmpty()) {
    for (const QString& e : mappingErrors) err << mappingPath << ": " << e << "\n";
    return 1;
  }
  // Printing stops before the project is opened, but both file names are still required by the
  // count check above.
  if (printMapping) {
    out << QString::fromUtf8(ImportMappingJson(mapping, table));
    return 0;
  }

  // Temporary folders are made only after the input file and the mapping passed their checks.
  CliWorkFolders work;
  if (!work.root.isValid()) {
    err << "plotforge-cli import: cannot make a temporary folder\n";
    return 1;
  }
  TktOpenResult opened = OpenProjectFile(work.folders, files[0], true);
  if (!opened) {
    err << "plotforge-cli import: " << CliOneLine(opened.message, opened.detail) << "\n";
    return 1;
  }
  TktProject& project = *opened.project;
  // The plan is checked against the project's existing overlays, for keyed updates, and against
  // the icons in the private preview folder.
  const TktImportPlan plan = PlanImport(table, mapping, project.UserMap, FolderIconLookup(work.folders.PreviewFolder));
  // Errors are printed even when the plan is ready, so rows that "skip_bad_rows" leaves out are
  // still named.
  for (const QString& e : plan.errors) err << files[1] << ": " << e << "\n";
  // Ready takes the mapping because "skip_bad_rows" decides whether row errors block. The hint is
  // left out when the plan is fatal, since skipping rows would not help.
  if (!plan.Ready(mapping)) {
    err << "plotforge-cli import: nothing imported: " << plan.errors.size() << " error(s)"
        << (plan.fatal ? QString() : QStringLiteral("; set \"skip_bad_rows\": true in the mapping to leave the bad rows out"))
        << "\n";
    return 1;
  }
  // A dry run stops after planning, before ApplyImport and the save, so the project file stays as
  // it was.
  if (dryRun) {
    out << plan.rows.size() << " row(s) ready to import, " << plan.badRows << " left out (dry run, nothing changed)\n";
    return 0;
  }
  const TktImportOutcome outcome = ApplyImport(plan, mapping, project.UserMap);
  // The project is saved in place over the file it was read from. The counts are printed only
  // after the save succeeds.
  const TktSaveResult saved = SaveProjectFile(work.folders, project, files[0]);
  if (!saved.ok) {
    err << "plotforge-cli import: " << CliOneLine(saved.message, saved.detail) << "\n";
    return 1;
  }
  out << outcome.added << " added, " << outcome.updated << " updated, " << plan.badRows << " left out, "
      << outcome.categoriesAdded << " categories created: " << saved.target << "\n";
  return 0;
}

// Takes no options: any argument starting with "--" is refused with status 2.
int RunExportData(const QStringList& args, QTextStream& out, QTextStream& err) {
  QStringList files;
  for (const QString& a : args) {
    if (a.startsWith(QLatin1String("--"))) {
      err << "plotforge-cli export-data: unexpected argument \"" << a << "\" (see --help)\n";
      return 2;
    }
    files << a;
  }
  if (files.size() != 2) {
    err << "plotforge-cli export-data: give a project file and the CSV or GeoJSON file to write (see --help)\n";
    return 2;
  }
  CliWorkFolders work;
  if (!work.root.isValid()) {
    err << "plotforge-cli export-data: cannot make a temporary folder\n";
    return 1;
  }
  TktOpenResult opened = OpenProjectFile(work.folders, files[0], true);
  if (!opened) {
    err << "plotforge-cli export-data: " << CliOneLine(opened.message, opened.detail) << "\n";
    return 1;
  }
  QString error;
  // ExportOverlaysFile chooses CSV or GeoJSON from OUT's name, as kExportDetails describes.
  if (!ExportOverlaysFile(opened.project->UserMap, files[1], &error)) {
    err << "plotforge-cli export-data: cannot write " << files[1] << ": " << error << "\n";
    return 1;
  }
  // The absolute path is printed, so a relative OUT is shown resolved against the current
  // directory.
  out << QFileInfo(files[1]).absoluteFilePath() << "\n";
  return 0;
}

// Both commands are registered from this file, and neither needs the browser.
const CliRegistration importCommand({QStringLiteral("import"), QString::fromLatin1(kImportUsage), RunImport,
                                     false, QString::fromLatin1(kImportDetails)});
const CliRegistration exportDataCommand({QStringLiteral("export-data"), QString::fromLatin1(kExportUsage),
                                         RunExportData, false, QString::fromLatin1(kExportDetails)});

}  // namespace
