#pragma once

#include <QApplication>

// The hourglass of a window that waits for a server: set and cleared as the wait starts and
// ends, and cleared with the window whichever way it goes, so it never outlives its window.
class TktBusyCursor {
 public:
  TktBusyCursor() = default;
  TktBusyCursor(const TktBusyCursor&) = delete;
  TktBusyCursor& operator=(const TktBusyCursor&) = delete;
  ~TktBusyCursor() { Set(false); }

  void Set(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }

 private:
  bool m_busy = false;
};
