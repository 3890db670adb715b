#pragma once

#include <QString>

class QPlainTextEdit;

// Texts shown for editing in a plain-text editor. QPlainTextEdit::toPlainText() gives back no-break
// spaces as blanks and U+2028 as a line feed, and the editor keeps "\r\n" as one line break: a
// text read back that way differs from the one shown although nobody touched it.

// Shows `text` and remembers it, so that PlainTextOf() gives it back as it was while it is
// unchanged.
void ShowPlainText(QPlainTextEdit* edit, const QString& text);

// The text shown by ShowPlainText() while the editor holds it unchanged; otherwise EditorText().
QString PlainTextOf(const QPlainTextEdit* edit);

// The editor's text with no-break spaces and line separators kept and "\n" between paragraphs;
// position for position the same as the editor's cursor positions.
QString EditorText(const QPlainTextEdit* edit);
