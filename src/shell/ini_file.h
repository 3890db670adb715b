#pragma once

#include <QList>
#include <QString>

// A small INI file in the manner of the Windows profile functions: sections and keys are
// compared without regard to case, values run to the end of the line and are trimmed, and a
// value wrapped in double quotes keeps its blanks. We keep our own reader and writer because
// QSettings turns commas into lists, percent-encodes keys and reorders sections, which the
// settings file must not suffer.
//
// Files are read as UTF-8 (with or without byte-order mark), UTF-16 with a byte-order mark, or,
// when the bytes are no valid UTF-8, as Latin-1; they are always written as UTF-8. Sections and
// lines that we do not know are kept as they were.
class TktIniFile {
 public:
  // Reads the file; false (and an empty file) when it cannot be read.
  bool Load(const QString& fileName);
  // Parses text as if read from a file.
  void Parse(const QString& text);
  // Writes atomically (the old file stays untouched when writing fails).
  bool Save(const QString& fileName) const;
  QString ToText() const;

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
  // Appends the section or key when missing, otherwise replaces the value in place. Line breaks
  // cannot live in an INI value and become blanks.
  void WriteString(const QString& section, const QString& key, const QString& value);
  void EraseSection(const QString& section);
  QStringList Sections() const;

 private:
  struct Line {
    QString key;    // empty for comments and other lines kept as they were
    QString value;  // the value, unquoted
    QString raw;    // the line as read, for lines without a key
  };
  struct Section {
    QString name;  // empty for lines before the first section header
    QList<Line> lines;
  };
  const Line* FindLine(const QString& section, const QString& key) const;
  Section* FindSection(const QString& section);
  const Section* FindSection(const QString& section) const;

  QList<Section> m_sections;
};
