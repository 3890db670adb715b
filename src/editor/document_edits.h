#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "editor/overlay_kinds.h"

class TktBrowserHost;
class TktProject;
class TktUserMap;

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

// The one narrow place through which every change of the open document passes: the change
// itself, the modified flag and the page call. Undo and redo hook in here.
class TktDocumentEdits : public QObject {
  Q_OBJECT
 public:
  TktDocumentEdits(std::function<TktProject*()> project, TktBrowserHost& page,
                   std::function<void()> reloadPage);

  // Runs one change on the open document. A change that only moves the editing view passes
  // marksModified = false. Returns false (and changes nothing) with no project open or when
  // the change itself reports failure.
  bool Apply(const QString& label, const std::function<bool(TktUserMap&)>& change,
             const TktPageUpdate& update, bool marksModified = true);
  // Tells the page without changing the document (a selection highlight).
  void SendScript(const QString& script);

 Q_SIGNALS:
  void Changed(const QString& label);

 private:
  void Send(TktProject& project, const TktPageUpdate& update);

  std::function<TktProject*()> m_project;
  TktBrowserHost& m_page;
  std::function<void()> m_reloadPage;
};
