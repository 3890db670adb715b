/*
 * Builds the test window's surroundings and checks setting panels. PrepareInstall links the built
 * installation's entries into the temporary install folder, and MakePicture writes a solid-colour
 * image under the fixture's temporary root. OpenProject turns such a picture into a new project
 * shown in the window, then clears the fake page's script record so each test sees only its own
 * calls. PanelProblem inspects a scroll area's panel for width overflow and for controls without
 * an accessible name, and reports the first problem it meets.
 */
#include "editor_fixture.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QSet>

#include "shell/file_ops.h"

void TktEditorFixture::PrepareInstall(const QString& install) {
  const QString built = QStringLiteral(PF_INSTALL_DIR "/");
  // Linked, not copied: the window only reads the installation, and copying the icon set for
  // every test would cost more than the test itself.
  for (const char* entry : {"maps", "mapicons", "files", "languages", "category.js", "installedmap.js",
                            "iconcategory.js"}) {
    // Entries missing from the build are skipped, so a partial build still yields a usable install
    // folder.
    if (QFileInfo::exists(built + QLatin1String(entry)))
      QFile::link(built + QLatin1String(entry), install + QLatin1String(entry));
  }
}

QString TktEditorFixture::MakePicture(const QString& name, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(90, 140, 200));
  const QString path = root.path() + QLatin1Char('/') + name;
  image.save(path);
  return path;
}

void TktEditorFixture::OpenProject(int pictureWidth, int pictureHeight) {
  QString error;
  TktProjectPtr project = Doc::CreateFromPicture(0, MakePicture(QStringLiteral("picture.png"), pictureWidth, pictureHeight), true, error);
  QVERIFY2(project, qPrintable(error));
  window->ShowOpenedProject(std::move(project), QString());
  QVERIFY(window->Project());
  // hosts.crm stays null when the window uses the real browser, so the record is cleared only when
  // a fake host exists.
  if (hosts.crm) crm().Scripts.clear();
}

QString PanelProblem(QScrollArea* box) {
  // The panel's minimum width hint is compared with the viewport's visible width; a larger hint
  // means the panel would be cut off sideways.
  const int wanted = box->widget()->minimumSizeHint().width();
  if (wanted > box->viewport()->width())
    return QStringLiteral("%1 too wide: %2 > %3").arg(box->objectName()).arg(wanted).arg(box->viewport()->width());
  // Label buddies are collected first, so a control named only through a label counts as named.
  QSet<QWidget*> labelled;
  for (QLabel* label : box->widget()->findChildren<QLabel*>())
    if (label->buddy()) labelled.insert(label->buddy());
  for (QWidget* child : box->widget()->findChildren<QWidget*>()) {
    // Hidden and unnamed children, Qt's own qt_ children and *Inner children are skipped. Of the
    // rest, only the first unnamed child is reported.
    if (child->isHidden() || child->objectName().isEmpty() || child->objectName().startsWith(QLatin1String("qt_")) ||
        child->objectName().endsWith(QLatin1String("Inner")))
      continue;
    const auto* button = qobject_cast<QAbstractButton*>(child);
    const bool named = !child->accessibleName().isEmpty() || labelled.contains(child) || qobject_cast<QLabel*>(child) ||
                       (button && !button->text().isEmpty()) || (button && !button->toolTip().isEmpty());
    if (!named) return child->objectName() + QStringLiteral(" has no accessible name");
  }
  return QString();
}
