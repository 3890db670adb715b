/*
 * Builds a style editor for one style member, edited on m_fields. StyleMemberInfo decides which
 * pages exist and which optional controls each page gets. The pages sit in a stacked widget that
 * the category list switches. Controls a member does not get stay null, so FillControls and
 * ReadControls test each pointer before use. FillControls copies m_fields into the controls. On
 * OK, ReadControls reads them into a copy and stores it only when every check passes.
 * ApplyPictureFiles then copies a newly chosen background picture into m_pictureFolder under a
 * free name and removes the old picture when no other record uses it. Until OK, the picture
 * buttons only record the choice.
 */
#include "dialogs/frm_style_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "dialogs/updown_edit.h"
#include "editor/color_button.h"
#include "model/values.h"
#include "shell/file_ops.h"
#include "shell/ui/translate_window.h"
#include "shell/message_texts.h"
#include "shell/ui/dialog_buttons.h"

namespace {

// Only red, green and blue are carried over, so alpha is dropped.
QColor ToQColor(TColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }
TColor FromQColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }

// The C locale makes parsing the same whatever the user's language is set to. For example, " 12 "
// gives 12, while "12px" or an empty text gives the fallback.
int ReadInt(const QString& text, int fallback) {
  bool ok = false;
  const int v = QLocale::c().toInt(text.trimmed(), &ok);
  return ok ? v : fallback;
}
// Texts that parse to infinity or not-a-number also give the fallback.
double ReadReal(const QString& text, double fallback) {
  bool ok = false;
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok && std::isfinite(v) ? v : fallback;
}
// A fraction is shown as a rounded whole percent. For example, 0.355 becomes 35.5 and then "36".
QString Percent(double fraction) { return QString::number(qRound(fraction * 100)); }

// Editable combos accept values that are not in their list, and they are made narrower than the
// fixed lists.
QComboBox* Combo(QWidget* parent, const QString& name, const QStringList& items, bool editable) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(editable);
  c->addItems(items);
  c->setMinimumWidth(editable ? 90 : 140);
  return c;
}

// A fixed list looks the text up ignoring case. A text not found gives index -1, which leaves
// nothing selected.
void SetComboText(QComboBox* c, const QString& text) {
  if (c->isEditable()) {
    c->setEditText(text);
  } else {
    c->setCurrentIndex(c->findText(text, Qt::MatchFixedString));
  }
}

QLabel* Hint(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setWordWrap(true);
  l->setStyleSheet(QStringLiteral("color: #1a7f1a"));
  return l;
}

// A form row whose label is the field's buddy (its accessible name).
// `buddy` is the control inside `field` that takes the focus (the field itself by default).
void Row(QFormLayout* form, const QString& labelName, const QString& caption, QWidget* field,
         QWidget* buddy = nullptr) {
  if (!buddy) buddy = field;
  auto* label = new QLabel(caption, form->parentWidget());
  label->setObjectName(labelName);
  label->setBuddy(buddy);
  // The caption without its colon becomes the accessible name, so "Width:" gives "Width".
  buddy->setAccessibleName(QString(caption).remove(QLatin1Char(':')));
  form->addRow(label, field);
}

// The form is handed back through the reference, so the caller can add rows to the new page.
QWidget* FormPage(QWidget* parent, QFormLayout*& form) {
  auto* page = new QWidget(parent);
  form = new QFormLayout(page);
  form->setLabelAlignment(Qt::AlignLeft);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  return page;
}

}  // namespace

TfrmStyleDialog::TfrmStyleDialog(TktStyleMember member, const TktStyleFields& fields, int rememberedPage,
                                 QWidget* parent)
    : QDialog(parent), m_member(member), m_info(StyleMemberInfo(member)), m_fields(fields) {
  setObjectName(QLatin1String(m_info.objectName));
  setWindowTitle(QLatin1String(m_info.caption));
  // Passing &all as the selected filter opens the dialog with the combined image filter chosen. An
  // empty result means the user cancelled.
  PickPictureFile = [](QWidget* w) {
    QString all = QStringLiteral("All Support Image (*.gif *.jpg *.png)");
    return QFileDialog::getOpenFileName(
        w, QString(), QString(),
        QStringLiteral("GIF Image (*.gif);;JPEG Image (*.jpg);;PNG Image (*.png);;"
                       "All Support Image (*.gif *.jpg *.png)"),
        &all);
  };
  Inform = [](QWidget* w, const QString& text) { QMessageBox::critical(w, QString(), TranslatedMessage(text)); };

  auto* root = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* lbCategory = new QLabel(QStringLiteral("Category"), this);
  lbCategory->setObjectName(QStringLiteral("lbCategory"));
  listCategory = new QListWidget(this);
  listCategory->setObjectName(QStringLiteral("listCategory"));
  listCategory->setFixedWidth(150);
  lbCategory->setBuddy(listCategory);
  left->addWidget(lbCategory);
  left->addWidget(listCategory, 1);
  body->addLayout(left);

  auto* right = new QVBoxLayout;
  lbCategoryType = new QLabel(this);
  lbCategoryType->setObjectName(QStringLiteral("lbCategoryType"));
  QFont bold = lbCategoryType->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  lbCategoryType->setFont(bold);
  lbCategoryType->setAutoFillBackground(true);
  lbCategoryType->setStyleSheet(QStringLiteral(
      "QLabel { color: white; padding: 4px 8px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
      "stop:0 #3a6ea5, stop:1 #a9c4e2); }"));
  pcStyle = new QStackedWidget(this);
  pcStyle->setObjectName(QStringLiteral("pcStyle"));
  right->addWidget(lbCategoryType);
  right->addWidget(pcStyle, 1);
  body->addLayout(right, 1);
  root->addLayout(body, 1);

  // Pages are added to the list and the stack in the same order, so a list row is also the stack
  // index. ShowPage relies on this.
  for (TktStylePage page : m_info.pages) {
    auto* item = new QListWidgetItem(StylePageName(page), listCategory);
    Q_UNUSED(item);
    pcStyle->addWidget(BuildPage(page));
  }
  connect(listCategory, &QListWidget::currentRowChanged, this, &TfrmStyleDialog::ShowPage);
  // A translated page name also changes the header of the page shown.
  connect(listCategory, &QListWidget::itemChanged, this, [this] { ShowPage(listCategory->currentRow()); });

  const TktOkCancel closing = AddOkCancelRow(this, root, QStringLiteral("bbOK"), QStringLiteral("bbCancel"));
  bbOK = closing.ok;
  bbCancel = closing.cancel;
  connect(bbOK, &QPushButton::clicked, this, &TfrmStyleDialog::bbOKClick);
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The picture the record holds: a file of the preview folder unless it is a web address.
  const QString image = fields.BackgroundImage;
  // A web address is case-insensitively left out of m_oldPicture, which then stays empty. A local
  // name has its backslashes turned into forward slashes.
  if (!image.contains(QLatin1String("http:"), Qt::CaseInsensitive) &&
      !image.contains(QLatin1String("https:"), Qt::CaseInsensitive))
    m_oldPicture = QString(image).replace(QLatin1Char('\\'), QLatin1Char('/'));
  // The controls are filled before the start page is chosen, so the first page shown already holds
  // the record's values.
  FillControls();
  listCategory->setCurrentRow(StyleStartPage(member, rememberedPage));
  // ShowPage is called directly because setCurrentRow sends no signal when the row does not
  // change, and the header would stay blank.
  ShowPage(listCategory->currentRow());
  resize(600, 400);
  TranslateWhenShown(this);
}

