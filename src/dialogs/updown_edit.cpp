/*
 * Puts a fixed-width line edit beside two stacked, auto-repeating arrow buttons. The up button
 * calls Step(+1) and the down button Step(-1). Step parses the current text and writes back a
 * whole number clamped to the range given at construction.
 */
#include "dialogs/updown_edit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TktUpDownEdit::TktUpDownEdit(const QString& name, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_min(minimum), m_max(maximum) {
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(1);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(name);
  m_edit->setFixedWidth(60);
  h->addWidget(m_edit);
  auto* v = new QVBoxLayout;
  v->setSpacing(0);
  // Drops the first two characters of the name, so "edOpacity" yields "updownOpacityUp" and
  // "updownOpacityDown".
  const QString base = QStringLiteral("updown") + name.mid(2);
  for (int i = 0; i < 2; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(base + (i == 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
    b->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
    b->setToolTip(i == 0 ? QStringLiteral("Up") : QStringLiteral("Down"));
    b->setAutoRepeat(true);
    b->setFixedSize(16, 11);
    connect(b, &QToolButton::clicked, this, [this, i] { Step(i == 0 ? 1 : -1); });
    v->addWidget(b);
  }
  h->addLayout(v);
  h->addStretch(1);
}

QString TktUpDownEdit::Text() const { return m_edit->text(); }
void TktUpDownEdit::SetText(const QString& text) { m_edit->setText(text); }

// Text that does not parse (empty, "abc") counts as the minimum, so "abc" with min 0 and up gives
// "1". With max 100, "99" goes up to "100" and then stays at 100.
void TktUpDownEdit::Step(int delta) {
  bool ok = false;
  int value = m_edit->text().trimmed().toInt(&ok);
  if (!ok) value = m_min;
  m_edit->setText(QString::number(qBound(m_min, value + delta, m_max)));
}
