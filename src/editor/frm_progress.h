#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress window "Work In Progress" shown while long file work runs with the main window
// disabled.
class TfrmProgress : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmProgress(QWidget* parent);
  // A fraction from 0 to 1; below 0 shows a busy bar.
  void SetProgress(double fraction);
};
