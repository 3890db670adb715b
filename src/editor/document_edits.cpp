/*
 * Runs each change of the open document, records it as an undo step on a QUndoStack and tells the
 * map page. Apply captures the state before and after (one overlay, a diff of the whole document,
 * or files kept by KeptFiles) and wraps it in a TktEditStep. Outside a Group, Push puts the step
 * into a TktEditCommand whose first redo is skipped, because the change has already happened. Undo
 * and redo reach Replay, which restores the captured side and calls the page or reloads it.
 * m_silent lets Trim, ResetHistory and teardown move the stack without replaying anything or
 * syncing the modified flag.
 */
#include "editor/document_edits.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSaveFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QScopedValueRollback>
#include <QUndoStack>
#include <vector>

#include "editor/browser_host.h"
#include "editor/doc_access.h"
#include "editor/edit_records.h"
#include "editor/page_calls.h"
#include "model/user_map.h"

namespace {
// Undo limit until SetLimits changes it; QUndoStack accepts a new limit only while it is empty.
constexpr int kStepLimit = 200;
// Replay recognises a recorded Script update by these prefixes and rebuilds it from the restored
// document instead of sending the stored text.
constexpr char kTitleCall[] = "zorvocustom.setMapTitle(";
constexpr char kCategoryLegendCall[] = "zorvocustom.setCategoryLegend(";
}  // namespace

// One change as it passed Apply: the update it sent and both sides of what it touched.
struct TktEditRecord {
  TktPageUpdate update;
  bool isItem = false;
  // A change outside the document (a file of the working copy): nothing to put back, but the
  // page is told again.
  bool external = false;
  TktItemState itemBefore, itemAfter;
  TktDocumentState docBefore, docAfter;
  // Files of the working copy the change replaced or removed, before and after.
  std::vector<TktFileState> filesBefore, filesAfter;

  bool FilesChanged() const { return filesBefore != filesAfter; }
  // A record touching files outside the document never counts as unchanged; a document record is
  // unchanged when the diff found neither properties nor lists.
  bool Unchanged() const {
    if (external || FilesChanged()) return false;
    if (isItem) return itemBefore == itemAfter;
    return !docAfter.properties && docAfter.lists == 0;
  }
  // An estimate for the byte bound: both file snapshots, plus both item states or both document
  // states with a fixed 64 added.
  qint64 Bytes() const {
    qint64 files = 0;
    for (const TktFileState& f : filesBefore) files += f.bytes.size();
    for (const TktFileState& f : filesAfter) files += f.bytes.size();
    return files + (isItem ? StateBytes(itemBefore) + StateBytes(itemAfter) : docBefore.bytes + docAfter.bytes + 64);
  }
};

// One undo step: a single change, a typed run of changes, or a group.
struct TktEditStep {
  QString label;
  std::vector<TktEditRecord> records;
  qint64 bytes = 0;
  // Typing: the next change joins this step when all of these are the same.
  bool mergeable = false;
  TktPageUpdate::Kind updateKind = TktPageUpdate::Kind::None;
  TktKind overlay = TktKind::Marker;
  qint32 id = 0;
  const QObject* field = nullptr;
  quint64 session = 0;

