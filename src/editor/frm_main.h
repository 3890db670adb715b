#pragma once

#include <QMainWindow>

// The editor's main window.
class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* parent = nullptr);

  // Brings the window to the front (a second start of the program asks for this).
  void RaiseFromOtherInstance();
};
