#include "shell/text_helpers.h"

QString ColorToText(TColor color) {
  // Each channel becomes two upper-case hex digits padded with '0': RGBColor(10, 255, 0) gives
  // "#0AFF00".
  return QStringLiteral("#%1%2%3")
      .arg(ColorRed(color), 2, 16, QLatin1Char('0'))
      .arg(ColorGreen(color), 2, 16, QLatin1Char('0'))
      .arg(ColorBlue(color), 2, 16, QLatin1Char('0'))
      .toUpper();
}

TColor TextToColor(const QString& text) {
  // Reads mid(1, 2), mid(3, 2) and mid(5, 2), skipping the first character: "#1A2B3C" gives red
  // 26, green 43, blue 60. A channel that lies past the end of a short text reads as empty, which
  // counts as 0.
  auto channel = [&](int pos) { return int(HexToInt(text.mid(pos, 2))); };
  return RGBColor(channel(1), channel(3), channel(5));
}

std::int64_t HexToInt(const QString& text) {
  std::uint64_t value = 0;
  std::uint64_t weight = 1;
  // Walks right to left so that each position multiplies the weight by 16: "FF" is 15 + 15·16 =
  // 255.
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    const QChar c = text.at(i);
    int digit = -1;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = c.unicode() - '0';
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) digit = c.unicode() - 'A' + 10;
    else if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) digit = c.unicode() - 'a' + 10;
    if (digit > 0) value += std::uint64_t(digit) * weight;  // wraps like a fixed-width integer
    weight *= 16;
  }
  return std::int64_t(value);
}

QString LinkForStorage(const QString& link) {
  const QString t = link.trimmed();
  return t == QLatin1String("http://") ? QString() : t;
}

QString LinkForEditing(const QString& link) {
  const QString t = link.trimmed();
  return t.isEmpty() ? QStringLiteral("http://") : t;
}

QString MapScriptName(qint64 id) { return QStringLiteral("zorvocustommap_%1.js").arg(id); }
QString MapDataScriptName(qint64 id) { return QStringLiteral("zorvocustommapdata_%1.js").arg(id); }
QString DataFileName(qint64 id) { return QStringLiteral("zorvocustomusermap_%1.js").arg(id); }

QString MapScriptPath(const QString& folder, qint64 id) { return folder + MapScriptName(id); }
QString MapDataScriptPath(const QString& folder, qint64 id) { return folder + MapDataScriptName(id); }
QString DataFilePath(const QString& folder, qint64 id) { return folder + DataFileName(id); }

static QString inTemplate(const QString& folder, qint64 id, const QString& name) {
  // No separator is added after folder: folder "t/" with id 7 gives "t/7/" + name.
  return folder + QString::number(id) + QLatin1Char('/') + name;
}
QString TemplateMapScriptPath(const QString& templateFolder, qint64 id) {
  return inTemplate(templateFolder, id, MapScriptName(id));
}
QString TemplateMapDataScriptPath(const QString& templateFolder, qint64 id) {
  return inTemplate(templateFolder, id, MapDataScriptName(id));
}
QString TemplateDataFilePath(const QString& templateFolder, qint64 id) {
  return inTemplate(templateFolder, id, DataFileName(id));
}

qint64 ProjectIdAt(const QTime& time) { return time.msecsSinceStartOfDay(); }
qint64 NewProjectId() { return ProjectIdAt(QTime::currentTime()); }
