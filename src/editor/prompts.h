#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Every question, message and modal dialog of the main window goes through this table so that
// tests can answer them; the defaults show the real boxes and dialogs.
struct TktPrompts {
  // A confirmation box; returns the button pressed (Yes, No or Cancel).
  std::function<QMessageBox::StandardButton(QWidget* parent, const QString& text,
                                            QMessageBox::StandardButtons buttons)>
      Ask;
  // An information box with one OK button.
  std::function<void(QWidget* parent, const QString& text)> Inform;
  // The Open and Save dialogs for project files; empty when cancelled.
  std::function<QString(QWidget* parent, const QString& startFolder)> OpenFileName;
  std::function<QString(QWidget* parent, const QString& startFolder)> SaveFileName;
  // The Open dialog for a shapefile; empty when cancelled.
  std::function<QString(QWidget* parent)> OpenShapeFileName;
  // The shapefile import dialog for a chosen ".shp"; the rendered picture, or empty on Cancel.
  std::function<QString(QWidget* parent, const QString& shapeFile)> ImportShapeFile;
  // The Open dialog for a background picture; empty when cancelled.
  std::function<QString(QWidget* parent)> OpenPictureFileName;
  // Opens a file, folder or web address with the desktop (pages in the system's browser).
  std::function<void(const QString& target)> OpenExternal;
  // Runs a modal dialog and returns its result code.
  std::function<int(QDialog& dialog)> Exec;

  static TktPrompts Interactive();
};
