/*
 * Edits one infobox block in a dialog. The dialog offers six layouts drawn as small sketches, an
 * image area that copies a chosen picture into the media folder, previews it and can resize it,
 * and a text editor whose toolbar inserts HTML tags around the selection. SetHtml loads a block:
 * it strips the block marker, parses the rest with FromHtml and pushes the layout, text and image
 * into the controls; LayoutChange then enables only the parts that layout uses. On OK,
 * BlockFromControls merges the controls back into the loaded block and its HTML is stored in
 * m_html. File picking, colour picking, modal runs and messages go through function members given
 * defaults in the constructor.
 */
#include "dialogs/frm_infobox_wizard.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dialogs/infobox_edit.h"
#include "dialogs/infobox_small_dialogs.h"
#include "dialogs/media_image.h"
#include "shell/text_helpers.h"
#include "shell/ui/custom_colors.h"
#include "shell/ui/plain_text.h"
#include "shell/ui/translate_window.h"
#include "shell/message_texts.h"
#include "shell/ui/dialog_buttons.h"

namespace {

// The object names and the hint for one layout choice. The hint serves both as the sketch's
// tooltip and as the radio caption.
struct TktLayoutRow {
  const char* radio;
  const char* picture;
  const char* hint;
};
// Indexed by layout number: entry i is paired with LayoutPicture(i), so the order must follow the
// kLayout constants that LayoutPicture switches on.
constexpr TktLayoutRow kLayouts[kInfoboxLayoutCount] = {
    {"rbText", "imgText", "Text Only"},
    {"rbImage", "imgImage", "Image Only"},
    {"rbImageText", "imgImageText", "Image on the left with text"},
    {"rbTextImage", "imgTextImage", "Image on the right with text"},
    {"rbImageTextVert", "imgImageTextVert", "Image on the top with text"},
    {"rbTextImageVert", "imgTextImageVert", "Image on the bottom with text"},
};

// The name is both the button's object name and the key that ToolbarClick dispatches on.
struct TktToolRow {
  const char* name;
  const char* text;  // shown on the button
  const char* hint;
};
// The buttons appear in this order. Every name here is handled by ToolbarClick, either through its
// tag table or by a branch of its own.
constexpr TktToolRow kTools[] = {
    {"sbBold", "B", "Bold Text"},
    {"sbItalic", "i", "Italic Text"},
    {"sbUnderline", "U", "Underline Text"},
    {"sbColor", "A", "Change Font Color"},
    {"sbSize", "Aa", "Change Font Size"},
    {"sbFont", "F", "Set Font Family"},
    {"sbBR", "\xe2\x86\xb5", "Add Line Break"},
    {"sbUL", "\xe2\x80\xa2", "Unordered List"},
    {"sbLink", "@", "Insert link to URL"},
    {"sbAlignLeft", "\xe2\x87\xa4", "Left Align"},
    {"sbAlignCenter", "\xe2\x86\x94", "Center Align"},
    {"sbAlignRight", "\xe2\x87\xa5", "Right Align"},
    {"sbAlignJustify", "\xe2\x89\xa1", "Justify"},
    {"sbClearTag", "\xe2\x8c\xab", "Remove Formatting"},
};

// A small sketch of a layout: grey lines for text, a blue box for the image.
QPixmap LayoutPicture(int layout) {
  // Draws on a 56 by 42 pixmap, the icon size BuildLayoutRow sets. The lambda draws count bars 2
  // pixels high and 5 pixels apart, so lines(6, 8, 44, 6) fills bars at y 8, 13, 18, 23, 28 and
  // 33. A layout number outside the cases gives just the framed blank.
  QPixmap pm(56, 42);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(QColor(160, 160, 160));
  p.drawRect(0, 0, 55, 41);
  const QColor image(70, 130, 200), text(150, 150, 150);
  auto lines = [&](int x, int y, int w, int count) {
    for (int i = 0; i < count; ++i) p.fillRect(x, y + i * 5, w, 2, text);
  };
  switch (layout) {
    case kLayoutText: lines(6, 8, 44, 6); break;
    case kLayoutImage: p.fillRect(12, 8, 32, 26, image); break;
    case kLayoutImageText: p.fillRect(5, 6, 20, 18, image); lines(29, 7, 22, 6); break;
    case kLayoutTextImage: p.fillRect(31, 6, 20, 18, image); lines(5, 7, 22, 6); break;
    case kLayoutImageTextVert: p.fillRect(16, 4, 24, 16, image); lines(6, 24, 44, 3); break;
    case kLayoutTextImageVert: lines(6, 5, 44, 3); p.fillRect(16, 21, 24, 16, image); break;
  }
  return pm;
}

// Replaces the whole text as one step of the editor's own undo.
void ReplaceText(QPlainTextEdit* editor, const QString& text) {
  // The text is inserted as plain text over a selection of the whole document, so any tags in it
  // stay literal characters.
  QTextCursor all(editor->document());
  all.select(QTextCursor::Document);
  all.insertText(text);
}

// Editable size boxes accept only digits or nothing at all, so a later toInt fails only on an
// empty box or a number too big for int. Read-only boxes show the current size and get no
// validator.
QLineEdit* SizeEdit(QWidget* parent, const QString& name, bool readOnly) {
  auto* ed = new QLineEdit(parent);
  ed->setObjectName(name);
  ed->setReadOnly(readOnly);
  ed->setFixedWidth(60);
  if (!readOnly)
    ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
  return ed;
}

}  // namespace

