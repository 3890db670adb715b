// Share: the project uploaded to the sharing service and shown with its view links.
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QUrl>
#include <algorithm>

#include "editor/document_edits.h"
#include "editor/frm_main.h"
#include "editor/frm_progress.h"
#include "output/export_image.h"
#include "output/share.h"
#include "output/ui/frm_capture_map_wizard.h"
#include "output/ui/frm_sharing.h"
#include "project/project.h"
#include "shell/app_setting.h"
#include "shell/folders.h"

namespace {

// Shown with links only when the service stored every file.
bool IsCompleteShare(const TktShareOutcome& outcome) {
  return outcome.status == TktShareOutcome::Status::Shared && outcome.filesFailed.isEmpty() && outcome.filesSent > 0;
}

// Line by line, so that each known line is translated on its own.
QString IncompleteShareText(const TktShareOutcome& outcome) {
  constexpr int kListed = 10;
  const int failed = int(outcome.filesFailed.size());
  QStringList lines{QStringLiteral("The share is incomplete: %1 of %2 files were not stored.")
                        .arg(failed)
                        .arg(outcome.filesSent + failed)};
  for (int i = 0; i < std::min(failed, kListed); ++i) lines.append(outcome.filesFailed[i]);
  if (failed > kListed) lines.append(QStringLiteral("... and %1 more").arg(failed - kListed));
  lines.append(QString());
  lines.append(QStringLiteral("Do you want to try again?"));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

void TfrmMain::acFileSharingExecute() {
  if (!m_project) return;
  const QString service = m_settings->ShareSetting.ShareServiceUrl.trimmed().isEmpty()
                              ? DefaultShareServiceUrl()
                              : m_settings->ShareSetting.ShareServiceUrl.trimmed();
  if (!InternetLooksAvailable(service)) {
    m_prompts.Inform(this, ShareMessages::NoInternet);
    return;
  }
  TfrmShareIntro intro(this);
  if (m_prompts.Exec(intro) != QDialog::Accepted) return;

  const TktFolders& folders = Folders();
  WriteDataFile();
  PrepareExportPage(folders, *m_project);

  const TktShareSetting& share = m_project->UserMap.ShareSetting;
  TfrmSharingSetting setting(this);
  const QString picture = share.ImagePath.isEmpty()
                              ? QString()
                              : folders.PreviewFolder + QString(share.ImagePath).replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A share that was never given a title of its own is offered under the map's title.
  const QString mapTitle = Doc::MapTitle(Doc::Map(*m_project)).trimmed();
  const bool untitled = share.Title.trimmed().isEmpty() || share.Title == TktShareSetting::DefaultTitle();
  setting.Load(untitled && !mapTitle.isEmpty() ? mapTitle : share.Title, share.Desc, picture, share.Width,
               share.Height);
  // The capture window belongs to the open Sharing Setting window: as a child of the main
  // window it could open beneath it, where the page never draws and its buttons never answer.
  setting.CaptureMap = ShareCapture ? ShareCapture : [this, &folders, &setting] {
    TfrmCaptureMapWizard capture(QUrl::fromLocalFile(ExportPagePath(folders)), ExportGeometry(*m_project),
                                 folders.MediaFolder, &setting);
    m_prompts.Exec(capture);
    return capture.PicturePath();
  };
  if (m_prompts.Exec(setting) != QDialog::Accepted) return;

  // The share texts belong to the document and are saved with it, also when the upload fails.
  TktShareSetting stored = share;
  stored.Title = setting.Title();
  stored.Desc = setting.Description();
  stored.ImagePath = QString(setting.PicturePath()).remove(folders.PreviewFolder).replace(QLatin1Char('\\'), QLatin1Char('/'));
  stored.Width = setting.PictureWidth();
  stored.Height = setting.PictureHeight();
  Edits().Apply(QStringLiteral("Sharing Setting"),
                [stored](TktUserMap& map) {
                  map.ShareSetting = stored;
                  return true;
                },
                TktPageUpdate::Nothing());

  // A share that stored nothing, or not every file, is never shown as done: the user hears what
  // failed and may send it again (a new upload).
  TktShareOutcome outcome;
  for (;;) {
    bool progressShown = false;
    const bool modified = Doc::Modified(*m_project);
    outcome = ShareProject(
        folders, *m_project, TktShareClient(service), service,
        [this](int bar) {
          if (auto* p = qobject_cast<TfrmProgress*>(m_progress.data())) p->SetProgress(bar / 100.0);
          QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [this, &progressShown] {
          ShowWorkInProgress(true);
          progressShown = true;
        });
    KeepModifiedAcross(modified);
    if (progressShown) ShowWorkInProgress(false);
    RefreshCommandStates();
    for (const QString& failed : outcome.filesFailed)
      ConsoleLog()->appendPlainText(QStringLiteral("share: not uploaded: ") + failed);
    if (outcome.status != TktShareOutcome::Status::Shared) {
      if (!outcome.detail.isEmpty()) ConsoleLog()->appendPlainText(QStringLiteral("share: ") + outcome.detail);
      m_prompts.Inform(this, outcome.message);
      return;
    }
    if (IsCompleteShare(outcome)) break;
    if (m_prompts.Ask(this, IncompleteShareText(outcome), QMessageBox::Retry | QMessageBox::Cancel) !=
        QMessageBox::Retry)
      return;
  }
  TfrmSharing result(m_project->ProjectId, outcome.viewBase, folders.SystemFolder + QStringLiteral("code.txt"), this);
  m_prompts.Exec(result);
}
