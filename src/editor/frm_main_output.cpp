// Output commands of the main window: publish to a folder, preview in the desktop's browser,
// export to a picture.
#include <QFileInfo>
#include <QUrl>

#include "editor/frm_main.h"
#include "editor/doc_access.h"
#include "editor/overlay_kinds.h"
#include "model/user_map.h"
#include "output/export_image.h"
#include "output/publish.h"
#include "output/publish_check.h"
#include "output/ui/frm_export_map_wizard.h"
#include "output/ui/frm_preview_reminder.h"
#include "output/ui/frm_publishing.h"
#include "project/project.h"
#include "shell/app_setting.h"
#include "shell/folders.h"
#include "shell/ui/browse_folder.h"
#include "shell/message_texts.h"

void TfrmMain::acFilePublishExecute() {
  if (!m_project) return;
  const QString publishPath = m_settings->Preference.PublishPath;
  // The last publish folder is where the picker starts, not a root the user must stay in.
  QString target = QFileInfo(publishPath).isDir() ? publishPath : QString();
  if (!BrowseForFolder(this, TranslatedMessage(PublishMessages::ChooseFolder), QString(), target)) return;

  ShowWorkInProgress(true);
  const bool modified = Doc::Modified(*m_project);
  TktPublishResult result = PublishProject(Folders(), *m_project, target, ProgressSink());
  // A folder with files of the user's own (and no earlier publication) is written into only
  // when the user says so; nothing was written yet.
  if (result.needsConfirmation) {
    ShowWorkInProgress(false);
    if (m_prompts.Ask(this, result.message, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
      KeepModifiedAcross(modified);
      RefreshCommandStates();
      return;
    }
    ShowWorkInProgress(true);
    result = PublishProject(Folders(), *m_project, target, ProgressSink(), true);
  }
  KeepModifiedAcross(modified);
  ShowWorkInProgress(false);
  RefreshCommandStates();
  if (!result.ok) {
    m_prompts.Inform(this, PublishFailureText(result));
    return;
  }
  TfrmPublishing dialog(*m_settings, result.target, m_project->ProjectId, m_project->TemplateMapId,
                        Folders().SystemFolder + QStringLiteral("code.txt"), this);
  dialog.OpenTarget = m_prompts.OpenExternal;
  // What visitors may stumble over, each with a way to the thing it names; never in the way.
  dialog.SetFindings(CheckBeforePublishing(Doc::Map(*m_project)));
  dialog.SelectFinding = [this](const QString& list, int id) { SelectFinding(list, id); };
  m_prompts.Exec(dialog);
}

// A finding of the pre-publish check chosen in the publish window: its overlay or legend is
// selected in its list; the infobox and category legend settings open their dialogs.
void TfrmMain::SelectFinding(const QString& list, int id) {
  if (!m_project) return;
  if (list == QLatin1String("categorylegend")) {
    Action(QStringLiteral("acEditCategoryLegend"))->trigger();
    return;
  }
  if (list == QLatin1String("infobox")) {
    Action(QStringLiteral("acEditMapInfoboxStyle"))->trigger();
    return;
  }
  if (const TktKindInfo* kind = KindByWord(list)) SelectEntries(kind->kind, {qint32(id)});
}

void TfrmMain::acViewPreviewInBrowserExecute() {
  if (!m_project) return;
  ReloadMapPage();
  if (m_settings->PreviewReminder.ShowReminder) {
    TfrmPreviewReminder reminder(*m_settings, this);
    m_prompts.Exec(reminder);
  }
  if (m_prompts.OpenExternal)
    m_prompts.OpenExternal(Folders().PreviewFolder + QStringLiteral("zorvocustom.html"));
}

void TfrmMain::acFileExportMapToImageExecute() {
  if (!m_project) return;
  ReloadMapPage();
  QString error;
  if (!PrepareExportPage(Folders(), *m_project, &error)) {
    m_prompts.Inform(this, QStringLiteral("Unable to write the export page (%1).").arg(error));
    return;
  }
  const TktDivStyle& div = Doc::Map(*m_project).Div.Style;
  TfrmExportMapWizard dialog(QUrl::fromLocalFile(ExportPagePath(Folders())), div.Width, div.Height,
                             div.BorderWidth, this);
  dialog.Inform = [this, &dialog](const QString& text) { m_prompts.Inform(&dialog, text); };
  m_prompts.Exec(dialog);
}