TfrmInfoboxWizard::TfrmInfoboxWizard(const QString& mediaFolder, QWidget* parent)
    : QDialog(parent), m_mediaFolder(mediaFolder) {
  setObjectName(QStringLiteral("frmInfoboxWizard"));
  setWindowTitle(QStringLiteral("Infobox Wizard"));
  // The combined picture filter is passed as the selected filter, so the file dialog opens listing
  // all three picture types.
  PickImageFile = [](QWidget* w) {
    QString allPictures = QStringLiteral("All Support Image (*.gif *.jpg *.png)");
    return QFileDialog::getOpenFileName(
        w, QString(), QString(),
        QStringLiteral("GIF Image (*.gif);;JPEG Image (*.jpg);;PNG Image (*.png);;"
                       "All Support Image (*.gif *.jpg *.png)"),
        &allPictures);
  };
  // Default hooks. They are assigned in the constructor body, so any replacement has to be set
  // after construction.
  PickFontColor = [](QWidget* w, QColor& c) { return PickColor(w, c); };
  ExecDialog = [](QDialog& d) { return d.exec(); };
  Inform = [](QWidget* w, const QString& text) { QMessageBox::information(w, QString(), TranslatedMessage(text)); };

  auto* root = new QVBoxLayout(this);
  auto* layoutBox = new QGroupBox(QStringLiteral("Layout"), this);
  layoutBox->setObjectName(QStringLiteral("gbLayout"));
  auto* layoutGrid = new QGridLayout(layoutBox);
  BuildLayoutRow(layoutGrid);
  root->addWidget(layoutBox);

  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  BuildImageArea(left);
  auto* right = new QVBoxLayout;
  BuildDescription(right);
  body->addLayout(left);
  body->addLayout(right, 1);
  root->addLayout(body, 1);

  const TktOkCancel closing = AddOkCancelRow(this, root, QStringLiteral("bbOK"), QStringLiteral("bbCancel"));
  bbOK = closing.ok;
  bbCancel = closing.cancel;
  connect(bbOK, &QPushButton::clicked, this, &TfrmInfoboxWizard::bbOKClick);
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

  // At least the designed size; wider or taller when the texts of the language need it.
  root->setSizeConstraint(QLayout::SetMinimumSize);
  resize(840, 640);
  // Must run after the controls are built. Because SetHtml strips the marker, FromHtml receives an
  // empty string here and the dialog starts on a default block.
  SetHtml(InfoboxBlockMarker());
  TranslateWhenShown(this);
}

