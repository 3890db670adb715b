#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// A dialog that asks for one line of text: a prompt, an edit field, OK and Cancel. The two small
// dialogs of the upload window are rows of this.
class TktOneLineDialog : public QDialog {
  Q_OBJECT
 public:
  QString Text() const;
  void SetText(const QString& text);
  QLineEdit* Edit() const { return m_edit; }

 protected:
  struct Row {
    const char* windowName;
    const char* caption;
    const char* promptName;
    const char* prompt;
    const char* editName;
  };
  TktOneLineDialog(const Row& row, QWidget* parent);

 private:
  QLabel* m_prompt = nullptr;
  QLineEdit* m_edit = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
};

// The address of the uploaded page, as the user wants it shown.
class TfrmPublishUrl : public TktOneLineDialog {
  Q_OBJECT
 public:
  explicit TfrmPublishUrl(QWidget* parent = nullptr);
};

// The name of a new remote folder.
class TfrmFtpCreateDirectory : public TktOneLineDialog {
  Q_OBJECT
 public:
  explicit TfrmFtpCreateDirectory(QWidget* parent = nullptr);
};

// The FTP password for one upload, when no secret store kept it from an earlier run.
class TfrmFtpPassword : public TktOneLineDialog {
  Q_OBJECT
 public:
  explicit TfrmFtpPassword(QWidget* parent = nullptr);
};