  bool Unchanged() const {
    for (const TktEditRecord& r : records)
      if (!r.Unchanged()) return false;
    return true;
  }
  // Adds the step's own size to its records' sizes; it runs before every push and after every
  // merge, so the command's m_counted always matches.
  void CountBytes() {
    bytes = qint64(sizeof *this);
    for (const TktEditRecord& r : records) bytes += r.Bytes();
  }
  // m_typingSession is bumped on a focus change, undo, redo, save, reset and CloseStep, so any of
  // these ends a typed run even in the same field.
  bool JoinsWith(const TktEditStep& next) const {
    return mergeable && next.mergeable && label == next.label && updateKind == next.updateKind &&
           overlay == next.overlay && id == next.id && field == next.field && session == next.session;
  }
  // Takes the later step's result; what this step had not touched yet comes with its start.
  void Absorb(const TktEditStep& next) {
    // For each later record, the last matching record of this step is taken: same item/external
    // flags and, for item records, the same overlay and id. An item keeps its first before state
    // and takes the latest after state. For example, typing "a" and then "b" into marker 7's name
    // leaves before as the old name and after as "ab".
    for (const TktEditRecord& r : next.records) {
      TktEditRecord* same = nullptr;
      for (TktEditRecord& mine : records)
        if (mine.isItem == r.isItem && mine.external == r.external &&
            (!r.isItem || (mine.update.overlay == r.update.overlay && mine.update.id == r.update.id)))
          same = &mine;
      if (!same) {
        records.push_back(r);
        continue;
      }
      same->update = r.update;
      if (r.isItem) {
        same->itemAfter = r.itemAfter;
        continue;
      }
      MergeInto(same->docBefore, r.docBefore, false);
      MergeInto(same->docAfter, r.docAfter, true);
    }
    CountBytes();
  }
  // Adds the parts of `from` to `into`: all of them for the later side, only those `into` lacks
  // for the earlier side.
  static void MergeInto(TktDocumentState& into, const TktDocumentState& from, bool later) {
    // For the earlier side, a part already in `into` is its older value and must not be
    // overwritten; for the later side, the newest value wins.
    if (from.properties && (later || !into.properties)) {
      TktDocumentState props = from;
      props.lists = 0;
      RestoreDocument(into.doc, props);
      into.properties = true;
    }
    for (const TktKindInfo& info : OverlayKinds()) {
      if (!HoldsList(from, info.kind) || (!later && HoldsList(into, info.kind))) continue;
      TktDocumentState only;
      // lists is a bit mask, one bit per kind value; kind 2, for example, is bit 4.
      only.lists = 1u << unsigned(info.kind);
      only.doc = from.doc;
      RestoreDocument(into.doc, only);
      into.lists |= only.lists;
    }
    // The size is an estimate, so the larger of the two stands.
    into.bytes = qMax(into.bytes, from.bytes);
  }
};

// The history's entry for one step. The change has already happened when it is pushed, so
// the stack's first redo is skipped.
class TktEditCommand : public QUndoCommand {
 public:
  // Every live command adds its step's bytes to m_bytes and removes them when destroyed, so
  // commands dropped by the undo limit, clear() or Trim leave the total right.
  TktEditCommand(TktDocumentEdits& edits, std::shared_ptr<TktEditStep> step)
      : QUndoCommand(step->label), m_edits(edits), m_step(std::move(step)) {
    m_counted = m_step->bytes;
    m_edits.m_bytes += m_counted;
  }
  ~TktEditCommand() override { m_edits.m_bytes -= m_counted; }

  // While m_silent is set, the stack only moves its index and the document is not touched (Trim,
  // ResetHistory).
  void undo() override {
    if (!m_edits.m_silent) m_edits.Replay(*m_step, false);
  }
  void redo() override {
    // QUndoStack::push calls redo at once; Apply has already made the change, and Trim pushes
    // steps onto a document that already holds them.
    if (m_skipRedo) {
      m_skipRedo = false;
      return;
    }
    if (!m_edits.m_silent) m_edits.Replay(*m_step, true);
  }
  // QUndoStack offers merges only between commands with the same id other than -1; JoinsWith then
  // decides.
  int id() const override { return m_step->mergeable ? 1 : -1; }
  bool mergeWith(const QUndoCommand* other) override {
    // The stack holds only TktEditCommand objects, so the cast holds.
    const auto* next = static_cast<const TktEditCommand*>(other);
    if (!m_step->JoinsWith(*next->m_step)) return false;
    m_step->Absorb(*next->m_step);
    m_edits.m_bytes += m_step->bytes - m_counted;
    m_counted = m_step->bytes;
    // Typed back to where it started: the step has nothing left to undo.
    if (m_step->Unchanged()) setObsolete(true);
    return true;
  }
  const std::shared_ptr<TktEditStep>& Step() const { return m_step; }

