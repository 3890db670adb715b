#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// One installed interface language, as listed in the catalogue "Languages.xml".
struct TLanguageInfo {
  QString LanguageId;   // e.g. "English": the settings value and the name of its sub-folder
  QString DisplayName;  // the caption of its Language menu entry
  QString FileName;     // language folder + id + "/Language.xml"
  QString Folder;       // language folder + id + "/"
};

// The translation engine: the catalogue of installed languages and the texts of the current
// language, a table of dotted property paths ("Application.frmMain.miFile.Caption",
// "Messages.ItemId3") and their values. The window side (TranslateWindow) lives in
// shell/ui/translate_window.h; this part has no widgets so that tools can read the files too.
class TdsLocalization {
 public:
  // Empties the catalogue and reads "Languages.xml" of the folder when it exists. On malformed
  // XML the languages read before the error stay, and false comes back with ErrorString().
  bool LoadCatalogue(const QString& languageFolder);
  const QList<TLanguageInfo>& Catalogue() const { return m_catalogue; }
  const TLanguageInfo* FindLanguage(const QString& languageId) const;

  // Reads a language file. A missing file, or one without a "Localization" root, changes
  // nothing and gives false. A malformed file gives false and leaves the current language and
  // its texts as they were, so that the interface never ends up half translated.
  bool LoadLanguage(const QString& fileName);
  // Forgets the current language: the built-in English texts are the only ones.
  void Clear();

  // The current language's name (attribute "Language" of the root), its file and folder.
  const TLanguageInfo& Current() const { return m_current; }
  // The key-value table in file order.
  const QList<QPair<QString, QString>>& Values() const { return m_values; }
  bool Contains(const QString& key) const { return m_index.contains(key); }
  QString Value(const QString& key, const QString& fallback = QString()) const;

  // "Messages.ItemId" + n, "Filters.ItemId" + n, "Strings.ItemId" + n, or the fallback.
  QString Message(int n, const QString& fallback) const;
  QString Filter(int n, const QString& fallback) const;
  QString String(int n, const QString& fallback) const;

  // The parser's message for the last failed load (with line and column).
  QString ErrorString() const { return m_error; }

  // Reads a language file into a table without touching any engine (for checks and tools).
  static bool ReadLanguageFile(const QString& fileName, QString& languageName,
                               QList<QPair<QString, QString>>& values, QString& error);

 private:
  QList<TLanguageInfo> m_catalogue;
  TLanguageInfo m_current;
  QList<QPair<QString, QString>> m_values;
  QHash<QString, int> m_index;
  QString m_error;
};

// The process-wide engine, used by every window when it is shown.
TdsLocalization& Localization();
