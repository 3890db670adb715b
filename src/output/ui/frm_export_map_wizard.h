#pragma once

#include <QDialog>
#include <QImage>
#include <QUrl>
#include <functional>

#include "output/export_image.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TktMapCapture;

// The export dialog: the export page at the publish size in a browser of its own, where the
// user pans and zooms to the wanted view, and four ways out: JPEG, PNG, BMP file, clipboard.
// Any number of pictures can be taken while it is open.
class TfrmExportMapWizard : public QDialog {
  Q_OBJECT
 public:
  TfrmExportMapWizard(const QUrl& page, int width, int height, int border, QWidget* parent = nullptr);

  // Stand-ins for tests: the save dialog (given the filters, the filter pre-selected, 1-based,
  // and the default extension; empty text for Cancel) and the information box.
  std::function<QString(const QString& filters, int filterIndex, const QString& suffix)> AskFileName;
  std::function<void(const QString& text)> Inform;

  TktMapCapture& Capturer() const { return *m_capture; }
  // Waits until the page is drawn (see TktMapCapture::WaitUntilDrawn).
  bool WaitUntilDrawn(int timeoutMs = 60000);
  // The capture shared by the four buttons: the dialog disabled, the progress shown; a null
  // picture after the out-of-memory message.
  QImage CaptureMap();

  void bbJPEGClick() { SaveAs(TktExportFormat::Jpeg); }
  void bbPNGClick() { SaveAs(TktExportFormat::Png); }
  void bbBMPClick() { SaveAs(TktExportFormat::Bmp); }
  void bbCopyToClipboardClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SaveAs(TktExportFormat format);

  QUrl m_page;
  TktExportGeometry m_geometry;
  bool m_loadStarted = false;
  TktMapCapture* m_capture = nullptr;
  QProgressBar* progressbar = nullptr;
  QPushButton* bbJPEG = nullptr;
  QPushButton* bbPNG = nullptr;
  QPushButton* bbBMP = nullptr;
  QPushButton* bbCopyToClipboard = nullptr;
  QPushButton* bbClose = nullptr;
};
