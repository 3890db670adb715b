// The style dialogs of the map itself: the infobox look, the container box (background) and
// the title.
#include <QAction>
#include <QToolButton>
#include <optional>

#include "dialogs/frm_style_dialog.h"
#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/frm_main.h"
#include "editor/page_calls.h"
#include "shell/folders.h"

// The title-style button is connected only when a child of that name exists.
void TfrmMain::ConnectStyleDialogs() {
  connect(Action(QStringLiteral("acEditMapInfoboxStyle")), &QAction::triggered, this,
          &TfrmMain::acEditMapInfoboxStyleExecute);
  connect(Action(QStringLiteral("acEditMapBackgroundStyle")), &QAction::triggered, this,
          &TfrmMain::acEditMapBackgroundStyleExecute);
  if (auto* b = findChild<QToolButton*>(QStringLiteral("sbMapTitleStyle")))
    connect(b, &QToolButton::clicked, this, &TfrmMain::sbMapTitleStyleClick);
}

// Each handler edits a copy of the record; a cancelled dialog returns before anything changes, and
// Apply records one undo step under the given label.
void TfrmMain::acEditMapInfoboxStyleExecute() {
  if (!m_project) return;
  TktInfoboxStyle style = Doc::Map(*m_project).InfoBox.Style;
  if (!EditStyleRecord(this, *m_settings, style, m_prompts.Exec)) return;
  m_edits->Apply(QStringLiteral("Infobox style"),
                 [&](TktUserMap& map) { return map.InfoBox.Style = style, true; }, TktPageUpdate::Reload());
}

void TfrmMain::acEditMapBackgroundStyleExecute() {
  if (!m_project) return;
  TktDivStyle style = Doc::Map(*m_project).Div.Style;
  // The dialog replaces the picture file on OK; undo brings it back.
  std::optional<TktDocumentEdits::KeptFiles> kept;
  // The callback creates the KeptFiles record only when the dialog replaces files; it lives until
  // the end of the method, so it spans the Apply step. The current background picture is passed as
  // the file in use.
  if (!EditStyleRecord(this, *m_settings, style, m_prompts.Exec, Folders().PreviewFolder,
                       [&](const QStringList& paths) { kept.emplace(*m_edits, paths); },
                       {Doc::BackgroundPicture(Doc::Map(*m_project))}))
    return;
  m_edits->Apply(QStringLiteral("Background style"),
                 [&](TktUserMap& map) { return map.Div.Style = style, true; }, TktPageUpdate::Reload());
  FillMapProperties();  // the size label and the background colour picker
}

void TfrmMain::sbMapTitleStyleClick() {
  if (!m_project) return;
  TktMapTitle title = Doc::Map(*m_project).Map.MapTitle;
  if (!EditStyleRecord(this, *m_settings, title, m_prompts.Exec)) return;
  // The title is sent to the page as a script call instead of a page reload.
  const QString script = PageCalls::SetRecord("setMapTitle", Doc::ProjectId(*m_project), title.ToScriptText());
  m_edits->Apply(QStringLiteral("Title style"),
                 [&](TktUserMap& map) { return map.Map.MapTitle = title, true; }, TktPageUpdate::Script(script));
}
