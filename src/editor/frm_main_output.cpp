// Output commands of the main window: publish to a folder and preview in the desktop's browser.
#include <QFileInfo>

#include "editor/frm_main.h"
#include "output/publish.h"
#include "output/ui/frm_preview_reminder.h"
#include "output/ui/frm_publishing.h"
#include "project/project.h"
#include "shell/app_setting.h"
#include "shell/folders.h"
#include "shell/ui/browse_folder.h"

void TfrmMain::acFilePublishExecute() {
  if (!m_project) return;
  const QString publishPath = m_settings->Preference.PublishPath;
  QString target;
  if (!BrowseForFolder(this, PublishMessages::ChooseFolder,
                       QFileInfo(publishPath).isDir() ? publishPath : QString(), target))
    return;

  ShowWorkInProgress(true);
  const TktPublishResult result = PublishProject(Folders(), *m_project, target, ProgressSink());
  ShowWorkInProgress(false);
  RefreshCommandStates();
  if (!result.ok) {
    m_prompts.Inform(this, PublishFailureText(result));
    return;
  }
  TfrmPublishing dialog(*m_settings, result.target, m_project->ProjectId, m_project->TemplateMapId,
                        Folders().SystemFolder + QStringLiteral("code.txt"), this);
  dialog.OpenTarget = m_prompts.OpenExternal;
  m_prompts.Exec(dialog);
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
