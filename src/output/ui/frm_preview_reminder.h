#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class TktAppSetting;

// The reminder shown before the map page is opened in the desktop's web browser: which
// browsers show HTML5 maps. Its check box turns the reminder off for next time.
class TfrmPreviewReminder : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPreviewReminder(TktAppSetting& settings, QWidget* parent = nullptr);

 protected:
  void done(int result) override;

 private:
  TktAppSetting& m_settings;
  QCheckBox* cbDisable = nullptr;
  QPushButton* bbClose = nullptr;
};
