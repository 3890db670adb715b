// Project commands of the main window: open, save, save as, close, exit, update map, publish
// size, background colour, and the window reset after a project was opened or created.
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolButton>

#include "editor/color_button.h"
#include "editor/document_edits.h"
#include "editor/frm_canvas_size.h"
#include "editor/frm_main.h"
#include "shell/caption_texts.h"
#include "editor/frm_progress.h"
#include "editor/loading_guard.h"
#include "editor/picture_tiles.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "creation/frm_about.h"
#include "creation/frm_preferences.h"
#include "creation/frm_shape_file_import.h"
#include "creation/frm_select_custom_map.h"
#include "creation/frm_wizard.h"
#include "project/project.h"
#include "shell/app_setting.h"
#include "shell/file_ops.h"
#include "shell/folders.h"
#include "shell/message_texts.h"
#include "shell/text_helpers.h"

namespace {
const QString kAskSave = QStringLiteral("Do you want to save current project?");
const QUrl kBlank(QStringLiteral("about:blank"));
}  // namespace

void TfrmMain::ShowWorkInProgress(bool show) {
  if (show) {
    setEnabled(false);
    if (!m_progress) {
      auto* progress = new TfrmProgress(this);
      progress->setAttribute(Qt::WA_DeleteOnClose);
      m_progress = progress;
      if (isVisible()) progress->show();
    }
    ProcessPendingEvents();
  } else {
    if (m_progress) m_progress->close();
    setEnabled(true);
    activateWindow();
  }
}

Doc::Progress TfrmMain::ProgressSink() {
  return [this](double fraction) {
    if (auto* p = qobject_cast<TfrmProgress*>(m_progress.data())) p->SetProgress(fraction);
  };
}

void TfrmMain::OpenProject(const QString& path) {
  ShowWorkInProgress(true);
  m_crm->Load(kBlank);
  QString error;
  TktProjectPtr opened = Doc::OpenProjectFile(path, m_settings->Misc.CompressDataFile, error, ProgressSink());
  if (!opened) {
    ShowWorkInProgress(false);
    m_prompts.Inform(this, error);
    KeepProjectAfterFailedLoad();
    return;
  }
  // A sample opens without a file (the project library leaves its path empty): it is
  // "Untitled" like a new project, never the installed sample's path.
  const QString ownPath = Doc::ProjectPath(*opened);
  ShowOpenedProject(std::move(opened), ownPath);
  ShowWorkInProgress(false);
}

// A file that cannot be opened (or a picture that makes no project) leaves the open project as
// it was: the project library works in a staging folder and touches the preview folder only
// once the new project is sound. Should the preview folder have been replaced all the same, the
// old project has lost its working copy and the window goes without project.
void TfrmMain::KeepProjectAfterFailedLoad() {
  if (m_project && Doc::WorkingCopyIntact(*m_project)) {
    ReloadMapPage();
    return;
  }
  if (!m_project) return;
  EmptyFolder(Folders().PreviewFolder);
  m_lbMapCaption->clear();
  ClearProject();
  UpdateCaption();
}

void TfrmMain::ShowOpenedProject(TktProjectPtr project, const QString& captionPath) {
  m_project = std::move(project);
  m_edits->ResetHistory(Doc::Modified(*m_project));
  RefillAllLists();
  FillMapProperties();
  m_settingArea->ShowBlank();
  OpenBlock(0);
  for (QToolButton* b : m_toolButtons) b->setChecked(b->objectName() == QLatin1String("sbPointer"));
  m_editMode = true;
  m_currentTool = QStringLiteral("edit");
  m_sbEditMode->setChecked(true);
  m_sbPreviewMode->setChecked(false);
  for (QToolButton* b : m_layoutButtons) {
    b->setChecked(false);
    b->hide();
  }
  m_crm->Load(QUrl::fromLocalFile(Folders().PreviewFolder + QStringLiteral("zorvocustom.html")));
  // A big picture is cut into tiles in the background; the page shows it whole until then.
  StartPictureTiles(this, Folders().PreviewFolder, Doc::Map(*m_project).Map,
                    [this, doc = m_project.get()](const TktMapTiles& tiles, bool madeNow) {
                      if (m_project.get() != doc) return;
                      TktMap& map = Doc::Map(*m_project).Map;
                      if (map.Tiles == tiles && !madeNow) return;
                      map.Tiles = tiles;
                      ReloadMapPage();
                    });
  m_lbMapCaption->setText(Doc::MapCaption(*m_project));
  UpdateCaption(captionPath);
  RefreshCommandStates();
}

