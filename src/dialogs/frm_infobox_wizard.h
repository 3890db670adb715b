#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <functional>

#include "dialogs/infobox_block.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QPushButton;
class QCheckBox;
class QColor;

// The infobox content editor: one content block (a description and at most one image in one
// of six layouts) written as block HTML. Pictures go into the media folder under free names and
// stay there whatever the dialog ends with.
//
//   TfrmInfoboxWizard dialog(mediaFolder, this);
//   dialog.SetHtml(WrapAsInfoboxBlock(panelText));
//   if (dialog.exec() == QDialog::Accepted) panelText = dialog.Html();
class TfrmInfoboxWizard : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInfoboxWizard(const QString& mediaFolder, QWidget* parent = nullptr);

  // Reads the block from the HTML and fills the controls.
  void SetHtml(const QString& html);
  // The block built from the controls (valid after OK).
  QString Html() const { return m_html; }
  // The block the controls describe now.
  TktInfoboxBlockItem BlockFromControls() const;

  // Stand-ins for the choices the user makes in other windows (tests replace them).
  std::function<QString(QWidget*)> PickImageFile;
  std::function<bool(QWidget*, QColor&)> PickFontColor;
  std::function<int(QDialog&)> ExecDialog;
  std::function<void(QWidget*, const QString&)> Inform;

  // --- handlers
  void LayoutChange();
  void sbImageBrowseClick();
  void sbImageDeleteClick();
  void bbResizeClick();
  void bbOKClick();
  void ToolbarClick(const QString& button);

  // --- controls
  std::array<QRadioButton*, kInfoboxLayoutCount> rbLayouts{};
  std::array<QToolButton*, kInfoboxLayoutCount> imgLayouts{};
  QToolButton* sbImageBrowse = nullptr;
  QToolButton* sbImageDelete = nullptr;
  QScrollArea* sbox = nullptr;
  QLabel* imgPreview = nullptr;
  QLineEdit* edImagePath = nullptr;
  QLineEdit* edWidth = nullptr;
  QLineEdit* edHeight = nullptr;
  QLineEdit* edNewWidth = nullptr;
  QLineEdit* edNewHeight = nullptr;
  // On (the default): a new width gives the height of the same proportions, and the other way.
  QCheckBox* cbKeepProportions = nullptr;
  QPushButton* bbResize = nullptr;
  QPlainTextEdit* richeditText = nullptr;
  std::vector<QToolButton*> toolbar;
  QPushButton* bbOK = nullptr;
  QPushButton* bbCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayoutRow(class QGridLayout* grid);
  void BuildImageArea(class QVBoxLayout* column);
  void BuildDescription(class QVBoxLayout* column);
  int CheckedLayout() const;
  // Shows the media picture `name` (or clears the picture when it is missing).
  void ShowPicture(const QString& name);
  void Wrap(const QString& prefix, const QString& suffix);

  QString m_mediaFolder;
  QString m_currentImage;  // full path of the picture shown; empty when none
  QImage m_picture;
  TktInfoboxBlockItem m_block;
  QString m_html;
};
