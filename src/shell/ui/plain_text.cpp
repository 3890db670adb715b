#include "shell/ui/plain_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVariant>

namespace {

const char* const kShownText = "pfShownText";

// The document's raw text that showing `text` gives: every line break ("\r\n", "\r", "\n",
// U+2029 and the frame marks) becomes one paragraph separator; everything else stays.
QString AsRawText(const QString& text) {
  QString raw;
  raw.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1)
      raw += QChar(QChar::ParagraphSeparator);
    else
      raw += text[i];
  }
  return raw;
}

}  // namespace

void ShowPlainText(QPlainTextEdit* edit, const QString& text) {
  // Set before the text: handlers of textChanged already read it back unchanged.
  edit->setProperty(kShownText, text);
  edit->setPlainText(text);
}

QString EditorText(const QPlainTextEdit* edit) {
  QString text = edit->document()->toRawText();
  text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
  return text;
}

QString PlainTextOf(const QPlainTextEdit* edit) {
  const QVariant shown = edit->property(kShownText);
  if (shown.isValid()) {
    const QString text = shown.toString();
    if (AsRawText(text) == edit->document()->toRawText()) return text;
  }
  return EditorText(edit);
}
