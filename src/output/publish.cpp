#include "output/publish.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

#include "project/project.h"
#include "project/project_ops.h"
#include "project/zip_archive.h"
#include "shell/file_ops.h"

namespace {

const QString kIconFolder = QStringLiteral("mapicons/");
const QString kMediaFolder = QStringLiteral("mapmedia/");
const QString kMediaReference = QStringLiteral("%_BASE_%mapmedia/");

QString AbsoluteFolder(const QString& folder) {
  return IncludeBackslash(QDir::cleanPath(QDir(folder).absolutePath()));
}

bool IsPrunedFolderEntry(const QString& relative) {
  return relative.startsWith(kIconFolder) || relative.startsWith(kMediaFolder);
}

// The media files directly in the working folder's media folder that an infobox names.
QStringList ReferencedMedia(const QString& workingFolder, const QStringList& infoboxHtmls) {
  QStringList kept;
  const QStringList mediaFiles =
      QDir(workingFolder + kMediaFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  if (mediaFiles.isEmpty()) return kept;
  QStringList referring;
  for (const QString& html : infoboxHtmls)
    if (html.contains(kMediaReference, Qt::CaseInsensitive)) referring.append(html);
  for (const QString& file : mediaFiles) {
    const QString reference = kMediaReference + file;
    for (const QString& html : referring) {
      if (html.contains(reference, Qt::CaseInsensitive)) {
        kept.append(kMediaFolder + file);
        break;
      }
    }
  }
  return kept;
}

// Renames `from` over `to`; where that is not possible (another file system), copies it next to
// `to` and renames the copy over it.
bool PlaceFile(const QString& from, const QString& to) {
  std::error_code ec;
  std::filesystem::rename(std::filesystem::path(from.toStdString()),
                          std::filesystem::path(to.toStdString()), ec);
  if (!ec) return true;
  return ReplaceFileFrom(from, to);
}

// Makes `folder` a folder, replacing a plain file of that name.
bool MakeFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  if (info.exists() || info.isSymLink()) QFile::remove(folder);
  return QDir().mkpath(folder);
}

// Removes everything below the target's `sub` folder that the new tree did not place, then the
// folder itself when it ended up empty.
void PruneFolder(const QString& target, const QString& sub, const QSet<QString>& placed) {
  const QString folder = target + sub;
  const QFileInfo info(folder);
  if (!info.isDir() || info.isSymLink()) return;
  QStringList entries;
  ListFolderTree(folder, entries, true);
  // Deepest first, so that a folder is empty by the time it is looked at.
  for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
    const QString relative = it->mid(target.size());
    if (placed.contains(relative)) continue;
    if (relative.endsWith(QLatin1Char('/'))) QDir().rmdir(*it);
    else QFile::remove(*it);
  }
  if (IsFolderEmpty(folder)) QDir(target).rmdir(sub);
}

// Compared by the folders' real paths, so that a link or a relative path cannot hide that the
// target lies in the working copy.
bool IsInside(const QString& path, const QString& folder) {
  const auto real = [](const QString& p) {
    const QString canonical = QFileInfo(p).canonicalFilePath();
    return IncludeBackslash(canonical.isEmpty() ? QDir(p).absolutePath() : canonical);
  };
  return real(path).startsWith(real(folder));
}

}  // namespace

const QStringList& EditorOnlyFiles() {
  static const QStringList names = {
      QStringLiteral("zorvocustom_left.html"), QStringLiteral("zorvocustom_right.html"),
      QStringLiteral("zorvocustom_center.html"), QStringLiteral("zorvocustomedit.js")};
  return names;
}

bool IsEditorOnlyFile(const QString& relativeName) {
  return EditorOnlyFiles().contains(relativeName, Qt::CaseInsensitive);
}

TktPublishedTree PreparePublishedTree(const QString& workingFolder,
                                      const TktProjectReferences& references,
                                      const QString& destination,
                                      const TktPublishProgress& progress) {
  TktPublishedTree result;
  const QString src = AbsoluteFolder(workingFolder);
  const QString dst = AbsoluteFolder(destination);
  const QFileInfo srcInfo(src);
  if (!srcInfo.isDir() || !srcInfo.isReadable()) {
    result.detail = QStringLiteral("cannot read the folder %1").arg(src);
    return result;
  }
  if (!QDir().mkpath(dst)) {
    result.detail = QStringLiteral("cannot make the folder %1").arg(dst);
    return result;
  }

  // What goes into the tree, by relative name: the working folder without the pruned folders
  // and the editor's own files, then the icons and media in use.
  QStringList folders;
  QStringList files;
  QSet<QString> chosen;
  const auto addFile = [&](const QString& relative) {
    if (relative.isEmpty() || relative.endsWith(QLatin1Char('/')) || IsEditorOnlyFile(relative)) return;
    if (chosen.contains(relative) || !QFileInfo(src + relative).isFile()) return;
    chosen.insert(relative);
    files.append(relative);
  };
  QStringList entries;
  ListFolderTree(src, entries, true);
  for (const QString& entry : entries) {
    const QString relative = entry.mid(src.size());
    if (IsPrunedFolderEntry(relative)) continue;
    if (relative.endsWith(QLatin1Char('/'))) folders.append(relative);
    else addFile(relative);
  }
  for (const QString& icon : references.iconPaths) addFile(SafeRelativePath(icon));
  for (const QString& media : ReferencedMedia(src, references.infoboxHtmls)) addFile(media);
  addFile(SafeRelativePath(references.shareImagePath));

  for (const QString& folder : folders)
    if (!QDir().mkpath(dst + folder)) result.failedFiles.append(folder);
  const qsizetype total = files.size();
  qsizetype done = 0;
  for (const QString& relative : files) {
    const QString target = dst + relative;
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(src + relative, target)) result.failedFiles.append(relative);
    if (progress) progress(double(++done) / double(total));
  }
  result.ok = result.failedFiles.isEmpty();
  if (!result.ok) result.detail = QStringLiteral("%1 files could not be written").arg(result.failedFiles.size());
  return result;
}

