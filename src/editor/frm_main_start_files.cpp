// Project files that reach the editor from outside: the file named on the command line (a
// double-click on a .pf5 file in the desktop's file manager), and the file handed over by a
// second start of the program while this one runs.
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>

#include "editor/frm_main.h"

namespace {
// Dialogs that only offer a way to begin: a file from outside is a choice of its own and
// replaces them.
bool IsStartDialog(const QWidget* w) {
  return w && (w->objectName() == QLatin1String("frmWizard") ||
               w->objectName() == QLatin1String("frmSelectCustomMap"));
}
constexpr int kRetryMs = 250;
}  // namespace

void TfrmMain::SetStartFile(const QString& path) {
  m_startFile = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

void TfrmMain::OpenRequestedFile(const QString& path) {
  if (path.isEmpty()) return;
  m_pendingFiles.append(path);
  if (m_openScheduled) return;
  m_openScheduled = true;
  QMetaObject::invokeMethod(this, &TfrmMain::OpenPendingFiles, Qt::QueuedConnection);
}

void TfrmMain::OpenPendingFiles() {
  m_openScheduled = false;
  if (m_pendingFiles.isEmpty()) return;
  RaiseFromOtherInstance();
  QWidget* modal = QApplication::activeModalWidget();
  if (IsStartDialog(modal)) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  }
  // A question, a dialog or long work has the window: the file waits until it is free.
  if (modal || !isEnabled()) {
    m_openScheduled = true;
    QTimer::singleShot(kRetryMs, this, &TfrmMain::OpenPendingFiles);
    return;
  }
  const QString path = m_pendingFiles.takeFirst();
  OpenProjectAsked(path);
  if (!m_pendingFiles.isEmpty() && !m_openScheduled) {
    m_openScheduled = true;
    QMetaObject::invokeMethod(this, &TfrmMain::OpenPendingFiles, Qt::QueuedConnection);
  }
}
