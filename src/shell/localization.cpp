/*
 * Reads the catalogue of installed languages and the language files with a streaming XML reader,
 * and keeps the current language's texts for lookups. LoadCatalogue fills the language list.
 * LoadLanguage has the static ReadLanguageFile parse one file into dotted keys and values in file
 * order, then builds a hash from each key to its position, which Value and the numbered lookups
 * use. A failed language load leaves the previous texts in place. Localization() hands out the one
 * engine shared by the whole process.
 */
#include "shell/localization.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>

#include "shell/file_ops.h"

namespace {
// Builds "file (line L, column C): message" from the position where the reader stopped.
QString ParserError(const QXmlStreamReader& xml, const QString& fileName) {
  return QStringLiteral("%1 (line %2, column %3): %4")
      .arg(fileName)
      .arg(xml.lineNumber())
      .arg(xml.columnNumber())
      .arg(xml.errorString());
}

// Messages, filters, paths and strings are lists of <Item Id="n">: their keys name the id.
bool IsItemList(const QString& name) {
  // Called with the parent element's name: an Item with an Id gets a numbered key segment only
  // when it sits directly below one of these four lists.
  return name == QLatin1String("Messages") || name == QLatin1String("Filters") ||
         name == QLatin1String("Paths") || name == QLatin1String("Strings");
}
}  // namespace

bool TdsLocalization::LoadCatalogue(const QString& languageFolder) {
  // Both are cleared first, so a folder without the catalogue file ends with an empty list and
  // true.
  m_catalogue.clear();
  m_error.clear();
  const QString folder = IncludeBackslash(languageFolder);
  QFile file(folder + QStringLiteral("Languages.xml"));
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    m_error = file.errorString();
    return false;
  }
  QXmlStreamReader xml(&file);
  // Languages > Language > Id, Display
  int depth = 0;
  // depth counts open elements, with 1 for the root. Only a root named Languages sets inCatalogue;
  // under any other root everything is skipped.
  bool inCatalogue = false;
  TLanguageInfo info;
  QString field;
  // Runs at the end of each Language element and drops entries without an id. With the id German,
  // Folder becomes the catalogue folder plus "German/", and FileName becomes that plus
  // "Language.xml".
  const auto finishLanguage = [&] {
    if (info.LanguageId.isEmpty()) return;
    info.Folder = folder + info.LanguageId + QLatin1Char('/');
    info.FileName = info.Folder + QStringLiteral("Language.xml");
    for (TLanguageInfo& known : m_catalogue) {
      if (known.LanguageId == info.LanguageId) {
        known.FileName = info.FileName;  // a repeated id keeps the first one's place
        return;
      }
    }
    m_catalogue.append(info);
  };
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      const QString name = xml.name().toString();
      if (depth == 1) inCatalogue = name == QLatin1String("Languages");
      if (!inCatalogue) continue;
      if (depth == 2 && name == QLatin1String("Language")) info = TLanguageInfo();
      // The element name at depth 3 decides which field the following text belongs to; deeper
      // elements do not change it.
      if (depth == 3) field = name;
    } else if (token == QXmlStreamReader::EndElement) {
      if (inCatalogue && depth == 2 && xml.name() == QLatin1String("Language")) finishLanguage();
      if (depth == 3) field.clear();
      --depth;
    } else if (token == QXmlStreamReader::Characters && inCatalogue && depth == 3) {
      // Id takes only non-blank text, trimmed and appended, so an id split by a comment is joined
      // up again. Display takes only CDATA sections and keeps their text as written.
      if (field == QLatin1String("Id") && !xml.isWhitespace())
        info.LanguageId += xml.text().toString().trimmed();
      else if (field == QLatin1String("Display") && xml.isCDATA())
        info.DisplayName += xml.text().toString();
    }
  }
  if (xml.hasError()) {
    m_error = ParserError(xml, file.fileName());
    return false;
  }
  return true;
}

// Linear search where the first match wins. The pointer points into the catalogue list, so a later
// LoadCatalogue, which clears that list, leaves it dangling.
const TLanguageInfo* TdsLocalization::FindLanguage(const QString& languageId) const {
  for (const TLanguageInfo& info : m_catalogue)
    if (info.LanguageId == languageId) return &info;
  return nullptr;
}

