// plotforge-cli shp2png: renders a shapefile with the same converter library the editor loads.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>

#include "../../tools/shptopng/shp_to_png.h"
#include "cli/cli_command.h"

namespace {

// The converter's callback has no context argument, so the output streams reach printProgress
// through these globals. They are set only while the conversion runs.
QTextStream* g_out = nullptr;
QTextStream* g_err = nullptr;

// The converter reports its failure as a message beginning "Error: "; that one is an error.
void printProgress(int32_t, int32_t, int32_t, const char* message, int32_t) {
  // A null message is ignored.
  if (!message) return;
  const QString line = QString::fromUtf8(message);
  // A null stream, as before or after the conversion, means the line is dropped.
  QTextStream* stream = line.startsWith(QLatin1String("Error: ")) ? g_err : g_out;
  if (stream) *stream << line << "\n" << Qt::flush;
}

// A positive whole number, as the import dialog accepts it.
bool readSize(const QString& text, int& value) {
  // toInt accepts a sign, so "-5" parses but fails the value > 0 test; "0" and "abc" are refused
  // too.
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok && value > 0;
}

// Accepts exactly six hex digits with or without a leading '#', e.g. "#9FC606" or "9fc606"; the
// value is 0xRRGGBB with the top byte zero.
bool readColor(const QString& text, uint32_t& value) {
  static const QRegularExpression form(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
  const QRegularExpressionMatch m = form.match(text.trimmed());
  if (!m.hasMatch()) return false;
  // captured(1) holds only the six digits, so base 16 turns "#FFFFFF" into 0xFFFFFF.
  value = m.captured(1).toUInt(nullptr, 16);
  return true;
}

int runShp2Png(const QStringList& args, QTextStream& out, QTextStream& err) {
  QStringList paths;
  // The defaults are kept as text, so they pass through the same checks as values given by the
  // user.
  QString width = QStringLiteral("640"), height = QStringLiteral("480");
  QString region = QStringLiteral("#9FC606"), border = QStringLiteral("#FFFFFF");
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // Picks the text that a value option fills; nullptr means the word is a path or an unknown
    // option.
    QString* option = a == QLatin1String("--width")    ? &width
                      : a == QLatin1String("--height") ? &height
                      : a == QLatin1String("--region") ? &region
                      : a == QLatin1String("--border") ? &border
                                                       : nullptr;
    if (option) {
      // A value option given as the last argument gives status 2.
      if (i + 1 >= args.size()) {
        err << "shp2png: " << a << " needs a value\n";
        return 2;
      }
      *option = args[++i];
    } else if (a.startsWith(QLatin1String("--"))) {
      err << "shp2png: unknown option " << a << "\n";
      return 2;
    } else {
      paths << a;
    }
  }
  // Exactly one input and one output path; anything else prints the usage and gives status 2.
  if (paths.size() != 2) {
    err << "Usage: plotforge-cli shp2png IN.shp OUT.png [--width W] [--height H] [--region #RRGGBB] [--border #RRGGBB]\n";
    return 2;
  }
  int w = 0, h = 0;
  if (!readSize(width, w)) {
    err << "The width parameter is invalid!\n";
    return 2;
  }
  if (!readSize(height, h)) {
    err << "The height parameter is invalid!\n";
    return 2;
  }
  uint32_t regionColor = 0, borderColor = 0;
  // Either colour in the wrong form gives the same message and status 2.
  if (!readColor(region, regionColor) || !readColor(border, borderColor)) {
    err << "shp2png: colours are written #RRGGBB\n";
    return 2;
  }

  // The library is loaded from the executable's own folder, not found on the library search path.
  QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libShpToPng.so")));
  // resolve returns null when the library cannot be loaded or lacks the symbol; errorString then
  // gives the reason.
  auto convert = reinterpret_cast<ConvertShapeToPngFunc>(library.resolve("ConvertShapeToPng"));
  if (!convert) {
    err << "shp2png: the converter cannot be loaded: " << library.errorString() << "\n";
    return 1;
  }
  // The globals are set just before the call and cleared just after it, so callbacks reach the
  // streams only while it runs.
  g_out = &out;
  g_err = &err;
  int32_t drawn = 0, skipped = 0;
  // QFile::encodeName gives the paths in the file system's 8-bit encoding. drawn and skipped are
  // filled in but not reported.
  const int32_t result = convert(0, QFile::encodeName(paths[0]).constData(), QFile::encodeName(paths[1]).constData(), w, h,
                                 1.0, regionColor, borderColor, &drawn, &skipped, printProgress);
  g_out = nullptr;
  g_err = nullptr;
  // The library is unloaded only after the globals have been cleared.
  library.unload();
  // Any nonzero result from the converter becomes status 1.
  return result == 0 ? 0 : 1;
}

const CliRegistration kRegistration{CliCommand{
    QStringLiteral("shp2png"),
    QStringLiteral("shp2png IN.shp OUT.png [--width W] [--height H] [--region #RRGGBB] [--border #RRGGBB]"),
    runShp2Png, false,
    QStringLiteral(
        "Renders the shapefile IN.shp (with its .shx beside it) into the PNG picture OUT.png with\n"
        "the converter library the editor uses. --width and --height give the picture size in\n"
        "pixels (default 640 x 480); --region and --border the fill and outline colours\n"
        "(default #9FC606 and #FFFFFF).\n"
        "Exit status: 0 written, 1 the converter failed, 2 wrong arguments.\n")}};

}  // namespace
