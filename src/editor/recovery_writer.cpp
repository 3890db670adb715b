/*
 * Writes recovery copies of the project on a timer, with at most one worker thread at a time.
 * Three flags steer it: m_dirty asks for a write, m_ownsCopy records that this run wrote a copy,
 * and m_discardAfter puts off a removal until the running write ends. Finished is the one place a
 * worker is released, whether the thread's finished signal calls it or WriteNowAndWait calls it
 * after wait().
 */
#include "editor/recovery_writer.h"

#include <QThread>

#include "editor/doc_access.h"
#include "model/user_map.h"
#include "project/project.h"
#include "project/recovery_file.h"
#include "shell/folders.h"

TktRecoveryWriter::TktRecoveryWriter(std::function<TktProject*()> project, int intervalMs, QObject* parent)
    : QObject(parent), m_project(std::move(project)) {
  // Intervals under one second are raised to one second.
  m_timer.setInterval(qMax(1000, intervalMs));
  connect(&m_timer, &QTimer::timeout, this, &TktRecoveryWriter::Tick);
  m_timer.start();
}

TktRecoveryWriter::~TktRecoveryWriter() {
  // Waits for a running write so that the thread is not destroyed while it still runs.
  if (m_worker) {
    m_worker->wait();
    delete m_worker;
  }
}

void TktRecoveryWriter::DocumentChanged() {
  m_dirty = true;
  // A change after Discard cancels the pending removal, so the copy being written stays.
  m_discardAfter = false;
}

void TktRecoveryWriter::Discard() {
  m_dirty = false;
  // A copy that an earlier run left (and the user declined) stays until this run writes one.
  if (!m_ownsCopy) return;
  if (m_worker) {
    // Removing the copy now would race with the worker still writing it; Finished removes it
    // afterwards.
    m_discardAfter = true;
    return;
  }
  RemoveRecoveryCopy(Folders());
  m_ownsCopy = false;
}

void TktRecoveryWriter::Tick() {
  TktProject* project = m_project();
  // A running worker makes the tick pass, while m_dirty stays set, so a later tick writes the
  // changes.
  if (!project || !project->Modified || !m_dirty || m_worker) return;
  StartWrite();
}

void TktRecoveryWriter::StartWrite() {
  TktProject* project = m_project();
  // Cleared before the document is copied, so a change made during the write sets it again and
  // gets a write of its own.
  m_dirty = false;
  m_discardAfter = false;
  m_ownsCopy = true;
  // The worker gets its own copy: the window goes on changing the document meanwhile.
  auto copy = std::make_shared<TktUserMap>(project->UserMap);
  const TktFolders folders = Folders();
  const qint64 id = project->ProjectId;
  const QString path = project->ProjectPath;
  const bool compact = project->CompactJson;
  m_worker = QThread::create([folders, copy, id, path, compact] {
    WriteRecoveryCopy(folders, *copy, id, path, compact);
  });
  connect(m_worker, &QThread::finished, this, &TktRecoveryWriter::Finished);
  m_worker->start(QThread::LowPriority);
}

void TktRecoveryWriter::Finished() {
  // A second call, such as the finished signal after a direct call, does nothing.
  if (!m_worker) return;
  m_worker->wait();
  // deleteLater, because this may run inside the thread's own finished signal.
  m_worker->deleteLater();
  m_worker = nullptr;
  ++m_writes;
  // When the copy is removed, Written is not emitted.
  if (m_discardAfter) {
    m_discardAfter = false;
    RemoveRecoveryCopy(Folders());
    m_ownsCopy = false;
    return;
  }
  Q_EMIT Written();
}

void TktRecoveryWriter::WriteNowAndWait() {
  TktProject* project = m_project();
  // A write in flight is finished first, so that only one worker exists at a time.
  if (m_worker) {
    m_worker->wait();
    Finished();
  }
  if (!project || !project->Modified || !m_dirty) return;
  StartWrite();
  m_worker->wait();
  Finished();
}