bool TdsLocalization::ReadLanguageFile(const QString& fileName, QString& languageName,
                                       QList<QPair<QString, QString>>& values, QString& error) {
  // The outputs are cleared first, so a failure leaves them empty or only partly filled.
  values.clear();
  error.clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    // A file that exists but cannot be opened gives the system's reason; a missing one gives
    // "<name>: file not found".
    error = file.exists() ? file.errorString() : QStringLiteral("%1: file not found").arg(fileName);
    return false;
  }
  QXmlStreamReader xml(&file);
  QStringList path;   // element names below the root, ItemId rule applied
  QStringList names;  // the plain element names, to know each element's parent
  QHash<QString, int> index;
  bool rootSeen = false;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const QString name = xml.name().toString();
      // The first start element must be Localization. It goes on the name stack but not on the
      // path, so keys start below it.
      if (!rootSeen) {
        rootSeen = true;
        if (name != QLatin1String("Localization")) {
          error = QStringLiteral("%1: the root element is not Localization").arg(fileName);
          return false;
        }
        languageName = xml.attributes().value(QLatin1String("Language")).toString();
        names << name;
        continue;
      }
      QString part = name;
      const QString id = xml.attributes().value(QLatin1String("Id")).toString();
      // Localization > Messages > Item Id="3" gives the path Messages, ItemId3 and so the key
      // "Messages.ItemId3". An Item without an Id, or under any other parent, stays "Item".
      if (name == QLatin1String("Item") && !id.isEmpty() && IsItemList(names.back()))
        part = QStringLiteral("ItemId") + id;
      names << name;
      path << part;
    } else if (token == QXmlStreamReader::EndElement) {
      // The stacks shrink together. At the root's end, names still holds the root while path is
      // already empty, hence the separate guards.
      if (!names.isEmpty()) names.removeLast();
      if (!path.isEmpty()) path.removeLast();
    } else if (token == QXmlStreamReader::Characters && xml.isCDATA() && !path.isEmpty()) {
      // Only CDATA sections carry values; plain text between elements is layout.
      const QString key = path.join(QLatin1Char('.'));
      // A key seen again replaces its value but keeps its first position, so values holds unique
      // keys in order of first appearance. A second CDATA section in the same element also
      // replaces the first.
      const auto found = index.constFind(key);
      if (found != index.constEnd()) {
        values[*found].second = xml.text().toString();
      } else {
        index.insert(key, int(values.size()));
        values.append({key, xml.text().toString()});
      }
    }
  }
  if (xml.hasError()) {
    error = ParserError(xml, fileName);
    return false;
  }
  // Reports a document that ended without any start element and without a parser error.
  if (!rootSeen) {
    error = QStringLiteral("%1: the root element is not Localization").arg(fileName);
    return false;
  }
  return true;
}

bool TdsLocalization::LoadLanguage(const QString& fileName) {
  QString name;
  QList<QPair<QString, QString>> values;
  // Parsing goes into locals, so a failure leaves m_values, m_index and m_current untouched. On
  // success, ReadLanguageFile has already cleared m_error.
  if (!ReadLanguageFile(fileName, name, values, m_error)) return false;
  m_values = std::move(values);
  m_index.clear();
  // The index maps each key to its position in m_values; keys are unique after parsing.
  for (int i = 0; i < m_values.size(); ++i) m_index.insert(m_values[i].first, i);
  const QFileInfo info(fileName);
  m_current = TLanguageInfo();
  // The root's Language attribute serves as the id here, and DisplayName stays empty.
  m_current.LanguageId = name;
  m_current.FileName = info.absoluteFilePath();
  m_current.Folder = IncludeBackslash(info.absolutePath());
  return true;
}

// The catalogue and the last error are kept.
void TdsLocalization::Clear() {
  m_values.clear();
  m_index.clear();
  m_current = TLanguageInfo();
}

QString TdsLocalization::Value(const QString& key, const QString& fallback) const {
  const auto found = m_index.constFind(key);
  // A key that is present with an empty value gives that empty value, not the fallback.
  return found == m_index.constEnd() ? fallback : m_values[*found].second;
}

QString TdsLocalization::Message(int n, const QString& fallback) const {
  // n = 3 looks up "Messages.ItemId3", the same form of key that ReadLanguageFile builds for Items
  // under Messages.
  return Value(QStringLiteral("Messages.ItemId") + QString::number(n), fallback);
}
QString TdsLocalization::Filter(int n, const QString& fallback) const {
  return Value(QStringLiteral("Filters.ItemId") + QString::number(n), fallback);
}
QString TdsLocalization::String(int n, const QString& fallback) const {
  return Value(QStringLiteral("Strings.ItemId") + QString::number(n), fallback);
}

TdsLocalization& Localization() {
  // Built on the first call; C++ guarantees this initialisation runs once, even with several
  // threads.
  static TdsLocalization engine;
  return engine;
}