int TfrmStyleDialog::Page() const { return listCategory->currentRow(); }

void TfrmStyleDialog::ShowPage(int index) {
  // An index of -1, or one beyond the pages, is ignored.
  if (index < 0 || index >= pcStyle->count()) return;
  pcStyle->setCurrentIndex(index);
  lbCategoryType->setText(listCategory->item(index)->text());
}

QWidget* TfrmStyleDialog::BuildPage(TktStylePage page) {
  QWidget* w = nullptr;
  switch (page) {
    case TktStylePage::Size:
      // An infobox gets presets and a custom width and height, and every other member gets the
      // legend sizes. Which one was built is later told apart by whether rbCustom exists.
      w = m_member == TktStyleMember::Infobox ? BuildSizePage() : BuildLegendSizePage();
      break;
    case TktStylePage::Font: w = BuildFontPage(); break;
    case TktStylePage::ColorOpacity: w = BuildColorPage(); break;
    case TktStylePage::Border: w = BuildBorderPage(); break;
    case TktStylePage::Shadow: w = BuildShadowPage(); break;
    case TktStylePage::Sensitivity: w = BuildSensitivityPage(); break;
    case TktStylePage::Image: w = BuildImagePage(); break;
    case TktStylePage::Position: w = BuildPositionPage(); break;
    case TktStylePage::LabelOffset: w = BuildOffsetPage(); break;
  }
  // The object name is "ts" plus the page's name without spaces, so a page named "Color Opacity"
  // would become "tsColorOpacity". remove() works on a copy returned by StylePageName.
  w->setObjectName(QStringLiteral("ts") + StylePageName(page).remove(QLatin1Char(' ')));
  return w;
}

QWidget* TfrmStyleDialog::BuildSizePage() {
  QFormLayout* form = nullptr;
  QWidget* page = FormPage(pcStyle, form);
  // The preset buttons and rbCustom share the page as their parent, so Qt keeps them mutually
  // exclusive.
  for (size_t i = 0; i < rbPresets.size(); ++i) {
    const TktInfoboxSizePreset& preset = InfoboxSizePresets()[i];
    rbPresets[i] = new QRadioButton(QLatin1String(preset.caption), page);
    rbPresets[i]->setObjectName(QLatin1String(preset.name));
    form->addRow(rbPresets[i]);
  }
  rbCustom = new QRadioButton(QStringLiteral("Custom Size"), page);
  rbCustom->setObjectName(QStringLiteral("rbCustom"));
  form->addRow(rbCustom);
  auto sizeRow = [&](const QString& caption, const QString& key, QLineEdit*& edit, QCheckBox*& autoBox) {
    auto* row = new QWidget(page);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(20, 0, 0, 0);
    edit = new QLineEdit(row);
    edit->setObjectName(QStringLiteral("ed") + key);
    edit->setFixedWidth(70);
    auto* pixels = new QLabel(QStringLiteral("pixels"), row);
    pixels->setObjectName(QStringLiteral("lb") + key + QStringLiteral("Pixels"));
    autoBox = new QCheckBox(QStringLiteral("Auto"), row);
    autoBox->setObjectName(QStringLiteral("cbAuto") + key);
    h->addWidget(edit);
    h->addWidget(pixels);
    h->addWidget(autoBox);
    h->addStretch(1);
    Row(form, QStringLiteral("lb") + key, caption, row, edit);
    // While Auto is on, its edit is disabled. FillControls also sets this state itself, because
    // setChecked with an unchanged value sends no toggled signal.
    connect(autoBox, &QCheckBox::toggled, edit, [edit](bool on) { edit->setEnabled(!on); });
  };
  sizeRow(QStringLiteral("Width:"), QStringLiteral("Width"), edWidth, cbAutoWidth);
  sizeRow(QStringLiteral("Height:"), QStringLiteral("Height"), edHeight, cbAutoHeight);
  cboPadding = Combo(page, QStringLiteral("cboPadding"), StyleSmallPixels(), true);
  Row(form, QStringLiteral("lbPadding"), QStringLiteral("Padding:"), cboPadding);
  return page;
}