void TfrmInfoboxWizard::BuildLayoutRow(QGridLayout* grid) {
  for (int i = 0; i < kInfoboxLayoutCount; ++i) {
    const TktLayoutRow& row = kLayouts[i];
    auto* picture = new QToolButton(this);
    picture->setObjectName(QLatin1String(row.picture));
    picture->setIcon(LayoutPicture(i));
    picture->setIconSize(QSize(56, 42));
    picture->setAutoRaise(true);
    picture->setToolTip(QLatin1String(row.hint));
    auto* radio = new QRadioButton(QLatin1String(row.hint), this);
    radio->setObjectName(QLatin1String(row.radio));
    // Two rows of three, each picture with its radio button beside it.
    grid->addWidget(picture, i / 3, (i % 3) * 2);
    grid->addWidget(radio, i / 3, (i % 3) * 2 + 1);
    // Only the caption columns stretch, so the sketches keep their icon width.
    grid->setColumnStretch((i % 3) * 2 + 1, 1);
    rbLayouts[size_t(i)] = radio;
    imgLayouts[size_t(i)] = picture;
    // Clicking a sketch checks its radio button.
    connect(picture, &QToolButton::clicked, radio, [radio] { radio->setChecked(true); });
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      // Toggled also fires for the button being unchecked, so only the newly checked one runs
      // LayoutChange.
      if (on) LayoutChange();
    });
  }
}