void TfrmMain::KeepModifiedAcross(bool modified) {
  // Publishing and sharing write the working copy for their own use; the document the user
  // saves is what it was.
  if (!m_project) return;
  Doc::SetModified(*m_project, modified);
  RefreshProjectMarks();
}

void TfrmMain::FillMapProperties() {
  TktLoadingFlag guard(m_loading);
  if (!m_project) {
    // A closed project leaves nothing of itself in the block.
    if (auto* l = findChild<QLabel*>(QStringLiteral("lbMapSize"))) l->clear();
    if (auto* e = findChild<QLineEdit*>(QStringLiteral("edMapTitle"))) e->clear();
    m_colorpickBackground->SetColor(Qt::white);
    for (const char* name : {"cbShowHomeButton", "cbShowZoomControl", "cbZoomDraggable", "cbZoomMouseWheel"})
      if (auto* cb = findChild<QCheckBox*>(QLatin1String(name))) cb->setChecked(false);
    return;
  }
  TktUserMap& map = Doc::Map(*m_project);
  const QSize size = Doc::PublishSize(map);
  if (auto* l = findChild<QLabel*>(QStringLiteral("lbMapSize")))
    l->setText(CaptionText("MapSize").arg(size.width()).arg(size.height()));
  m_colorpickBackground->SetColor(Doc::BackgroundColor(map));
  if (auto* e = findChild<QLineEdit*>(QStringLiteral("edMapTitle"))) e->setText(Doc::MapTitle(map));
  const auto flags = Doc::ZoomFlags(map);
  const char* names[4] = {"cbShowHomeButton", "cbShowZoomControl", "cbZoomDraggable", "cbZoomMouseWheel"};
  for (int i = 0; i < 4; ++i)
    if (auto* cb = findChild<QCheckBox*>(QLatin1String(names[i]))) cb->setChecked(flags[size_t(i)]);
}

void TfrmMain::ClearProject() {
  CancelPictureTiles(this);
  m_project.reset();
  m_edits->ResetHistory(false);
  DiscardRecovery();
  FillMapProperties();
  RefillAllLists();
  m_settingArea->ShowBlank();
  RefreshCommandStates();
}

void TfrmMain::SaveProject(const QString& path) {
  if (!m_project) return;
  ShowWorkInProgress(true);
  QString saved;
  const bool ok = Doc::SaveProjectFile(*m_project, path, saved, ProgressSink());
  ShowWorkInProgress(false);
  if (!ok) {
    m_prompts.Inform(this, QStringLiteral("Unable to save project!"));
    return;
  }
  m_settings->RecentProject.Items.Add(saved);
  // The saved state is where undo clears the modified flag again.
  m_edits->MarkSaved();
  DiscardRecovery();
  Doc::SetProjectPath(*m_project, saved);
  RefreshCommandStates();
  RefreshRecentMenus();
  UpdateCaption(saved);
}

bool TfrmMain::SaveWithDialog(bool alwaysAsk) {
  if (!m_project) return false;
  const QString current = Doc::ProjectPath(*m_project);
  if (!alwaysAsk && !current.isEmpty()) {
    SaveProject(current);
  } else {
    const QString savePath = m_settings->Preference.SavePath;
    const QString path = m_prompts.SaveFileName(this, QFileInfo(savePath).isDir() ? savePath : QString());
    if (path.isEmpty()) return false;
    SaveProject(path);
  }
  return m_project && !Doc::Modified(*m_project);
}

