/*
 * Fills the pattern's %s and %d places with the given values in order and shows the result; a new
 * pattern is filled again only once values have been given.
 */
#include "output/ui/pattern_label.h"

#include <QRegularExpression>

TktPatternLabel::TktPatternLabel(const QString& pattern, QWidget* parent) : QLabel(parent), m_pattern(pattern) {}

void TktPatternLabel::SetPattern(const QString& pattern) {
  m_pattern = pattern;
  if (m_filled) Fill();
}

void TktPatternLabel::SetValues(const QStringList& values) {
  m_values = values;
  m_filled = true;
  Fill();
}

void TktPatternLabel::Fill() {
  static const QRegularExpression place(QStringLiteral("%[sd]"));
  QString text;
  int at = 0, n = 0;
  QRegularExpressionMatchIterator it = place.globalMatch(m_pattern);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    // A place with no value left gets an empty text and extra values are dropped: "a %s b %d" with
    // {"x"} shows "a x b ".
    text += m_pattern.mid(at, m.capturedStart() - at) + m_values.value(n++);
    at = int(m.capturedEnd());
  }
  text += m_pattern.mid(at);
  setText(text);
}