QWidget* TfrmStyleDialog::BuildLegendSizePage() {
  auto* page = new QWidget(pcStyle);
  auto* v = new QVBoxLayout(page);
  auto group = [&](const QString& name, const QString& caption) {
    auto* g = new QGroupBox(caption, page);
    g->setObjectName(name);
    v->addWidget(g);
    return new QFormLayout(g);
  };
  QFormLayout* legend = group(QStringLiteral("gbLegend"), QStringLiteral("Legend:"));
  cboPadding = Combo(page, QStringLiteral("cboPadding"), StyleSmallPixels(), true);
  Row(legend, QStringLiteral("lbPadding"), QStringLiteral("Padding:"), cboPadding);
  cboColumns = Combo(page, QStringLiteral("cboColumns"), StyleColumns(), true);
  Row(legend, QStringLiteral("lbColumns"), QStringLiteral("Columns per row:"), cboColumns);
  // Without legendIcon, the icon combos stay null, and SyncIconSize and ReadControls never see
  // them.
  if (m_info.legendIcon) {
    QFormLayout* icon = group(QStringLiteral("gbLegendIcon"), QStringLiteral("Legend Icon:"));
    cboIconWidth = Combo(page, QStringLiteral("cboIconWidth"), StyleIconSizes(), true);
    Row(icon, QStringLiteral("lbIconWidth"), QStringLiteral("Width:"), cboIconWidth);
    cboIconHeight = Combo(page, QStringLiteral("cboIconHeight"), StyleIconSizes(), true);
    Row(icon, QStringLiteral("lbIconHeight"), QStringLiteral("Height:"), cboIconHeight);
    for (QComboBox* c : {cboIconWidth, cboIconHeight}) {
      // Legend icons stay square: either field sets both.
      connect(c, &QComboBox::editTextChanged, this, [this, c] { SyncIconSize(c, false); });
      connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c] { SyncIconSize(c, true); });
    }
  }
  QFormLayout* item = group(QStringLiteral("gbLegendItem"), QStringLiteral("Legend Item:"));
  edItemWidth = new QLineEdit(page);
  edItemWidth->setObjectName(QStringLiteral("edItemWidth"));
  edItemWidth->setFixedWidth(70);
  Row(item, QStringLiteral("lbItemWidth"), QStringLiteral("Width:"), edItemWidth);
  v->addStretch(1);
  return page;
}

void TfrmStyleDialog::SyncIconSize(QComboBox* changed, bool normalizeSelf) {
  // setEditText on the other field sends editTextChanged, which calls this method again. The flag
  // stops that loop.
  if (m_syncing) return;
  // The last field the user touched is remembered, so that ReadControls can finish its sync on OK.
  m_lastIconField = changed;
  m_syncing = true;
  // Unreadable or negative text counts as 0. For example, "-3" or "abc" puts RealText(0) into the
  // other field.
  double s = ReadReal(changed->currentText(), 0);
  if (s < 0) s = 0;
  QComboBox* other = changed == cboIconWidth ? cboIconHeight : cboIconWidth;
  other->setEditText(RealText(s));
  // The field being typed in is normalised only when the typing ends.
  if (normalizeSelf) changed->setEditText(RealText(s));
  m_syncing = false;
}

QWidget* TfrmStyleDialog::BuildFontPage() {
  QFormLayout* form = nullptr;
  QWidget* page = FormPage(pcStyle, form);
  cboFontFamily = Combo(page, QStringLiteral("cboFontFamily"), StyleFontFamilies(), true);
  cboFontFamily->setMinimumWidth(260);
  Row(form, QStringLiteral("lbFontFamily"), QStringLiteral("Font:"), cboFontFamily);
  // The size is in pixels, said beside it as for the other sizes.
  auto* sizeRow = new QWidget(page);
  auto* sizeBox = new QHBoxLayout(sizeRow);
  sizeBox->setContentsMargins(0, 0, 0, 0);
  cboFontSize = Combo(sizeRow, QStringLiteral("cboFontSize"), StyleFontSizes(), true);
  auto* sizePixels = new QLabel(QStringLiteral("pixels"), sizeRow);
  sizePixels->setObjectName(QStringLiteral("lbFontSizePixels"));
  sizeBox->addWidget(cboFontSize);
  sizeBox->addWidget(sizePixels);
  sizeBox->addStretch(1);
  // The label's buddy is the combo, not the row that holds it, so the mnemonic and the accessible
  // name go to the field that takes focus.
  Row(form, QStringLiteral("lbFontSize"), QStringLiteral("Size:"), sizeRow, cboFontSize);
  colorFont = new TktColorButton(page);
  colorFont->setObjectName(QStringLiteral("colorFont"));
  Row(form, QStringLiteral("lbFontColor"), QStringLiteral("Color:"), colorFont);
  // Style and weight exist only for text-style members, and the anchor combo only for members with
  // a title anchor.
  if (m_info.textStyle) {
    cboFontStyle = Combo(page, QStringLiteral("cboFontStyle"), StyleFontStyles(), false);
    Row(form, QStringLiteral("lbFontStyle"), QStringLiteral("Style:"), cboFontStyle);
    cboFontWeight = Combo(page, QStringLiteral("cboFontWeight"), StyleFontWeights(), false);
    Row(form, QStringLiteral("lbFontWeight"), QStringLiteral("Weight:"), cboFontWeight);
  }
  if (m_info.titleAnchor) {
    cboAnchor = Combo(page, QStringLiteral("cboAnchor"), StyleAnchors(), false);
    Row(form, QStringLiteral("lbAnchor"), QStringLiteral("Anchor"), cboAnchor);
  }
  return page;
}

