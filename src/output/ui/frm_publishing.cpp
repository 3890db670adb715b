/*
 * Builds and runs the dialog shown after a map is published. It offers previews of the two
 * published pages, a link to the output folder, the files to upload with the FTP buttons, the
 * pre-publish findings, and an embed code that can be copied. Every desktop opening goes through
 * the replaceable `OpenTarget` callback. The embed code is rebuilt by `RefreshEmbedCode` whenever
 * one of its three inputs changes: the full-path option with its address, the responsive option,
 * or the start address. `SetFindings` fills the findings list after construction. A chosen finding
 * is stored, the dialog is accepted, and only then is it handed to `SelectFinding`.
 */
#include "output/ui/frm_publishing.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "output/publish.h"
#include "output/ui/frm_ftp_module.h"
#include "output/ui/frm_ftp_setting.h"
#include "shell/app_setting.h"
#include "shell/drawing.h"
#include "shell/file_ops.h"
#include "shell/message_texts.h"
#include "shell/text_helpers.h"
#include "shell/ui/translate_window.h"

namespace {

// The header band: white to light grey, the header text on top.
class TktGradientBand : public QWidget {
 public:
  explicit TktGradientBand(QWidget* parent) : QWidget(parent) {}

 protected:
  // Paints the whole widget on every repaint. The child header label is drawn afterwards, so it
  // sits on top of the gradient.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    DrawHorizontalGradient(painter, rect(), QColor(255, 255, 255), QColor(221, 221, 221));
  }
};

// The full-path field starts with this text. If the option is ticked without editing the field,
// this address is what goes into the embed code.
const QString kExampleAddress = QStringLiteral("https://www.example.com/map/");

}  // namespace

