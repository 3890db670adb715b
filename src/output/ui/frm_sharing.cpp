/*
 * Holds three separate dialogs for sharing a map through a cloud service, plus small helpers that
 * build their labels and copy buttons. The intro dialog only explains and returns Next or Cancel.
 * The settings dialog edits a title, a description and a picture. It keeps the picture path and
 * size as text and asks the optional `CaptureMap` callback for a new image. The result dialog
 * shows two page links and an embed code, all rebuilt from one base address whenever the HTTPS or
 * responsive option changes.
 */
#include "output/ui/frm_sharing.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "output/publish.h"
#include "output/share.h"
#include "shell/ui/translate_window.h"

namespace {

// A section heading at 1.15 times the inherited font size, for example 10 pt becomes 11.5 pt.
QLabel* Heading(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.15);
  label->setFont(font);
  return label;
}

QLabel* Text(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  return label;
}

// The 48-pixel icon sits top-centred in a fixed 64-pixel column, so it lines up with the heading
// beside it.
QLabel* Picture(const QString& resource, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(QIcon(resource).pixmap(48, 48));
  label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  label->setFixedWidth(64);
  return label;
}

// The parent is the connection's context, so the copy action is disconnected when the dialog is
// destroyed.
QPushButton* CopyButton(const QString& name, QWidget* parent, const std::function<void()>& copy) {
  auto* button = new QPushButton(QStringLiteral("Copy"), parent);
  button->setObjectName(name);
  QObject::connect(button, &QPushButton::clicked, parent, copy);
  return button;
}

}  // namespace

// ---- intro --------------------------------------------------------------------------------

