/*
 * A non-modal progress window with a title bar and no window buttons. The bar starts busy with a
 * range of 0 to 0. SetProgress switches it to a scale of 1000 and processes events without user
 * input, so the window repaints during long work.
 */
#include "editor/frm_progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "shell/ui/translate_window.h"

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmProgress"));
  setWindowTitle(QStringLiteral("Work In Progress"));
  setModal(false);
  setFixedWidth(320);
  auto* v = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Work In Progress"), this);
  label->setObjectName(QStringLiteral("lbProgress"));
  auto* bar = new QProgressBar(this);
  bar->setObjectName(QStringLiteral("pbProgress"));
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  v->addWidget(label);
  v->addWidget(bar);
  TranslateWhenShown(this);
}

void TfrmProgress::SetProgress(double fraction) {
  auto* bar = findChild<QProgressBar*>(QStringLiteral("pbProgress"));
  if (fraction < 0) {
    bar->setRange(0, 0);
  } else {
    bar->setRange(0, 1000);
    // For example, 0.42 gives 420; values above 1 clamp to 1000.
    bar->setValue(int(qBound(0.0, fraction, 1.0) * 1000));
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
