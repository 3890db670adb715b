#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QLabel;
class QStackedWidget;
class QPushButton;
class TktAppSetting;

// The Preferences dialog: the default folders where the open-project dialogs, the save dialog
// and the publish folder chooser start. Edits the given settings object on OK only.
class TfrmPreferences : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPreferences(TktAppSetting& settings, QWidget* parent = nullptr);

  // Shows the dialog modally; true when the settings were changed (OK).
  static bool Execute(TktAppSetting& settings, QWidget* parent);

 private:
  QLineEdit* AddPathRow(QWidget* page, int row, const QString& caption, const QString& name,
                        const QString& prompt);
  void bbOKClick();

  TktAppSetting& m_settings;
  QListWidget* listCategory = nullptr;
  QLabel* lbPageCaption = nullptr;
  QStackedWidget* pcPages = nullptr;
  QLineEdit* edOpenPath = nullptr;
  QLineEdit* edSavePath = nullptr;
  QLineEdit* edPublishPath = nullptr;
  QLineEdit* edSettingsFile = nullptr;  // read-only: where the settings are written
  QPushButton* bbOK = nullptr;
  QPushButton* bbCancel = nullptr;
};
