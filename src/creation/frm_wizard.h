#pragma once

#include <QDialog>
#include <functional>

#include "creation/frm_select_custom_map.h"

class QToolButton;
class QLabel;
class TktAppSetting;

// The address of the program's help pages: the user guide shipped in the installation folder.
// Empty when the installation has none.
QString HelpPageAddress();
// What the user is told when no browser could be started for the help page.
QString HelpNotShownMessage(const QString& page);
// Opens a page with the desktop's browser; false when none could be started.
using TktPageOpener = std::function<bool(const QString& page)>;

// The start wizard "Wizard": create a new project (through the New dialog), open a project
// file, or reopen one of the five recent projects. It reads the recent projects and
// Preference.OpenPath and keeps SelectCustomMapTemplate.CategoryIndex up to date in the
// settings it is given.
//
//   TfrmWizard wizard(settings, this);
//   if (wizard.exec() == QDialog::Accepted) act on wizard.Choice();
//
// Choice().Kind is NewFromPicture (MapId, PicturePath), Open (ProjectPath) or Nothing.
class TfrmWizard : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmWizard(TktAppSetting& settings, QWidget* parent = nullptr);
  ~TfrmWizard() override;

  const TktStartChoice& Choice() const { return m_choice; }

  // Passed on to the New dialog as well.
  void SetFileChooser(TktOpenFileChooser chooser) { m_chooser = std::move(chooser); }
  void SetShapeFileRunner(TktShapeFileRunner runner) { m_shapeRunner = std::move(runner); }
  // Messages of the wizard and of its New dialog; the browser that shows the help page.
  void SetInformer(TktInformer informer) { m_inform = std::move(informer); }
  void SetPageOpener(TktPageOpener opener) { m_openPage = std::move(opener); }

  static constexpr int RecentButtonCount = 5;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void sbCreateClick();
  void sbOpenClick();
  void sbProjectClick(int index);
  void sbContactUsClick();
  void ChooseOpen(const QString& path);

  TktAppSetting& m_settings;
  TktStartChoice m_choice;
  TktOpenFileChooser m_chooser;
  TktShapeFileRunner m_shapeRunner;
  TktInformer m_inform;
  TktPageOpener m_openPage;
  QStringList m_recentPaths;  // as shown when the wizard was made
  QToolButton* m_sbProject[RecentButtonCount] = {};
  QLabel* m_lbNoRecent = nullptr;
};