bool TfrmMain::AskSaveBeforeReplacing() {
  if (!m_project || !Doc::Modified(*m_project)) return true;
  const auto answer = m_prompts.Ask(this, kAskSave, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Yes) return SaveWithDialog(false);
  return true;
}

void TfrmMain::OpenProjectAsked(const QString& path) {
  if (!QFileInfo::exists(path)) {
    m_prompts.Inform(this, QStringLiteral("Project does not exist!"));
    return;
  }
  if (!AskSaveBeforeReplacing()) return;
  OpenProject(path);
}

void TfrmMain::acFileOpenExecute() {
  const QString openPath = m_settings->Preference.OpenPath;
  const QString start = QFileInfo(openPath).isDir() ? openPath : QString();
  const QString path = m_prompts.OpenFileName(this, start);
  if (!path.isEmpty()) OpenProjectAsked(path);
}

void TfrmMain::OpenRecentProject(const QString& path) {
  if (!path.isEmpty()) OpenProjectAsked(path);
}

void TfrmMain::acFileSaveExecute() { SaveWithDialog(false); }

void TfrmMain::acFileSaveAsExecute() {
  if (!m_project) return;
  const QString path = m_prompts.SaveFileName(this, QString());
  if (path.isEmpty()) return;
  Doc::RenewProjectId(*m_project);
  SaveProject(path);
  ReloadMapPage();
}

void TfrmMain::acFileCloseExecute() {
  if (!m_project) return;
  if (Doc::Modified(*m_project)) {
    const auto answer = m_prompts.Ask(this, kAskSave, QMessageBox::Yes | QMessageBox::No);
    // Yes saves as File > Save does. A save that was cancelled or failed keeps the project
    // open: nothing is lost.
    if (answer == QMessageBox::Yes && !SaveWithDialog(false)) return;
  }
  EmptyFolder(Folders().PreviewFolder);
  m_crm->Load(kBlank);
  m_lbMapCaption->clear();
  ClearProject();
  UpdateCaption();
}

void TfrmMain::acFileExitExecute() { close(); }

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (m_project) {
    if (Doc::Modified(*m_project)) {
      const auto answer = m_prompts.Ask(this, kAskSave, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      // Yes saves as File > Save does: to the project's own file, the Save dialog only for a
      // project without one. Cancel, a cancelled dialog or a failed save keep the window open.
      if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !SaveWithDialog(false))) {
        event->ignore();
        return;
      }
    }
    m_project.reset();
    m_crm->Load(kBlank);
    EmptyFolder(Folders().PreviewFolder);
  }
  DiscardRecovery();
  SaveSettings();
  event->accept();
}

void TfrmMain::acFileUpdateMapExecute() {
  if (!m_project) return;
  // Undo brings the project's previous copy of the map script back.
  TktDocumentEdits::KeptFiles kept(*m_edits, {MapScriptPath(Folders().PreviewFolder, m_project->TemplateMapId)});
  const bool ok = Doc::UpdateTemplateMap(*m_project);
  // Said in the status bar as well, where it stays after the message box is gone.
  statusBar()->showMessage(TranslatedMessage(ok ? QStringLiteral("The map of the project was updated from the installed template.")
                                                : QStringLiteral("The map of the project could not be updated from the installed template.")),
                           10000);
  m_prompts.Inform(this, ok ? QStringLiteral("Updated successfully!") : QStringLiteral("Update Failed!"));
  m_edits->Apply(QStringLiteral("Update map"), nullptr, TktPageUpdate::Reload());
}

void TfrmMain::acEditPublishSizeExecute() {
  if (!m_project) return;
  const QSize size = Doc::PublishSize(Doc::Map(*m_project));
  TfrmCanvasSize dialog(this, size.width(), size.height(), [this](const QString& text) { m_prompts.Inform(this, text); });
  if (m_prompts.Exec(dialog) != QDialog::Accepted) return;
  const QSize fresh(dialog.NewWidth(), dialog.NewHeight());
  m_edits->Apply(QStringLiteral("Publish size"),
                 [&](TktUserMap& map) { return Doc::SetPublishSize(map, fresh), true; }, TktPageUpdate::Reload());
  FillMapProperties();
}

