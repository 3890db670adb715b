#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

// "Publish Size": the width and height of the published map's container box.
class TfrmCanvasSize : public QDialog {
  Q_OBJECT
 public:
  TfrmCanvasSize(QWidget* parent, int width, int height,
                 std::function<void(const QString&)> inform);
  int NewWidth() const { return m_width; }
  int NewHeight() const { return m_height; }
  QLineEdit* edWidth = nullptr;
  QLineEdit* edHeight = nullptr;

  // The published map's width and height in pixels, each.
  static constexpr int kMinSize = 50;
  static constexpr int kMaxSize = 5000;

  // OK: both texts must be whole numbers in the range, else the dialog says which one is not
  // (with the range) and stays open.
  void accept() override;

 private:
  std::function<void(const QString&)> m_inform;
  int m_width = 0;
  int m_height = 0;
};
