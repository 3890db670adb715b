#pragma once

// Answers the next modal message box or dialog from a timer, so that code which shows one
// can run inside a test; records what the box said.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

class ModalAnswerer {
 public:
  // Closes every message box that opens while this object lives and keeps its text.
  ModalAnswerer() {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        box->done(QMessageBox::Ok);
      }
    });
    m_timer.start();
  }
  QStringList texts;

 private:
  QTimer m_timer;
};

// Runs action once the given dialog type is the active modal widget.
template <typename Dialog>
void WhenModal(std::function<void(Dialog*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      action(dialog);
    }
  });
  timer->start();
}
