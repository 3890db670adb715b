#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;

// The first window of Share: what sharing does; "Next" goes on.
class TfrmShareIntro : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmShareIntro(QWidget* parent = nullptr);
};

// The share texts and picture that the shared pages carry for social networks.
class TfrmSharingSetting : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSharingSetting(QWidget* parent = nullptr);

  // Fills the fields; the picture is shown when `picturePath` names a file.
  void Load(const QString& title, const QString& description, const QString& picturePath, int width,
            int height);
  QString Title() const;
  QString Description() const;
  QString PicturePath() const { return m_picturePath; }
  // The hidden size fields as numbers, 0 when a field holds no number.
  int PictureWidth() const;
  int PictureHeight() const;

  // Captures the map; returns the saved picture's full path, or empty when none was taken.
  // Without it the capture button stays disabled.
  std::function<QString()> CaptureMap;

  void sbCaptureClick();
  void sbImageDeleteClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowPicture();

  QLineEdit* edTitle = nullptr;
  QLineEdit* edDescription = nullptr;
  QScrollArea* sboxImage = nullptr;
  QLabel* imgShare = nullptr;
  QToolButton* sbCapture = nullptr;
  QToolButton* sbImageDelete = nullptr;
  QString m_picturePath;
  QString m_width = QStringLiteral("0");
  QString m_height = QStringLiteral("0");
};

// The result of a share: the two view links and the embed code, each with a Copy button.
class TfrmSharing : public QDialog {
  Q_OBJECT
 public:
  // `viewBase` ends with "/"; `codeTemplatePath` is "code.txt" of the system folder.
  TfrmSharing(qint64 projectId, const QString& viewBase, const QString& codeTemplatePath,
              QWidget* parent = nullptr);

  QString Link() const;
  QString ResponsiveLink() const;
  QString EmbedCode() const;
  void SetHttps(bool on);
  void SetResponsive(bool on);

 private:
  void Refresh();

  qint64 m_projectId;
  QString m_viewBase;
  QString m_codeTemplate;
  QLineEdit* edLink = nullptr;
  QLineEdit* edResponsiveLink = nullptr;
  QPlainTextEdit* mmoEmbedScript = nullptr;
  QCheckBox* cbResponsiveMap = nullptr;
  QCheckBox* cbHttpsLink = nullptr;
};