void TfrmMain::colorpickBackgroundChange(const QColor& color) {
  if (m_loading || !m_project) return;
  m_edits->Apply(QStringLiteral("Background colour"),
                 [&](TktUserMap& map) { return Doc::SetBackgroundColor(map, color), true; }, TktPageUpdate::Reload());
}

void TfrmMain::acFileNewExecute() {
  TfrmSelectCustomMap dialog(m_settings->SelectCustomMapTemplate.CategoryIndex, this);
  dialog.SetInformer(m_prompts.Inform);
  const bool chosen = m_prompts.Exec(dialog) == QDialog::Accepted;
  m_settings->SelectCustomMapTemplate.CategoryIndex = dialog.CategoryIndex();
  if (chosen) ActOnStartChoice(dialog.Choice());
}

void TfrmMain::StartWizardRequest() {
  TfrmWizard wizard(*m_settings, this);
  wizard.SetInformer(m_prompts.Inform);
  if (m_prompts.Exec(wizard) == QDialog::Accepted) ActOnStartChoice(wizard.Choice());
}

void TfrmMain::ActOnStartChoice(const TktStartChoice& choice) {
  if (choice.Kind == TktStartKind::Open) {
    OpenProjectAsked(choice.ProjectPath);
  } else if (choice.Kind == TktStartKind::NewFromPicture) {
    if (!AskSaveBeforeReplacing()) return;
    ShowWorkInProgress(true);
    // No page may hold files of the preview folder while it is emptied and refilled.
    m_crm->Load(kBlank);
    QString error;
    TktProjectPtr created =
        Doc::CreateFromPicture(choice.MapId, choice.PicturePath, m_settings->Misc.CompressDataFile, error);
    ShowWorkInProgress(false);
    if (!created) {
      m_prompts.Inform(this, error);
      KeepProjectAfterFailedLoad();
      return;
    }
    m_settings->RecentlyUsedMap.Items.Add(QString::number(choice.MapId));
    ShowOpenedProject(std::move(created), QString());
  }
}

void TfrmMain::acHelpAboutExecute() {
  TfrmAbout about(this);
  m_prompts.Exec(about);
}

void TfrmMain::RememberRecentIcon(const QString& iconPath) { m_settings->RecentlyUsedIcon.AddIconPath(iconPath); }

void TfrmMain::acOptionsPreferencesExecute() {
  TfrmPreferences dialog(*m_settings, this);
  m_prompts.Exec(dialog);
}

// Replaces the background picture by one rendered from a shapefile. The default view and the
// editing view stay as they are: the new picture usually shows the same area.
void TfrmMain::sbLoadCustomImageShapeClick() {
  if (!m_project || m_loading) return;
  const QString shapeFile = m_prompts.OpenShapeFileName(this);
  if (shapeFile.isEmpty()) return;
  const QString rendered = m_prompts.ImportShapeFile(this, shapeFile);
  if (rendered.isEmpty()) return;
  TktUserMap& map = Doc::Map(*m_project);
  QString newName;
  QSize size;
  const QString preview = Folders().PreviewFolder;
  // Undo brings the replaced picture back.
  TktDocumentEdits::KeptFiles kept(*m_edits, {WorkingFilePath(preview, Doc::BackgroundPicture(map)),
                                              preview + ShapefilePictureName(rendered, Doc::ProjectId(*m_project))});
  if (!PlaceShapefilePicture(rendered, Folders().PreviewFolder, Doc::BackgroundPicture(map),
                             Doc::ProjectId(*m_project), newName, size))
    return;
  m_edits->Apply(QStringLiteral("Background picture"),
                 [&](TktUserMap& m) { return Doc::SetBackgroundPicture(m, newName, size), true; },
                 TktPageUpdate::Reload());
  FillMapProperties();
  RefreshCommandStates();
}
