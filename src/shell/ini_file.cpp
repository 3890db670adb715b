/*
 * Reads, edits and writes an INI file held in memory as a list of sections, each an ordered list
 * of lines. Load decodes the bytes and hands the text to Parse. Parse folds repeated sections
 * together, keeps the first value of a repeated key and stores comments and other keyless lines
 * verbatim. ToText rebuilds the text from that list, and Save writes it through QSaveFile. Lines
 * before any header go into a nameless first section, which Parse drops when it is empty.
 */
#include "shell/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
QString DecodeIniBytes(const QByteArray& bytes) {
  // A byte-order mark selects the encoding and is not kept as part of the text.
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    return decoder.decode(bytes.mid(2));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(QStringDecoder::Utf16BE);
    return decoder.decode(bytes.mid(2));
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  // Bytes that are not valid UTF-8 are read again as Latin-1, where every byte maps to exactly one
  // character.
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

QString UnquoteValue(const QString& value) {
  const QString v = value.trimmed();
  if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
    return v.mid(1, v.size() - 2);
  return v;
}

// Blanks at either end would be trimmed on reading, and a value that already starts and ends
// with quotes would lose them: both are written quoted.
QString QuoteValue(const QString& value) {
  if (value.isEmpty()) return value;
  const bool blankEdge = value.front().isSpace() || value.back().isSpace();
  const bool quoted =
      value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
  // A value that begins with a quote but does not end with one is written bare, since reading
  // removes quotes only in pairs.
  return (blankEdge || quoted) ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

QString OneLine(QString value) {
  // \r\n is replaced first, so a Windows line break becomes one blank rather than two.
  value.replace(QLatin1String("\r\n"), QLatin1String(" "));
  value.replace(QLatin1Char('\n'), QLatin1Char(' '));
  value.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return value;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

bool TktIniFile::Load(const QString& fileName) {
  m_sections.clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  Parse(DecodeIniBytes(file.readAll()));
  return true;
}

void TktIniFile::Parse(const QString& text) {
  m_sections.clear();
  m_sections.append(Section{});
  int current = 0;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    // In a file with CRLF breaks, each line still ends in \r after the split on \n.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QString trimmed = line.trimmed();
    // The split leaves an empty last element after a trailing line break, and that element is not
    // kept.
    if (i == lines.size() - 1 && trimmed.isEmpty()) break;  // after the final line break
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
      // The name runs to the last "]", so "[a]b]" names the section "a]b" and text after it is
      // dropped.
      const QString name = trimmed.mid(1, trimmed.lastIndexOf(QLatin1Char(']')) - 1).trimmed();
      // A section that appears twice is read as one, as the profile functions do.
      current = -1;
      // The search starts at 1, so the nameless first section never matches a header.
      for (int s = 1; s < m_sections.size() && current < 0; ++s)
        if (SameName(m_sections[s].name, name)) current = s;
      if (current < 0) {
        m_sections.append(Section{name, {}});
        current = int(m_sections.size()) - 1;
      }
      continue;
    }
    Section& section = m_sections[current];
    const int eq = int(line.indexOf(QLatin1Char('=')));
    const bool comment =
        trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
    // eq > 0 means a line starting with "=" has no key and is kept as raw text.
    const QString key = eq > 0 ? line.left(eq).trimmed() : QString();
    if (comment || key.isEmpty()) {
      // Blank lines are dropped here; ToText puts a single blank line between sections instead.
      if (!trimmed.isEmpty()) section.lines.append(Line{QString(), QString(), line});
      continue;
    }
    // The first line of a key is the one that counts, as with the profile functions.
    bool seen = false;
    for (const Line& existing : section.lines)
      if (!existing.key.isEmpty() && SameName(existing.key, key)) seen = true;
    // Later lines of a key already seen are not stored, so saving removes them from the file.
    if (!seen) section.lines.append(Line{key, UnquoteValue(line.mid(eq + 1)), QString()});
  }
  if (m_sections.front().lines.isEmpty()) m_sections.removeFirst();
}

bool TktIniFile::Save(const QString& fileName) const {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = ToText().toUtf8();
  // On a short write the save is cancelled, which leaves the previous file as it was.
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

QString TktIniFile::ToText() const {
  QString out;
  bool first = true;
  for (const Section& section : m_sections) {
    // A nameless section with no lines writes nothing, not even the blank separator line.
    if (section.name.isEmpty() && section.lines.isEmpty()) continue;
    if (!first) out += QLatin1Char('\n');
    first = false;
    // A nameless section that is not first, such as one WriteString makes for an empty section
    // name, gets an "[]" header. Without it, its lines would read back as part of the section
    // before.
    if (!section.name.isEmpty() || &section != &m_sections.front())
      out += QLatin1Char('[') + section.name + QLatin1String("]\n");
    for (const Line& line : section.lines) {
      if (line.key.isEmpty())
        out += line.raw + QLatin1Char('\n');
      else
        out += line.key + QLatin1Char('=') + QuoteValue(line.value) + QLatin1Char('\n');
    }
  }
  return out;
}

bool TktIniFile::SectionExists(const QString& section) const {
  return FindSection(section) != nullptr;
}

bool TktIniFile::ValueExists(const QString& section, const QString& key) const {
  return FindLine(section, key) != nullptr;
}

QString TktIniFile::ReadString(const QString& section, const QString& key,
                               const QString& fallback) const {
  const Line* line = FindLine(section, key);
  return line ? line->value : fallback;
}

void TktIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  Section* s = FindSection(section);
  if (s == nullptr) {
    m_sections.append(Section{section, {}});
    s = &m_sections.back();
  }
  for (Line& line : s->lines) {
    if (!line.key.isEmpty() && SameName(line.key, key)) {
      // The line keeps its position and its original key spelling; only the value changes.
      line.value = OneLine(value);
      return;
    }
  }
  s->lines.append(Line{key, OneLine(value), QString()});
}

void TktIniFile::EraseSection(const QString& section) {
  for (int i = 0; i < m_sections.size(); ++i) {
    // Parse and WriteString keep named sections unique, so removing the first match removes the
    // whole section. The nameless section is never erased here.
    if (!m_sections[i].name.isEmpty() && SameName(m_sections[i].name, section)) {
      m_sections.removeAt(i);
      return;
    }
  }
}

QStringList TktIniFile::Sections() const {
  QStringList names;
  for (const Section& s : m_sections)
    if (!s.name.isEmpty()) names << s.name;
  return names;
}

const TktIniFile::Line* TktIniFile::FindLine(const QString& section, const QString& key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return nullptr;
  for (const Line& line : s->lines)
    if (!line.key.isEmpty() && SameName(line.key, key)) return &line;
  return nullptr;
}

TktIniFile::Section* TktIniFile::FindSection(const QString& section) {
  // An empty name also matches the nameless first section.
  for (Section& s : m_sections)
    if (SameName(s.name, section)) return &s;
  return nullptr;
}

const TktIniFile::Section* TktIniFile::FindSection(const QString& section) const {
  for (const Section& s : m_sections)
    if (SameName(s.name, section)) return &s;
  return nullptr;
}
