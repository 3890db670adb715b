#pragma once
// Helpers shared by the start dialog tests.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QAbstractButton>

#include "creation/frm_select_custom_map.h"
#include "shell/folders.h"
#include "shell/localization.h"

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

// A folder table under root whose samples folder holds only some of the samples, so that the
// others show as disabled thumbnails. Returns the samples folder.
inline QString UseFoldersWithSomeSamples(const QString& root) {
  const TktFolders folders = TktFolders::Build(root + QStringLiteral("/install"), root);
  SetFolders(folders);
  Touch(folders.SamplesFolder + QStringLiteral("world-map.pf5"));
  Touch(folders.SamplesFolder + QStringLiteral("office-floor-plan-map.pf5"));
  return folders.SamplesFolder;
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

// Makes a language file holding the given dotted keys and loads it into the process-wide
// engine, as choosing a language in the main window does.
inline bool LoadTestLanguage(const QString& folder,
                             const QList<QPair<QString, QString>>& texts) {
  QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<Localization Language=\"Test\">\n");
  for (const auto& [key, value] : texts) {
    const QStringList parts = key.split(QLatin1Char('.'));
    for (const QString& p : parts) xml += QLatin1Char('<') + p + QLatin1Char('>');
    xml += QStringLiteral("<![CDATA[") + value + QStringLiteral("]]>");
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
      xml += QStringLiteral("</") + *it + QLatin1Char('>');
    xml += QLatin1Char('\n');
  }
  xml += QStringLiteral("</Localization>\n");
  const QString file = folder + QStringLiteral("/Language.xml");
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(xml.toUtf8());
  f.close();
  return Localization().LoadLanguage(file);
}

}  // namespace wizard_test
