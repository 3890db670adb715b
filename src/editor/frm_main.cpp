#include "editor/frm_main.h"

#include <QGuiApplication>
#include <QScreen>

#include "shell/product.h"

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  resize(1150, 732);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    move(avail.center() - rect().center());
  }
  setWindowTitle(Product::Caption());
  QGuiApplication::setApplicationDisplayName(QString());
}

void TfrmMain::RaiseFromOtherInstance() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}