QWidget* TfrmStyleDialog::BuildColorPage() {
  QFormLayout* form = nullptr;
  QWidget* page = FormPage(pcStyle, form);
  colorBackground = new TktColorButton(page);
  colorBackground->setObjectName(QStringLiteral("colorBackground"));
  Row(form, QStringLiteral("lbBackgroundColor"), QStringLiteral("Color:"), colorBackground);
  edOpacity = new TktUpDownEdit(QStringLiteral("edOpacity"), 0, 100, page);
  Row(form, QStringLiteral("lbOpacity"), QStringLiteral("Opacity:"), edOpacity, edOpacity->Edit());
  return page;
}

QWidget* TfrmStyleDialog::BuildBorderPage() {
  QFormLayout* form = nullptr;
  QWidget* page = FormPage(pcStyle, form);
  cboBorderStyle = Combo(page, QStringLiteral("cboBorderStyle"), StyleBorderStyles(), false);
  Row(form, QStringLiteral("lbBorderStyle"), QStringLiteral("Style:"), cboBorderStyle);
  cboBorderWidth = Combo(page, QStringLiteral("cboBorderWidth"), StyleSmallPixels(), true);
  Row(form, QStringLiteral("lbBorderWidth"), QStringLiteral("Width:"), cboBorderWidth);
  colorBorder = new TktColorButton(page);
  colorBorder->setObjectName(QStringLiteral("colorBorder"));
  Row(form, QStringLiteral("lbBorderColor"), QStringLiteral("Color:"), colorBorder);
  if (m_info.borderRadius) {
    cboBorderRadius = Combo(page, QStringLiteral("cboBorderRadius"), StyleSmallPixels(), true);
    Row(form, QStringLiteral("lbBorderRadius"), QStringLiteral("Radius:"), cboBorderRadius);
  }
  return page;
}

QWidget* TfrmStyleDialog::BuildShadowPage() {
  QFormLayout* form = nullptr;
  QWidget* page = FormPage(pcStyle, form);
  // Text-style members get only a colour and an opacity. The box-shadow combos stay null, and
  // ReadControls reads colorShadow into ShadowColor instead of BoxShadow.Color.
  if (m_info.textStyle) {
    colorShadow = new TktColorButton(page);
    colorShadow->setObjectName(QStringLiteral("colorShadow"));
    Row(form, QStringLiteral("lbShadowColor"), QStringLiteral("Color:"), colorShadow);
    edShadowOpacity = new TktUpDownEdit(QStringLiteral("edShadowOpacity"), 0, 100, page);
    Row(form, QStringLiteral("lbShadowOpacity"), QStringLiteral("Opacity:"), edShadowOpacity, edShadowOpacity->Edit());
    return page;
  }
  // Each entry pairs the member to fill with its object name, its label's name and its caption.
  const std::pair<QComboBox**, std::array<const char*, 3>> rows[] = {
      {&cboShadowX, {"cboShadowX", "lbShadowX", "X-Offset:"}},
      {&cboShadowY, {"cboShadowY", "lbShadowY", "Y-Offset:"}},
      {&cboShadowBlur, {"cboShadowBlur", "lbShadowBlur", "Blur Radius:"}},
      {&cboShadowSpread, {"cboShadowSpread", "lbShadowSpread", "Spread Radius:"}},
  };
  for (const auto& [field, names] : rows) {
    *field = Combo(page, QLatin1String(names[0]), StyleSmallPixels(), true);
    Row(form, QLatin1String(names[1]), QLatin1String(names[2]), *field);
  }
  colorShadow = new TktColorButton(page);
  colorShadow->setObjectName(QStringLiteral("colorShadow"));
  Row(form, QStringLiteral("lbShadowColor"), QStringLiteral("Color:"), colorShadow);
  cbShadowInset = new QCheckBox(page);
  cbShadowInset->setObjectName(QStringLiteral("cbShadowInset"));
  Row(form, QStringLiteral("lbShadowInset"), QStringLiteral("Inner Shadow:"), cbShadowInset);
  form->addRow(Hint(QStringLiteral("lbShadowXHint"), QStringLiteral("X-Offset - The position of horizontal shadow"), page));
  form->addRow(Hint(QStringLiteral("lbShadowYHint"), QStringLiteral("Y-Offset - The position of vertical shadow"), page));
  return page;
}

