#pragma once

#include <QDialog>
#include <QList>
#include <functional>

#include "output/publish_check.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TktAppSetting;

// The publish result dialog: previews of the published pages, the published folder, what to
// upload, the embed code for existing pages, and the way into FTP upload. Made for one
// publication; the embed-code options start cleared each time.
class TfrmPublishing : public QDialog {
  Q_OBJECT
 public:
  // `publishedFolder` ends with "/"; `codeTemplatePath` is the embed-code template ("code.txt"
  // of the system folder).
  TfrmPublishing(TktAppSetting& settings, const QString& publishedFolder, qint64 projectId,
                 long long mapId, const QString& codeTemplatePath, QWidget* parent = nullptr);

  // Opens a file or folder with the desktop; tests stand in for it.
  std::function<void(const QString& target)> OpenTarget;

  // Rebuilds the embed code from the template, the two options and the start address.
  void RefreshEmbedCode();
  QString EmbedCode() const;

  // What the pre-publish check found, one row each; none blocks anything.
  void SetFindings(const QList<TktFinding>& findings);
  // A finding's "Select": the editor selects what it names (list word and id) once the dialog
  // has closed.
  std::function<void(const QString& list, int id)> SelectFinding;
  void bbSelectFindingClick();

  void bbPreviewClick();
  void bbPreviewResponsiveClick();
  void lbPublishFolderClick();
  void cbFullPathEmbedClick();
  void btnCopyClipboardClick();
  // FTP: the settings dialog, and the upload of the published folder.
  void bbFtpSettingClick();
  void bbUploadClick();

  TktAppSetting& Settings() const { return m_settings; }
  const QString& PublishedFolder() const { return m_folder; }

 private:
  QLabel* AddLabel(const QString& name, const QString& text, bool bold = false);

  TktAppSetting& m_settings;
  QString m_folder;
  qint64 m_projectId = 0;
  QString m_codeTemplate;
  QString m_baseAddress;  // empty unless the full-path option is on

  QLabel* lbPublishFolder = nullptr;
  QPushButton* bbPreview = nullptr;
  QPushButton* bbPreviewResponsive = nullptr;
  QPushButton* bbFtpSetting = nullptr;
  QPushButton* bbUpload = nullptr;
  QCheckBox* cbFullPathEmbed = nullptr;
  QLineEdit* edFullPathEmbed = nullptr;
  QCheckBox* cbResponsiveMap = nullptr;
  QLineEdit* edStartAt = nullptr;
  QLabel* lbCheckResult = nullptr;
  QListWidget* lstFindings = nullptr;
  QPushButton* bbSelectFinding = nullptr;
  QList<TktFinding> m_findings;
  QPlainTextEdit* mmoEmbedScript = nullptr;
  QPushButton* btnCopyClipboard = nullptr;
  QPushButton* bbClose = nullptr;
};
