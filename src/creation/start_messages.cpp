// Messages of the start dialogs: a picture that cannot become a map, and a help page that no
// browser could show.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "creation/frm_select_custom_map.h"
#include "creation/frm_wizard.h"
#include "project/picture.h"
#include "project/tiles.h"
#include "shell/localization.h"

namespace {
QString Text(const QString& key, const QString& english) {
  return Localization().Value(QStringLiteral("Starting.") + key, english);
}
}  // namespace

TktInformer DefaultInformer() {
  return [](QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QCoreApplication::applicationName(), text);
  };
}

QString UnusablePictureMessage(const QString& path) {
  // The file dialogs only offer existing files; one that is gone by now is reported by the
  // creation of the project itself, which leaves the open project as it was.
  if (!QFileInfo(path).isFile()) return QString();
  TktPictureSize size;
  QString error;
  QString reason;
  if (ReadBackgroundPictureSize(path, size, &error)) {
    if (PictureFileIsComplete(path, &reason)) return QString();
  } else {
    // The reader names the file itself ("name: reason"); the message names it in full.
    const QString prefix = QFileInfo(path).fileName() + QStringLiteral(": ");
    reason = error.startsWith(prefix) ? error.mid(prefix.size()) : error;
  }
  if (reason.trimmed().isEmpty()) reason = Text(QStringLiteral("UnknownReason"), QStringLiteral("unknown reason"));
  return Text(QStringLiteral("PictureUnreadable"),
              QStringLiteral("The picture \"%1\" cannot be used as a map background:\n%2\n\n"
                             "Please choose another picture."))
      .arg(QDir::toNativeSeparators(path), reason);
}

QString HelpNotShownMessage(const QString& page) {
  return Text(QStringLiteral("HelpNotShown"),
              QStringLiteral("No web browser could be started to show the user guide.\n"
                             "You can open it yourself:\n%1"))
      .arg(QDir::toNativeSeparators(page));
}