// `OpenTarget` defaults to the shell opener, and a caller may replace or clear it. Preview paths
// are built by appending page names to `m_folder`, so the folder is passed through
// `IncludeBackslash` once here.
TfrmPublishing::TfrmPublishing(TktAppSetting& settings, const QString& publishedFolder,
                               qint64 projectId, long long mapId, const QString& codeTemplatePath,
                               QWidget* parent)
    : QDialog(parent),
      OpenTarget(OpenWithShell),
      m_settings(settings),
      m_folder(IncludeBackslash(publishedFolder)),
      m_projectId(projectId),
      m_codeTemplate(codeTemplatePath) {
  setObjectName(QStringLiteral("frmPublishing"));
  setWindowTitle(QStringLiteral("Publishing"));
  setModal(true);

  auto* root = new QVBoxLayout(this);
  // No top or side margins, so the gradient band runs edge to edge. Only the bottom keeps a
  // 12-pixel gap below the Close row.
  root->setContentsMargins(0, 0, 0, 12);

  auto* band = new TktGradientBand(this);
  band->setObjectName(QStringLiteral("pnlHeader"));
  auto* bandLayout = new QHBoxLayout(band);
  bandLayout->setContentsMargins(16, 12, 16, 12);
  auto* header = new QLabel(QStringLiteral("Interactive image has been published"), band);
  header->setObjectName(QStringLiteral("lbFinishPublish"));
  QFont headerFont = header->font();
  // Scales whatever size the label inherits, for example 10 pt becomes 14 pt.
  headerFont.setPointSizeF(headerFont.pointSizeF() * 1.4);
  headerFont.setBold(true);
  header->setFont(headerFont);
  bandLayout->addWidget(header);
  root->addWidget(band);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 4, 16, 0);
  body->setSpacing(6);
  root->addLayout(body, 1);
  // A bold label marks a section heading. The 8-pixel gap is skipped for the first item, so the
  // body does not start with blank space. The label is returned so callers can chain
  // `setWordWrap`.
  auto add = [this, body](const QString& name, const QString& text, bool bold = false) {
    if (bold && body->count() > 0) body->addSpacing(8);  // a gap before each section
    QLabel* label = AddLabel(name, text, bold);
    body->addWidget(label);
    return label;
  };

  // Preview.
  add(QStringLiteral("lbPreview"), QStringLiteral("Preview"), true);
  auto* previewRow = new QHBoxLayout;
  auto* previewText = AddLabel(QStringLiteral("lbPreviewInfo"), QStringLiteral("Preview your interactive image"));
  previewRow->addWidget(previewText);
  bbPreview = new QPushButton(QStringLiteral("Fixed Size"), this);
  bbPreview->setObjectName(QStringLiteral("bbPreview"));
  bbPreviewResponsive = new QPushButton(QStringLiteral("Responsive"), this);
  bbPreviewResponsive->setObjectName(QStringLiteral("bbPreviewResponsive"));
  previewRow->addWidget(bbPreview);
  previewRow->addWidget(bbPreviewResponsive);
  previewRow->addStretch(1);
  body->addLayout(previewRow);

  // Published folder, shown as a link.
  add(QStringLiteral("lbPublishedFolder"), QStringLiteral("Published Folder"), true);
  lbPublishFolder = new QLabel(this);
  lbPublishFolder->setObjectName(QStringLiteral("lbPublishFolder"));
  lbPublishFolder->setText(QStringLiteral("<a href=\"folder\">%1</a>").arg(m_folder.toHtmlEscaped()));
  lbPublishFolder->setTextFormat(Qt::RichText);
  lbPublishFolder->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  lbPublishFolder->setAccessibleName(m_folder);
  lbPublishFolder->setCursor(Qt::PointingHandCursor);
  body->addWidget(lbPublishFolder);

  // What to upload.
  add(QStringLiteral("lbUploadTitle"), QStringLiteral("Upload image to your server"), true);
  add(QStringLiteral("lbUploadInfo"),
      QStringLiteral("You can use our built-in ftp or any other ftp client uploading the following "
                     "necessary files/folders:"))
      ->setWordWrap(true);
  auto* uploadRow = new QHBoxLayout;
  auto* fileList = new QVBoxLayout;
  fileList->setSpacing(1);
  // Object names paired with display text. Three entries come from the project and map ids, so the
  // list names the files this publication actually produced.
  const struct {
    const char* name;
    QString text;
  } files[] = {
      {"lbFileMain", QStringLiteral("- zorvocustom.html")},
      {"lbFileResponsive", QStringLiteral("- zorvocustom_responsive.html (For Responsive Map)")},
      {"lbFileCore", QStringLiteral("- zorvocustomcore.js")},
      {"lbFileUserMap", QStringLiteral("- ") + DataFileName(projectId)},
      {"lbFileMap", QStringLiteral("- ") + MapScriptName(mapId)},
      {"lbFileMapData", QStringLiteral("- ") + MapDataScriptName(mapId)},
      {"lbFileIcons", QStringLiteral("- mapicons (folder)")},
      {"lbFileMedia", QStringLiteral("- mapmedia (folder)")},
      {"lbFileOther", QStringLiteral("- other resource files")},
      {"lbFileOtherExample", QStringLiteral("(e.g. image)")},
  };
  for (const auto& f : files) fileList->addWidget(AddLabel(QLatin1String(f.name), f.text));
  uploadRow->addLayout(fileList, 1);
  auto* ftpButtons = new QVBoxLayout;
  bbFtpSetting = new QPushButton(QStringLiteral("Ftp Setting"), this);
  bbFtpSetting->setObjectName(QStringLiteral("bbFtpSetting"));
  bbUpload = new QPushButton(QStringLiteral("Upload"), this);
  bbUpload->setObjectName(QStringLiteral("bbUpload"));
  ftpButtons->addWidget(bbFtpSetting);
  ftpButtons->addWidget(bbUpload);
  ftpButtons->addStretch(1);
  uploadRow->addLayout(ftpButtons);
  body->addLayout(uploadRow);

  // What visitors may stumble over: listed, never in the way.
  add(QStringLiteral("lbCheckTitle"), QStringLiteral("Check for visitors"), true);
  // Starts empty. `SetFindings` supplies either the nothing-found message or the count.
  lbCheckResult = add(QStringLiteral("lbCheckResult"), QString());
  lbCheckResult->setWordWrap(true);
  auto* checkRow = new QHBoxLayout;
  lstFindings = new QListWidget(this);
  lstFindings->setObjectName(QStringLiteral("lstFindings"));
  lstFindings->setAccessibleName(QStringLiteral("Findings"));
  lstFindings->setMaximumHeight(110);
  checkRow->addWidget(lstFindings, 1);
  bbSelectFinding = new QPushButton(QStringLiteral("Select"), this);
  bbSelectFinding->setObjectName(QStringLiteral("bbSelectFinding"));
  bbSelectFinding->setToolTip(QStringLiteral("Closes this window and selects the overlay in the editor"));
  // Stays disabled until a valid row becomes current.
  bbSelectFinding->setEnabled(false);
  auto* selectColumn = new QVBoxLayout;
  selectColumn->addWidget(bbSelectFinding);
  selectColumn->addStretch(1);
  checkRow->addLayout(selectColumn);
  body->addLayout(checkRow);
  // Filled by SetFindings once the check has run.
  lstFindings->setVisible(false);
  // If `SetFindings` is never called, or is called with an empty list, the list and its button
  // stay hidden.
  bbSelectFinding->setVisible(false);

  // Embed code.
  add(QStringLiteral("lbEmbedTitle"), QStringLiteral("Embed image to your existing webpages"), true);
  add(QStringLiteral("lbEmbedInfo"),
      QStringLiteral("To embed the image into one of your existing webpages, copy and paste the "
                     "following embed code:"))
      ->setWordWrap(true);
  add(QStringLiteral("lbOptions"), QStringLiteral("Options:"));
  cbFullPathEmbed = new QCheckBox(
      QStringLiteral("Use full path for the embed code (when embed to mySpace, Blog etc)"), this);
  cbFullPathEmbed->setObjectName(QStringLiteral("cbFullPathEmbed"));
  body->addWidget(cbFullPathEmbed);
  edFullPathEmbed = new QLineEdit(kExampleAddress, this);
  edFullPathEmbed->setObjectName(QStringLiteral("edFullPathEmbed"));
  edFullPathEmbed->setAccessibleName(QStringLiteral("Full path for the embed code"));
  // Disabled until the full-path box is ticked. `cbFullPathEmbedClick` keeps the two in step.
  edFullPathEmbed->setEnabled(false);
  body->addWidget(edFullPathEmbed);
  cbResponsiveMap = new QCheckBox(QStringLiteral("Responsive Map"), this);
  cbResponsiveMap->setObjectName(QStringLiteral("cbResponsiveMap"));
  cbResponsiveMap->setToolTip(
      QStringLiteral("Resize map responsively to fit the outer container in responsive website layout"));
  body->addWidget(cbResponsiveMap);
  auto* startRow = new QHBoxLayout;
  auto* startLabel = AddLabel(QStringLiteral("lbStartAt"), QStringLiteral("Open the map at (optional):"));
  edStartAt = new QLineEdit(this);
  edStartAt->setObjectName(QStringLiteral("edStartAt"));
  // The placeholder only shows the expected form. An empty field adds nothing to the code.
  edStartAt->setPlaceholderText(QStringLiteral("marker-12"));
  edStartAt->setToolTip(QStringLiteral("An overlay's address (kind and id, as in its panel's link) or a view (view=zoom/y/x)"));
  startLabel->setBuddy(edStartAt);
  startRow->addWidget(startLabel);
  startRow->addWidget(edStartAt, 1);
  body->addLayout(startRow);
  mmoEmbedScript = new QPlainTextEdit(this);
  mmoEmbedScript->setObjectName(QStringLiteral("mmoEmbedScript"));
  mmoEmbedScript->setAccessibleName(QStringLiteral("Embed code"));
  mmoEmbedScript->setReadOnly(true);
  // Long template lines scroll sideways instead of wrapping. The copy takes the plain text either
  // way.
  mmoEmbedScript->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmoEmbedScript->setMinimumHeight(90);
  QFont mono(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::Monospace);
  mmoEmbedScript->setFont(mono);
  body->addWidget(mmoEmbedScript, 1);
  auto* copyRow = new QHBoxLayout;
  btnCopyClipboard = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
  btnCopyClipboard->setObjectName(QStringLiteral("btnCopyClipboard"));
  copyRow->addWidget(btnCopyClipboard);
  copyRow->addStretch(1);
  body->addLayout(copyRow);
  add(QStringLiteral("lbStep1"), QStringLiteral("1. Copy and paste the embed code to your webpages"));
  add(QStringLiteral("lbStep2"),
      QStringLiteral("2. Upload all necessary files/folders to same directory of this webpage"));

  auto* closeRow = new QHBoxLayout;
  closeRow->setContentsMargins(16, 8, 16, 0);
  closeRow->addStretch(1);
  bbClose = new QPushButton(QStringLiteral("Close"), this);
  bbClose->setObjectName(QStringLiteral("bbClose"));
  bbClose->setDefault(true);
  closeRow->addWidget(bbClose);
  root->addLayout(closeRow);

  // Each signal calls the public handler, so the same action can be triggered by calling the
  // handler directly.
  connect(bbPreview, &QPushButton::clicked, this, [this] { bbPreviewClick(); });
  connect(bbPreviewResponsive, &QPushButton::clicked, this, [this] { bbPreviewResponsiveClick(); });
  connect(lbPublishFolder, &QLabel::linkActivated, this, [this] { lbPublishFolderClick(); });
  connect(bbFtpSetting, &QPushButton::clicked, this, [this] { bbFtpSettingClick(); });
  connect(bbUpload, &QPushButton::clicked, this, [this] { bbUploadClick(); });
  // `clicked` fires only on user clicks. A programmatic `setChecked` neither enables the field nor
  // rebuilds the code.
  connect(cbFullPathEmbed, &QCheckBox::clicked, this, [this] { cbFullPathEmbedClick(); });
  connect(cbResponsiveMap, &QCheckBox::clicked, this, [this] { RefreshEmbedCode(); });
  // The address only matters while the option is ticked. Typing into it otherwise does not rebuild
  // the code.
  connect(edFullPathEmbed, &QLineEdit::textChanged, this, [this] {
    if (cbFullPathEmbed->isChecked()) RefreshEmbedCode();
  });
  connect(btnCopyClipboard, &QPushButton::clicked, this, [this] { btnCopyClipboardClick(); });
  connect(edStartAt, &QLineEdit::textChanged, this, [this] { RefreshEmbedCode(); });
  // A cleared list reports row -1, and the bound check keeps Select disabled for any row without a
  // stored finding.
  connect(lstFindings, &QListWidget::currentRowChanged, this,
          [this](int row) { bbSelectFinding->setEnabled(row >= 0 && row < m_findings.size()); });
  // Double-click or Enter on a row acts like the Select button.
  connect(lstFindings, &QListWidget::itemActivated, this, [this] { bbSelectFindingClick(); });
  connect(bbSelectFinding, &QPushButton::clicked, this, [this] { bbSelectFindingClick(); });
  connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);

  // Fills the memo once with both options off and no start address.
  RefreshEmbedCode();
  resize(640, 900);
  TranslateWhenShown(this);
}

