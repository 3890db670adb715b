#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>

#include "editor/frm_main.h"
#include "fake_browser_host.h"
#include "shell/app_setting.h"
#include "shell/folders.h"

// Scripted answers for the window's questions and dialogs, and a record of what it said.
class QScrollArea;

// What a user would find wrong with a setting panel shown in `box`: wider than the box (cut off
// sideways), or a visible control without an accessible name (its text, a label buddy, a tool
// tip or an accessible name). Empty when nothing is.
QString PanelProblem(QScrollArea* box);

struct TktScriptedPrompts {
  std::deque<QMessageBox::StandardButton> answers;
  std::deque<QString> saveNames;
  std::deque<QString> openNames;
  QString shapeFile;      // what the shapefile Open dialog answers
  QString renderedShape;  // what the shapefile import dialog answers
  QString picture;        // what the picture Open dialog answers
  QStringList importedShapes;
  QStringList asked;
  QStringList informed;
  QStringList opened;  // what was handed to the desktop to open
  // Plays a modal dialog's part (fills it and accepts); rejected when unset.
  std::function<int(QDialog&)> exec;

  TktPrompts Make() {
    TktPrompts p;
    p.Ask = [this](QWidget*, const QString& text, QMessageBox::StandardButtons) {
      asked.append(text);
      if (answers.empty()) return QMessageBox::No;
      const auto a = answers.front();
      answers.pop_front();
      return a;
    };
    p.Inform = [this](QWidget*, const QString& text) { informed.append(text); };
    p.SaveFileName = [this](QWidget*, const QString&) {
      if (saveNames.empty()) return QString();
      const QString s = saveNames.front();
      saveNames.pop_front();
      return s;
    };
    p.OpenFileName = [this](QWidget*, const QString&) {
      if (openNames.empty()) return QString();
      const QString s = openNames.front();
      openNames.pop_front();
      return s;
    };
    p.OpenShapeFileName = [this](QWidget*) { return shapeFile; };
    p.ImportShapeFile = [this](QWidget*, const QString& shp) {
      importedShapes.append(shp);
      return renderedShape;
    };
    p.OpenPictureFileName = [this](QWidget*) { return picture; };
    p.Exec = [this](QDialog& dialog) { return exec ? exec(dialog) : 0; };
    p.OpenExternal = [this](const QString& target) { opened.append(target); };
    return p;
  }
};

// A window on a private folder table (temporary installation and user folders).
struct TktEditorFixture {
  QTemporaryDir root;
  TktFakeHosts hosts;
  TktScriptedPrompts prompts;
  std::unique_ptr<TfrmMain> window;

  // realBrowser: the map page browser is Qt WebEngine instead of the fake.
  explicit TktEditorFixture(bool show = false, bool realBrowser = false) {
    const QString install = root.path() + QStringLiteral("/install/");
    QDir().mkpath(install);
    PrepareInstall(install);
    TktFolders folders = TktFolders::Build(install, root.path() + QStringLiteral("/user/"));
    folders.CreateUserFolders();
    SetFolders(folders);
    auto settings = std::make_unique<TktAppSetting>();
    settings->SetFileName(root.path() + QStringLiteral("/Plotforge.ini"));
    window = std::make_unique<TfrmMain>(nullptr, realBrowser ? TktBrowserHostFactory(MakeWebBrowserHost) : hosts.Factory(),
                                        prompts.Make(), std::move(settings));
    if (show) {
      window->show();
      QCoreApplication::processEvents();
    }
  }
  TktFakeBrowserHost& crm() { return *hosts.crm; }

  // Creates a fresh project from a picture in the window and clears what the page was told.
  void OpenProject(int pictureWidth = 64, int pictureHeight = 48);
  // A picture file of the given size in the temporary folder.
  QString MakePicture(const QString& name, int width = 64, int height = 48);
  TktUserMap& Map() { return Doc::Map(*window->Project()); }

  // Copies the built installation's content (templates, page runtime, icons) when present.
  static void PrepareInstall(const QString& install);
};
