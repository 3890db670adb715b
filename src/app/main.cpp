#include <QApplication>
#include <unistd.h>

#include "editor/frm_main.h"
#include "shell/folders.h"
#include "shell/product.h"
#include "shell/single_instance.h"

int main(int argc, char* argv[]) {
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
  InitFolders();

  SingleInstance instance;
  if (!instance.Claim()) return 0;  // another editor runs and has been asked to show itself

  TfrmMain window;
  QObject::connect(&instance, &SingleInstance::raiseRequested, &window,
                   &TfrmMain::RaiseFromOtherInstance);
  window.show();
  return app.exec();
}
