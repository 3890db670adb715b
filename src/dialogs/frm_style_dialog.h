#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "dialogs/style_fields.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class TktColorButton;
class TktUpDownEdit;

// One style dialog of the family: a page list on the left (headed "Category"), the selected
// page's panel on the right under its name, OK and Cancel. What a member shows comes from its
// row of the member table (style_fields.h). Nothing is written before OK.
class TfrmStyleDialog : public QDialog {
  Q_OBJECT
 public:
  TfrmStyleDialog(TktStyleMember member, const TktStyleFields& fields, int rememberedPage,
                  QWidget* parent = nullptr);

  TktStyleMember Member() const { return m_member; }
  // The edited fields and the page selected when OK was pressed.
  const TktStyleFields& Fields() const { return m_fields; }
  int Page() const;

  // Background only: the folder that holds the container box's picture (the preview folder).
  void SetPictureFolder(const QString& folder) { m_pictureFolder = folder; }
  // Told the files of the picture folder that OK is about to replace or remove, before it
  // touches them (the editor keeps them for undo).
  std::function<void(const QStringList&)> BeforePictureFiles;
  // Names of files in the picture folder that the document uses elsewhere (the map's own
  // picture): never overwritten or deleted by OK.
  QStringList NamesInUse;
  // Stand-ins for the file dialog and the message box (tests replace them).
  std::function<QString(QWidget*)> PickPictureFile;
  std::function<void(QWidget*, const QString&)> Inform;

  void ShowPage(int index);
  void bbOKClick();
  void bbLoadImageClick();
  void bbDeleteImageClick();

  // --- controls (nullptr when the member has no such control)
  QListWidget* listCategory = nullptr;
  QLabel* lbCategoryType = nullptr;
  QStackedWidget* pcStyle = nullptr;
  std::array<QRadioButton*, 3> rbPresets{};
  QRadioButton* rbCustom = nullptr;
  QLineEdit* edWidth = nullptr;
  QLineEdit* edHeight = nullptr;
  QCheckBox* cbAutoWidth = nullptr;
  QCheckBox* cbAutoHeight = nullptr;
  QComboBox* cboPadding = nullptr;
  QComboBox* cboColumns = nullptr;
  QComboBox* cboIconWidth = nullptr;
  QComboBox* cboIconHeight = nullptr;
  QLineEdit* edItemWidth = nullptr;
  QComboBox* cboFontFamily = nullptr;
  QComboBox* cboFontSize = nullptr;
  TktColorButton* colorFont = nullptr;
  QComboBox* cboFontStyle = nullptr;
  QComboBox* cboFontWeight = nullptr;
  QComboBox* cboAnchor = nullptr;
  TktColorButton* colorBackground = nullptr;
  TktUpDownEdit* edOpacity = nullptr;
  QComboBox* cboBorderStyle = nullptr;
  QComboBox* cboBorderWidth = nullptr;
  TktColorButton* colorBorder = nullptr;
  QComboBox* cboBorderRadius = nullptr;
  QComboBox* cboShadowX = nullptr;
  QComboBox* cboShadowY = nullptr;
  QComboBox* cboShadowBlur = nullptr;
  QComboBox* cboShadowSpread = nullptr;
  TktColorButton* colorShadow = nullptr;
  QCheckBox* cbShadowInset = nullptr;
  TktUpDownEdit* edShadowOpacity = nullptr;
  QSlider* tbSensitivity = nullptr;
  TktUpDownEdit* edOffsetX = nullptr;
  TktUpDownEdit* edOffsetY = nullptr;
  QLineEdit* edImageFile = nullptr;
  QToolButton* bbLoadImage = nullptr;
  QToolButton* bbDeleteImage = nullptr;
  QListWidget* listPosVertical = nullptr;
  QListWidget* listPosHorizontal = nullptr;
  QCheckBox* cbRepeatX = nullptr;
  QCheckBox* cbRepeatY = nullptr;
  QRadioButton* rbOriginalSize = nullptr;
  QRadioButton* rbStretchToFit = nullptr;
  QRadioButton* rbAspectRatio = nullptr;
  QPushButton* bbOK = nullptr;
  QPushButton* bbCancel = nullptr;

 private:
  QWidget* BuildPage(TktStylePage page);
  QWidget* BuildSizePage();
  QWidget* BuildLegendSizePage();
  QWidget* BuildFontPage();
  QWidget* BuildColorPage();
  QWidget* BuildBorderPage();
  QWidget* BuildShadowPage();
  QWidget* BuildSensitivityPage();
  QWidget* BuildImagePage();
  QWidget* BuildPositionPage();
  QWidget* BuildOffsetPage();
  void FillControls();
  // Reads the controls into m_fields; false (after telling the user) when a value is refused.
  bool ReadControls();
  void SyncIconSize(QComboBox* changed, bool normalizeSelf);
  void ApplyPictureFiles();

  TktStyleMember m_member;
  const TktStyleMemberInfo& m_info;
  TktStyleFields m_fields;
  QString m_pictureFolder;
  QString m_oldPicture;      // file name of the record's local picture when the dialog opened
  QString m_chosenPicture;   // full path of a picture chosen in this dialog
  bool m_pictureChanged = false;
  bool m_syncing = false;
  QComboBox* m_lastIconField = nullptr;
};

// Runs a member's dialog on a record: shows the remembered page, and on OK writes the record
// and remembers the page in the settings. `exec` shows the dialog modally (the main window's
// prompts, so that tests can answer). True after OK.
template <class Record>
bool EditStyleRecord(QWidget* parent, TktAppSetting& settings, Record& record,
                     const std::function<int(QDialog&)>& exec, const QString& pictureFolder = QString(),
                     const std::function<void(const QStringList&)>& beforePictureFiles = {},
                     const QStringList& namesInUse = {}) {
  const TktStyleMember member = StyleMemberOf(&record);
  const TktStyleMemberInfo& info = StyleMemberInfo(member);
  TfrmStyleDialog dialog(member, ToStyleFields(record), (settings.*info.pageMemory).CategoryIndex, parent);
  dialog.SetPictureFolder(pictureFolder);
  dialog.BeforePictureFiles = beforePictureFiles;
  dialog.NamesInUse = namesInUse;
  if ((exec ? exec(dialog) : dialog.exec()) != QDialog::Accepted) return false;
  FromStyleFields(dialog.Fields(), record);
  (settings.*info.pageMemory).CategoryIndex = dialog.Page();
  return true;
}
