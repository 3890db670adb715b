#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "editor/browser_host.h"

class QListWidget;
class QPushButton;
class TktAppSetting;
class TktIconCategoryList;

// The marker icon chooser: a category list on the left and the icons of the selected category
// in a small page on the right; a click on an icon chooses it and closes the dialog with OK.
//
//   TfrmMarkerIcon chooser(settings, iconCategories, settings.MarkerIcon.CategoryIndex, hosts, this);
//   if (chooser.exec() == QDialog::Accepted) { settings.MarkerIcon.CategoryIndex =
//     chooser.CategoryIndex(); icon = "mapicons/" + chooser.ChosenIcon(); }
class TfrmMarkerIcon : public QDialog {
  Q_OBJECT
 public:
  TfrmMarkerIcon(const TktAppSetting& settings, const TktIconCategoryList& catalogue, int rememberedCategory,
                 const TktBrowserHostFactory& hostFactory, QWidget* parent = nullptr);
  ~TfrmMarkerIcon() override;

  QString ChosenIcon() const { return m_chosen; }
  int CategoryIndex() const;
  // The icon names the page shows now.
  const QStringList& ShownIcons() const { return m_shown; }
  TktBrowserHost& Browser() const { return *m_crm; }

  // Stand-ins for the file dialog and the message box (tests replace them).
  std::function<QStringList(QWidget*)> PickIconFiles;
  std::function<void(QWidget*, const QString&)> Inform;

  void listCategoryClick(int row);
  void crmIconSelectConsoleMessage(const QString& text);
  void bbImportIconsClick();

  QListWidget* listCategory = nullptr;
  QPushButton* bbImportIcons = nullptr;
  QPushButton* bbClose = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowCategory(int row);
  int m_pageWidth = 0;  // the browser's width the shown page was written for

  const TktAppSetting& m_settings;
  const TktIconCategoryList& m_catalogue;
  std::unique_ptr<TktBrowserHost> m_crm;
  QStringList m_shown;
  QString m_chosen;
};
