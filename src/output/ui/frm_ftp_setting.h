#pragma once

#include <QDialog>
#include <memory>

#include "shell/ui/busy_cursor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TktAppSetting;

// The FTP settings: host, login, password, start folder, transfer mode, port and TLS, with a test
// of the connection that can fill in the server's start folder. Writes into the settings on OK
// only; a test stores nothing.
class TfrmFtpSetting : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFtpSetting(TktAppSetting& settings, QWidget* parent = nullptr);
  ~TfrmFtpSetting() override;

  // Shows the dialog modally (through the FTP prompts); true when the settings were stored.
  static bool Execute(TktAppSetting& settings, QWidget* parent);

  // Runs while a test is under way (tests wait for it to end).
  bool Testing() const { return m_testing; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QLineEdit* AddField(class QGridLayout* grid, int row, const char* labelName, const char* caption,
                      const char* editName, const char* help, const char* helpName);
  bool CheckHost();
  void btnOkClick();
  void bbTestConnectionClick();
  void TestFinished(bool ok, const QString& error, const QString& directory);

  TktAppSetting& m_settings;
  bool m_testing = false;
  TktBusyCursor m_busy;  // while a test runs; given back on every way out
  QLineEdit* edFtpHost = nullptr;
  QLineEdit* edLogin = nullptr;
  QLineEdit* medPasswd = nullptr;
  QLineEdit* edDefHostDir = nullptr;
  QLineEdit* edFtpPort = nullptr;
  QLabel* lbAutoDetected = nullptr;
  QRadioButton* rbTransferModeActive = nullptr;
  QRadioButton* rbTransferModePassive = nullptr;
  QCheckBox* cbFtpTls = nullptr;
  QPushButton* bbTestConnection = nullptr;
  QLabel* lbTestResult = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
};
