#pragma once

#include <QDialog>
#include <QString>
#include <vector>

// The About box: the program's name and version, and the libraries it is built on with their
// licences.
//
//   TfrmAbout about(this);
//   about.exec();
class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAbout(QWidget* parent = nullptr);

  struct Library {
    const char* Name;
    const char* UsedFor;
    const char* Licence;
  };
  // Every outside library that goes into the program or its map pages.
  static const std::vector<Library>& Libraries();

 protected:
  void showEvent(QShowEvent* event) override;
};
