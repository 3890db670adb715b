#pragma once

#include <QLabel>
#include <QStringList>

// A label whose text is a pattern with "%s" and "%d" places filled in order ("Connecting to
// %s ..."). The pattern is a property of its own, so that a translation replaces the pattern and
// the filled text follows; until values are given the label stays empty.
class TktPatternLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString Pattern READ Pattern WRITE SetPattern)
 public:
  TktPatternLabel(const QString& pattern, QWidget* parent);
  QString Pattern() const { return m_pattern; }
  void SetPattern(const QString& pattern);
  void SetValues(const QStringList& values);

 private:
  void Fill();
  QString m_pattern;
  QStringList m_values;
  bool m_filled = false;
};
