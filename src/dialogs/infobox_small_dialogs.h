#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// The three small dialogs of the infobox content editor's toolbar. Each hands back what was
// typed, unchecked; nothing is inserted on Cancel.

class TfrmFontSize : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFontSize(QWidget* parent = nullptr);
  QString SizeText() const;

  QSpinBox* edFontSize = nullptr;  // the edit with its up-down (0 to 100)
};

class TfrmFontFamily : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFontFamily(QWidget* parent = nullptr);
  QString FamilyText() const;

  QComboBox* cboFont = nullptr;
};

class TfrmAddLink : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAddLink(QWidget* parent = nullptr);
  QString Address() const;
  // Empty for "Same Window", "_blank" for "Popup Window", the typed text for "Other".
  QString Target() const;

  QLineEdit* edLink = nullptr;
  QRadioButton* rbSame = nullptr;
  QRadioButton* rbPopup = nullptr;
  QRadioButton* rbOther = nullptr;
  QLineEdit* edTargetOther = nullptr;
};

// The font families offered wherever a family is chosen.
QStringList FontFamilyChoices();
