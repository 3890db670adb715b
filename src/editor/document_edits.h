#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QByteArray>
#include <vector>
#include <functional>
#include <memory>

#include "editor/overlay_kinds.h"
#include "shell/file_ops.h"  // WorkingFilePath: only files of the working folder are kept

class QUndoStack;
class TktBrowserHost;
class TktProject;
class TktUserMap;
struct TktEditStep;


// A file as it was at one moment: absent, or its whole contents.
struct TktFileState {
  QString path;
  bool exists = false;
  QByteArray bytes;

  static TktFileState Read(const QString& path);
  // Puts the file back as it was; false when it could not be written.
  bool Write() const;
  bool operator==(const TktFileState& other) const {
    return path == other.path && exists == other.exists && bytes == other.bytes;
  }
};

// What the map page must be told after a change of the document.
struct TktPageUpdate {
  enum class Kind { None, Item, Delete, Script, Reload };
  Kind kind = Kind::None;
  TktKind overlay = TktKind::Marker;
  qint32 id = 0;
  QString script;

  static TktPageUpdate Nothing() { return {}; }
  // The kind's set call with the item's script form, taken after the change.
  static TktPageUpdate SendItem(TktKind kind, qint32 id) { return {Kind::Item, kind, id, {}}; }
  static TktPageUpdate DeleteItem(TktKind kind, qint32 id) { return {Kind::Delete, kind, id, {}}; }
  // A ready script text (map title, category legend), built by a function of the document
  // after the change.
  static TktPageUpdate Script(const QString& text) { return {Kind::Script, TktKind::Marker, 0, text}; }
  // Changes the page cannot take by a call: rewrite the data file and reload the page.
  static TktPageUpdate Reload() { return {Kind::Reload, TktKind::Marker, 0, {}}; }
};

// What an undo or redo put back, so that the window can show it: overlays by kind and id (absent
// now when Doc::Exists says so), whole lists to refill, and the records outside the lists.
struct TktRestored {
  QString label;
  QList<QPair<TktKind, qint32>> items;
  QList<TktKind> lists;
  bool properties = false;
};

// The one narrow place through which every change of the open document passes: the change
// itself, the modified flag, the page call and the undo history.
//
// History: an Item or Delete update records the named overlay before and after the change, and
// undo puts it back with one set or delete call to the page. Script, Reload and modifying
// Nothing updates record the parts of the document the change altered and put them back with
// the same kind of page call (a reload for Reload). Consecutive changes typed into the same
// text field (same label, same target) join one step. The modified flag follows the history:
// back at the saved state, the project is not modified.
class TktDocumentEdits : public QObject {
  Q_OBJECT
 public:
  TktDocumentEdits(std::function<TktProject*()> project, TktBrowserHost& page,
                   std::function<void()> reloadPage);
  ~TktDocumentEdits() override;

  // Runs one change on the open document. A change that only moves the editing view passes
  // marksModified = false (it is not recorded either). Returns false (and changes nothing) with
  // no project open or when the change itself reports failure.
  bool Apply(const QString& label, const std::function<bool(TktUserMap&)>& change,
             const TktPageUpdate& update, bool marksModified = true);
  // Tells the page without changing the document (a selection highlight).
  void SendScript(const QString& script);

  // Files of the working copy that the next change replaces or removes (a new background
  // picture): made before the files are touched, it keeps their contents so that the step of
  // the next Apply writes them back on undo and again on redo. Dropped unused when it ends.
  class KeptFiles {
   public:
    KeptFiles(TktDocumentEdits& edits, const QStringList& paths);
    ~KeptFiles();
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;

   private:
    QPointer<TktDocumentEdits> m_edits;
  };

  // Several Apply calls as one undo step (deleting, pasting or duplicating several items):
  // every Apply while a group lives joins it; nested groups join the outer one.
  class Group {
   public:
    Group(TktDocumentEdits& edits, const QString& label);
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

   private:
    QPointer<TktDocumentEdits> m_edits;
  };

  // --- history
  QUndoStack& UndoStack() const { return *m_stack; }
  bool CanUndo() const;
  bool CanRedo() const;
  QString UndoLabel() const;
  QString RedoLabel() const;
  void Undo();
  void Redo();
  // The document as it is now is what the project file holds (after a successful save).
  void MarkSaved();
  // A new project (opened, created, recovered or closed): no history; `modified` says whether the
  // document already differs from its file.
  void ResetHistory(bool modified);
  // Ends the current typing step: the next change starts a new one.
  void CloseStep();
  // Bound of the history: at most this many steps and bytes of recorded state, oldest dropped.
  // Steps can only be changed while the history is empty.
  void SetLimits(int steps, qint64 bytes);
  qint64 RecordedBytes() const { return m_bytes; }

 Q_SIGNALS:
  // After every change, undo and redo of the document.
  void Changed(const QString& label);
  // After every change the user has to save, and every undo and redo.
  void DocumentChanged();
  // After an undo or redo, what it put back.
  void Restored(const TktRestored& what);
  // The history's undo and redo texts or availability changed.
  void HistoryChanged();

 private:
  friend class TktEditCommand;
  void Send(TktProject& project, const TktPageUpdate& update);
  void Push(std::shared_ptr<TktEditStep> step);
  void Replay(const TktEditStep& step, bool forward);
  void Trim();
  void SyncModified();
  void BeginGroup(const QString& label);
  void EndGroup();
  bool TypingField(QObject*& field) const;

  std::function<TktProject*()> m_project;
  TktBrowserHost& m_page;
  std::function<void()> m_reloadPage;
  std::unique_ptr<QUndoStack> m_stack;
  std::shared_ptr<TktEditStep> m_group;
  std::vector<TktFileState> m_keptFiles;
  int m_groupDepth = 0;
  quint64 m_typingSession = 0;
  qint64 m_bytes = 0;
  qint64 m_byteLimit = 64ll * 1024 * 1024;
  bool m_silent = false;
  // Set while the stack undoes or redoes a step: its index and clean signals are told as one
  // HistoryChanged afterwards.
  bool m_replaying = false;
};
