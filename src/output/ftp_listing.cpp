#include "output/ftp_listing.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the fields of a Unix line start: split at blanks, a field that opens with a double
// quote runs to its closing quote (two quotes inside stand for one).
QList<int> UnixFieldStarts(const QByteArray& line) {
  QList<int> starts;
  int i = 0;
  const int n = int(line.size());
  while (i < n) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n) break;
    starts << i;
    if (line[i] == '"') {
      ++i;
      while (i < n) {
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
    }
    while (i < n && !IsBlank(line[i])) ++i;
  }
  return starts;
}

QByteArray TrimmedBytes(const QByteArray& bytes) {
  int from = 0;
  int to = int(bytes.size());
  while (from < to && uchar(bytes[from]) <= ' ') ++from;
  while (to > from && uchar(bytes[to - 1]) <= ' ') --to;
  return bytes.mid(from, to - from);
}

// The usual IIS form: date, time, "<DIR>" or a size, the name. Read by its fields, the name
// stays whole where the fixed columns would cut it (four-digit years, sizes wider than their
// column); for the common two-digit-year lines both readings agree.
const QRegularExpression& DosLine() {
  static const QRegularExpression re(QStringLiteral(
      "^(\\d{1,2}-\\d{1,2}-\\d{2,4})[ \\t]+(\\d{1,2}:\\d{2}[ \\t]*(?:[AaPp][Mm])?)[ \\t]+(<DIR>|\\d+)[ \\t](.*)$"));
  return re;
}

const QRegularExpression& UnixDate() {
  static const QRegularExpression re(
      QStringLiteral("[ \\t](Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[ \\t]+\\d{1,2}[ \\t]+"
                     "(\\d{1,2}:\\d{2}|\\d{4})[ \\t]"),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}

bool IsMonth(const QByteArray& field) {
  static const QByteArrayList months{"jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};
  return months.contains(field.toLower());
}

QByteArray FieldAt(const QByteArray& line, const QList<int>& starts, int index) {
  int end = starts[index];
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return line.mid(starts[index], end - starts[index]);
}

}  // namespace

QList<QByteArray> SplitFtpListingLines(const QByteArray& data) {
  QList<QByteArray> lines = data.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray& line : lines) {
    if (line.endsWith('\r')) line.chop(1);
  }
  return lines;
}

QString DecodeFtpName(const QByteArray& raw) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(raw);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(raw);
}

TktFtpListingStyle DetectFtpListingStyle(const QByteArray& firstLine) {
  const QByteArray head = firstLine.left(10);
  return (head.contains('r') || head.contains('w') || head.contains('x')) ? TktFtpListingStyle::Unix
                                                                          : TktFtpListingStyle::Dos;
}

bool ParseFtpListingLine(const QByteArray& line, TktFtpListingStyle style, TktFtpListEntry& entry) {
  QByteArray name;
  bool directory = false;
  QByteArray size;
  if (style == TktFtpListingStyle::Dos) {
    const QRegularExpressionMatch m = DosLine().match(QString::fromLatin1(line));
    if (m.hasMatch()) {
      directory = m.captured(3) == QLatin1String("<DIR>");
      if (!directory) size = m.captured(3).toLatin1();
      name = line.mid(m.capturedStart(4));
    } else {
      // Characters 25 to 29 (counting from 1) hold "<DIR>", the name starts at character 40.
      directory = line.mid(24, 5) == "<DIR>";
      name = line.size() > 39 ? line.mid(39) : QByteArray();
    }
  } else {
    const QList<int> starts = UnixFieldStarts(line);
    directory = !starts.isEmpty() && line[starts[0]] == 'd';
    // The ninth field and all after it, with the blanks between them as the server sent them.
    name = starts.size() >= 9 ? line.mid(starts[8]) : QByteArray();
    if (starts.size() >= 6) size = FieldAt(line, starts, 4);
    // Owners or groups with blanks, or a missing column, move the date; the name then follows
    // the date wherever it stands, and the size stands just before it.
    if (starts.size() < 6 || !IsMonth(FieldAt(line, starts, 5))) {
      size.clear();
      const QRegularExpressionMatch m = UnixDate().match(QString::fromLatin1(line));
      if (m.hasMatch()) {
        name = line.mid(m.capturedEnd());
        const QList<QByteArray> before = TrimmedBytes(line.left(m.capturedStart())).split(' ');
        if (!before.isEmpty()) size = before.last();
      }
    }
  }
  name = TrimmedBytes(name);
  if (name.isEmpty() || name == "." || name == "..") return false;
  entry.RawName = name;
  entry.Name = DecodeFtpName(name).trimmed();
  entry.IsDirectory = directory;
  bool isNumber = false;
  const qint64 bytes = size.toLongLong(&isNumber);
  entry.Size = isNumber && bytes >= 0 && !directory ? bytes : -1;
  return !entry.Name.isEmpty();
}

std::vector<TktFtpListEntry> ParseFtpListing(const QByteArray& data) {
  const QList<QByteArray> lines = SplitFtpListingLines(data);
  std::vector<TktFtpListEntry> entries;
  if (lines.isEmpty()) return entries;
  // A "total N" line (as "ls -l" writes it) says nothing about the style; the line after it does.
  static const QByteArray total("total ");
  const QByteArray& first = lines.first().startsWith(total) && lines.size() > 1 ? lines[1] : lines.first();
  const TktFtpListingStyle style = DetectFtpListingStyle(first);
  for (const QByteArray& line : lines) {
    TktFtpListEntry entry;
    if (ParseFtpListingLine(line, style, entry)) entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TktFtpListEntry& a, const TktFtpListEntry& b) {
                     return a.IsDirectory && !b.IsDirectory;
                   });
  return entries;
}

QList<QByteArray> ParseFtpNameList(const QByteArray& data) {
  QList<QByteArray> names;
  for (QByteArray line : SplitFtpListingLines(data)) {
    const int slash = int(line.lastIndexOf('/'));
    if (slash >= 0 && slash < line.size() - 1) line = line.mid(slash + 1);
    if (line.isEmpty() || line == "." || line == "..") continue;
    names << line;
  }
  return names;
}
