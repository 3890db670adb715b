/*
 * Implements the one-line prompt dialog and its three uses. The base builds a wrapping prompt, an
 * edit and an OK/Cancel row from a Row of object names and texts, and each subclass only passes
 * its own Row. OK accepts and Cancel rejects without looking at the text; callers read Text()
 * after the dialog returns.
 */
#include "output/ui/frm_ftp_small.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ui/translate_window.h"
#include "shell/ui/dialog_buttons.h"

// The prompt is the edit's buddy. The width is fixed at 460 and the height follows the layout.
TktOneLineDialog::TktOneLineDialog(const Row& row, QWidget* parent) : QDialog(parent) {
  setObjectName(QLatin1String(row.windowName));
  setWindowTitle(QString::fromUtf8(row.caption));
  setModal(true);
  auto* root = new QVBoxLayout(this);
  m_prompt = new QLabel(QString::fromUtf8(row.prompt), this);
  m_prompt->setObjectName(QLatin1String(row.promptName));
  m_prompt->setWordWrap(true);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QLatin1String(row.editName));
  m_prompt->setBuddy(m_edit);
  root->addWidget(m_prompt);
  root->addWidget(m_edit);
  const TktOkCancel closing = AddOkCancelRow(this, root, QStringLiteral("btnOk"), QStringLiteral("btnCancel"));
  btnOk = closing.ok;
  btnCancel = closing.cancel;
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(460, sizeHint().height());
  TranslateWhenShown(this);
}

QString TktOneLineDialog::Text() const { return m_edit->text(); }

void TktOneLineDialog::SetText(const QString& text) { m_edit->setText(text); }

TfrmPublishUrl::TfrmPublishUrl(QWidget* parent)
    : TktOneLineDialog({"frmPublishUrl", "Enter Your Website Address", "lbPublishedUrl",
                        "After all files are uploaded, go to this URL to view the page online:", "edtPublishedUrl"},
                       parent) {}

TfrmFtpCreateDirectory::TfrmFtpCreateDirectory(QWidget* parent)
    : TktOneLineDialog({"frmFtpCreateDirectory", "Create Directory", "lbDirectoryName",
                        "Please enter the name of the directory which should be created:", "edDirectoryName"},
                       parent) {}

// Set through Edit() because the edit is private to the base. Echo and style match the password
// field of the settings dialog, one star per character.
TfrmFtpPassword::TfrmFtpPassword(QWidget* parent)
    : TktOneLineDialog({"frmFtpPassword", "FTP Password", "lbFtpPassword",
                        "Please enter your FTP password for the upload. Without a secret store (keyring) on this "
                        "computer it is kept until the program ends:",
                        "medFtpPassword"},
                       parent) {
  Edit()->setEchoMode(QLineEdit::Password);
  Edit()->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}
