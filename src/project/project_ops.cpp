#include "project/project_ops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include "model/data_file.h"
#include "project/page_fill.h"
#include "project/picture.h"
#include "project/tiles.h"
#include "shell/file_ops.h"
#include "shell/text_helpers.h"

namespace {

// The installed page core: the page runtime and the parts it loads from beside itself (the
// visitor features of maps that use them, the editing tools).
const QStringList kCoreScripts = {QStringLiteral("zorvocustomcore.js"),
                                  QStringLiteral("zorvocustomvisitor.js"),
                                  QStringLiteral("zorvocustomedit.js")};

// Whether path is the folder or lies below it, compared by whole path components (without
// regard to case): ".../files/systemX/a.pf5" and "/elsewhere/.../files/system/a.pf5" are not
// inside ".../files/system/".
bool IsInsideFolder(const QString& path, const QString& folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QString base = QDir::cleanPath(QDir(folder).absolutePath());
  if (file.compare(base, Qt::CaseInsensitive) == 0) return true;
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');  // the root "/" has one
  return file.startsWith(base, Qt::CaseInsensitive);
}

// A private folder inside the project staging folder, removed when it goes out of scope, so
// that two commands (or a file opened from the staging folder itself) never collide. Leftovers
// of an interrupted run are cleared first, unless the user's file itself lies in there.
void ClearStagingLeftovers(const TktFolders& folders, const QString& userFile) {
  if (!IsInsideFolder(userFile, folders.ProjectStagingFolder)) EmptyFolder(folders.ProjectStagingFolder);
}

std::unique_ptr<QTemporaryDir> MakeStagingArea(const TktFolders& folders, const QString& purpose,
                                               const QString& userFile) {
  ClearStagingLeftovers(folders, userFile);
  QDir().mkpath(folders.ProjectStagingFolder);
  auto dir = std::make_unique<QTemporaryDir>(folders.ProjectStagingFolder + purpose +
                                             QStringLiteral("-XXXXXX"));
  if (!dir->isValid()) return nullptr;
  return dir;
}

// Copies a file over another; a missing source is skipped without a word.
void CopyOver(const QString& source, const QString& target) {
  if (!QFileInfo(source).isFile()) return;
  ReplaceFileFrom(source, target);
}

// Older projects kept their icons in "icons/": move them into "mapicons/" and point the markers
// there. Only a whole "icons" path component is renamed, never the one inside "mapicons/".
void ConvertOlderIconFolder(const TktFolders& folders, TktUserMap& map) {
  const QString oldFolder = folders.PreviewFolder + QStringLiteral("icons/");
  const QFileInfo info(oldFolder);
  if (!info.isDir() || info.isSymLink()) return;
  CopyFolderTree(oldFolder, folders.PreviewIconFolder);
  EmptyFolder(oldFolder);
  QDir(folders.PreviewFolder).rmdir(QStringLiteral("icons"));
  static const QRegularExpression component(QStringLiteral("(^|/)icons/"));
  for (TktMarkerItem& marker : map.Map.Markers) {
    QString path = marker.Icon.Path;
    if (path.contains(component)) marker.Icon.Path = path.replace(component, QStringLiteral("\\1mapicons/"));
  }
}

// A project always runs with the installed page core and has the whole installed icon set.
void InstallCoreAndIcons(const TktFolders& folders) {
  for (const QString& script : kCoreScripts)
    CopyOver(folders.SystemFolder + script, folders.PreviewFolder + script);
  CopyFolderTree(folders.InstallIconFolder, folders.PreviewIconFolder);
}

// The map template's two scripts run on every page of the project; they come from the
// installation, never from a project file. Without an installed template there are none (the
// page does without them).
void InstallMapTemplateScripts(const TktFolders& folders, qint64 mapId) {
  const QString templateFolder = IncludeBackslash(folders.TemplateFolder);
  const std::pair<QString, QString> scripts[] = {
      {TemplateMapScriptPath(templateFolder, mapId), MapScriptPath(folders.PreviewFolder, mapId)},
      {TemplateMapDataScriptPath(templateFolder, mapId), MapDataScriptPath(folders.PreviewFolder, mapId)}};
  for (const auto& [installed, working] : scripts) {
    if (QFileInfo(installed).isFile()) ReplaceFileFrom(installed, working);
    else QFile::remove(working);
  }
}

// Steps shared by opening and creating once the new document and its icons are in place:
// media folder, data file, pages. Page problems are reported in `detail` only: the project
// itself is sound, and the installation's pages can be repaired without it.
bool FinishWorkingFolder(const TktFolders& folders, TktProject& project, QString& detail) {
  QDir().mkpath(folders.MediaFolder);
  if (!WritePreviewDataFile(folders, project, &detail)) return false;
  QString pageError;
  if (!FillLayoutPages(folders, project, &pageError)) detail = pageError;
  UpdatePageTitles(folders, project);
  return true;
}

}  // namespace

