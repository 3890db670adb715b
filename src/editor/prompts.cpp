/*
 * Fills the prompt table with lambdas that show the real message boxes and file dialogs. The
 * message boxes use the application name as their title and pass their text through
 * TranslatedMessage first.
 */
#include "editor/prompts.h"

#include "creation/frm_shape_file_import.h"
#include "shell/file_ops.h"
#include "shell/message_texts.h"

#include <QDialog>
#include <QApplication>
#include <QFileDialog>

namespace {
const QString kProjectFilter = QStringLiteral("Project Files (*.pf5)");
}

TktPrompts TktPrompts::Interactive() {
  TktPrompts p;
  p.Ask = [](QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), TranslatedMessage(text), buttons, parent);
    // The box runs modally, and exec's int result is turned back into the button pressed.
    return QMessageBox::StandardButton(box.exec());
  };
  p.Inform = [](QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), TranslatedMessage(text),
                    QMessageBox::Ok, parent);
    box.exec();
  };
  p.OpenFileName = [](QWidget* parent, const QString& startFolder) {
    // An empty string comes back when the user cancels.
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), startFolder, kProjectFilter);
  };
  p.SaveFileName = [](QWidget* parent, const QString& startFolder) {
    // Uses a dialog object rather than the static call so that the default suffix applies: "plan"
    // typed in the box is saved as "plan.pf5".
    QFileDialog dialog(parent, QStringLiteral("Save As"), startFolder, kProjectFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pf5"));
    // Rejecting the dialog, or accepting it with nothing selected, returns an empty string, as a
    // cancelled Open does.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
  };
  p.OpenShapeFileName = [](QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), QString(),
                                        QStringLiteral("Shapefile  (*.shp)"));
  };
  p.ImportShapeFile = [](QWidget* parent, const QString& shapeFile) {
    return TfrmShapeFileImport::Execute(parent, shapeFile);
  };
  p.OpenPictureFileName = [](QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), QString(),
                                        QStringLiteral("Image Files (*.gif *.jpg *.png)"));
  };
  p.OpenExternal = [](const QString& target) { OpenWithShell(target); };
  p.Exec = [](QDialog& dialog) { return dialog.exec(); };
  return p;
}
