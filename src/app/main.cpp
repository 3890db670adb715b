#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>
#include <unistd.h>

#include "editor/frm_main.h"
#include "shell/folders.h"
#include "shell/product.h"
#include "shell/runtime_dir.h"
#include "shell/single_instance.h"

namespace {
// The project file named on the command line ("plotforge FILE.pf5", as the desktop entry
// starts it for a double-clicked file): the first argument that is not an option.
QString FileArgument(const QStringList& arguments) {
  for (const QString& a : arguments.mid(1)) {
    if (a.startsWith(QLatin1Char('-'))) continue;
    const QUrl url(a);
    return QFileInfo(url.isLocalFile() ? url.toLocalFile() : a).absoluteFilePath();
  }
  return QString();
}
}  // namespace

int main(int argc, char* argv[]) {
  // Started without a desktop session (su, a terminal on a server) Qt would warn about the
  // missing runtime folder, where the single-instance socket lives too.
  EnsureRuntimeDir();
  // Chromium refuses to run as root with its sandbox; the embedded browser only ever shows
  // our own local pages.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The embedded browser shares GL contexts with the application; this must be set before
  // the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

  QApplication app(argc, argv);
  QApplication::setApplicationName(Product::ShortName());
  QApplication::setApplicationVersion(Product::Version());
  QApplication::setDesktopFileName(QStringLiteral("plotforge"));
  const QString startFile = FileArgument(QApplication::arguments());

  SingleInstance instance;
  // Another editor runs: it has been handed the file and asked to show itself.
  if (!instance.Claim(startFile)) {
    if (!startFile.isEmpty() && !QFileInfo(startFile).isFile())
      QTextStream(stderr) << "plotforge: " << startFile << " does not exist\n";
    return 0;
  }
  InitFolders();

  TfrmMain window;
  window.SetStartFile(startFile);
  QObject::connect(&instance, &SingleInstance::raiseRequested, &window,
                   &TfrmMain::RaiseFromOtherInstance);
  QObject::connect(&instance, &SingleInstance::openRequested, &window, &TfrmMain::OpenRequestedFile);
  window.show();
  return app.exec();
}
