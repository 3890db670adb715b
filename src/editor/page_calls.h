#pragma once

#include <QList>
#include <QString>

#include "editor/overlay_kinds.h"

// The script texts that the editor runs in the map page. U is the project id; an item's entry
// text is its script form ("7":{...}).
namespace PageCalls {
// A JSON string literal with every character the page could misread escaped.
QString JsString(const QString& text);
QString SetMode(qint64 usermap, const QString& mode);
QString SetItem(const TktKindInfo& kind, qint64 usermap, const QString& entryText);
QString SelectItem(const TktKindInfo& kind, qint64 usermap, qint64 id);
// Several entries highlighted at once: "id" the one the panel shows, "ids" all of them.
QString SelectItems(const TktKindInfo& kind, qint64 usermap, const QList<qint32>& ids);
QString DeleteItem(const TktKindInfo& kind, qint64 usermap, qint64 id);
// setMapTitle / setCategoryLegend: member is "maptitle" or "categorylegend", scriptForm the
// record's script form without braces around it.
QString SetRecord(const char* function, qint64 usermap, const QString& memberAndValue);
}  // namespace PageCalls