QLabel* TfrmPublishing::AddLabel(const QString& name, const QString& text, bool bold) {
  auto* label = new QLabel(text, this);
  label->setObjectName(name);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

// Takes the base address from the full-path option, fills the template with the project id and
// responsive flag, and may add a start attribute. It then shows the result scrolled to its top.
void TfrmPublishing::RefreshEmbedCode() {
  m_baseAddress = EmbedBaseAddress(cbFullPathEmbed->isChecked(), edFullPathEmbed->text());
  mmoEmbedScript->clear();
  QString code = EmbedCodeText(m_codeTemplate, m_projectId, m_baseAddress, cbResponsiveMap->isChecked());
  // The map opens at an overlay or a view when the embedding page says so on the map's box;
  // only an address of the page's own form is taken, so nothing typed can leave the attribute.
  QString startAt = edStartAt ? edStartAt->text().trimmed() : QString();
  // Only one leading '#' is dropped, so a pasted "#marker-12" works, while "##marker-12" still
  // fails the match below.
  if (startAt.startsWith(QLatin1Char('#'))) startAt.remove(0, 1);
  // Compiled once. The VIEW placeholder is expanded in the pattern text before compiling, in both
  // places. Examples that match: "marker-12", "mappath-3&view=5/-12.5/40" and "view=5/1.25/-3".
  // Examples that fail: a ten-digit id, a view with two parts, or anything containing a quote or
  // space.
  static const QRegularExpression address(QStringLiteral(
      "^(?:(?:marker|maplabel|mappath|mappoly|maprect|mapcurve|mapcircle)-\\d{1,9}(?:&VIEW)?|VIEW)$")
      .replace(QStringLiteral("VIEW"), QStringLiteral("view=-?\\d+(?:\\.\\d+)?/-?\\d+(?:\\.\\d+)?/-?\\d+(?:\\.\\d+)?")));
  const QString box = QStringLiteral("class=\"zorvocustom\"");
  // The attribute is added only for an address that matches, and only if the template has the
  // box's class attribute. `replace` inserts it at every occurrence of that exact text. Otherwise
  // the code is left as the template produced it.
  if (!startAt.isEmpty() && address.match(startAt).hasMatch() && code.contains(box))
    code.replace(box, box + QStringLiteral(" data-start=\"%1\"").arg(startAt));
  mmoEmbedScript->setPlainText(code);
  // Moves the cursor back to the start, so each rebuild shows the top of the code instead of where
  // `setPlainText` left the view.
  QTextCursor start = mmoEmbedScript->textCursor();
  start.movePosition(QTextCursor::Start);
  mmoEmbedScript->setTextCursor(start);
  mmoEmbedScript->ensureCursorVisible();
}

// Returns the text as shown, including any data-start attribute.
QString TfrmPublishing::EmbedCode() const { return mmoEmbedScript->toPlainText(); }

void TfrmPublishing::bbPreviewClick() {
  // No action is taken when `OpenTarget` has been cleared.
  if (OpenTarget) OpenTarget(m_folder + QStringLiteral("zorvocustom.html"));
}

void TfrmPublishing::bbPreviewResponsiveClick() {
  if (OpenTarget) OpenTarget(m_folder + QStringLiteral("zorvocustom_responsive.html"));
}

// The link's href text is ignored; the stored folder is opened.
void TfrmPublishing::lbPublishFolderClick() {
  if (OpenTarget) OpenTarget(m_folder);
}

void TfrmPublishing::cbFullPathEmbedClick() {
  edFullPathEmbed->setEnabled(cbFullPathEmbed->isChecked());
  RefreshEmbedCode();
}

void TfrmPublishing::btnCopyClipboardClick() {
  // The selection only gives visual feedback. The clipboard receives the full text whatever is
  // selected.
  mmoEmbedScript->selectAll();
  QApplication::clipboard()->setText(mmoEmbedScript->toPlainText());
}

// The settings are edited in place: an upload started next uses what was stored on OK.
void TfrmPublishing::bbFtpSettingClick() { TfrmFtpSetting::Execute(m_settings, this); }

// Uses the settings as they stand at the moment of the click.
void TfrmPublishing::bbUploadClick() { StartFtpUpload(m_settings, m_folder, this); }

// Keeps its own copy so list rows map to findings by index. Select is forced off after the refill,
// so only a row the user picks enables it.
void TfrmPublishing::SetFindings(const QList<TktFinding>& findings) {
  m_findings = findings;
  lstFindings->clear();
  for (const TktFinding& f : findings) lstFindings->addItem(f.Line());
  lstFindings->setVisible(!findings.isEmpty());
  bbSelectFinding->setVisible(!findings.isEmpty());
  bbSelectFinding->setEnabled(false);
  lbCheckResult->setText(findings.isEmpty()
                             ? TranslatedMessage(CheckMessages::NothingFound)
                             : TranslatedMessage(CheckMessages::Findings.arg(findings.size())));
}

void TfrmPublishing::bbSelectFindingClick() {
  const int row = lstFindings->currentRow();
  if (row < 0 || row >= m_findings.size()) return;
  // Copied before `accept()`, so the callback gets its own values even if the list is replaced
  // while it runs.
  const TktFinding f = m_findings[row];
  accept();
  if (SelectFinding) SelectFinding(f.list, f.id);
}