bool SwapPublishedTree(const QString& staged, const QString& target, QStringList& failed) {
  const QString from = AbsoluteFolder(staged);
  const QString to = AbsoluteFolder(target);
  const qsizetype failedBefore = failed.size();
  if (!MakeFolder(to)) {
    failed.append(to);
    return false;
  }
  QStringList entries;
  ListFolderTree(from, entries, true);
  QSet<QString> placed;
  for (const QString& entry : entries) {
    const QString relative = entry.mid(from.size());
    placed.insert(relative);
    if (relative.endsWith(QLatin1Char('/'))) {
      if (!MakeFolder(to + relative)) failed.append(relative);
      continue;
    }
    const QFileInfo existing(to + relative);
    // A folder where the publication has a file is the user's; it is never deleted for us.
    if ((existing.isDir() && !existing.isSymLink()) || !PlaceFile(entry, to + relative))
      failed.append(relative);
  }
  for (const QString& name : EditorOnlyFiles()) {
    const QFileInfo old(to + name);
    if (old.isFile() || old.isSymLink()) QFile::remove(to + name);
  }
  PruneFolder(to, kIconFolder, placed);
  PruneFolder(to, kMediaFolder, placed);
  return failed.size() == failedBefore;
}

TktPublishResult PublishProject(const TktFolders& folders, TktProject& project,
                                const QString& targetFolder, const TktPublishProgress& progress) {
  TktPublishResult result;
  result.message = PublishMessages::UnableToPublish;
  result.target = AbsoluteFolder(targetFolder);
  const QString preview = AbsoluteFolder(folders.PreviewFolder);
  TktZoomSettingEditing& editing = project.UserMap.Map.ZoomSetting.Editing;

  // The published map opens at its own initial view, not where the editor was looking.
  editing.EditingView = false;
  QString error;
  if (IsInside(result.target, preview)) {
    result.detail = QStringLiteral("the folder %1 lies inside the working folder").arg(result.target);
  } else if (!WritePreviewDataFile(folders, project, &error)) {
    result.detail = error;
  } else if (!QDir().mkpath(result.target)) {
    result.detail = QStringLiteral("cannot make the folder %1").arg(result.target);
  } else {
    // The staging folder lies beside the target, on the same file system, so that the swap is
    // a matter of renames; inside the target when its parent cannot be written.
    const QDir targetDir(result.target);
    const QString parent = QFileInfo(targetDir.absolutePath()).absolutePath();
    const QString name = targetDir.dirName();
    auto staging = std::make_unique<QTemporaryDir>(IncludeBackslash(parent) + QLatin1Char('.') + name +
                                                   QStringLiteral(".publishing-XXXXXX"));
    if (name.isEmpty() || !staging->isValid())
      staging = std::make_unique<QTemporaryDir>(result.target + QStringLiteral(".publishing-XXXXXX"));
    if (!staging->isValid()) {
      result.detail = QStringLiteral("cannot make a staging folder for %1").arg(result.target);
    } else {
      const TktPublishedTree tree =
          PreparePublishedTree(preview, ProjectReferences(project.UserMap), staging->path(), progress);
      if (!tree.ok) {
        // Nothing of an incomplete publication reaches the target.
        result.failedFiles = tree.failedFiles;
        result.detail = tree.detail;
      } else if (SwapPublishedTree(staging->path(), result.target, result.failedFiles)) {
        result.ok = true;
        result.message.clear();
      } else {
        result.detail = QStringLiteral("%1 files could not be placed in %2")
                            .arg(result.failedFiles.size())
                            .arg(result.target);
      }
    }
  }

  // The editor's page keeps opening where the user was, whatever happened above.
  editing.EditingView = true;
  WritePreviewDataFile(folders, project);
  project.Modified = true;
  return result;
}

QString PublishFailureText(const TktPublishResult& result, int maxNames) {
  QString text = result.message.isEmpty() ? PublishMessages::UnableToPublish : result.message;
  if (result.failedFiles.isEmpty()) return text;
  text += QStringLiteral("\n\nThese files could not be written:");
  const int shown = std::min<int>(maxNames, int(result.failedFiles.size()));
  for (int i = 0; i < shown; ++i) text += QStringLiteral("\n") + result.failedFiles[i];
  if (result.failedFiles.size() > shown)
    text += QStringLiteral("\n... and %1 more").arg(result.failedFiles.size() - shown);
  return text;
}

QString EmbedBaseAddress(bool fullPath, const QString& address) {
  if (!fullPath) return QString();
  QString base = address.trimmed();
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return base;
}

QString EmbedCodeText(const QString& codeTemplatePath, qint64 projectId, const QString& baseAddress,
                      bool responsive) {
  QFile file(codeTemplatePath);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QString text = QString::fromUtf8(file.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    line.replace(QStringLiteral("%_PROJECT_ID_%"), QString::number(projectId));
    line.replace(QStringLiteral("%_BASE_%"), baseAddress);
    line.replace(QStringLiteral("%_RESPONSIVEMAP_%"),
                 responsive ? QStringLiteral("true") : QStringLiteral("false"));
  }
  return lines.join(QLatin1Char('\n'));
}