QWidget* TfrmStyleDialog::BuildSensitivityPage() {
  auto* page = new QWidget(pcStyle);
  auto* v = new QVBoxLayout(page);
  auto* intro = new QLabel(QStringLiteral("The sensitivity of the mouse movement when positioning the infobox"), page);
  intro->setObjectName(QStringLiteral("lbSensitivity"));
  intro->setWordWrap(true);
  v->addWidget(intro);
  tbSensitivity = new QSlider(Qt::Horizontal, page);
  tbSensitivity->setObjectName(QStringLiteral("tbSensitivity"));
  tbSensitivity->setAccessibleName(QStringLiteral("Sensitivity"));
  // The slider runs from 0 to 30 in steps of 5. "High" is at the left end and "Low" at the right.
  tbSensitivity->setRange(0, 30);
  tbSensitivity->setPageStep(5);
  tbSensitivity->setTickInterval(5);
  tbSensitivity->setTickPosition(QSlider::TicksBelow);
  intro->setBuddy(tbSensitivity);
  v->addWidget(tbSensitivity);
  auto* ends = new QHBoxLayout;
  auto* high = new QLabel(QStringLiteral("High"), page);
  high->setObjectName(QStringLiteral("lbSensitivityHigh"));
  auto* low = new QLabel(QStringLiteral("Low"), page);
  low->setObjectName(QStringLiteral("lbSensitivityLow"));
  ends->addWidget(high);
  ends->addStretch(1);
  ends->addWidget(low);
  v->addLayout(ends);
  v->addWidget(Hint(QStringLiteral("lbSensitivityLowHint"), QStringLiteral("Low - Easy to access infobox content"), page));
  v->addWidget(Hint(QStringLiteral("lbSensitivityHighHint"), QStringLiteral("High - Hard to access infobox content"), page));
  v->addStretch(1);
  return page;
}

QWidget* TfrmStyleDialog::BuildPositionPage() {
  QFormLayout* form = nullptr;
  QWidget* page = FormPage(pcStyle, form);
  cboAnchor = Combo(page, QStringLiteral("cboAnchor"), StyleAnchors(), false);
  Row(form, QStringLiteral("lbAnchor"), QStringLiteral("Anchor"), cboAnchor);
  return page;
}

QWidget* TfrmStyleDialog::BuildOffsetPage() {
  QFormLayout* form = nullptr;
  QWidget* page = FormPage(pcStyle, form);
  // The offset edits are built with the limits -100 and 100.
  edOffsetX = new TktUpDownEdit(QStringLiteral("edOffsetX"), -100, 100, page);
  Row(form, QStringLiteral("lbOffsetX"), QStringLiteral("X-Offset:"), edOffsetX, edOffsetX->Edit());
  edOffsetY = new TktUpDownEdit(QStringLiteral("edOffsetY"), -100, 100, page);
  Row(form, QStringLiteral("lbOffsetY"), QStringLiteral("Y-Offset:"), edOffsetY, edOffsetY->Edit());
  form->addRow(Hint(QStringLiteral("lbOffsetXHint"),
                    QStringLiteral("X-Offset - Positive means the label will be slightly moved to right for specify pixels."), page));
  form->addRow(Hint(QStringLiteral("lbOffsetYHint"),
                    QStringLiteral("Y-Offset - Positive means the label will be slightly moved to bottom for specify pixels."), page));
  return page;
}