TfrmShareIntro::TfrmShareIntro(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmShareIntro"));
  setWindowTitle(QStringLiteral("Share Interactive Image Instantly"));
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(6);
  // The picture spans two rows, the heading and its text.
  grid->addWidget(Picture(QStringLiteral(":/editor/publish.svg"), this), 0, 0, 2, 1);
  grid->addWidget(Heading(QStringLiteral("lbCloudTitle"), QStringLiteral("Upload To Our Cloud Server"), this), 0, 1);
  grid->addWidget(Text(QStringLiteral("lbCloudText"),
                       QStringLiteral("Your interactive image is uploaded to the sharing service's cloud "
                                      "server, without the need of a hosting account of your own."),
                       this),
                  1, 1);
  grid->addWidget(Picture(QStringLiteral(":/editor/share.svg"), this), 2, 0, 2, 1);
  grid->addWidget(Heading(QStringLiteral("lbShareTitle"), QStringLiteral("Share Interactive Image Instantly"), this), 2, 1);
  grid->addWidget(Text(QStringLiteral("lbShareText"),
                       QStringLiteral("You can share your image instantly by generating a share link, or embed "
                                      "the image on your web pages using our embed code."),
                       this),
                  3, 1);
  auto* buttons = new QDialogButtonBox(this);
  auto* next = buttons->addButton(QStringLiteral("Next"), QDialogButtonBox::AcceptRole);
  next->setObjectName(QStringLiteral("bbNext"));
  next->setDefault(true);
  auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("bbCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The buttons span both columns under the two sections.
  grid->addWidget(buttons, 4, 0, 1, 2);
  setMinimumWidth(520);
  TranslateWhenShown(this);
}

// ---- settings -----------------------------------------------------------------------------

TfrmSharingSetting::TfrmSharingSetting(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSharingSetting"));
  setWindowTitle(QStringLiteral("Sharing Setting"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(Text(QStringLiteral("lbIntro"),
                    QStringLiteral("The shared map has one-click sharing buttons (Facebook, X, LinkedIn, Pinterest "
                                   "and email). You can customize the title, description and image below:"),
                    this));
  auto* form = new QFormLayout();
  edTitle = new QLineEdit(this);
  edTitle->setObjectName(QStringLiteral("edTitle"));
  edDescription = new QLineEdit(this);
  edDescription->setObjectName(QStringLiteral("edDescription"));
  auto* lbTitle = new QLabel(QStringLiteral("Title:"), this);
  lbTitle->setObjectName(QStringLiteral("lbTitle"));
  lbTitle->setBuddy(edTitle);
  auto* lbDescription = new QLabel(QStringLiteral("Description:"), this);
  lbDescription->setObjectName(QStringLiteral("lbDescription"));
  lbDescription->setBuddy(edDescription);
  form->addRow(lbTitle, edTitle);
  form->addRow(lbDescription, edDescription);

  auto* imageRow = new QHBoxLayout();
  // `widgetResizable` is false, so the label keeps the pixmap's size and a larger picture scrolls
  // instead of being squeezed.
  sboxImage = new QScrollArea(this);
  sboxImage->setObjectName(QStringLiteral("sboxImage"));
  sboxImage->setAccessibleName(QStringLiteral("Image"));
  sboxImage->setMinimumSize(360, 200);
  imgShare = new QLabel(sboxImage);
  imgShare->setObjectName(QStringLiteral("imgShare"));
  imgShare->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  sboxImage->setWidget(imgShare);
  sboxImage->setWidgetResizable(false);
  auto* tools = new QVBoxLayout();
  sbCapture = new QToolButton(this);
  sbCapture->setObjectName(QStringLiteral("sbCapture"));
  sbCapture->setText(QStringLiteral("Capture Image from Map"));
  sbCapture->setToolButtonStyle(Qt::ToolButtonTextOnly);
  sbImageDelete = new QToolButton(this);
  sbImageDelete->setObjectName(QStringLiteral("sbImageDelete"));
  sbImageDelete->setIcon(QIcon(QStringLiteral(":/editor/delete.svg")));
  sbImageDelete->setToolTip(QStringLiteral("Delete Image"));
  sbImageDelete->setAccessibleName(QStringLiteral("Delete Image"));
  tools->addWidget(sbCapture);
  tools->addWidget(sbImageDelete);
  tools->addStretch();
  imageRow->addWidget(sboxImage, 1);
  imageRow->addLayout(tools);
  auto* lbImage = new QLabel(QStringLiteral("Image:"), this);
  lbImage->setObjectName(QStringLiteral("lbImage"));
  lbImage->setBuddy(sboxImage);
  form->addRow(lbImage, imageRow);
  v->addLayout(form);

  auto* buttons = new QDialogButtonBox(this);
  auto* upload = buttons->addButton(QStringLiteral("Upload"), QDialogButtonBox::AcceptRole);
  upload->setObjectName(QStringLiteral("bbUpload"));
  upload->setDefault(true);
  auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("bbCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  v->addWidget(buttons);

  connect(sbCapture, &QToolButton::clicked, this, &TfrmSharingSetting::sbCaptureClick);
  connect(sbImageDelete, &QToolButton::clicked, this, &TfrmSharingSetting::sbImageDeleteClick);
  // At construction the path is empty and `CaptureMap` is unset, so both image buttons start
  // disabled.
  ShowPicture();
  TranslateWhenShown(this);
}

void TfrmSharingSetting::Load(const QString& title, const QString& description, const QString& picturePath,
                              int width, int height) {
  edTitle->setText(title);
  edDescription->setText(description);
  m_picturePath = picturePath;
  // The size is kept as decimal text and parsed back by `PictureWidth` and `PictureHeight`.
  m_width = QString::number(width);
  m_height = QString::number(height);
  ShowPicture();
}

QString TfrmSharingSetting::Title() const { return edTitle->text(); }
QString TfrmSharingSetting::Description() const { return edDescription->text(); }

int TfrmSharingSetting::PictureWidth() const {
  bool ok = false;
  // Parses with the C locale. "640" gives 640, and empty or non-numeric text gives 0.
  const int value = QLocale::c().toInt(m_width, &ok);
  return ok ? value : 0;
}

int TfrmSharingSetting::PictureHeight() const {
  bool ok = false;
  const int value = QLocale::c().toInt(m_height, &ok);
  return ok ? value : 0;
}

// Loads only a path that names an existing file. A missing file shows nothing while Delete stays
// enabled, because Delete depends on the path alone.
void TfrmSharingSetting::ShowPicture() {
  QPixmap pixmap;
  if (!m_picturePath.isEmpty() && QFileInfo(m_picturePath).isFile()) pixmap.load(m_picturePath);
  imgShare->setPixmap(pixmap);
  // Resizes the label to the new pixmap, since the scroll area does not resize it.
  imgShare->adjustSize();
  sbImageDelete->setEnabled(!m_picturePath.isEmpty());
  sbCapture->setEnabled(bool(CaptureMap));
}

// Refreshes on each show, so a `CaptureMap` set after construction enables Capture.
void TfrmSharingSetting::showEvent(QShowEvent* event) {
  ShowPicture();
  QDialog::showEvent(event);
}

void TfrmSharingSetting::sbCaptureClick() {
  if (!CaptureMap) return;
  const QString path = CaptureMap();
  // An empty path from the callback leaves path and size unchanged.
  if (path.isEmpty()) return;
  m_picturePath = path;
  // When the path is not a file, the earlier width and height are kept. If the reader cannot tell
  // the size, the invalid `QSize` stores -1 for each.
  if (QFileInfo(path).isFile()) {
    const QSize size = QImageReader(path).size();
    m_width = QString::number(size.width());
    m_height = QString::number(size.height());
  }
  ShowPicture();
}

// Clears the picture and sets the size to "0", which the getters return as 0.
void TfrmSharingSetting::sbImageDeleteClick() {
  m_picturePath.clear();
  m_width = QStringLiteral("0");
  m_height = QStringLiteral("0");
  ShowPicture();
}

// ---- result -------------------------------------------------------------------------------

TfrmSharing::TfrmSharing(qint64 projectId, const QString& viewBase, const QString& codeTemplatePath,
                         QWidget* parent)
    : QDialog(parent), m_projectId(projectId), m_viewBase(viewBase), m_codeTemplate(codeTemplatePath) {
  setObjectName(QStringLiteral("frmSharing"));
  setWindowTitle(QStringLiteral("Sharing Interactive Image"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(Text(QStringLiteral("lbValidDays"), ShareMessages::ValidDays, this));

  auto* grid = new QGridLayout();
  // Lays out one row: caption in column 0, field in column 1 and a Copy button in column 2.
  // Caption and button are top-aligned so they line up with the first line of the taller embed
  // memo.
  auto row = [&](int r, const QString& labelName, const QString& caption, QWidget* field, const QString& copyName,
                 const std::function<void()>& copy) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(labelName);
    label->setBuddy(field);
    grid->addWidget(label, r, 0, Qt::AlignTop);
    grid->addWidget(field, r, 1);
    grid->addWidget(CopyButton(copyName, this, copy), r, 2, Qt::AlignTop);
  };
  edLink = new QLineEdit(this);
  edLink->setObjectName(QStringLiteral("edLink"));
  edLink->setReadOnly(true);
  edResponsiveLink = new QLineEdit(this);
  edResponsiveLink->setObjectName(QStringLiteral("edResponsiveLink"));
  edResponsiveLink->setReadOnly(true);
  mmoEmbedScript = new QPlainTextEdit(this);
  mmoEmbedScript->setObjectName(QStringLiteral("mmoEmbedScript"));
  mmoEmbedScript->setReadOnly(true);
  mmoEmbedScript->setMinimumHeight(110);
  // Returns a closure bound to one edit, so each link row copies its own field.
  auto copyLine = [](QLineEdit* edit) {
    return [edit] {
      edit->selectAll();
      QApplication::clipboard()->setText(edit->text());
    };
  };
  row(0, QStringLiteral("lbLink"), QStringLiteral("Fixed Size Map Link:"), edLink, QStringLiteral("bbCopyLink"),
      copyLine(edLink));
  row(1, QStringLiteral("lbResponsiveLink"), QStringLiteral("Responsive Map Link: "), edResponsiveLink,
      QStringLiteral("bbCopyResponsiveLink"), copyLine(edResponsiveLink));
  row(2, QStringLiteral("lbEmbedScript"), QStringLiteral("Embed Code:"), mmoEmbedScript,
      QStringLiteral("bbCopyEmbedScript"), [this] {
        mmoEmbedScript->selectAll();
        QApplication::clipboard()->setText(mmoEmbedScript->toPlainText());
      });
  // Only the field column takes extra width.
  grid->setColumnStretch(1, 1);
  v->addLayout(grid);

  cbResponsiveMap = new QCheckBox(QStringLiteral("Responsive Map"), this);
  cbResponsiveMap->setObjectName(QStringLiteral("cbResponsiveMap"));
  v->addWidget(cbResponsiveMap);
  v->addWidget(Text(QStringLiteral("lbResponsiveMap"),
                    QStringLiteral("Resize map responsively to fit the outer container in responsive website layout"),
                    this));
  cbHttpsLink = new QCheckBox(QStringLiteral("HTTPS Support"), this);
  cbHttpsLink->setObjectName(QStringLiteral("cbHttpsLink"));
  v->addWidget(cbHttpsLink);
  v->addWidget(Text(QStringLiteral("lbHttpsLink"),
                    QStringLiteral("Output link and embed code with https support"), this));
  auto* buttons = new QDialogButtonBox(this);
  // The only button has the reject role, so this dialog always ends rejected.
  auto* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("bbClose"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  v->addWidget(buttons);
  // `toggled` also fires on `setChecked`, so `SetHttps` and `SetResponsive` rebuild the texts, but
  // only when the state actually changes.
  connect(cbResponsiveMap, &QCheckBox::toggled, this, [this] { Refresh(); });
  connect(cbHttpsLink, &QCheckBox::toggled, this, [this] { Refresh(); });
  setMinimumWidth(640);
  // Fills the links and code once with both options off.
  Refresh();
  TranslateWhenShown(this);
}

void TfrmSharing::Refresh() {
  // Both links and the embed code share one base, chosen by the HTTPS option. Each link is that
  // base with a page name appended.
  const QString base = ShareLinkAddress(m_viewBase, cbHttpsLink->isChecked());
  edLink->setText(base + QStringLiteral("zorvocustom.html"));
  edResponsiveLink->setText(base + QStringLiteral("zorvocustom_responsive.html"));
  mmoEmbedScript->setPlainText(EmbedCodeText(m_codeTemplate, m_projectId, base, cbResponsiveMap->isChecked()));
}

QString TfrmSharing::Link() const { return edLink->text(); }
QString TfrmSharing::ResponsiveLink() const { return edResponsiveLink->text(); }
QString TfrmSharing::EmbedCode() const { return mmoEmbedScript->toPlainText(); }
void TfrmSharing::SetHttps(bool on) { cbHttpsLink->setChecked(on); }
void TfrmSharing::SetResponsive(bool on) { cbResponsiveMap->setChecked(on); }
