#pragma once

#include <QString>

// A stored font family ("Arial", "Times New Roman, Times, serif") as the complete stack a page
// is written with: the metric-compatible free face after a face users name most (Arial gets
// 'Liberation Sans') and a generic family at the end, itself preceded by its free face (browsers
// resolve a bare generic family differently), so that the editor, the export and a visitor's
// browser draw a text alike where the named face is missing. Characters that would
// end or escape a style declaration are dropped; an empty family gives the fallback's stack.
// The page runtime builds the same stack from the data file (runtime/src/styles.js).
QString FontStack(const QString& family, const QString& fallback = QStringLiteral("Arial"));
