#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Value controls (combo boxes, spin boxes, sliders) inside `scope` take the mouse wheel only
// while they have the keyboard focus. Otherwise the wheel scrolls the panel they sit in, so that
// scrolling through a panel never changes a value on the way; nor does the wheel give them the
// focus. Covers the controls there now and those added later.
class TktWheelGuard : public QObject {
 public:
  explicit TktWheelGuard(QWidget* scope);

  // Whether the wheel over this widget would change a value (the widget is a value control).
  static bool IsValueControl(const QObject* object);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Guards(QObject* object) const;
  QPointer<QWidget> m_scope;
};
