#include "editor/document_edits.h"

#include "editor/browser_host.h"
#include "editor/doc_access.h"
#include "editor/page_calls.h"

TktDocumentEdits::TktDocumentEdits(std::function<TktProject*()> project, TktBrowserHost& page,
                                   std::function<void()> reloadPage)
    : m_project(std::move(project)), m_page(page), m_reloadPage(std::move(reloadPage)) {}

bool TktDocumentEdits::Apply(const QString& label, const std::function<bool(TktUserMap&)>& change,
                             const TktPageUpdate& update, bool marksModified) {
  TktProject* project = m_project();
  if (!project) return false;
  if (change && !change(Doc::Map(*project))) return false;
  if (marksModified) Doc::SetModified(*project, true);
  Send(*project, update);
  Q_EMIT Changed(label);
  return true;
}

void TktDocumentEdits::SendScript(const QString& script) {
  if (m_project()) m_page.RunScript(script);
}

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