QString PreviewDataFilePath(const TktFolders& folders, const TktProject& project) {
  return DataFilePath(folders.PreviewFolder, project.ProjectId);
}

// The pages' <title> follows the map's title, so that a published page names its map in the
// browser's tab and bookmarks before (and without) its script. Pages are generated once per
// project; the title is brought up to date whenever the document is written.
void UpdatePageTitles(const TktFolders& folders, const TktProject& project) {
  QString title = project.UserMap.Map.MapTitle.Text.trimmed();
  if (title.isEmpty()) title = project.UserMap.Title.trimmed();
  for (const QString& page : LayoutPageNames()) {
    QFile file(folders.PreviewFolder + page);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString html = QString::fromUtf8(file.readAll());
    file.close();
    const QString titled = WithPageTitle(html, title);
    if (titled == html) continue;
    QSaveFile out(folders.PreviewFolder + page);
    if (out.open(QIODevice::WriteOnly)) {
      out.write(titled.toUtf8());
      out.commit();
    }
  }
}

bool WritePreviewDataFile(const TktFolders& folders, const TktProject& project, QString* error) {
  QDir().mkpath(folders.PreviewFolder);
  if (!project.SaveDataFile(PreviewDataFilePath(folders, project), error)) return false;
  UpdatePageTitles(folders, project);
  return true;
}

bool FillLayoutPages(const TktFolders& folders, const TktProject& project, QString* error) {
  bool ok = true;
  for (const QString& page : LayoutPageNames()) {
    QString pageError;
    if (!project.FillPageTemplate(folders.SystemFolder + page, folders.PreviewFolder + page,
                                  &pageError)) {
      if (ok && error) *error = pageError;
      ok = false;
    }
  }
  return ok;
}

TktProjectReferences ProjectReferences(const TktUserMap& map) {
  TktProjectReferences refs;
  const TktMap& m = map.Map;
  refs.hasMarker = m.Markers.Count() > 0;
  for (const TktMarkerItem& marker : m.Markers) refs.iconPaths.append(marker.Icon.Path);
  for (const TktMapLegendItem& legend : m.MapLegends)
    for (const TktMapLegendKeyItem& key : legend.Items)
      if (key.Type == kKeyIcon) refs.iconPaths.append(key.Image);
  const auto addInfoboxes = [&refs](const auto& list) {
    for (const auto& item : list) refs.infoboxHtmls.append(item.Infobox);
  };
  addInfoboxes(m.Markers);
  addInfoboxes(m.MapPaths);
  addInfoboxes(m.MapCurves);
  addInfoboxes(m.MapPolys);
  addInfoboxes(m.MapRects);
  addInfoboxes(m.MapCircles);
  refs.shareImagePath = map.ShareSetting.ImagePath;
  refs.projectId = map.Id;
  refs.mapId = m.Id;
  refs.picture = m.Src;
  refs.tiles = m.Tiles.Path;
  refs.tilesFormat = m.Tiles.Format;
  return refs;
}

