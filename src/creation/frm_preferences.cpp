/*
 * Shows a modal preferences dialog with a category list on the left and a stack of pages on the
 * right; its one page holds three read-only folder fields, each with a browse button, and a
 * read-only line naming the settings file. The fields are filled from the settings object, which
 * the dialog holds by reference, and nothing is written back until OK, when bbOKClick stores the
 * three fields and accepts. Cancel rejects without touching the settings. Execute wraps
 * construction and exec for callers.
 */
#include "creation/frm_preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/app_setting.h"
#include "shell/file_ops.h"
#include "shell/ui/browse_folder.h"
#include "shell/ui/translate_window.h"
#include "shell/ui/dialog_buttons.h"

namespace {

// Every stored folder ends with a separator. An empty field stays empty, so that the dialogs
// keep starting in their default folder rather than at the file system's root.
QString withFinalSeparator(const QString& text) { return IncludeBackslash(text); }

}  // namespace

// The dialog keeps only a reference, so the settings object must outlive it.
TfrmPreferences::TfrmPreferences(TktAppSetting& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
  setObjectName(QStringLiteral("frmPreferences"));
  setWindowTitle(QStringLiteral("Preferences"));
  setModal(true);

  auto* root = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  root->addLayout(body, 1);

  auto* left = new QVBoxLayout;
  auto* lbCategory = new QLabel(QStringLiteral("Category"), this);
  lbCategory->setObjectName(QStringLiteral("lbCategory"));
  listCategory = new QListWidget(this);
  listCategory->setObjectName(QStringLiteral("listCategory"));
  // There is one category row, and its index 0 matches the single page added to pcPages, which the
  // row-change handler relies on.
  listCategory->addItem(QStringLiteral("Default Path Setting"));
  listCategory->setMaximumWidth(180);
  left->addWidget(lbCategory);
  left->addWidget(listCategory, 1);
  body->addLayout(left);

  auto* right = new QVBoxLayout;
  lbPageCaption = new QLabel(this);
  lbPageCaption->setObjectName(QStringLiteral("lbPageCaption"));
  QFont captionFont = lbPageCaption->font();
  captionFont.setBold(true);
  lbPageCaption->setFont(captionFont);
  pcPages = new QStackedWidget(this);
  pcPages->setObjectName(QStringLiteral("pcPages"));
  auto* page = new QWidget(pcPages);
  page->setObjectName(QStringLiteral("tsDefaultPath"));
  // Becomes the page's layout here; AddPathRow finds it again through page->layout(), so it must
  // exist before the first AddPathRow call.
  auto* grid = new QGridLayout(page);
  // Each path row takes two grid rows (caption, then field and button), hence the starts 0, 2 and
  // 4; the settings-file line uses rows 6 and 7, and row 8 stretches to push everything up.
  edOpenPath = AddPathRow(page, 0, QStringLiteral("Default Open Project Location:"), QStringLiteral("OpenPath"),
                          QStringLiteral("Please select the default open path"));
  edSavePath = AddPathRow(page, 2, QStringLiteral("Default Save Project Location:"), QStringLiteral("SavePath"),
                          QStringLiteral("Please select the default save path"));
  edPublishPath = AddPathRow(page, 4, QStringLiteral("Default Publish Location:"), QStringLiteral("PublishPath"),
                             QStringLiteral("Please select the default publish path"));
  // Where these settings are written: next to the program when its folder can be written (a
  // copy run from its build folder), else the user's own configuration folder.
  auto* lbSettingsFile = new QLabel(QStringLiteral("Settings are saved in:"), page);
  lbSettingsFile->setObjectName(QStringLiteral("lbSettingsFile"));
  edSettingsFile = new QLineEdit(page);
  edSettingsFile->setObjectName(QStringLiteral("edSettingsFile"));
  edSettingsFile->setReadOnly(true);
  lbSettingsFile->setBuddy(edSettingsFile);
  grid->addWidget(lbSettingsFile, 6, 0, 1, 2);
  grid->addWidget(edSettingsFile, 7, 0, 1, 2);
  grid->setRowStretch(8, 1);
  pcPages->addWidget(page);
  right->addWidget(lbPageCaption);
  right->addWidget(pcPages, 1);
  body->addLayout(right, 1);

  const TktOkCancel closing = AddOkCancelRow(this, root, QStringLiteral("bbOK"), QStringLiteral("bbCancel"));
  bbOK = closing.ok;
  bbCancel = closing.cancel;

  // A row of -1 means no selection and is ignored; otherwise the page and the bold caption follow
  // the selected category.
  connect(listCategory, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    pcPages->setCurrentIndex(row);
    lbPageCaption->setText(listCategory->item(row)->text());
  });
  connect(bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Show: the fields from the settings, the one page selected.
  edOpenPath->setText(m_settings.Preference.OpenPath);
  edSavePath->setText(m_settings.Preference.SavePath);
  edPublishPath->setText(m_settings.Preference.PublishPath);
  // Native separators show the path as the platform writes it, with backslashes on Windows.
  edSettingsFile->setText(QDir::toNativeSeparators(m_settings.FileName()));
  // Coming after the connect, this fires currentRowChanged, so the handler shows page 0 and fills
  // the caption.
  listCategory->setCurrentRow(0);

  resize(560, 300);
  TranslateWhenShown(this);
}

QLineEdit* TfrmPreferences::AddPathRow(QWidget* page, int row, const QString& caption, const QString& name,
                                       const QString& prompt) {
  // The static_cast does not check; the page must already carry a QGridLayout.
  auto* grid = static_cast<QGridLayout*>(page->layout());
  auto* label = new QLabel(caption, page);
  label->setObjectName(QStringLiteral("lb") + name);
  auto* field = new QLineEdit(page);
  field->setObjectName(QStringLiteral("ed") + name);
  field->setReadOnly(true);
  // A disabled, read-only field can be neither typed into nor focused, so its text changes only
  // through the browse button.
  field->setEnabled(false);
  field->setPlaceholderText(QStringLiteral("Default folder; click \"...\" to choose one"));
  auto* browse = new QToolButton(page);
  browse->setObjectName(QStringLiteral("bb") + name);
  browse->setText(QStringLiteral("..."));
  browse->setToolTip(QStringLiteral("Browse..."));
  grid->addWidget(label, row, 0, 1, 2);
  grid->addWidget(field, row + 1, 0);
  grid->addWidget(browse, row + 1, 1);
  // The field belongs to the page, as the button does, so the captured pointer lives as long as
  // the connection.
  connect(browse, &QToolButton::clicked, this, [this, field, prompt] {
    // Let the click finish painting before the chooser takes over.
    QCoreApplication::processEvents();
    // The current text is handed to the chooser, and the field is replaced only when
    // BrowseForFolder returns true, with a final separator added.
    QString path = field->text();
    if (BrowseForFolder(this, prompt, QString(), path)) field->setText(IncludeBackslash(path));
  });
  return field;
}

void TfrmPreferences::bbOKClick() {
  // The fields are passed through the helper again because the constructor put the stored settings
  // into them unchanged.
  m_settings.Preference.OpenPath = withFinalSeparator(edOpenPath->text());
  m_settings.Preference.SavePath = withFinalSeparator(edSavePath->text());
  m_settings.Preference.PublishPath = withFinalSeparator(edPublishPath->text());
  accept();
}

bool TfrmPreferences::Execute(TktAppSetting& settings, QWidget* parent) {
  TfrmPreferences dialog(settings, parent);
  // True only for an accepted dialog; pressing OK without edits still returns true and rewrites
  // the same values.
  return dialog.exec() == QDialog::Accepted;
}