void TfrmInfoboxWizard::BuildImageArea(QVBoxLayout* column) {
  auto* box = new QGroupBox(QStringLiteral("Image"), this);
  box->setObjectName(QStringLiteral("gbImage"));
  auto* v = new QVBoxLayout(box);
  auto* row = new QHBoxLayout;
  sbImageBrowse = new QToolButton(box);
  sbImageBrowse->setObjectName(QStringLiteral("sbImageBrowse"));
  sbImageBrowse->setText(QStringLiteral("Browse"));
  sbImageBrowse->setToolTip(QStringLiteral("Browse Image"));
  sbImageDelete = new QToolButton(box);
  sbImageDelete->setObjectName(QStringLiteral("sbImageDelete"));
  sbImageDelete->setText(QString::fromUtf8("\xc3\x97"));
  sbImageDelete->setToolTip(QStringLiteral("Delete Image"));
  sbImageDelete->setAccessibleName(QStringLiteral("Delete Image"));
  edImagePath = new QLineEdit(box);
  edImagePath->setObjectName(QStringLiteral("edImagePath"));
  edImagePath->setReadOnly(true);
  edImagePath->hide();
  row->addWidget(sbImageBrowse);
  row->addWidget(sbImageDelete);
  row->addStretch(1);
  v->addLayout(row);
  connect(sbImageBrowse, &QToolButton::clicked, this, &TfrmInfoboxWizard::sbImageBrowseClick);
  connect(sbImageDelete, &QToolButton::clicked, this, &TfrmInfoboxWizard::sbImageDeleteClick);

  sbox = new QScrollArea(box);
  sbox->setObjectName(QStringLiteral("sbox"));
  sbox->setFixedSize(300, 220);
  sbox->setCursor(Qt::PointingHandCursor);
  sbox->setToolTip(QStringLiteral("Browse Image"));
  imgPreview = new QLabel;
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setAccessibleName(QStringLiteral("Image"));
  sbox->setWidget(imgPreview);
  // Clicks on the viewport and on the picture label both reach eventFilter, which handles them as
  // Browse.
  sbox->viewport()->installEventFilter(this);
  imgPreview->installEventFilter(this);
  v->addWidget(sbox);

  auto* sizes = new QGridLayout;
  auto* lbCurrent = new QLabel(QStringLiteral("Current"), box);
  lbCurrent->setObjectName(QStringLiteral("lbCurrent"));
  auto* lbResizeTo = new QLabel(QStringLiteral("Resize To"), box);
  lbResizeTo->setObjectName(QStringLiteral("lbResizeTo"));
  edWidth = SizeEdit(box, QStringLiteral("edWidth"), true);
  edHeight = SizeEdit(box, QStringLiteral("edHeight"), true);
  edNewWidth = SizeEdit(box, QStringLiteral("edNewWidth"), false);
  edNewHeight = SizeEdit(box, QStringLiteral("edNewHeight"), false);
  sizes->addWidget(lbCurrent, 0, 1, 1, 2);
  sizes->addWidget(lbResizeTo, 0, 3, 1, 2);
  const char* names[2][3] = {{"lbWidth", "Width", "lbWidthPx"}, {"lbHeight", "Height", "lbHeightPx"}};
  QLineEdit* edits[2][2] = {{edWidth, edNewWidth}, {edHeight, edNewHeight}};
  for (int r = 0; r < 2; ++r) {
    auto* caption = new QLabel(QLatin1String(names[r][1]), box);
    caption->setObjectName(QLatin1String(names[r][0]));
    caption->setBuddy(edits[r][1]);
    edits[r][0]->setAccessibleName(QStringLiteral("Current ") + QLatin1String(names[r][1]));
    auto* px = new QLabel(QStringLiteral("px"), box);
    px->setObjectName(QLatin1String(names[r][2]));
    auto* px2 = new QLabel(QStringLiteral("px"), box);
    px2->setObjectName(QLatin1String(names[r][2]) + QStringLiteral("New"));
    sizes->addWidget(caption, r + 1, 0);
    sizes->addWidget(edits[r][0], r + 1, 1);
    sizes->addWidget(px, r + 1, 2);
    sizes->addWidget(edits[r][1], r + 1, 3);
    sizes->addWidget(px2, r + 1, 4);
  }
  cbKeepProportions = new QCheckBox(QStringLiteral("Keep proportions"), box);
  cbKeepProportions->setObjectName(QStringLiteral("cbKeepProportions"));
  cbKeepProportions->setChecked(true);
  sizes->addWidget(cbKeepProportions, 3, 1, 1, 4);
  // The other side follows what the user types, so a picture is not squashed by accident.
  const auto follow = [this](QLineEdit* typed, QLineEdit* other, bool widthTyped) {
    // textEdited fires only for user typing, so the setText on the other box does not trigger that
    // box's own handler in return.
    connect(typed, &QLineEdit::textEdited, this, [this, other, widthTyped](const QString& text) {
      if (!cbKeepProportions->isChecked() || m_picture.isNull()) return;
      bool ok = false;
      const int value = text.toInt(&ok);
      // Text that is not a number, or is zero, leaves the other side unchanged.
      if (!ok || value <= 0) return;
      // With a 400 by 300 picture, typing width 200 sets the height to round(200 * 300 / 400) =
      // 150; the result is never below 1.
      const double ratio = widthTyped ? double(m_picture.height()) / m_picture.width()
                                      : double(m_picture.width()) / m_picture.height();
      other->setText(QString::number(std::max(1, int(std::lround(value * ratio)))));
    });
  };
  follow(edNewWidth, edNewHeight, true);
  follow(edNewHeight, edNewWidth, false);
  v->addLayout(sizes);
  bbResize = new QPushButton(QStringLiteral("Resize Image"), box);
  bbResize->setObjectName(QStringLiteral("bbResize"));
  connect(bbResize, &QPushButton::clicked, this, &TfrmInfoboxWizard::bbResizeClick);
  v->addWidget(bbResize);
  v->addStretch(1);
  column->addWidget(box);
}

void TfrmInfoboxWizard::BuildDescription(QVBoxLayout* column) {
  auto* box = new QGroupBox(QStringLiteral("Description"), this);
  box->setObjectName(QStringLiteral("gbDescription"));
  auto* v = new QVBoxLayout(box);
  auto* bar = new QHBoxLayout;
  bar->setSpacing(2);
  for (const TktToolRow& row : kTools) {
    auto* b = new QToolButton(box);
    b->setObjectName(QLatin1String(row.name));
    b->setText(QString::fromUtf8(row.text));
    b->setToolTip(QLatin1String(row.hint));
    b->setAccessibleName(QLatin1String(row.hint));
    b->setFixedSize(28, 26);
    QFont f = b->font();
    // row.name is a const char*, so string_view compares the characters rather than the pointers.
    if (row.name == std::string_view("sbBold")) f.setBold(true);
    if (row.name == std::string_view("sbItalic")) f.setItalic(true);
    if (row.name == std::string_view("sbUnderline")) f.setUnderline(true);
    b->setFont(f);
    const QString name = QLatin1String(row.name);
    // The name is captured by value because the QString is local to this loop pass.
    connect(b, &QToolButton::clicked, this, [this, name] { ToolbarClick(name); });
    bar->addWidget(b);
    toolbar.push_back(b);
  }
  bar->addStretch(1);
  v->addLayout(bar);
  richeditText = new QPlainTextEdit(box);
  richeditText->setObjectName(QStringLiteral("richeditText"));
  richeditText->setAccessibleName(QStringLiteral("Description"));
  v->addWidget(richeditText, 1);
  column->addWidget(box, 1);
}

