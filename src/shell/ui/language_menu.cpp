/*
 * Fills the language menu from the localization engine's catalogue and switches languages. Build
 * clears old entries, records the window's built-in texts once, reloads the catalogue and applies
 * the remembered or only language through Choose. Choose loads one file, puts back built-in texts
 * the new language does not cover, retranslates the window and records the choice. RestoreCheck
 * keeps the radio check on the last language that actually loaded.
 */
#include "shell/ui/language_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

#include "shell/app_setting.h"
#include "shell/ui/translate_window.h"
#include "shell/message_texts.h"
#include "shell/qt_translations.h"

TLanguageMenu::TLanguageMenu(QMenu* menu, QWidget* window, TktAppSetting& settings,
                             TdsLocalization& engine)
    : QObject(window), m_menu(menu), m_window(window), m_settings(settings), m_engine(engine) {
  ReportError = [this](const QString& message) {
    QMessageBox::warning(m_window, QStringLiteral("Language"),
                         TranslatedMessage(QStringLiteral("Unable to load the language file!\n\n") + message));
  };
}

void TLanguageMenu::Build(const QString& languageFolder) {
  if (m_menu == nullptr) return;
  for (QAction* entry : m_entries) {
    m_menu->removeAction(entry);
    delete entry;
  }
  m_entries.clear();
  delete m_group;
  m_group = new QActionGroup(this);
  m_group->setExclusive(true);
  m_checked = -1;

  // Taken only while m_builtIn is empty, so a later Build still holds the texts from before any
  // language was applied.
  if (m_window && m_builtIn.isEmpty())
    for (const auto& [key, text] : CollectWindowTexts(m_window)) m_builtIn.insert(key, text);

  m_engine.LoadCatalogue(languageFolder);  // a broken catalogue gives what was read before
  m_languages = m_engine.Catalogue();
  m_menu->setEnabled(!m_languages.isEmpty());
  m_menu->menuAction()->setEnabled(!m_languages.isEmpty());
  for (int i = 0; i < m_languages.size(); ++i) {
    auto* entry = new QAction(m_languages[i].DisplayName, m_group);
    entry->setCheckable(true);
    m_menu->addAction(entry);
    m_entries << entry;
    connect(entry, &QAction::triggered, this, [this, i] { Choose(i); });
  }

  int start = -1;
  for (int i = 0; i < m_languages.size() && start < 0; ++i)
    if (m_languages[i].LanguageId == m_settings.Language.Language) start = i;
  // When no installed language matches the remembered one but exactly one is installed, that one
  // is applied.
  if (start < 0 && m_languages.size() == 1) start = 0;
  if (start >= 0) {
    // If Choose then fails with no language loaded yet, RestoreCheck clears this check again.
    m_entries[start]->setChecked(true);  // as a click would
    Choose(start);
  }
}

bool TLanguageMenu::Choose(int index) {
  if (index < 0 || index >= m_languages.size()) return false;
  const TLanguageInfo& language = m_languages[index];
  if (!QFileInfo::exists(language.FileName)) {
    RestoreCheck();
    return false;
  }
  if (m_window) m_window->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The keys of the previous language, collected before LoadLanguage replaces the engine's values.
  QStringList previousKeys;
  for (const auto& pair : m_engine.Values()) previousKeys << pair.first;
  const bool loaded = m_engine.LoadLanguage(language.FileName);
  if (loaded && m_window) {
    const QString start =
        QStringLiteral("Application.") + m_window->objectName() + QLatin1Char('.');
    for (const QString& key : previousKeys) {
      // A text the old language set and the new one does not name goes back to its built-in form:
      // key "Application.Main.miFile.Caption" in window "Main" resets property "miFile.Caption".
      const auto builtIn = m_builtIn.constFind(key);
      if (builtIn != m_builtIn.constEnd() && !m_engine.Contains(key))
        SetProperty(m_window, key.mid(start.size()), true, *builtIn);
    }
    TranslateWindow(m_window, QStringLiteral("Application."), true, m_engine);
  }
  if (loaded) {
    ApplyQtTranslations(language.LanguageId);
    m_checked = index;
    m_entries[index]->setChecked(true);
    m_settings.Language.Language = language.LanguageId;
  }
  // The cursor and the window come back before any error box is shown.
  QApplication::restoreOverrideCursor();
  if (m_window) m_window->setEnabled(true);
  if (!loaded) {
    RestoreCheck();
    if (ReportError) ReportError(m_engine.ErrorString());
    return false;
  }
  Q_EMIT languageChanged();
  return true;
}

// A click that did not change the language leaves the check where it was.
void TLanguageMenu::RestoreCheck() {
  if (m_checked >= 0) {
    m_entries[m_checked]->setChecked(true);
    return;
  }
  // With no language loaded, exclusivity is lifted so that every entry can be left unchecked, then
  // set again.
  m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  for (QAction* entry : m_entries) entry->setChecked(false);
  m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
}
