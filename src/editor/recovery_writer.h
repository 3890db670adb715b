#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QThread;
class TktProject;

// Keeps a recovery copy of the open project while it is modified: at most once per interval and
// only when the document changed since the last copy. The copy is written by a worker thread
// from its own copy of the document, so the window never waits for it.
class TktRecoveryWriter : public QObject {
  Q_OBJECT
 public:
  TktRecoveryWriter(std::function<TktProject*()> project, int intervalMs, QObject* parent = nullptr);
  ~TktRecoveryWriter() override;

  // The document changed (a change, an undo or a redo).
  void DocumentChanged();
  // The copy is no longer wanted (saved, closed, or a clean exit): removes it, after the write
  // that may be running.
  void Discard();
  // Writes now if a copy is due, and waits for it (tests, and the benchmark of the worker).
  void WriteNowAndWait();
  int Writes() const { return m_writes; }

 Q_SIGNALS:
  void Written();

 private:
  void Tick();
  void StartWrite();
  void Finished();

  std::function<TktProject*()> m_project;
  QTimer m_timer;
  QThread* m_worker = nullptr;
  bool m_dirty = false;
  bool m_discardAfter = false;
  bool m_ownsCopy = false;
  int m_writes = 0;
};