TktOpenResult OpenProjectFile(const TktFolders& folders, const QString& path, bool compactJson,
                              const TktArchiveProgress& progress) {
  TktOpenResult result;
  if (!QFileInfo(path).isFile()) {
    result.message = ProjectMessages::DoesNotExist;
    return result;
  }
  const auto staging = MakeStagingArea(folders, QStringLiteral("open"), path);
  if (!staging) {
    result.message = ProjectMessages::NotValid;
    result.detail = QStringLiteral("cannot make a staging folder in %1").arg(folders.ProjectStagingFolder);
    return result;
  }
  const QString unpacked = staging->path() + QStringLiteral("/unpacked/");
  if (!UnpackArchive(path, unpacked, &result.detail, {}, progress)) {
    result.message = ProjectMessages::NotValid;
    return result;
  }
  const qint64 id = FindDataFileId(unpacked);
  if (id <= 0) {
    result.message = ProjectMessages::MissingDataFile;
    result.detail = QStringLiteral("no zorvocustomusermap_N.js with N above 0");
    return result;
  }
  auto project = std::make_unique<TktProject>();
  if (!project->LoadDataFile(DataFilePath(unpacked, id), &result.detail)) {
    result.message = ProjectMessages::MissingDataFile;
    if (IsDamagedMapData(result.detail)) {
      result.message = ProjectMessages::NotValid;
      result.explanation = DamagedMapDataSentence(result.detail);
    }
    return result;
  }

  // From here on the preview folder belongs to the new project.
  EmptyFolder(folders.PreviewFolder);
  QDir().mkpath(folders.PreviewFolder);
  if (!MoveFolderContents(unpacked, folders.PreviewFolder)) {
    EmptyFolder(folders.PreviewFolder);
    result.message = ProjectMessages::NotValid;
    result.detail = QStringLiteral("cannot fill the preview folder %1").arg(folders.PreviewFolder);
    return result;
  }
  project->ProjectId = id;
  project->UserMap.Id = id;
  project->ProjectPath =
      IsInsideFolder(path, folders.SystemFolder) ? QString() : QFileInfo(path).absoluteFilePath();
  project->TemplateMapId = project->UserMap.Map.Id;
  project->CompactJson = compactJson;
  InstallCoreAndIcons(folders);
  InstallMapTemplateScripts(folders, project->TemplateMapId);
  // After the installed icons: an older project's own icons win over installed ones.
  ConvertOlderIconFolder(folders, project->UserMap);
  if (!FinishWorkingFolder(folders, *project, result.detail)) {
    EmptyFolder(folders.PreviewFolder);
    result.message = ProjectMessages::NotValid;
    return result;
  }
  result.project = std::move(project);
  return result;
}

TktSaveResult SaveProjectFile(const TktFolders& folders, TktProject& project, const QString& path,
                              const TktArchiveProgress& progress) {
  TktSaveResult result;
  result.target = ProjectFileTarget(path);
  result.message = ProjectMessages::UnableToSave;
  if (!WritePreviewDataFile(folders, project, &result.detail)) return result;
  ClearStagingLeftovers(folders, result.target);
  // Written beside the target and renamed over it once checked: the previous file stays whole
  // until the new one is.
  const auto entries = ProjectArchiveEntries(folders.PreviewFolder, ProjectReferences(project.UserMap));
  if (!PackArchiveOver(entries, result.target, &result.detail, progress)) return result;
  result.ok = true;
  result.message.clear();
  project.ProjectPath = result.target;
  project.Modified = false;
  return result;
}

bool RenewProjectId(const TktFolders& folders, TktProject& project, QString* error) {
  const QString oldDataFile = PreviewDataFilePath(folders, project);
  qint64 id = NewProjectId();
  // The same millisecond of another day would name the same file; any other id will do.
  if (id == project.ProjectId) id = (id + 1) % (qint64(24) * 60 * 60 * 1000);
  const qint64 oldId = project.ProjectId;
  const long long oldDocumentId = project.UserMap.Id;
  project.ProjectId = id;
  project.UserMap.Id = id;
  if (!WritePreviewDataFile(folders, project, error)) {
    project.ProjectId = oldId;
    project.UserMap.Id = oldDocumentId;
    return false;
  }
  QFile::remove(oldDataFile);
  return FillLayoutPages(folders, project, error);
}

TktSaveResult SaveProjectFileAs(const TktFolders& folders, TktProject& project, const QString& path,
                                const TktArchiveProgress& progress) {
  QString error;
  if (!RenewProjectId(folders, project, &error)) {
    TktSaveResult result;
    result.target = ProjectFileTarget(path);
    result.message = ProjectMessages::UnableToSave;
    result.detail = error;
    return result;
  }
  return SaveProjectFile(folders, project, path, progress);
}

