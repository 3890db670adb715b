/*
 * Reads JSON catalogue files into id-keyed lists, plus the comma-text helpers they share. Each
 * Load reads the whole file, parses only its first JSON value with rapidjson and takes the members
 * it wants, skipping any of the wrong type. A file that cannot be read or parsed adds nothing,
 * though the template list is cleared before reading. The category lists go through
 * ForEachCategory, which calls back once per element with an int "id". SplitCommaText and
 * ExpandIdRanges turn the comma texts of those files into entries and expanded id lists.
 */
#include "project/catalogues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <rapidjson/document.h>

#include "shell/text_helpers.h"

namespace {

// A typo such as 1-2000000000 must not build a text of gigabytes.
constexpr qint64 kMaxRangeLength = 100000;

// Parses the first JSON value of the bytes from `offset`, skipping a byte-order mark; trailing
// text (";", ");") is ignored. False when that value is missing or broken.
bool ParseFirstValue(const QByteArray& bytes, qsizetype offset, rapidjson::Document& document) {
  // An offset equal to the size leaves an empty text, which then fails to parse.
  if (offset > bytes.size()) return false;
  QByteArray text = bytes.mid(offset);
  if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
  // Parsing stops after the first complete value, so whatever follows it, such as the "); " of a
  // data file, raises no error.
  document.Parse<rapidjson::kParseStopWhenDoneFlag>(text.constData(), size_t(text.size()));
  return !document.HasParseError();
}

bool ReadFile(const QString& path, QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  bytes = file.readAll();
  return true;
}

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  const auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

QString StringMember(const rapidjson::Value& object, const char* name, bool* present = nullptr) {
  const rapidjson::Value* value = Member(object, name);
  const bool ok = value && value->IsString();
  if (present) *present = ok;
  // A member of another type counts as absent: an empty string and *present false, so a numeric
  // "title" skips its template.
  return ok ? QString::fromUtf8(value->GetString(), int(value->GetStringLength())) : QString();
}

// The text is trimmed first, and the result must fit in int, so the later int(id) casts keep the
// value: " 42 " gives 42 and true, "3000000000" parses but gives false.
bool IntegerText(const QString& text, qint64& value) {
  bool ok = false;
  value = text.trimmed().toLongLong(&ok);
  return ok && value >= INT_MIN && value <= INT_MAX;
}

// Calls `add(element)` for each object with a numeric "id" in the member "category".
template <class Add>
void ForEachCategory(const QString& path, Add add) {
  QByteArray bytes;
  rapidjson::Document document;
  if (!ReadFile(path, bytes) || !ParseFirstValue(bytes, 0, document) || !document.IsObject())
    return;
  const rapidjson::Value* list = Member(document, "category");
  if (!list || !list->IsArray()) return;
  for (const rapidjson::Value& element : list->GetArray()) {
    const rapidjson::Value* id = Member(element, "id");
    // IsInt is false for fractions and for numbers beyond int, so such ids are skipped.
    if (!id || !id->IsInt()) continue;
    add(id->GetInt(), element);
  }
}

}  // namespace

