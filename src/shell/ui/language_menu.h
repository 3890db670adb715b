#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

#include "shell/localization.h"

class QAction;
class QActionGroup;
class QMenu;
class QWidget;
class TktAppSetting;

// The main window's "Language" menu: one radio entry per installed language. Choosing an entry
// loads that language, translates the window, checks the entry and remembers the choice in the
// settings; then languageChanged() lets the window set its caption again. Texts that the previous
// language changed and the new one does not name go back to the built-in English, so the English
// language file needs no window texts of its own.
//
//   auto* languages = new TLanguageMenu(miLanguage, this, *m_settings);   // a child of the window
//   connect(languages, &TLanguageMenu::languageChanged, this,
//           [this] { setWindowTitle(Product::Caption()); });
//   languages->Build(Folders().LanguageFolder);                          // when first shown
class TLanguageMenu : public QObject {
  Q_OBJECT
 public:
  // The menu, the window and the settings must outlive this object (make it a child of the
  // window).
  TLanguageMenu(QMenu* menu, QWidget* window, TktAppSetting& settings,
                TdsLocalization& engine = Localization());

  // Reads the catalogue of the folder, fills the menu (disabled when no language is installed)
  // and applies the language named in the settings, or the only one installed. When none
  // matches, the built-in English texts stay.
  void Build(const QString& languageFolder);

  // What a click on entry `index` does; false when its file is missing (nothing happens) or
  // cannot be read (reported; the window keeps its texts).
  bool Choose(int index);

  QList<QAction*> Entries() const { return m_entries; }

  // How a language file that cannot be read is reported; a warning box by default.
  std::function<void(const QString& message)> ReportError;

 Q_SIGNALS:
  void languageChanged();

 private:
  void RestoreCheck();

  QPointer<QMenu> m_menu;
  QPointer<QWidget> m_window;
  TktAppSetting& m_settings;
  TdsLocalization& m_engine;
  QActionGroup* m_group = nullptr;
  QList<QAction*> m_entries;
  QList<TLanguageInfo> m_languages;
  int m_checked = -1;
  // The window's built-in English texts, taken before any language is applied, so that a
  // switch gives back what the previous language changed even where the new one is silent.
  QHash<QString, QString> m_builtIn;
};
