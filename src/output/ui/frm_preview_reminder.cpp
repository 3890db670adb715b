/*
 * Shows the modal reminder about previewing HTML5 maps: a white header band with a bold red title,
 * a list of supported browsers, a checkbox to stop the reminder and a Close button. It writes one
 * thing, the settings' ShowReminder flag, and done() sets it from the checkbox however the dialog
 * closes.
 */
#include "output/ui/frm_preview_reminder.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/app_setting.h"
#include "shell/ui/translate_window.h"

TfrmPreviewReminder::TfrmPreviewReminder(TktAppSetting& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
  setObjectName(QStringLiteral("frmPreviewReminder"));
  setWindowTitle(QStringLiteral("Preview in Browser"));
  setModal(true);

  auto* root = new QVBoxLayout(this);
  // No side or top margins, so the header band reaches the dialog's edges; the body and the button
  // row add their own 16-pixel side margins.
  root->setContentsMargins(0, 0, 0, 12);
  auto* band = new QWidget(this);
  band->setObjectName(QStringLiteral("pnlHeader"));
  band->setAutoFillBackground(true);
  // With auto fill on, the band paints its palette's Window colour, so setting that colour to
  // white gives the band its white background.
  QPalette white = band->palette();
  white.setColor(QPalette::Window, Qt::white);
  band->setPalette(white);
  auto* bandLayout = new QHBoxLayout(band);
  bandLayout->setContentsMargins(16, 12, 16, 12);
  auto* header = new QLabel(QStringLiteral("Reminder: About previewing HTML5 maps in browser"), band);
  header->setObjectName(QStringLiteral("lbHeader"));
  header->setStyleSheet(QStringLiteral("color: #ff0000; font-weight: bold;"));
  bandLayout->addWidget(header);
  root->addWidget(band);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 8, 16, 0);
  body->setSpacing(3);
  // Stretch 1 gives any extra height to the body, which keeps the button row at the bottom.
  root->addLayout(body, 1);
  // One wrapping label per row, made in table order, each with the object name from its row.
  const struct {
    const char* name;
    const char* text;
  } lines[] = {
      {"lbSupported", "HTML5 maps are supported by modern browsers for Windows, Mac, Linux, and other "
                      "mobile devices, including:"},
      {"lbBrowser1", "- Google Chrome"},
      {"lbBrowser2", "- Microsoft Edge"},
      {"lbBrowser3", "- Mozilla Firefox"},
      {"lbBrowser4", "- Apple Safari on macOS, iPhone and iPad"},
      {"lbBrowser5", "- Chrome and Samsung Internet on Android"},
      {"lbBrowser6", "- Opera"},
      {"lbBrowser7", "- other current browsers built on Chromium, Firefox or WebKit"},
  };
  for (const auto& line : lines) {
    auto* label = new QLabel(QString::fromUtf8(line.text), this);
    label->setObjectName(QLatin1String(line.name));
    label->setWordWrap(true);
    body->addWidget(label);
  }
  body->addSpacing(10);
  cbDisable = new QCheckBox(QStringLiteral("Do not show this reminder next time"), this);
  cbDisable->setObjectName(QStringLiteral("cbDisable"));
  body->addWidget(cbDisable);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(16, 8, 16, 0);
  buttons->addStretch(1);
  bbClose = new QPushButton(QStringLiteral("Close"), this);
  bbClose->setObjectName(QStringLiteral("bbClose"));
  bbClose->setDefault(true);
  buttons->addWidget(bbClose);
  root->addLayout(buttons);
  connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);

  resize(460, 320);
  TranslateWhenShown(this);
}

// Every close passes through here. Close accepts; Escape and the window's close box reject. Either
// way the checkbox is saved, and a ticked box turns ShowReminder off.
void TfrmPreviewReminder::done(int result) {
  m_settings.PreviewReminder.ShowReminder = !cbDisable->isChecked();
  QDialog::done(result);
}
