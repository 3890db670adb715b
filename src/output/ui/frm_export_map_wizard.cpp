/*
 * Shows the export page in a TktMapCapture preview that the user pans and zooms, and exports the
 * current view as JPEG, PNG or BMP, or to the clipboard, as often as wanted until Close. The page
 * loads once, on the first show. The three file buttons go through SaveAs, which asks for the file
 * name before capturing, so Cancel costs no capture. All four routes capture through CaptureMap,
 * which reports a null picture itself. AskFileName and Inform are public function members that the
 * constructor fills with a save dialog and a message box.
 */
#include "output/ui/frm_export_map_wizard.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "output/ui/map_capture.h"
#include "shell/ui/translate_window.h"
#include "shell/message_texts.h"

namespace {

QString AskWithSaveDialog(QWidget* parent, const QString& filters, int filterIndex, const QString& suffix) {
  QFileDialog dialog(parent, QStringLiteral("Save As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters.split(QStringLiteral(";;")));
  const QStringList names = dialog.nameFilters();
  if (filterIndex >= 1 && filterIndex <= names.size()) dialog.selectNameFilter(names[filterIndex - 1]);
  // The suffix comes with its dot: ".png".mid(1) gives "png", the form setDefaultSuffix expects.
  dialog.setDefaultSuffix(suffix.mid(1));
  dialog.selectFile(QString());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

}  // namespace

TfrmExportMapWizard::TfrmExportMapWizard(const QUrl& page, int width, int height, int border, QWidget* parent)
    : QDialog(parent), m_page(page), m_geometry(ExportGeometry(width, height, border)) {
  setObjectName(QStringLiteral("frmExportMapWizard"));
  setWindowTitle(QStringLiteral("Interactive Image Export Wizard"));
  setModal(true);
  AskFileName = [this](const QString& filters, int index, const QString& suffix) {
    return AskWithSaveDialog(this, filters, index, suffix);
  };
  Inform = [this](const QString& text) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), TranslatedMessage(text), QMessageBox::Ok, this);
    box.exec();
  };

  auto* root = new QVBoxLayout(this);
  auto* info = new QLabel(
      QStringLiteral("Interactive Image Preview (You can pan/zoom interactive image to desire position before export)"),
      this);
  info->setObjectName(QStringLiteral("lbPreviewInfo"));
  info->setWordWrap(true);
  root->addWidget(info);
  m_capture = new TktMapCapture(this);
  root->addWidget(m_capture->ScrollBox(), 1);

  progressbar = new QProgressBar(this);
  progressbar->setObjectName(QStringLiteral("progressbar"));
  progressbar->setAccessibleName(QStringLiteral("Capture progress"));
  progressbar->setVisible(false);
  root->addWidget(progressbar);

  auto* buttons = new QHBoxLayout;
  auto* exportTo = new QLabel(QStringLiteral("Export To:"), this);
  exportTo->setObjectName(QStringLiteral("lbExportTo"));
  buttons->addWidget(exportTo);
  // Each button is appended to the row as it is made, so the call order below is the left-to-right
  // order; Close, made after the stretch, ends up at the right edge.
  const auto button = [this, buttons](const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  bbJPEG = button(QStringLiteral("bbJPEG"), QStringLiteral(".jpg"));
  bbPNG = button(QStringLiteral("bbPNG"), QStringLiteral(".png"));
  bbBMP = button(QStringLiteral("bbBMP"), QStringLiteral(".bmp"));
  bbCopyToClipboard = button(QStringLiteral("bbCopyToClipboard"), QStringLiteral("Copy To Clipboard"));
  bbJPEG->setToolTip(QStringLiteral("Save as JPEG"));
  bbPNG->setToolTip(QStringLiteral("Save as PNG"));
  bbBMP->setToolTip(QStringLiteral("Save as BMP"));
  buttons->addStretch(1);
  bbClose = button(QStringLiteral("bbClose"), QStringLiteral("Close"));
  root->addLayout(buttons);

  connect(bbJPEG, &QPushButton::clicked, this, [this] { bbJPEGClick(); });
  connect(bbPNG, &QPushButton::clicked, this, [this] { bbPNGClick(); });
  connect(bbBMP, &QPushButton::clicked, this, [this] { bbBMPClick(); });
  connect(bbCopyToClipboard, &QPushButton::clicked, this, [this] { bbCopyToClipboardClick(); });
  connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

  SizeCaptureWindow(this, m_geometry, QSize(40, 140), QSize(520, 360));
  TranslateWhenShown(this);
}

void TfrmExportMapWizard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Loads the page only on the first show, however often the dialog is shown.
  if (m_loadStarted) return;
  m_loadStarted = true;
  m_capture->Load(m_page, m_geometry);
}

bool TfrmExportMapWizard::WaitUntilDrawn(int timeoutMs) { return m_capture->WaitUntilDrawn(timeoutMs); }

QImage TfrmExportMapWizard::CaptureMap() {
  const QImage picture = CaptureInWindow(this, *m_capture, progressbar, m_geometry);
  // The message is shown here, so callers only need to check isNull.
  if (picture.isNull()) Inform(ExportMessages::OutOfMemory);
  return picture;
}

void TfrmExportMapWizard::SaveAs(TktExportFormat format) {
  const QString file = AskFileName(ExportSaveFilter(), ExportFilterIndex(format), ExportDefaultSuffix(format));
  // Empty means Cancel: return before capturing.
  if (file.isEmpty()) return;
  const QImage picture = CaptureMap();
  // CaptureMap has already shown the out-of-memory message.
  if (picture.isNull()) return;
  QString error;
  if (!WriteExportPicture(picture, file, format, &error)) {
    Inform(QStringLiteral("Unable to write %1 (%2).").arg(file, error));
    return;
  }
  // JPEG has its own success message; PNG and BMP share one.
  Inform(format == TktExportFormat::Jpeg ? ExportMessages::JpegExported(file) : ExportMessages::Exported(file));
}

void TfrmExportMapWizard::bbCopyToClipboardClick() {
  const QImage picture = CaptureMap();
  if (picture.isNull()) return;
  QApplication::clipboard()->setImage(picture);
  Inform(ExportMessages::Copied);
}
