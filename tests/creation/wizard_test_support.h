#pragma once
// Helpers shared by the start dialog tests.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QAbstractButton>

#include "creation/frm_select_custom_map.h"

namespace wizard_test {

// Answers file dialogs from a script and remembers what it was asked.
struct ScriptedChooser {
  QStringList answers;
  QStringList filters;
  QStringList startFolders;
  QStringList suffixes;
  TktOpenFileChooser Fn() {
    return [this](QWidget*, const QString& filter, const QString& start, const QString& suffix) {
      filters << filter;
      startFolders << start;
      suffixes << suffix;
      return answers.isEmpty() ? QString() : answers.takeFirst();
    };
  }
};

inline void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("PK");
}

// Set PF_GRAB_DIR to keep pictures of the dialogs for a look by eye.
inline void Grab(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("PF_GRAB_DIR");
  if (dir.isEmpty()) return;
  QApplication::processEvents();
  w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

inline QAbstractButton* Thumb(QWidget* dialog, int tag) {
  return dialog->findChild<QAbstractButton*>(QStringLiteral("pnlThumb%1").arg(tag));
}

}  // namespace wizard_test