QStringList SplitCommaText(const QString& text) {
  QStringList entries;
  const qsizetype n = text.size();
  qsizetype p = 0;
  // Any character at or below the space, tabs and line breaks included, is blank; a position past
  // the end is never blank, which ends each skip loop.
  const auto isBlank = [&](qsizetype i) { return i < n && text[i].unicode() <= ' '; };
  while (isBlank(p)) ++p;
  while (p < n) {
    QString entry;
    // In a quoted entry a doubled quote stands for one quote and a single quote ends it; an
    // unclosed quote takes the rest of the text.
    if (text[p] == QLatin1Char('"')) {
      ++p;
      while (p < n) {
        if (text[p] == QLatin1Char('"')) {
          if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
            entry += QLatin1Char('"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        entry += text[p++];
      }
    } else {
      const qsizetype start = p;
      while (p < n && text[p].unicode() > ' ' && text[p] != QLatin1Char(',')) ++p;
      entry = text.mid(start, p - start);
    }
    entries.append(entry);
    while (isBlank(p)) ++p;
    // One comma and the blanks after it are skipped; a second comma then starts an empty entry:
    // "a,,b" gives a, "", b, while a trailing comma adds nothing.
    if (p < n && text[p] == QLatin1Char(',')) {
      do ++p;
      while (isBlank(p));
    }
  }
  return entries;
}

QString ExpandIdRanges(const QString& text) {
  QStringList expanded;
  for (const QString& entry : SplitCommaText(text)) {
    const qsizetype dash = entry.indexOf(QLatin1Char('-'));
    if (dash < 0) {
      expanded.append(entry);
      continue;
    }
    qint64 first = 0;
    qint64 last = 0;
    QStringList ids;
    if (IntegerText(entry.left(dash), first) && IntegerText(entry.mid(dash + 1), last) &&
        last >= first && last - first < kMaxRangeLength) {
      for (qint64 id = first; id <= last; ++id) ids.append(QString::number(id));
    }
    // A range that expands to nothing still adds an empty item, so "1,3-1,2" becomes "1,,2".
    expanded.append(ids.join(QLatin1Char(',')));
  }
  return expanded.join(QLatin1Char(','));
}

void TktTemplateList::Load(const QString& mapsFolder) {
  Clear();
  // Names are sorted as text, so folder "10" is read before "9".
  const QStringList names =
      QDir(mapsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : names) {
    qint64 id = 0;
    // The first-character check rejects names with a leading blank or sign that IntegerText alone
    // would accept.
    if (name.isEmpty() || !name.front().isDigit() || !IntegerText(name, id) || id < 0) continue;
    const QString file = TemplateDataFilePath(QDir(mapsFolder).absolutePath() + QLatin1Char('/'), id);
    // The folder name must be the id exactly ("007" names no template file "..._7.js").
    if (QString::number(id) != name || !QFileInfo(file).isFile()) continue;
    QByteArray bytes;
    rapidjson::Document document;
    // The file is a data file: a 24-character call prefix, the document, ");".
    if (!ReadFile(file, bytes) || !ParseFirstValue(bytes, 24, document) || !document.IsObject())
      continue;
    bool hasTitle = false;
    const QString title = StringMember(document, "title", &hasTitle);
    // Without a string "title" the template is not added; subtitle and deprecated are set only
    // when present with the right type.
    if (!hasTitle) continue;
    TktTemplateItem& item = GetOrAdd(int(id));
    item.Title = title;
    bool present = false;
    const QString subtitle = StringMember(document, "subtitle", &present);
    if (present) item.Subtitle = subtitle;
    const rapidjson::Value* deprecated = Member(document, "deprecated");
    if (deprecated && deprecated->IsBool()) item.Deprecated = deprecated->GetBool();
  }
}

void TktTemplateCategoryList::Load(const QString& path) {
  ForEachCategory(path, [this](int id, const rapidjson::Value& element) {
    TktTemplateCategory& category = GetOrAdd(id);
    category.Name = StringMember(element, "name");
    // A missing "templates" member gives an empty text, which expands to an empty text.
    category.Templates = ExpandIdRanges(StringMember(element, "templates"));
  });
}

void TktIconCategoryList::Load(const QString& path) {
  ForEachCategory(path, [this](int id, const rapidjson::Value& element) {
    TktIconCategory& category = GetOrAdd(id);
    category.Name = StringMember(element, "name");
    category.Icons = StringMember(element, "icons");
  });
}

void TktInstalledList::Load(const QString& path) {
  QByteArray bytes;
  rapidjson::Document document;
  if (!ReadFile(path, bytes) || !ParseFirstValue(bytes, 0, document) || !document.IsObject())
    return;
  bool present = false;
  const QString ids = StringMember(document, "installedmap", &present);
  if (!present) return;
  for (const QString& entry : SplitCommaText(ids)) {
    qint64 id = 0;
    // Entries that are not whole numbers within int range are skipped.
    if (IntegerText(entry, id)) GetOrAdd(int(id));
  }
}