// The release is consumed and not passed on. Checking Browse's enabled state makes these clicks do
// nothing in the Text Only layout, where LayoutChange disables Browse.
bool TfrmInfoboxWizard::eventFilter(QObject* watched, QEvent* event) {
  // A click into the image area picks a picture, like the Browse button.
  if (event->type() == QEvent::MouseButtonRelease &&
      (watched == sbox->viewport() || watched == imgPreview) && sbImageBrowse->isEnabled()) {
    sbImageBrowseClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Falls back to "Image on the left with text" if no radio button is checked.
int TfrmInfoboxWizard::CheckedLayout() const {
  for (int i = 0; i < kInfoboxLayoutCount; ++i)
    if (rbLayouts[size_t(i)]->isChecked()) return i;
  return kLayoutImageText;
}

// Resets m_block first so no field from an earlier block survives. qBound clamps the layout to
// 0..count-1, so 9 becomes 5 and -1 becomes 0. LayoutChange is called directly because setChecked
// on a button that is already checked emits no toggled signal.
void TfrmInfoboxWizard::SetHtml(const QString& html) {
  m_block = TktInfoboxBlockItem();
  QString content = html;
  content.remove(InfoboxBlockMarker(), Qt::CaseSensitive);
  m_block.FromHtml(content);
  rbLayouts[size_t(qBound(0, m_block.Layout, kInfoboxLayoutCount - 1))]->setChecked(true);
  ShowPlainText(richeditText, m_block.Text);
  edImagePath->setText(m_block.Image);
  ShowPicture(m_block.Image);
  LayoutChange();
}

// The path is the media folder string followed directly by the name, with no separator added. A
// blank name or a path that is not a file gives a null image without any read. m_currentImage
// holds the full path only when the picture loaded, which bbResizeClick checks. Current and new
// size boxes both get the picture's size, or 0 when there is no picture.
void TfrmInfoboxWizard::ShowPicture(const QString& name) {
  const QString path = m_mediaFolder + name;
  m_picture = name.trimmed().isEmpty() || !QFileInfo(path).isFile() ? QImage() : ReadMediaPicture(path);
  const bool shown = !m_picture.isNull();
  m_currentImage = shown ? path : QString();
  imgPreview->setPixmap(shown ? QPixmap::fromImage(m_picture) : QPixmap());
  imgPreview->adjustSize();
  const QString w = QString::number(shown ? m_picture.width() : 0);
  const QString h = QString::number(shown ? m_picture.height() : 0);
  edWidth->setText(w);
  edNewWidth->setText(w);
  edHeight->setText(h);
  edNewHeight->setText(h);
  for (QWidget* c : {static_cast<QWidget*>(edWidth), static_cast<QWidget*>(edHeight),
                     static_cast<QWidget*>(edNewWidth), static_cast<QWidget*>(edNewHeight),
                     static_cast<QWidget*>(cbKeepProportions), static_cast<QWidget*>(bbResize)})
    c->setEnabled(shown);
}

// The text controls are off only for Image Only, and Browse is off only for Text Only. Delete
// depends on whether an image name is set, whatever the layout.
void TfrmInfoboxWizard::LayoutChange() {
  const int layout = CheckedLayout();
  const bool textOn = layout != kLayoutImage;
  richeditText->setEnabled(textOn);
  for (QToolButton* b : toolbar) b->setEnabled(textOn);
  sbImageBrowse->setEnabled(layout != kLayoutText);
  sbImageDelete->setEnabled(!edImagePath->text().trimmed().isEmpty());
}

// The chosen file is copied into the media folder, and the copy's name is what the block stores.
// On failure the error is shown and the current image stays.
void TfrmInfoboxWizard::sbImageBrowseClick() {
  const QString chosen = PickImageFile(this);
  if (chosen.isEmpty()) return;
  const TktMediaResult r = CopyPictureIntoMedia(chosen, m_mediaFolder);
  if (!r.Ok) {
    Inform(this, r.Error);
    return;
  }
  edImagePath->setText(r.Name);
  ShowPicture(r.Name);
  LayoutChange();
}

// Clears the image state in place. The size boxes are emptied rather than set to 0, which is what
// ShowPicture shows for a missing picture.
void TfrmInfoboxWizard::sbImageDeleteClick() {
  edImagePath->clear();
  m_picture = QImage();
  m_currentImage.clear();
  imgPreview->setPixmap(QPixmap());
  for (QLineEdit* e : {edWidth, edHeight, edNewWidth, edNewHeight}) {
    e->clear();
    e->setEnabled(false);
  }
  bbResize->setEnabled(false);
  LayoutChange();
}

// A box that does not parse, such as an empty one, falls back to the picture's current size on
// that side: width 200 with an empty height asks for 200 by the original height. The resize works
// on the file name within the media folder, and the name it returns replaces the shown image.
void TfrmInfoboxWizard::bbResizeClick() {
  if (m_currentImage.isEmpty()) return;
  bool ok = false;
  int w = edNewWidth->text().toInt(&ok);
  if (!ok) w = m_picture.width();
  int h = edNewHeight->text().toInt(&ok);
  if (!ok) h = m_picture.height();
  const TktMediaResult r = ResizeMediaPicture(m_mediaFolder, QFileInfo(m_currentImage).fileName(), w, h);
  if (!r.Ok) {
    Inform(this, r.Error);
    return;
  }
  edImagePath->setText(r.Name);
  ShowPicture(r.Name);
  LayoutChange();
}

// Starts from the loaded block, so fields this dialog does not edit are kept. In the Text Only
// layout the image name and size stay as they were loaded.
TktInfoboxBlockItem TfrmInfoboxWizard::BlockFromControls() const {
  TktInfoboxBlockItem b = m_block;
  b.Layout = CheckedLayout();
  b.Text = PlainTextOf(richeditText);
  if (b.Layout != kLayoutText) {
    if (!edImagePath->text().trimmed().isEmpty()) {
      b.Image = edImagePath->text();
      // A picture missing from the media folder keeps the size the block was read with.
      if (!m_picture.isNull()) {
        b.Width = m_picture.width();
        b.Height = m_picture.height();
      }
    } else {
      // An empty image name clears the image and zeroes its size.
      b.Image.clear();
      b.Width = 0;
      b.Height = 0;
    }
  }
  return b;
}

void TfrmInfoboxWizard::bbOKClick() {
  m_html = BlockFromControls().ToHtml();
  // An empty HTML result is replaced by the block marker, so m_html is never blank after OK.
  if (m_html.trimmed().isEmpty()) m_html = InfoboxBlockMarker();
  accept();
}

// Passes the editor text and the selection, as start and length, to WrapSelection, which updates
// all three. The new text replaces the document in one undo step, the updated range is selected
// again, and the scroll value read before the replacement is restored.
void TfrmInfoboxWizard::Wrap(const QString& prefix, const QString& suffix) {
  QTextCursor cursor = richeditText->textCursor();
  TktTextSelection e{EditorText(richeditText), int(cursor.selectionStart()),
                     int(cursor.selectionEnd() - cursor.selectionStart())};
  WrapSelection(e, prefix, suffix);
  const int scroll = richeditText->verticalScrollBar()->value();
  ReplaceText(richeditText, e.Text);
  cursor = richeditText->textCursor();
  cursor.setPosition(e.Start);
  cursor.setPosition(e.Start + e.Length, QTextCursor::KeepAnchor);
  richeditText->setTextCursor(cursor);
  richeditText->verticalScrollBar()->setValue(scroll);
  richeditText->setFocus();
}

void TfrmInfoboxWizard::ToolbarClick(const QString& button) {
  // Buttons that only surround the selection with fixed tags; sbBR pairs its tag with an empty
  // suffix.
  static const QHash<QString, QPair<QString, QString>> wraps = {
      {QStringLiteral("sbBold"), {QStringLiteral("<strong>"), QStringLiteral("</strong>")}},
      {QStringLiteral("sbItalic"), {QStringLiteral("<em>"), QStringLiteral("</em>")}},
      {QStringLiteral("sbUnderline"), {QStringLiteral("<u>"), QStringLiteral("</u>")}},
      {QStringLiteral("sbBR"), {QStringLiteral("<br/>"), QString()}},
      {QStringLiteral("sbAlignLeft"), {QStringLiteral("<div style=\"text-align:left\">"), QStringLiteral("</div>")}},
      {QStringLiteral("sbAlignCenter"), {QStringLiteral("<div style=\"text-align:center\">"), QStringLiteral("</div>")}},
      {QStringLiteral("sbAlignRight"), {QStringLiteral("<div style=\"text-align:right\">"), QStringLiteral("</div>")}},
      {QStringLiteral("sbAlignJustify"), {QStringLiteral("<div style=\"text-align:justify\">"), QStringLiteral("</div>")}},
  };
  if (wraps.contains(button)) {
    Wrap(wraps[button].first, wraps[button].second);
  } else if (button == QLatin1String("sbColor")) {
    // The colour picker starts from black. The span is added only if the pick succeeds, using the
    // red, green and blue values turned to text by ColorToText.
    QColor color = Qt::black;
    if (PickFontColor(this, color))
      Wrap(QStringLiteral("<span style=\"color:%1\">").arg(ColorToText(RGBColor(color.red(), color.green(), color.blue()))),
           QStringLiteral("</span>"));
  } else if (button == QLatin1String("sbSize")) {
    TfrmFontSize d(this);
    if (ExecDialog(d) == QDialog::Accepted)
      Wrap(QStringLiteral("<span style=\"font-size:%1px\">").arg(d.SizeText()), QStringLiteral("</span>"));
  } else if (button == QLatin1String("sbFont")) {
    TfrmFontFamily d(this);
    if (ExecDialog(d) == QDialog::Accepted)
      Wrap(QStringLiteral("<span style=\"font-family:%1\">").arg(InfoboxAttribute(d.FamilyText())),
           QStringLiteral("</span>"));
  } else if (button == QLatin1String("sbLink")) {
    TfrmAddLink d(this);
    if (ExecDialog(d) == QDialog::Accepted)
      Wrap(QStringLiteral("<a href=\"%1\" target=\"%2\">").arg(InfoboxAttribute(d.Address()), InfoboxAttribute(d.Target())),
           QStringLiteral("</a>"));
  } else if (button == QLatin1String("sbUL") || button == QLatin1String("sbClearTag")) {
    // sbUL works on the selection. sbClearTag uses only the caret position with length 0, and when
    // RemoveFormatting returns false the editor is left untouched.
    QTextCursor cursor = richeditText->textCursor();
    TktTextSelection e{EditorText(richeditText), int(cursor.selectionStart()),
                       int(cursor.selectionEnd() - cursor.selectionStart())};
    if (button == QLatin1String("sbUL")) {
      MakeUnorderedList(e);
    } else {
      e.Start = int(cursor.position());
      e.Length = 0;
      if (!RemoveFormatting(e)) return;
    }
    const int scroll = richeditText->verticalScrollBar()->value();
    ReplaceText(richeditText, e.Text);
    cursor = richeditText->textCursor();
    // Only the updated start is set, so the caret ends up with no selection.
    cursor.setPosition(e.Start);
    richeditText->setTextCursor(cursor);
    richeditText->verticalScrollBar()->setValue(scroll);
    richeditText->setFocus();
  }
}