 private:
  TktDocumentEdits& m_edits;
  std::shared_ptr<TktEditStep> m_step;
  qint64 m_counted = 0;
  bool m_skipRedo = true;
};

// m_project is called on every use, so the object always follows the project open at the time; it
// may return null.
TktDocumentEdits::TktDocumentEdits(std::function<TktProject*()> project, TktBrowserHost& page,
                                   std::function<void()> reloadPage)
    : m_project(std::move(project)),
      m_page(page),
      m_reloadPage(std::move(reloadPage)),
      m_stack(std::make_unique<QUndoStack>()) {
  m_stack->setUndoLimit(kStepLimit);
  connect(m_stack.get(), &QUndoStack::cleanChanged, this, [this] {
    if (!m_silent) SyncModified();
  });
  // During Undo and Redo the stack's index and clean signals are held back; those methods emit one
  // HistoryChanged afterwards.
  auto announce = [this] {
    if (!m_silent && !m_replaying) Q_EMIT HistoryChanged();
  };
  connect(m_stack.get(), &QUndoStack::indexChanged, this, announce);
  connect(m_stack.get(), &QUndoStack::cleanChanged, this, announce);
  // Leaving a field ends its typing step.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    connect(app, &QApplication::focusChanged, this, [this] { ++m_typingSession; });
}

TktDocumentEdits::~TktDocumentEdits() {
  // Silence first, so no signal from the stack's teardown syncs the flag or announces history.
  m_silent = true;
  m_stack.reset();
}

// Only text-entry widgets (line edits, spin boxes, text edits, editable combo boxes) count as
// typing; the focused widget's pointer then identifies the field for merging.
bool TktDocumentEdits::TypingField(QObject*& field) const {
  QWidget* w = QApplication::focusWidget();
  field = nullptr;
  if (!w) return false;
  const auto* combo = qobject_cast<QComboBox*>(w);
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
      qobject_cast<QPlainTextEdit*>(w) || (combo && combo->isEditable()))
    field = w;
  return field != nullptr;
}

bool TktDocumentEdits::Apply(const QString& label, const std::function<bool(TktUserMap&)>& change,
                             const TktPageUpdate& update, bool marksModified) {
  TktProject* project = m_project();
  if (!project) return false;
  TktUserMap& map = Doc::Map(*project);
  // The page is told and Changed is emitted, but DocumentChanged is not and no step is recorded.
  if (!marksModified) {
    // Not a change the user makes (the editing view): neither recorded nor marked.
    if (change && !change(map)) return false;
    Send(*project, update);
    Q_EMIT Changed(label);
    return true;
  }

  TktEditRecord record;
  record.update = update;
  // Item and Delete updates record only the named overlay. Other updates copy the whole map before
  // the change and diff it afterwards.
  record.isItem = update.kind == TktPageUpdate::Kind::Item || update.kind == TktPageUpdate::Kind::Delete;
  // With no change function, only the kept files and the page update are recorded; being external
  // keeps the record from counting as unchanged.
  record.external = !change;
  std::optional<TktUserMap> before;
  if (record.isItem)
    record.itemBefore = CaptureItem(map, update.overlay, update.id);
  else if (change)
    before.emplace(map);
  // On failure m_keptFiles is left in place; the KeptFiles guard clears it when it ends.
  if (change && !change(map)) return false;
  // The files were replaced before the change was made; what they hold now is its result.
  record.filesBefore = std::move(m_keptFiles);
  m_keptFiles.clear();
  // The after side is read from the same paths in the same order, so Replay can compare the two
  // lists index by index.
  for (const TktFileState& f : record.filesBefore) record.filesAfter.push_back(TktFileState::Read(f.path));
  if (record.isItem)
    record.itemAfter = CaptureItem(map, update.overlay, update.id);
  else if (before)
    DiffDocument(map, std::move(*before), record.docBefore, record.docAfter);

  // A change that changed nothing adds no step, but the page is still told and the signals still
  // go out.
  if (!record.Unchanged()) {
    // Inside a Group, records wait in m_group until the outermost group ends.
    if (m_group) {
      m_group->records.push_back(std::move(record));
    } else {
      auto step = std::make_shared<TktEditStep>();
      step->label = label;
      step->records.push_back(std::move(record));
      QObject* field = nullptr;
      step->mergeable = TypingField(field);
      step->field = field;
      step->session = m_typingSession;
      step->updateKind = update.kind;
      step->overlay = update.overlay;
      step->id = update.id;
      // Pushing marks the project modified: the history is no longer at its saved state.
      Push(std::move(step));
    }
  }
  Send(*project, update);
  Q_EMIT DocumentChanged();
  Q_EMIT Changed(label);
  return true;
}