QWidget* TfrmStyleDialog::BuildImagePage() {
  QFormLayout* form = nullptr;
  QWidget* page = FormPage(pcStyle, form);
  auto* fileRow = new QWidget(page);
  auto* fh = new QHBoxLayout(fileRow);
  fh->setContentsMargins(0, 0, 0, 0);
  edImageFile = new QLineEdit(fileRow);
  edImageFile->setObjectName(QStringLiteral("edImageFile"));
  edImageFile->setReadOnly(true);
  bbLoadImage = new QToolButton(fileRow);
  bbLoadImage->setObjectName(QStringLiteral("bbLoadImage"));
  bbLoadImage->setText(QStringLiteral("..."));
  bbLoadImage->setToolTip(QStringLiteral("Load an image"));
  bbDeleteImage = new QToolButton(fileRow);
  bbDeleteImage->setObjectName(QStringLiteral("bbDeleteImage"));
  bbDeleteImage->setText(QString::fromUtf8("\xc3\x97"));
  bbDeleteImage->setToolTip(QStringLiteral("Delete"));
  fh->addWidget(edImageFile, 1);
  fh->addWidget(bbLoadImage);
  fh->addWidget(bbDeleteImage);
  Row(form, QStringLiteral("lbImageFile"), QStringLiteral("File:"), fileRow, edImageFile);
  connect(bbLoadImage, &QToolButton::clicked, this, &TfrmStyleDialog::bbLoadImageClick);
  connect(bbDeleteImage, &QToolButton::clicked, this, &TfrmStyleDialog::bbDeleteImageClick);
  // Delete is enabled only while a file name is shown.
  connect(edImageFile, &QLineEdit::textChanged, bbDeleteImage,
          [this](const QString& t) { bbDeleteImage->setEnabled(!t.isEmpty()); });

  auto* posRow = new QWidget(page);
  auto* ph = new QHBoxLayout(posRow);
  ph->setContentsMargins(0, 0, 0, 0);
  listPosVertical = new QListWidget(posRow);
  listPosVertical->setObjectName(QStringLiteral("listPosVertical"));
  listPosVertical->setAccessibleName(QStringLiteral("Vertical position"));
  // The item order matches the word lists in ReadControls, which read the choice by row.
  listPosVertical->addItems({QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")});
  listPosHorizontal = new QListWidget(posRow);
  listPosHorizontal->setObjectName(QStringLiteral("listPosHorizontal"));
  listPosHorizontal->setAccessibleName(QStringLiteral("Horizontal position"));
  listPosHorizontal->addItems({QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")});
  listPosHorizontal->setFlow(QListView::LeftToRight);
  for (QListWidget* l : {listPosVertical, listPosHorizontal}) l->setFixedHeight(66);
  // The horizontal list flows left to right, so one 28-pixel row shows all three words. The
  // vertical list keeps the 66 pixels needed for three rows.
  listPosHorizontal->setFixedHeight(28);
  ph->addWidget(listPosVertical);
  ph->addWidget(listPosHorizontal, 1, Qt::AlignTop);
  Row(form, QStringLiteral("lbImagePosition"), QStringLiteral("Position:"), posRow);

  auto* repeatRow = new QWidget(page);
  auto* rh = new QHBoxLayout(repeatRow);
  rh->setContentsMargins(0, 0, 0, 0);
  cbRepeatX = new QCheckBox(QStringLiteral("Horizontally"), repeatRow);
  cbRepeatX->setObjectName(QStringLiteral("cbRepeatX"));
  cbRepeatY = new QCheckBox(QStringLiteral("Vertically"), repeatRow);
  cbRepeatY->setObjectName(QStringLiteral("cbRepeatY"));
  for (QCheckBox* c : {cbRepeatX, cbRepeatY}) {
    c->setToolTip(QStringLiteral("The background image will be repeated horizontally"));
    rh->addWidget(c);
  }
  rh->addStretch(1);
  Row(form, QStringLiteral("lbImageRepeat"), QStringLiteral("Repeat:"), repeatRow);

  auto* sizeRow = new QWidget(page);
  auto* sv = new QVBoxLayout(sizeRow);
  sv->setContentsMargins(0, 0, 0, 0);
  rbOriginalSize = new QRadioButton(QStringLiteral("Original Size"), sizeRow);
  rbOriginalSize->setObjectName(QStringLiteral("rbOriginalSize"));
  rbStretchToFit = new QRadioButton(QStringLiteral("Stretch To Fit"), sizeRow);
  rbStretchToFit->setObjectName(QStringLiteral("rbStretchToFit"));
  rbAspectRatio = new QRadioButton(QStringLiteral("Preserve Aspect Ratio"), sizeRow);
  rbAspectRatio->setObjectName(QStringLiteral("rbAspectRatio"));
  for (QRadioButton* r : {rbStretchToFit, rbAspectRatio})
    r->setToolTip(QStringLiteral("Image may be distorted or pixelated."));
  for (QRadioButton* r : {rbOriginalSize, rbStretchToFit, rbAspectRatio}) sv->addWidget(r);
  Row(form, QStringLiteral("lbImageResize"), QStringLiteral("Resize:"), sizeRow);
  return page;
}

void TfrmStyleDialog::FillControls() {
  const TktStyleFields& f = m_fields;
  auto text = [](auto* c, const QString& t) {
    if (c) SetComboText(c, t);
  };
  if (rbCustom) {
    // MatchingInfoboxPreset gives -1 when no preset fits the record. Only then are the custom
    // edits and Auto boxes filled; for a preset, they keep their initial state.
    const int preset = MatchingInfoboxPreset(f);
    (preset >= 0 ? rbPresets[size_t(preset)] : rbCustom)->setChecked(true);
    if (preset < 0) {
      edWidth->setText(QString::number(f.Width));
      edHeight->setText(QString::number(f.Height));
      cbAutoWidth->setChecked(f.AutoWidth);
      cbAutoHeight->setChecked(f.AutoHeight);
    }
    edWidth->setEnabled(!cbAutoWidth->isChecked());
    edHeight->setEnabled(!cbAutoHeight->isChecked());
  }
  text(cboPadding, QString::number(f.Padding));
  text(cboColumns, QString::number(f.ColumnsPerRow));
  // Filling the editable icon combos sends editTextChanged. Without the flag, SyncIconSize would
  // copy the width over the height and count as the user's last edit.
  m_syncing = true;
  text(cboIconWidth, RealText(f.IconWidth));
  text(cboIconHeight, RealText(f.IconHeight));
  m_syncing = false;
  if (edItemWidth) edItemWidth->setText(QString::number(f.ColumnWidth));
  text(cboFontFamily, f.FontFamily);
  text(cboFontSize, QString::number(f.FontSize));
  if (colorFont) colorFont->SetColor(ToQColor(f.FontColor));
  text(cboFontStyle, f.FontStyle);
  text(cboFontWeight, f.FontWeight);
  // The anchor is stored from 1 to 9, and the list index is one less, so an anchor of 5 selects
  // index 4. Any other value leaves nothing selected.
  if (cboAnchor) cboAnchor->setCurrentIndex(f.Anchor >= 1 && f.Anchor <= 9 ? f.Anchor - 1 : -1);
  if (colorBackground) colorBackground->SetColor(ToQColor(f.BackgroundColor));
  if (edOpacity) edOpacity->SetText(Percent(f.Opacity));
  // Border styles 0 to 3 select their row, and any other value leaves nothing selected.
  if (cboBorderStyle) cboBorderStyle->setCurrentIndex(f.BorderStyle >= 0 && f.BorderStyle < 4 ? f.BorderStyle : -1);
  text(cboBorderWidth, QString::number(f.BorderWidth));
  if (colorBorder) colorBorder->SetColor(ToQColor(f.BorderColor));
  text(cboBorderRadius, QString::number(f.BorderRadius));
  text(cboShadowX, QString::number(f.BoxShadow.HorizontalOffset));
  text(cboShadowY, QString::number(f.BoxShadow.VerticalOffset));
  text(cboShadowBlur, QString::number(f.BoxShadow.BlurRadius));
  text(cboShadowSpread, QString::number(f.BoxShadow.Spread));
  if (cbShadowInset) cbShadowInset->setChecked(f.BoxShadow.Inset);
  if (colorShadow)
    colorShadow->SetColor(ToQColor(m_info.textStyle ? f.ShadowColor : f.BoxShadow.Color));
  if (edShadowOpacity) edShadowOpacity->SetText(Percent(f.ShadowOpacity));
  if (tbSensitivity) tbSensitivity->setValue(f.Sensitivity);
  if (edOffsetX) edOffsetX->SetText(RealText(f.OffsetX));
  if (edOffsetY) edOffsetY->SetText(RealText(f.OffsetY));
  if (edImageFile) {
    edImageFile->setText(f.BackgroundImage);
    bbDeleteImage->setEnabled(!f.BackgroundImage.isEmpty());
    QString horizontal, vertical;
    // Each word is matched ignoring case. A word not in the list leaves that list with no current
    // item.
    SplitBackgroundPosition(f.BackgroundPosition, horizontal, vertical);
    auto select = [](QListWidget* list, const QString& word) {
      const auto found = list->findItems(word, Qt::MatchFixedString);
      list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    };
    select(listPosHorizontal, horizontal);
    select(listPosVertical, vertical);
    // "repeat" checks both boxes, "repeat-x" and "repeat-y" check one, and anything else, such as
    // "no-repeat", checks neither.
    cbRepeatX->setChecked(f.BackgroundRepeat == QLatin1String("repeat") || f.BackgroundRepeat == QLatin1String("repeat-x"));
    cbRepeatY->setChecked(f.BackgroundRepeat == QLatin1String("repeat") || f.BackgroundRepeat == QLatin1String("repeat-y"));
    if (f.BackgroundSize.isEmpty())
      rbOriginalSize->setChecked(true);
    else if (f.BackgroundSize == QLatin1String("contain"))
      rbAspectRatio->setChecked(true);
    else
      rbStretchToFit->setChecked(true);  // "100% 100%", and "cover" or any other text
  }
}

bool TfrmStyleDialog::ReadControls() {
  // Work is done on a copy, so an early refusal leaves m_fields untouched and the dialog stays
  // open.
  TktStyleFields f = m_fields;
  auto refuse = [this](const QString& text) {
    Inform(this, QStringLiteral("'%1' is not a valid opacity: enter a whole number from 0 to 100.").arg(text));
    return false;
  };
  if (rbCustom) {
    int preset = -1;
    // No preset checked means the custom size is in use.
    for (size_t i = 0; i < rbPresets.size(); ++i)
      if (rbPresets[i]->isChecked()) preset = int(i);
    if (preset >= 0) {
      f.Width = InfoboxSizePresets()[size_t(preset)].width;
      f.Height = InfoboxSizePresets()[size_t(preset)].height;
      f.AutoWidth = f.AutoHeight = false;
    } else {
      // Unreadable sizes fall back to 200 by 150.
      f.Width = ReadInt(edWidth->text(), 200);
      f.Height = ReadInt(edHeight->text(), 150);
      f.AutoWidth = cbAutoWidth->isChecked();
      f.AutoHeight = cbAutoHeight->isChecked();
    }
  }
  if (cboPadding) f.Padding = ReadInt(cboPadding->currentText(), 10);
  if (cboColumns) {
    f.ColumnsPerRow = ReadInt(cboColumns->currentText(), 1);
    // A value of 0 columns is stored as 1.
    if (f.ColumnsPerRow == 0) f.ColumnsPerRow = 1;
  }
  if (cboIconWidth) {
    // What is still being typed counts as typed to the end.
    if (m_lastIconField) SyncIconSize(m_lastIconField, true);
    // Negative sizes are stored as 0, and unreadable ones as 16.
    f.IconWidth = qMax(0.0, ReadReal(cboIconWidth->currentText(), 16));
    f.IconHeight = qMax(0.0, ReadReal(cboIconHeight->currentText(), 16));
  }
  if (edItemWidth) f.ColumnWidth = ReadInt(edItemWidth->text(), 100);
  if (cboFontFamily) {
    f.FontFamily = cboFontFamily->currentText();
    // A blank or all-space family falls back to kDefaultFontFamily.
    if (f.FontFamily.trimmed().isEmpty()) f.FontFamily = QLatin1String(kDefaultFontFamily);
  }
  if (cboFontSize) f.FontSize = ReadInt(cboFontSize->currentText(), 12);
  if (colorFont) f.FontColor = FromQColor(colorFont->Color());
  // Lists without free typing are read by position, so that translated entries store the
  // program's own words.
  if (cboFontStyle) f.FontStyle = StyleFontStyles().value(cboFontStyle->currentIndex());
  if (cboFontWeight) f.FontWeight = StyleFontWeights().value(cboFontWeight->currentIndex());
  // With no anchor selected, the record keeps its stored anchor.
  if (cboAnchor && cboAnchor->currentIndex() >= 0) f.Anchor = cboAnchor->currentIndex() + 1;
  if (colorBackground) f.BackgroundColor = FromQColor(colorBackground->Color());
  if (edOpacity) {
    bool ok = false;
    const int percent = edOpacity->Text().trimmed().toInt(&ok);
    if (!ok && m_info.opacityStrict) return refuse(edOpacity->Text());
    // For example, "35" is stored as 0.35. Unreadable text, for members without opacityStrict, is
    // stored as 1.0.
    f.Opacity = (ok ? percent : 100) / 100.0;
  }
  // With no border style selected, kWordOutside is stored.
  if (cboBorderStyle) f.BorderStyle = cboBorderStyle->currentIndex() < 0 ? kWordOutside : cboBorderStyle->currentIndex();
  if (cboBorderWidth) f.BorderWidth = ReadInt(cboBorderWidth->currentText(), 1);
  if (colorBorder) f.BorderColor = FromQColor(colorBorder->Color());
  if (cboBorderRadius) f.BorderRadius = ReadInt(cboBorderRadius->currentText(), 10);
  // The four combos, the inset box and the colour button are built together in one branch, so one
  // test covers all of them.
  if (cboShadowX) {
    f.BoxShadow.HorizontalOffset = ReadInt(cboShadowX->currentText(), 0);
    f.BoxShadow.VerticalOffset = ReadInt(cboShadowY->currentText(), 0);
    f.BoxShadow.BlurRadius = ReadInt(cboShadowBlur->currentText(), 5);
    f.BoxShadow.Spread = ReadInt(cboShadowSpread->currentText(), 0);
    f.BoxShadow.Inset = cbShadowInset->isChecked();
    f.BoxShadow.Color = FromQColor(colorShadow->Color());
  }
  if (edShadowOpacity) {
    bool ok = false;
    const int percent = edShadowOpacity->Text().trimmed().toInt(&ok);
    // Shadow opacity is always checked: unreadable text stops OK whatever opacityStrict says.
    if (!ok) return refuse(edShadowOpacity->Text());
    f.ShadowOpacity = percent / 100.0;
    f.ShadowColor = FromQColor(colorShadow->Color());
  }
  if (tbSensitivity) f.Sensitivity = tbSensitivity->value();
  if (edOffsetX) {
    f.OffsetX = ReadReal(edOffsetX->Text(), 0);
    f.OffsetY = ReadReal(edOffsetY->Text(), 0);
  }
  if (edImageFile) {
    f.BackgroundImage = edImageFile->text();
    const QStringList horizontal{QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")};
    const QStringList vertical{QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")};
    // For example, rows 2 and 2 give "right bottom". A list with no current row adds an empty
    // word, as in " top".
    f.BackgroundPosition = horizontal.value(listPosHorizontal->currentRow()) + QLatin1Char(' ') +
                           vertical.value(listPosVertical->currentRow());
    const bool x = cbRepeatX->isChecked(), y = cbRepeatY->isChecked();
    f.BackgroundRepeat = x && y ? QStringLiteral("repeat")
                         : x    ? QStringLiteral("repeat-x")
                         : y    ? QStringLiteral("repeat-y")
                                : QStringLiteral("no-repeat");
    // With no button checked, "100% 100%" is stored, and so is any size that FillControls showed
    // as stretch, such as "cover".
    f.BackgroundSize = rbOriginalSize->isChecked() ? QString()
                       : rbAspectRatio->isChecked() ? QStringLiteral("contain")
                                                    : QStringLiteral("100% 100%");
  }
  m_fields = f;
  return true;
}

void TfrmStyleDialog::bbLoadImageClick() {
  const QString chosen = PickPictureFile(this);
  if (chosen.isEmpty()) return;
  // Only the full path is remembered here, and the edit shows just the file name. The copy is made
  // on OK by ApplyPictureFiles.
  m_chosenPicture = chosen;
  m_pictureChanged = true;
  edImageFile->setText(QFileInfo(chosen).fileName());
}

void TfrmStyleDialog::bbDeleteImageClick() {
  // Clearing counts as a change, so on OK the old picture is removed when the record owns it.
  m_chosenPicture.clear();
  m_pictureChanged = true;
  edImageFile->clear();
}

void TfrmStyleDialog::ApplyPictureFiles() {
  // With nothing changed, or no picture folder set, no file is copied or removed.
  if (!m_pictureChanged || m_pictureFolder.isEmpty()) return;
  const QString before = m_oldPicture;
  // The old picture is ours to replace only when the record names a bare file of the folder that
  // nothing else of the document uses (two records may name one file).
  const bool ownOld = !WorkingFilePath(m_pictureFolder, before).isEmpty() && !NamesInUse.contains(before);
  // An empty name means the picture was deleted.
  QString name = m_chosenPicture.isEmpty() ? QString() : QFileInfo(m_chosenPicture).fileName();
  // Choosing the very file that is already the record's picture changes no file.
  if (!name.isEmpty() && ownOld &&
      QFileInfo(m_chosenPicture).canonicalFilePath() == QFileInfo(m_pictureFolder + before).canonicalFilePath())
    return;
  // Any other file of the folder (the map's own picture, a page) keeps its name: the chosen
  // picture is copied under a free one.
  if (!name.isEmpty() && !(ownOld && name == before)) name = FreeWorkingName(m_pictureFolder, name, NamesInUse);
  // An empty target means nothing is copied and only the old picture may be removed.
  const QString target = name.isEmpty() ? QString() : m_pictureFolder + name;
  // The hook is told about the owned old file and the new target before any file is touched.
  // Either path is empty when it does not apply.
  if (BeforePictureFiles) BeforePictureFiles({ownOld ? m_pictureFolder + before : QString(), target});
  if (!target.isEmpty()) {
    // The record takes the final name, which may differ from the chosen file's name when
    // FreeWorkingName had to pick another.
    m_fields.BackgroundImage = name;
    edImageFile->setText(name);
    // Copied beside the target and renamed over it (it is free or the record's own picture). A
    // failed copy leaves the name: the page shows no picture.
    const QString part = m_pictureFolder + QStringLiteral(".") + name + QStringLiteral(".part");
    QFile::remove(part);
    // The ".part" file is removed whenever the copy or the move fails, so no stray ".part" file
    // stays in the folder.
    if (!QFile::copy(m_chosenPicture, part) ||
        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
      QFile::remove(part);
  }
  // The old file is removed only when the record owned it and the new name differs. When the same
  // name was reused, the rename has already replaced it.
  if (ownOld && before != name) RemoveWorkingFile(m_pictureFolder, before);
}

void TfrmStyleDialog::bbOKClick() {
  // Values are checked before any file changes, so a refused value leaves the picture folder as it
  // was. ApplyPictureFiles runs second because it overwrites the image name that ReadControls
  // stored.
  if (!ReadControls()) return;
  ApplyPictureFiles();
  accept();
}
