#include "editor/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The wheel focus Qt gives these controls makes a passing wheel take the focus and then the value.
void NoWheelFocus(QWidget* w) {
  if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

}  // namespace

TktWheelGuard::TktWheelGuard(QWidget* scope) : QObject(scope), m_scope(scope) {
  for (QWidget* w : scope->findChildren<QWidget*>())
    if (IsValueControl(w)) NoWheelFocus(w);
  // On the application, so that controls made later are covered too; the first test of every
  // event is its type.
  qApp->installEventFilter(this);
}

bool TktWheelGuard::IsValueControl(const QObject* object) {
  if (qobject_cast<const QScrollBar*>(object)) return false;
  return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object) ||
         qobject_cast<const QAbstractSlider*>(object);
}

bool TktWheelGuard::Guards(QObject* object) const {
  if (!m_scope || !object->isWidgetType() || !IsValueControl(object)) return false;
  return m_scope->isAncestorOf(static_cast<QWidget*>(object));
}

bool TktWheelGuard::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Wheel && type != QEvent::Polish) return false;
  if (!Guards(watched)) return false;
  auto* control = static_cast<QWidget*>(watched);
  if (type == QEvent::Polish) {
    NoWheelFocus(control);
    return false;
  }
  if (control->hasFocus()) return false;
  // The panel's scroll area takes the turn as if the wheel had been over its free space.
  for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
      QCoreApplication::sendEvent(area->viewport(), event);
      event->accept();
      return true;
    }
    if (w->isWindow()) break;
  }
  // No panel to scroll: the turn goes on to the parents, never to the value.
  event->ignore();
  return true;
}