void TktDocumentEdits::Push(std::shared_ptr<TktEditStep> step) {
  TktProject* project = m_project();
  // Something changed the document around this road: the saved state cannot come back by undo.
  if (project && Doc::Modified(*project) && m_stack->isClean()) {
    m_silent = true;
    m_stack->resetClean();
    m_silent = false;
  }
  step->CountBytes();
  m_stack->push(new TktEditCommand(*this, std::move(step)));
  // Trim runs after the push, so the new step counts toward the bound and is always kept.
  Trim();
  SyncModified();
  Q_EMIT HistoryChanged();
}

void TktDocumentEdits::SendScript(const QString& script) {
  if (m_project()) m_page.RunScript(script);
}

// An Item update sends the item only when it still exists after the change; otherwise nothing is
// sent.
void TktDocumentEdits::Send(TktProject& project, const TktPageUpdate& update) {
  const qint64 usermap = Doc::ProjectId(project);
  switch (update.kind) {
    case TktPageUpdate::Kind::None:
      break;
    case TktPageUpdate::Kind::Item: {
      TktUserMap& map = Doc::Map(project);
      if (Doc::Exists(map, update.overlay, update.id))
        m_page.RunScript(PageCalls::SetItem(KindInfo(update.overlay), usermap,
                                            Doc::EntryText(map, update.overlay, update.id)));
      break;
    }
    case TktPageUpdate::Kind::Delete:
      m_page.RunScript(PageCalls::DeleteItem(KindInfo(update.overlay), usermap, update.id));
      break;
    case TktPageUpdate::Kind::Script:
      m_page.RunScript(update.script);
      break;
    case TktPageUpdate::Kind::Reload:
      if (m_reloadPage) m_reloadPage();
      break;
  }
}