TktOpenResult CreateProjectFromPicture(const TktFolders& folders, long long templateMapId,
                                       const QString& picturePath, bool compactJson) {
  TktOpenResult result;
  TktPictureSize size;
  if (!ReadBackgroundPictureSize(picturePath, size, &result.message)) {
    result.detail = result.message;
    return result;
  }
  auto project = std::make_unique<TktProject>();
  const QString templateDataFile = TemplateDataFilePath(folders.TemplateFolder, templateMapId);
  if (!project->LoadDataFile(templateDataFile, &result.detail)) {
    result.message = QStringLiteral("Unable to read the map template %1.").arg(templateMapId);
    return result;
  }
  // The picture goes through the staging folder: it may lie in the preview folder itself.
  const auto staging = MakeStagingArea(folders, QStringLiteral("new"), picturePath);
  const QString pictureName = QFileInfo(picturePath).fileName();
  const QString stagedPicture = staging ? staging->path() + QLatin1Char('/') + pictureName : QString();
  if (!staging || !QFile::copy(picturePath, stagedPicture)) {
    result.message = QStringLiteral("Unable to copy the picture %1.").arg(pictureName);
    return result;
  }

  EmptyFolder(folders.PreviewFolder);
  QDir().mkpath(folders.PreviewFolder);
  const QString templateFolder = IncludeBackslash(folders.TemplateFolder);
  CopyOver(TemplateMapScriptPath(templateFolder, templateMapId),
           MapScriptPath(folders.PreviewFolder, templateMapId));
  CopyOver(TemplateMapDataScriptPath(templateFolder, templateMapId),
           MapDataScriptPath(folders.PreviewFolder, templateMapId));
  const QString previewPicture = folders.PreviewFolder + pictureName;
  if (!QDir().rename(stagedPicture, previewPicture)) QFile::copy(stagedPicture, previewPicture);

  project->ProjectId = NewProjectId();
  project->UserMap.Id = project->ProjectId;
  project->TemplateMapId = templateMapId;
  project->UserMap.Map.Id = templateMapId;
  project->CompactJson = compactJson;
  TktMap& map = project->UserMap.Map;
  map.Src = pictureName;
  map.Width = size.width;
  map.Height = size.height;
  // Visitors of a new map can search it; older projects keep their documents as they were.
  map.ZoomSetting.Search = true;
  const TktPictureSize box = MapBoxForPicture(size);
  project->UserMap.Div.Style.Width = box.width;
  project->UserMap.Div.Style.Height = box.height;
  InstallCoreAndIcons(folders);
  if (!FinishWorkingFolder(folders, *project, result.detail)) {
    result.message = QStringLiteral("Unable to write the project's data file.");
    return result;
  }
  result.project = std::move(project);
  return result;
}

QString BackgroundPictureFault(const TktFolders& folders, const TktProject& project) {
  const QString src = project.UserMap.Map.Src;
  if (src.isEmpty()) return QString();
  const QString relative = SafeRelativePath(src);
  if (relative.isEmpty())
    return QStringLiteral("the background picture \"%1\" lies outside the project").arg(src);
  if (!QFileInfo(folders.PreviewFolder + relative).isFile())
    return QStringLiteral("the background picture \"%1\" is missing").arg(src);
  TktPictureSize size;
  QString error;
  // A tiled picture's pixels are read when its tiles are cut.
  if (!ReadBackgroundPictureSize(folders.PreviewFolder + relative, size, &error, false))
    return QStringLiteral("the background picture \"%1\" cannot be read (%2)").arg(src, error);
  return QString();
}

bool UpdateTemplateMapScript(const TktFolders& folders, const TktProject& project, QString* error) {
  const QString source =
      TemplateMapScriptPath(IncludeBackslash(folders.TemplateFolder), project.TemplateMapId);
  if (!QFileInfo(source).isFile()) {
    if (error) *error = QStringLiteral("%1 does not exist").arg(source);
    return false;
  }
  return ReplaceFileFrom(source, MapScriptPath(folders.PreviewFolder, project.TemplateMapId), error);
}
