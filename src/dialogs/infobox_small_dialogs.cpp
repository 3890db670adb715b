/*
 * Builds the three small dialogs of the content editor's toolbar in code. Each constructor lays
 * out a labelled input above an OK/Cancel row, connects the buttons to accept and reject, sets
 * object names on the dialog and its widgets, and hands the dialog to TranslateWhenShown. After
 * the dialog is accepted, the caller reads its accessor (SizeText, FamilyText, or Address and
 * Target), which returns the widget's current text unchanged.
 */
#include "dialogs/infobox_small_dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/ui/translate_window.h"
#include "shell/ui/dialog_buttons.h"

namespace {

// OK (default) and Cancel at the bottom right of a small dialog.
void AddOkCancel(QDialog* dialog, QBoxLayout* layout) {
  // OK accepts and Cancel rejects, so exec() tells the caller which button was pressed.
  const auto [ok, cancel] = AddOkCancelRow(dialog, layout, QStringLiteral("bbOK"), QStringLiteral("bbCancel"));
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

QLabel* BuddyLabel(const QString& name, const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // The buddy ties the label to its input, so the label's mnemonic moves focus there.
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// The first six entries are CSS font lists with fallbacks and the last two are single names; the
// family combo box shows them in this order.
QStringList FontFamilyChoices() {
  return {QStringLiteral("Arial, Helvetica, sans-serif"),
          QStringLiteral("Times New Roman, Times, serif"),
          QStringLiteral("Courier New, Courier, monospace"),
          QStringLiteral("Georgia, Times New Roman, Times, serif"),
          QStringLiteral("Verdana, Arial, Helvetica, sans-serif"),
          QStringLiteral("Geneva, Arial, Helvetica, sans-serif"),
          QStringLiteral("Segoe UI"),
          QStringLiteral("Tahoma")};
}

TfrmFontSize::TfrmFontSize(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFontSize"));
  setWindowTitle(QStringLiteral("Change Font Size"));
  auto* v = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  edFontSize = new QSpinBox(this);
  edFontSize->setObjectName(QStringLiteral("edFontSize"));
  // Allowed values are 0 to 100, starting at 12; SizeText returns the spin box's displayed text,
  // e.g. "12", not an integer.
  edFontSize->setRange(0, 100);
  edFontSize->setValue(12);
  row->addWidget(BuddyLabel(QStringLiteral("lbSize"), QStringLiteral("Size"), edFontSize, this));
  row->addWidget(edFontSize, 1);
  v->addLayout(row);
  AddOkCancel(this, v);
  TranslateWhenShown(this);
}

QString TfrmFontSize::SizeText() const { return edFontSize->text(); }

TfrmFontFamily::TfrmFontFamily(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFontFamily"));
  setWindowTitle(QStringLiteral("Change Font Family"));
  auto* v = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  cboFont = new QComboBox(this);
  cboFont->setObjectName(QStringLiteral("cboFont"));
  // Editable, so a family that is not in the list can be typed.
  cboFont->setEditable(true);
  cboFont->addItems(FontFamilyChoices());
  // No entry is chosen at first, so FamilyText stays empty until the user picks or types a family.
  cboFont->setCurrentIndex(-1);
  cboFont->setMinimumWidth(260);
  row->addWidget(BuddyLabel(QStringLiteral("lbFont"), QStringLiteral("Font:"), cboFont, this));
  row->addWidget(cboFont, 1);
  v->addLayout(row);
  AddOkCancel(this, v);
  TranslateWhenShown(this);
}

QString TfrmFontFamily::FamilyText() const { return cboFont->currentText(); }

TfrmAddLink::TfrmAddLink(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAddLink"));
  setWindowTitle(QStringLiteral("Add Link"));
  auto* v = new QVBoxLayout(this);
  edLink = new QLineEdit(this);
  edLink->setObjectName(QStringLiteral("edLink"));
  edLink->setMinimumWidth(320);
  v->addWidget(BuddyLabel(QStringLiteral("lbLink"), QStringLiteral("Link"), edLink, this));
  v->addWidget(edLink);
  auto* example = new QLabel(QStringLiteral("e.g. https://www.example.com/"), this);
  example->setObjectName(QStringLiteral("lbLinkExample"));
  // Disabled so the example reads as a greyed hint rather than as an input.
  example->setEnabled(false);
  v->addWidget(example);
  rbSame = new QRadioButton(QStringLiteral("Same Window"), this);
  rbSame->setObjectName(QStringLiteral("rbSame"));
  // The three radio buttons share this dialog as parent and are auto-exclusive, so "Same Window"
  // stays checked until another is picked.
  rbSame->setChecked(true);
  rbPopup = new QRadioButton(QStringLiteral("Popup Window"), this);
  rbPopup->setObjectName(QStringLiteral("rbPopup"));
  rbOther = new QRadioButton(QStringLiteral("Other"), this);
  rbOther->setObjectName(QStringLiteral("rbOther"));
  edTargetOther = new QLineEdit(this);
  edTargetOther->setObjectName(QStringLiteral("edTargetOther"));
  edTargetOther->setAccessibleName(QStringLiteral("Other"));
  edTargetOther->setEnabled(false);
  // The target field is enabled exactly while "Other" is checked.
  connect(rbOther, &QRadioButton::toggled, edTargetOther, &QLineEdit::setEnabled);
  auto* targets = new QHBoxLayout;
  targets->addWidget(rbSame);
  targets->addWidget(rbPopup);
  targets->addWidget(rbOther);
  targets->addWidget(edTargetOther, 1);
  v->addLayout(targets);
  AddOkCancel(this, v);
  TranslateWhenShown(this);
}

QString TfrmAddLink::Address() const { return edLink->text(); }

// Popup is checked first, then Other; an empty Other field gives an empty target, just like "Same
// Window".
QString TfrmAddLink::Target() const {
  if (rbPopup->isChecked()) return QStringLiteral("_blank");
  if (rbOther->isChecked()) return edTargetOther->text();
  return QString();
}
