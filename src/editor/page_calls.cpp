/*
 * Builds the script statements the editor runs in the map page, each of the form
 * zorvocustom.<function>({"usermap":U, ...}). The call stem and word of an overlay kind are taken
 * from its table row. Only JsString escapes anything; SetItem and SetRecord insert the text they
 * are given as it stands, so that text must already be valid script.
 */
#include "editor/page_calls.h"

namespace PageCalls {

// Escapes character by character inside double quotes. For example, a"b\c becomes "a\"b\\c". The
// slash is escaped too, so an input containing </script> comes out as <\/script>.
QString JsString(const QString& text) {
  QString out;
  // Two extra characters for the surrounding quotes; escapes may still make the string grow past
  // this.
  out.reserve(text.size() + 2);
  out += QLatin1Char('"');
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '"': out += QLatin1String("\\\""); break;
      case '\\': out += QLatin1String("\\\\"); break;
      case '/': out += QLatin1String("\\/"); break;  // no "</script>" can end a page block
      case '\n': out += QLatin1String("\\n"); break;
      case '\r': out += QLatin1String("\\r"); break;
      case '\t': out += QLatin1String("\\t"); break;
      // U+2028 and U+2029 are line terminators inside older script string literals, so they are
      // written as escapes.
      case 0x2028: out += QLatin1String("\\u2028"); break;
      case 0x2029: out += QLatin1String("\\u2029"); break;
      default:
        if (c.unicode() < 0x20)
          out += QLatin1String("\\u") +
                 QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
        else
          out += c;
    }
  }
  out += QLatin1Char('"');
  return out;
}

// Only the mode is escaped; the project id goes in as a bare number.
QString SetMode(qint64 usermap, const QString& mode) {
  return QStringLiteral("zorvocustom.setMode({\"usermap\":%1,\"mode\":%2});")
      .arg(usermap)
      .arg(JsString(mode));
}

// The entry text goes in unescaped. For a rectangle in project 3 the result is
// zorvocustom.setMapRects({"usermap":3,"maprect":{<entry>}});
QString SetItem(const TktKindInfo& kind, qint64 usermap, const QString& entryText) {
  return QStringLiteral("zorvocustom.set") + QLatin1String(kind.callStem) +
         QStringLiteral("({\"usermap\":") + QString::number(usermap) + QStringLiteral(",\"") +
         QLatin1String(kind.word) + QStringLiteral("\":{") + entryText + QStringLiteral("}});");
}

QString SelectItem(const TktKindInfo& kind, qint64 usermap, qint64 id) {
  return QStringLiteral("zorvocustom.select%1({\"usermap\":%2,\"id\":%3});")
      .arg(QLatin1String(kind.callStem))
      .arg(usermap)
      .arg(id);
}

// The ids are joined with commas. The "id" member is the last id, which is the one the panel
// shows: ids 4 and 9 give "id":9,"ids":[4,9], and an empty list gives "id":0,"ids":[].
QString SelectItems(const TktKindInfo& kind, qint64 usermap, const QList<qint32>& ids) {
  QString list;
  for (qint32 id : ids) {
    if (!list.isEmpty()) list += QLatin1Char(',');
    list += QString::number(id);
  }
  return QStringLiteral("zorvocustom.select%1({\"usermap\":%2,\"id\":%3,\"ids\":[%4]});")
      .arg(QLatin1String(kind.callStem))
      .arg(usermap)
      .arg(ids.isEmpty() ? 0 : ids.last())
      .arg(list);
}

QString DeleteItem(const TktKindInfo& kind, qint64 usermap, qint64 id) {
  return QStringLiteral("zorvocustom.del%1({\"usermap\":%2,\"id\":%3});")
      .arg(QLatin1String(kind.callStem))
      .arg(usermap)
      .arg(id);
}

// The member text is inserted raw between the project id and the closing brace, so it must carry
// its own "name": prefix.
QString SetRecord(const char* function, qint64 usermap, const QString& memberAndValue) {
  return QStringLiteral("zorvocustom.") + QLatin1String(function) + QStringLiteral("({\"usermap\":") +
         QString::number(usermap) + QLatin1Char(',') + memberAndValue + QStringLiteral("});");
}

}  // namespace PageCalls
