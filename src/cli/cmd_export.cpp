// plotforge-cli export: the map rendered headless into a picture, as the editor's export
// dialog takes it, optionally drawn larger for print.
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

#include "cli/cli_command.h"
#include "cli/cli_work.h"
#include "output/export_image.h"
#include "output/ui/map_capture.h"
#include "project/project_ops.h"
#include "project/tiles.h"

namespace {

constexpr double kMinScale = 0.25;  // the browser's own zoom limits
constexpr double kMaxScale = 5.0;

// Shown by "export --help" below the usage line.
const char kDetails[] =
    "Renders the map at its publish size with its border, as the export dialog does, and\n"
    "writes it as PNG, JPEG (quality 100) or BMP by the file's extension. --scale draws it\n"
    "S times larger (0.25 to 5; 2 gives a picture twice the size for print).\n"
    "Exit status: 0 written, 1 the project or the picture failed, 2 wrong arguments.\n";

// Arguments are checked before any work starts. The project is then opened into private folders,
// tiles and pages are prepared, the page is rendered in a hidden browser, and the capture is
// written. Each failure returns 1 and each argument error returns 2.
int RunExport(const QStringList& args, QTextStream& out, QTextStream& err) {
  QStringList files;
  double scale = 1.0;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--scale")) {
      bool ok = false;
      // --scale consumes the next argument. At the end of the line there is no value, ok stays
      // false, and it is reported like "--scale 6" or "--scale x". Any other argument, an unknown
      // option included, becomes a file name.
      scale = i + 1 < args.size() ? args[++i].toDouble(&ok) : 0;
      if (!ok || scale < kMinScale || scale > kMaxScale) {
        err << "plotforge-cli export: --scale takes a number from 0.25 to 5\n";
        return 2;
      }
      continue;
    }
    files.append(a);
  }
  TktExportFormat format;
  if (files.size() != 2) {
    err << "plotforge-cli export: give a project file and a picture file (see --help)\n";
    return 2;
  }
  // The format comes from the second name before anything costly, so a bad extension fails without
  // a temporary folder or opening the project.
  if (!ExportFormatOfName(files[1], format)) {
    err << "plotforge-cli export: the picture file must end with .png, .jpg or .bmp\n";
    return 2;
  }
  CliWorkFolders work;
  if (!work.root.isValid()) {
    err << "plotforge-cli export: cannot make a temporary folder\n";
    return 1;
  }
  TktOpenResult opened = OpenProjectFile(work.folders, files[0], true);
  if (!opened) {
    err << "plotforge-cli export: " << CliOneLine(opened.message, opened.detail) << "\n";
    return 1;
  }
  QString error;
  // A big picture is drawn from its tiles, cut here in the private folder.
  if (!EnsureMapTiles(work.folders.PreviewFolder, opened.project->UserMap.Map, false, {}, &error)) {
    err << "plotforge-cli export: the picture's tiles cannot be made: " << error << "\n";
    return 1;
  }
  // Only a map that has tiles gets its preview data file written again here; an untiled map goes
  // straight to the export page.
  if (opened.project->UserMap.Map.Tiles.IsSet() && !WritePreviewDataFile(work.folders, *opened.project, &error)) {
    err << "plotforge-cli export: cannot write the data file (" << error << ")\n";
    return 1;
  }
  if (!PrepareExportPage(work.folders, *opened.project, &error)) {
    err << "plotforge-cli export: cannot write the export page (" << error << ")\n";
    return 1;
  }
  const TktExportGeometry geometry = ExportGeometry(*opened.project, scale);
  // The size is checked before the browser starts, so a request that is too large fails early with
  // the same message as a failed capture.
  if (!CaptureFits(geometry)) {
    err << "plotforge-cli export: " << QString(ExportMessages::OutOfMemory).simplified() << "\n";
    return 1;
  }

  // The browser must be shown, even offscreen, or the page never draws a frame.
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  TktMapCapture capture(&window);
  layout->addWidget(capture.ScrollBox());
  capture.ScrollBox()->setFrameShape(QFrame::NoFrame);
  // The window is capped at 1600×1200, and a larger map area stays inside the capture's scroll box
  // instead of making a huge window.
  window.resize(geometry.area.boundedTo(QSize(1600, 1200)));
  window.show();
  capture.Load(QUrl::fromLocalFile(ExportPagePath(work.folders)), geometry, scale);
  // The wait is 120000 ms, two minutes, for the page to report it is drawn.
  if (!capture.WaitUntilDrawn(120000)) {
    err << "plotforge-cli export: the map page did not finish drawing\n";
    return 1;
  }
  // Progress is printed only when stderr is a terminal. "\r" rewrites the same line and the last
  // tile ends it, while redirected output gets no progress lines.
  const bool terminal = ::isatty(STDERR_FILENO);
  const QImage picture = capture.Capture([&err, terminal](int done, int total) {
    if (!terminal) return;
    err << "\rexport: tile " << done << " of " << total << (done == total ? "\n" : "");
    err.flush();
  });
  // A null capture is reported as the out-of-memory case.
  if (picture.isNull()) {
    err << "plotforge-cli export: " << QString(ExportMessages::OutOfMemory).simplified() << "\n";
    return 1;
  }
  if (!WriteExportPicture(picture, files[1], format, &error)) {
    err << "plotforge-cli export: cannot write " << files[1] << " (" << error << ")\n";
    return 1;
  }
  // Prints the file and its pixel size, e.g. "out.png 2400x1800".
  out << files[1] << " " << picture.width() << "x" << picture.height() << "\n";
  return 0;
}

// needsBrowser is true: rendering needs the widget application and Qt WebEngine.
const CliRegistration exportCommand({QStringLiteral("export"),
                                     QStringLiteral("export PROJECT.pf5 OUT.png|jpg|bmp [--scale S]   the map as a picture"),
                                     RunExport, true, QString::fromLatin1(kDetails)});

}  // namespace