void TktDocumentEdits::Replay(const TktEditStep& step, bool forward) {
  TktProject* project = m_project();
  if (!project) return;
  TktUserMap& map = Doc::Map(*project);
  const qint64 usermap = Doc::ProjectId(*project);
  TktRestored restored;
  restored.label = step.label;
  bool reload = false;
  const int n = int(step.records.size());
  for (int k = 0; k < n; ++k) {
    // Undo walks the records backwards so that, for records touching the same thing, the earliest
    // before state is restored last. A group of records 0, 1, 2 is undone as 2, 1, 0.
    const TktEditRecord& r = step.records[size_t(forward ? k : n - 1 - k)];
    if (r.FilesChanged()) {
      // Only the files the change altered are written back.
      const auto& from = forward ? r.filesBefore : r.filesAfter;
      const auto& to = forward ? r.filesAfter : r.filesBefore;
      for (size_t i = 0; i < to.size(); ++i)
        if (!(to[i] == from[i])) to[i].Write();
      reload = true;
    }
    if (r.isItem) {
      const TktKind kind = r.update.overlay;
      const qint32 id = r.update.id;
      RestoreItem(map, kind, id, forward ? r.itemAfter : r.itemBefore);
      // The restored state may be absent, so the page gets a set call or a delete call to match.
      if (Doc::Exists(map, kind, id))
        m_page.RunScript(PageCalls::SetItem(KindInfo(kind), usermap, Doc::EntryText(map, kind, id)));
      else
        m_page.RunScript(PageCalls::DeleteItem(KindInfo(kind), usermap, id));
      restored.items.append({kind, id});
      continue;
    }
    const TktDocumentState& state = forward ? r.docAfter : r.docBefore;
    RestoreDocument(map, state);
    restored.properties = restored.properties || state.properties;
    for (const TktKindInfo& info : OverlayKinds())
      if (HoldsList(state, info.kind) && !restored.lists.contains(info.kind)) restored.lists.append(info.kind);
    // A restored list or a Reload update can only be shown by reloading the page; one reload
    // serves the whole step.
    if (r.update.kind == TktPageUpdate::Kind::Reload || state.lists != 0) {
      reload = true;
    } else if (r.update.kind == TktPageUpdate::Kind::Script) {
      // The script was built from the document after the change; build it again from now.
      if (r.update.script.startsWith(QLatin1String(kTitleCall)))
        m_page.RunScript(PageCalls::SetRecord("setMapTitle", usermap, map.Map.MapTitle.ToScriptText()));
      else if (r.update.script.startsWith(QLatin1String(kCategoryLegendCall)))
        m_page.RunScript(PageCalls::SetRecord("setCategoryLegend", usermap, map.Map.CategoryLegend.ToScriptText()));
      else
        reload = true;
    }
  }
  if (reload && m_reloadPage) m_reloadPage();
  // A typed change after an undo or redo must start its own step and not merge into the one just
  // replayed.
  ++m_typingSession;
  Q_EMIT Restored(restored);
  Q_EMIT DocumentChanged();
  Q_EMIT Changed(step.label);
}

bool TktDocumentEdits::CanUndo() const { return m_project() && m_stack->canUndo(); }
bool TktDocumentEdits::CanRedo() const { return m_project() && m_stack->canRedo(); }
QString TktDocumentEdits::UndoLabel() const { return m_stack->undoText(); }
QString TktDocumentEdits::RedoLabel() const { return m_stack->redoText(); }

void TktDocumentEdits::Undo() {
  // While a group is open, moving the history would strand its records.
  if (!CanUndo() || m_groupDepth > 0) return;
  {
    const QScopedValueRollback<bool> replaying(m_replaying, true);
    m_stack->undo();
  }
  SyncModified();
  if (!m_silent) Q_EMIT HistoryChanged();
}

void TktDocumentEdits::Redo() {
  if (!CanRedo() || m_groupDepth > 0) return;
  {
    const QScopedValueRollback<bool> replaying(m_replaying, true);
    m_stack->redo();
  }
  SyncModified();
  if (!m_silent) Q_EMIT HistoryChanged();
}

void TktDocumentEdits::MarkSaved() {
  // The current index becomes the saved state. The session bump keeps later typing from merging
  // into the step that was saved, so undo can return to it.
  m_stack->setClean();
  ++m_typingSession;
  SyncModified();
}

void TktDocumentEdits::ResetHistory(bool modified) {
  m_silent = true;
  m_group.reset();
  m_groupDepth = 0;
  m_stack->clear();
  // The document already differs from its file, so no point of the new history is the saved state.
  if (modified) m_stack->resetClean();
  m_silent = false;
  ++m_typingSession;
  Q_EMIT HistoryChanged();
}

void TktDocumentEdits::CloseStep() { ++m_typingSession; }

void TktDocumentEdits::SetLimits(int steps, qint64 bytes) {
  if (m_stack->count() == 0) m_stack->setUndoLimit(steps);
  // The byte bound takes effect at the next Trim, after the next push.
  m_byteLimit = bytes;
}

void TktDocumentEdits::SyncModified() {
  if (TktProject* project = m_project()) Doc::SetModified(*project, !m_stack->isClean());
}

