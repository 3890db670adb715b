/*
 * Shows a page in a TktMapCapture preview that the user can pan and zoom, then saves one captured
 * picture as a PNG in the media folder. The page load starts on the first show only. Capture grabs
 * the image through CaptureInWindow with the progress bar, creates the folder if needed, writes
 * the file under the next share picture name and accepts the dialog. Failures go through Inform,
 * which defaults to a message box but is a public member that can be replaced.
 */
#include "output/ui/frm_capture_map_wizard.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "output/share.h"
#include "output/ui/map_capture.h"
#include "shell/ui/translate_window.h"
#include "shell/message_texts.h"

TfrmCaptureMapWizard::TfrmCaptureMapWizard(const QUrl& page, const TktExportGeometry& geometry,
                                           const QString& mediaFolder, QWidget* parent)
    : QDialog(parent), m_page(page), m_geometry(geometry), m_mediaFolder(mediaFolder) {
  setObjectName(QStringLiteral("frmCaptureMapWizard"));
  setWindowTitle(QStringLiteral("Capture Map Wizard"));
  // Default message sink: a modal information box titled with the application name, with its text
  // passed through TranslatedMessage.
  Inform = [this](const QString& text) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), TranslatedMessage(text), QMessageBox::Ok, this);
    box.exec();
  };
  auto* root = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("Interactive Image Preview (You can pan/zoom interactive image to desire "
                                         "position before capture)"),
                          this);
  text->setObjectName(QStringLiteral("lbPreview"));
  text->setWordWrap(true);
  root->addWidget(text);
  m_capture = new TktMapCapture(this);
  root->addWidget(m_capture->ScrollBox(), 1);
  progressbar = new QProgressBar(this);
  progressbar->setObjectName(QStringLiteral("progressbar"));
  progressbar->setAccessibleName(QStringLiteral("Capture progress"));
  progressbar->setVisible(false);
  root->addWidget(progressbar);
  auto* buttons = new QHBoxLayout;
  bbCapture = new QPushButton(QStringLiteral("Capture"), this);
  bbCapture->setObjectName(QStringLiteral("bbCapture"));
  // Not auto-default, so focusing Capture does not make Enter start a capture.
  bbCapture->setAutoDefault(false);
  bbClose = new QPushButton(QStringLiteral("Close"), this);
  bbClose->setObjectName(QStringLiteral("bbClose"));
  bbClose->setAutoDefault(false);
  buttons->addWidget(bbCapture);
  buttons->addStretch(1);
  buttons->addWidget(bbClose);
  root->addLayout(buttons);
  connect(bbCapture, &QPushButton::clicked, this, [this] { bbCaptureClick(); });
  connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

  SizeCaptureWindow(this, m_geometry, QSize(40, 120), QSize(480, 320));
  TranslateWhenShown(this);
}

void TfrmCaptureMapWizard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent runs on every show, for example after a minimise and restore; the flag keeps the
  // page from loading twice.
  if (m_loadStarted) return;
  m_loadStarted = true;
  m_capture->Load(m_page, m_geometry);
}

bool TfrmCaptureMapWizard::WaitUntilDrawn(int timeoutMs) { return m_capture->WaitUntilDrawn(timeoutMs); }

void TfrmCaptureMapWizard::bbCaptureClick() {
  const QImage picture = CaptureInWindow(this, *m_capture, progressbar, m_geometry);
  // A null picture is taken as out of memory, and nothing is written.
  if (picture.isNull()) {
    Inform(ExportMessages::OutOfMemory);
    return;
  }
  QDir().mkpath(m_mediaFolder);
  const QString path = NextSharePictureName(m_mediaFolder);
  QString error;
  if (!WriteExportPicture(picture, path, TktExportFormat::Png, &error)) {
    Inform(QStringLiteral("Unable to write %1 (%2).").arg(path, error));
    return;
  }
  // Set only after a successful write, so PicturePath stays empty after any failure here or after
  // Close.
  m_picturePath = path;
  accept();
}
