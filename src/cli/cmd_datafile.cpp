// plotforge-cli datafile: rewrites a data file through the document model, or prints the
// script form of one item as the editor sends it to the map page.
#include <QFile>

#include "cli/cli_command.h"
#include "model/data_file.h"

namespace {

// This one text serves both as the registered usage and as the message printed when no sub-command
// is given.
const char kUsage[] =
    "datafile rewrite IN OUT [--indented]   read a data file, write it again (compact by default)\n"
    "datafile script IN KIND ID             print an item's script form (KIND: marker...mapcircle,"
    " maplegend; maptitle, categorylegend)";

// A missing file and an unreadable one get different messages, but both return null with the
// message already written. Callers then only return 1.
std::unique_ptr<TktUserMap> load(const QString& path, QTextStream& err) {
  if (!QFile::exists(path)) {
    err << "datafile: " << path << " does not exist\n";
    return nullptr;
  }
  QString error;
  auto map = ReadDataFile(path, &error);
  if (!map) err << "datafile: cannot load " << path << ": " << error << "\n";
  return map;
}

int rewrite(const QStringList& args, QTextStream& err) {
  QStringList rest = args;
  // removeAll drops every copy of the flag wherever it appears. So "rewrite a.js --indented b.js"
  // still leaves a.js as IN and b.js as OUT.
  const bool indented = rest.removeAll(QStringLiteral("--indented")) > 0;
  if (rest.size() != 2) {
    err << "usage: plotforge-cli datafile rewrite IN OUT [--indented]\n";
    return 2;
  }
  auto map = load(rest[0], err);
  if (!map) return 1;
  QString error;
  // The second argument asks for compact output, so it is the inverse of the flag: without
  // --indented the file is written compact.
  if (!WriteDataFile(*map, !indented, rest[1], &error)) {
    err << "datafile: " << error << "\n";
    return 1;
  }
  return 0;
}

// Works for any overlay list that has FindById and whose items have ToScriptText. false means no
// item has that id, and script reports it.
template <class List>
bool printItem(const List& list, int id, QTextStream& out) {
  const auto* item = list.FindById(id);
  if (!item) return false;
  out << item->ToScriptText() << "\n";
  return true;
}

int script(const QStringList& args, QTextStream& out, QTextStream& err) {
  // Two arguments are allowed because maptitle and categorylegend need no ID. An overlay kind
  // given without an ID reaches the number check with isNumber false and is rejected there.
  if (args.size() < 2 || args.size() > 3) {
    err << "usage: plotforge-cli datafile script IN KIND ID\n";
    return 2;
  }
  const QString kind = args[1];
  auto map = load(args[0], err);
  if (!map) return 1;
  const TktMap& m = map->Map;
  // The two single elements are matched before OverlayKindByWord, since they are not overlay kinds
  // with ids; an ID given with them is ignored.
  if (kind == QLatin1String("maptitle")) {
    out << m.MapTitle.ToScriptText() << "\n";
    return 0;
  }
  if (kind == QLatin1String("categorylegend")) {
    out << m.CategoryLegend.ToScriptText() << "\n";
    return 0;
  }
  const TktOverlayKindInfo* info = OverlayKindByWord(QStringView(kind));
  if (!info) {
    err << "datafile: unknown kind \"" << kind << "\"\n";
    return 2;
  }
  bool isNumber = false;
  // toInt reads base 10, so "42" passes while "4x" or "0x2A" leave isNumber false and exit with
  // status 2.
  const int id = args.size() == 3 ? args[2].toInt(&isNumber) : 0;
  if (!isNumber) {
    err << "datafile: ID must be a decimal integer\n";
    return 2;
  }
  bool found = false;
  // A word OverlayKindByWord rejects has already returned, so the switch sees only known kinds;
  // each kind selects its own list in the map.
  switch (info->kind) {
    case TktOverlayKind::Marker: found = printItem(m.Markers, id, out); break;
    case TktOverlayKind::MapLabel: found = printItem(m.MapLabels, id, out); break;
    case TktOverlayKind::MapPath: found = printItem(m.MapPaths, id, out); break;
    case TktOverlayKind::MapPoly: found = printItem(m.MapPolys, id, out); break;
    case TktOverlayKind::MapRect: found = printItem(m.MapRects, id, out); break;
    case TktOverlayKind::MapCurve: found = printItem(m.MapCurves, id, out); break;
    case TktOverlayKind::MapLegend: found = printItem(m.MapLegends, id, out); break;
    case TktOverlayKind::MapCircle: found = printItem(m.MapCircles, id, out); break;
  }
  if (!found) {
    err << "datafile: no " << kind << " with id " << id << "\n";
    return 1;
  }
  return 0;
}

// args starts after the word "datafile". Its first word picks the sub-command, and the rest is
// passed on. Status is 2 for usage errors, 1 for a failed load or write, and 0 otherwise.
int run(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args.isEmpty()) {
    err << "usage:\n" << kUsage << "\n";
    return 2;
  }
  const QString sub = args.first();
  if (sub == QLatin1String("rewrite")) return rewrite(args.mid(1), err);
  if (sub == QLatin1String("script")) return script(args.mid(1), out, err);
  err << "datafile: unknown sub-command \"" << sub << "\"\n";
  return 2;
}

// needsBrowser is false, so this command asks for neither the widget application nor the browser.
const CliRegistration registration(CliCommand{QStringLiteral("datafile"),
                                              QString::fromLatin1(kUsage), run, false,
                                              QStringLiteral(
                                                  "rewrite reads a data file (zorvocustomusermap_N.js) and writes it again, compact\n"
                                                  "or with --indented readable. script prints the form the map page receives for\n"
                                                  "one item of the data file.\n")});

}  // namespace