// QUndoStack drops old steps only by count; past the byte bound the history is rebuilt from the
// steps it keeps, without running any of them.
void TktDocumentEdits::Trim() {
  // At least one step is always kept. With a bound of 100 and steps of 60, 50 and 30 bytes (total
  // 140), the loop drops only the first, leaving 80.
  if (m_bytes <= m_byteLimit || m_stack->count() <= 1) return;
  std::vector<std::shared_ptr<TktEditStep>> steps;
  for (int i = 0; i < m_stack->count(); ++i)
    steps.push_back(static_cast<const TktEditCommand*>(m_stack->command(i))->Step());
  const int index = m_stack->index();
  const int clean = m_stack->cleanIndex();
  qint64 total = m_bytes;
  int drop = 0;
  while (drop < int(steps.size()) - 1 && total > m_byteLimit) total -= steps[size_t(drop++)]->bytes;
  m_silent = true;
  m_stack->clear();
  for (size_t i = size_t(drop); i < steps.size(); ++i) m_stack->push(new TktEditCommand(*this, steps[i]));
  const int top = m_stack->index();
  auto moveTo = [this](int target) {
    while (m_stack->index() > target) m_stack->undo();
    while (m_stack->index() < target) m_stack->redo();
  };
  // The saved index moves down by the number dropped; if the saved step itself was dropped, no
  // index is saved any more.
  if (clean >= drop) {
    moveTo(clean - drop);
    m_stack->setClean();
  } else {
    m_stack->resetClean();
  }
  // Pushing left the index at the top. It is walked back under silence, so the commands only move
  // the index and the document stays as it is.
  moveTo(qBound(0, index - drop, top));
  m_silent = false;
}

TktFileState TktFileState::Read(const QString& path) {
  TktFileState state;
  state.path = path;
  QFile file(path);
  // A file that cannot be opened is recorded as absent.
  if (file.open(QIODevice::ReadOnly)) {
    state.exists = true;
    state.bytes = file.readAll();
  }
  return state;
}

bool TktFileState::Write() const {
  // An absent state removes the file; a file already missing counts as success.
  if (!exists) return !QFile::exists(path) || QFile::remove(path);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves the old file.
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Any earlier kept list is dropped; each path is read once, and empty or repeated paths are
// skipped.
TktDocumentEdits::KeptFiles::KeptFiles(TktDocumentEdits& edits, const QStringList& paths) : m_edits(&edits) {
  edits.m_keptFiles.clear();
  for (const QString& path : paths) {
    bool seen = path.isEmpty();
    for (const TktFileState& f : edits.m_keptFiles) seen = seen || f.path == path;
    if (!seen) edits.m_keptFiles.push_back(TktFileState::Read(path));
  }
}

TktDocumentEdits::KeptFiles::~KeptFiles() {
  // Apply has already taken the list if a change ran; this drops files kept for a change that
  // never came or failed. QPointer covers an edits object destroyed first.
  if (m_edits) m_edits->m_keptFiles.clear();
}

TktDocumentEdits::Group::Group(TktDocumentEdits& edits, const QString& label) : m_edits(&edits) {
  edits.BeginGroup(label);
}

TktDocumentEdits::Group::~Group() {
  if (m_edits) m_edits->EndGroup();
}

void TktDocumentEdits::BeginGroup(const QString& label) {
  // Only the outermost group makes the step, so its label names the step.
  if (m_groupDepth++ > 0) return;
  m_group = std::make_shared<TktEditStep>();
  m_group->label = label;
}

void TktDocumentEdits::EndGroup() {
  // An EndGroup without a matching BeginGroup is ignored, and a group that recorded nothing adds
  // no step. A group step is never mergeable.
  if (m_groupDepth == 0 || --m_groupDepth > 0) return;
  std::shared_ptr<TktEditStep> step = std::move(m_group);
  if (step && !step->records.empty()) Push(std::move(step));
}
