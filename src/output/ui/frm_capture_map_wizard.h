#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

#include "output/export_image.h"

class QProgressBar;
class QPushButton;
class TktMapCapture;

// The share picture: the export page at the publish size, panned and zoomed by the user, then
// captured as the export does and saved as a PNG under the share picture name in the media
// folder. Escape or Close end it without a picture.
class TfrmCaptureMapWizard : public QDialog {
  Q_OBJECT
 public:
  TfrmCaptureMapWizard(const QUrl& page, const TktExportGeometry& geometry, const QString& mediaFolder,
                       QWidget* parent = nullptr);

  // The saved picture's full path; empty when none was taken.
  QString PicturePath() const { return m_picturePath; }
  bool WaitUntilDrawn(int timeoutMs = 60000);
  std::function<void(const QString& text)> Inform;

  void bbCaptureClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QUrl m_page;
  TktExportGeometry m_geometry;
  QString m_mediaFolder;
  QString m_picturePath;
  bool m_loadStarted = false;
  TktMapCapture* m_capture = nullptr;
  QProgressBar* progressbar = nullptr;
  QPushButton* bbCapture = nullptr;
  QPushButton* bbClose = nullptr;
};
