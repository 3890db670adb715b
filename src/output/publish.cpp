#include "output/publish.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "project/project.h"
#include "project/project_ops.h"
#include "project/tiles.h"
#include "project/zip_archive.h"
#include "shell/file_ops.h"
#include "shell/text_helpers.h"

namespace {

const QString kIconFolder = QStringLiteral("mapicons/");
const QString kMediaFolder = QStringLiteral("mapmedia/");
const QString kMediaReference = QStringLiteral("%_BASE_%mapmedia/");
// Pages of the working copy that are not for visitors: the export page is the editor's own.
const QString kExportPage = QStringLiteral("zorvocustom_export.html");
// The staging folder inside the target, where no folder can be made beside it.
const QString kInnerStaging = QStringLiteral(".publishing-");

QString AbsoluteFolder(const QString& folder) {
  return IncludeBackslash(QDir::cleanPath(QDir(folder).absolutePath()));
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// The path without its trailing "/", as the system calls want a folder.
QByteArray NativeFolder(const QString& folder) {
  QString path = folder;
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return Native(path);
}

bool LStat(const QString& path, struct stat& st) { return ::lstat(Native(path).constData(), &st) == 0; }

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

// Compared by the folders' real paths, so that a link or a relative path cannot hide that one
// lies in the other.
bool IsInside(const QString& path, const QString& folder) {
  const auto real = [](const QString& p) {
    const QString canonical = QFileInfo(p).canonicalFilePath();
    return IncludeBackslash(canonical.isEmpty() ? QDir(p).absolutePath() : canonical);
  };
  return real(path).startsWith(real(folder));
}

// Whether a process of that id still runs (one of another user counts as running).
bool ProcessRuns(qint64 pid) {
  if (pid <= 0) return false;
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Hidden folders of killed runs: ".<name>.publishing-<pid>-XXXXXX" (a build, or an old tree
// after the swap) and ".<name>.replaced-<pid>-XXXXXX" (an old tree moved aside) beside the
// target, ".publishing-<pid>-XXXXXX" inside it; earlier versions left the same names without
// the process id. `kind` receives "publishing" or "replaced".
bool IsLeftoverName(const QString& fileName, const QString& prefix, QString* kind = nullptr) {
  static const QRegularExpression form(QStringLiteral("^(publishing|replaced)-(?:(\\d+)-)?[A-Za-z0-9]{6}$"));
  if (!fileName.startsWith(prefix)) return false;
  const QRegularExpressionMatch m = form.match(fileName.mid(prefix.size()));
  if (!m.hasMatch()) return false;
  if (!m.captured(2).isEmpty() && ProcessRuns(m.captured(2).toLongLong())) return false;
  if (kind) *kind = m.captured(1);
  return true;
}

// Real folders of our own user only, never a link someone put there.
QStringList LeftoverFolders(const QString& folder, const QString& prefix, const QString& wantedKind) {
  QStringList found;
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
  for (const QFileInfo& entry : entries) {
    QString kind;
    if (!IsLeftoverName(entry.fileName(), prefix, &kind) || kind != wantedKind) continue;
    if (entry.isSymLink() || !entry.isDir() || entry.ownerId() != ::geteuid()) continue;
    found.append(entry.absoluteFilePath());
  }
  return found;
}

void RemoveTree(const QString& folder) {
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(Native(folder).toStdString()), ec);
}

// The manifest of an earlier publication in `target`; false when there is none that reads.
bool ReadManifest(const QString& target, QSet<QString>& files) {
  QFile file(target + kPublicationManifest);
  struct stat st {};
  if (!LStat(target + kPublicationManifest, st) || !S_ISREG(st.st_mode)) return false;
  if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024) return false;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
  if (!doc.isObject()) return false;
  const QJsonValue list = doc.object().value(QStringLiteral("files"));
  if (!list.isArray()) return false;
  for (const QJsonValue& v : list.toArray()) {
    // Only plain names inside the folder count; anything else was never written by us.
    const QString name = v.toString();
    if (!name.isEmpty() && SafeRelativePath(name) == name) files.insert(name);
  }
  return true;
}

bool WriteManifest(const QString& folder, const QStringList& files) {
  QJsonArray list;
  for (const QString& f : files) list.append(f);
  QJsonObject root{{QStringLiteral("publication"), 1}, {QStringLiteral("files"), list}};
  QSaveFile out(folder + kPublicationManifest);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
  return out.commit();
}

// Every folder above the files, relative, ending with "/".
QSet<QString> FoldersOf(const QStringList& files) {
  QSet<QString> folders;
  for (const QString& f : files)
    for (qsizetype at = f.indexOf(QLatin1Char('/')); at >= 0; at = f.indexOf(QLatin1Char('/'), at + 1))
      folders.insert(f.left(at + 1));
  return folders;
}

// What is in the target before publishing.
struct TargetState {
  bool exists = false;
  bool hasManifest = false;
  QSet<QString> manifest;
  bool holdsOthers = false;  // anything but the manifest and our own leftovers
  QStringList inTheWay;      // files no publication wrote where the new one writes its own
};

TargetState InspectTarget(const QString& target, const QStringList& planned) {
  TargetState state;
  struct stat st {};
  state.exists = ::stat(NativeFolder(target).constData(), &st) == 0 && S_ISDIR(st.st_mode);
  if (!state.exists) return state;
  state.hasManifest = ReadManifest(target, state.manifest);
  const QStringList entries =
      QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& e : entries)
    if (e != kPublicationManifest && !e.startsWith(kInnerStaging)) state.holdsOthers = true;
  if (!state.hasManifest) return state;
  for (const QString& f : planned)
    if (!state.manifest.contains(f) && LStat(target + f, st)) state.inTheWay.append(f);
  return state;
}

// Copies a file's bytes and mode, in the kernel where it can.
bool CopyFileData(const QString& from, const QString& to, mode_t mode) {
  const int in = ::open(Native(from).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return false;
  const int out = ::open(Native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  for (;;) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (n == 0) break;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    // Not between these file systems: plain reads and writes.
    char buffer[1 << 16];
    for (;;) {
      const ssize_t r = ::read(in, buffer, sizeof buffer);
      if (r == 0) break;
      if (r < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      for (ssize_t done = 0; done < r;) {
        const ssize_t w = ::write(out, buffer + done, size_t(r - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          ok = false;
          break;
        }
        done += w;
      }
      if (!ok) break;
    }
    break;
  }
  ok = ::fchmod(out, mode & 07777) == 0 && ok;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) ::unlink(Native(to).constData());
  return ok;
}

// Carries the user's own entries of the old target into the new tree, so that the swap keeps
// them: files as hard links (copies where linking is not possible), links as links, folders
// anew with their mode. Files an earlier publication wrote are left behind, and so are files
// the new publication replaces. A folder of the old tree that held only files of ours is not
// carried. Entries that cannot be carried end the publication, so that the swap never drops
// one: `conflicts` (a folder where the publication writes a file, or the other way round) or
// `error` (a special file, another file system, a failed copy).
class Carrier {
 public:
  Carrier(const QString& oldRoot, const QString& newRoot, const TargetState& state,
          const QStringList& planned)
      : m_old(oldRoot), m_new(newRoot), m_state(state), m_files(planned.begin(), planned.end()),
        m_folders(FoldersOf(planned)) {}

  bool Run() {
    struct stat st {};
    if (!LStat(m_old, st)) return true;
    m_device = st.st_dev;
    bool carried = false;
    return folder(QString(), carried);
  }
  QStringList conflicts;
  QString error;

 private:
  // Carries the folder `rel` ("" or ending with "/"); `carried` tells whether anything of the
  // user's is in it.
  bool folder(const QString& rel, bool& carried) {
    DIR* dir = ::opendir(Native(m_old + rel).constData());
    if (!dir) {
      error = QStringLiteral("cannot read %1").arg(m_old + rel);
      return false;
    }
    QStringList names;
    while (const dirent* e = ::readdir(dir)) {
      const QString name = QFile::decodeName(e->d_name);
      if (name != QLatin1String(".") && name != QLatin1String("..")) names.append(name);
    }
    ::closedir(dir);
    for (const QString& name : names) {
      if (rel.isEmpty() && (name == kPublicationManifest || IsLeftoverName(name, QStringLiteral(".")))) continue;
      if (!entry(rel + name, carried)) return false;
    }
    return true;
  }

  bool entry(const QString& rel, bool& carried) {
    struct stat st {};
    if (!LStat(m_old + rel, st)) {
      error = QStringLiteral("cannot read %1").arg(m_old + rel);
      return false;
    }
    const QString to = m_new + rel;
    if (S_ISDIR(st.st_mode)) {
      if (m_files.contains(rel)) {
        conflicts.append(rel);
        return true;
      }
      if (st.st_dev != m_device) {
        error = QStringLiteral("%1 is another file system").arg(m_old + rel);
        return false;
      }
      const bool made = !m_folders.contains(rel + QLatin1Char('/'));
      if (made && ::mkdir(Native(to).constData(), 0700) != 0) {
        error = QStringLiteral("cannot make %1").arg(to);
        return false;
      }
      bool inner = false;
      const qsizetype oursBefore = m_oursSeen;
      if (!folder(rel + QLatin1Char('/'), inner)) return false;
      if (made) {
        // A folder that only held files of ours goes with them; any other is the user's.
        if (!inner && m_oursSeen > oursBefore) {
          ::rmdir(Native(to).constData());
          return true;
        }
        ::chmod(Native(to).constData(), st.st_mode & 07777);
      }
      carried = true;
      return true;
    }
    const bool plain = S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
    if (plain && m_state.manifest.contains(rel)) {
      ++m_oursSeen;
      return true;
    }
    if (m_files.contains(rel) && plain) return true;  // replaced by the new publication
    if (m_folders.contains(rel + QLatin1Char('/'))) {
      conflicts.append(rel);
      return true;
    }
    carried = true;
    if (S_ISLNK(st.st_mode)) {
      QByteArray link(qsizetype(st.st_size) + 1, '\0');
      const ssize_t n = ::readlink(Native(m_old + rel).constData(), link.data(), size_t(link.size()));
      if (n < 0 || n >= link.size() || ::symlink(link.left(n).constData(), Native(to).constData()) != 0) {
        error = QStringLiteral("cannot carry the link %1").arg(m_old + rel);
        return false;
      }
      return true;
    }
    if (!S_ISREG(st.st_mode)) {
      error = QStringLiteral("%1 is no plain file and cannot be kept").arg(m_old + rel);
      return false;
    }
    if (::link(Native(m_old + rel).constData(), Native(to).constData()) == 0) return true;
    if (CopyFileData(m_old + rel, to, st.st_mode)) return true;
    error = QStringLiteral("cannot keep %1").arg(m_old + rel);
    return false;
  }

  const QString m_old;
  const QString m_new;
  const TargetState& m_state;
  const QSet<QString> m_files;
  const QSet<QString> m_folders;
  dev_t m_device = 0;
  qsizetype m_oursSeen = 0;
};

// The folder's mode and group for the new tree, so that the swap keeps who may read it.
void TakeFolderOwnership(const QString& folder, const QString& like, bool likeExists) {
  const QByteArray path = NativeFolder(folder);
  struct stat st {};
  if (likeExists && ::stat(NativeFolder(like).constData(), &st) == 0) {
    if (::chown(path.constData(), uid_t(-1), st.st_gid) != 0) {
      // Not a group of ours: the folder keeps our own group.
    }
    ::chmod(path.constData(), st.st_mode & 07777);
    return;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(path.constData(), 0777 & ~mask);
}

// Moves the staged publication into the target one file at a time, where no folder can be
// made beside it: files an earlier publication wrote and this one does not are removed, all
// others stay. A reader may see a mix while it runs; the manifest is written last.
bool PlaceInside(const QString& staged, const QString& target, const TargetState& state,
                 const QStringList& planned, QStringList& failed) {
  const qsizetype failedBefore = failed.size();
  // Folders are made shallowest first; one that is not a real folder (a file, a link) is
  // never written through.
  const QSet<QString> neededSet = FoldersOf(planned);
  QStringList needed(neededSet.begin(), neededSet.end());
  std::sort(needed.begin(), needed.end());
  QSet<QString> blocked;
  for (const QString& folder : needed) {
    struct stat st {};
    if (LStat(target + folder, st) ? !S_ISDIR(st.st_mode) : !QDir().mkdir(target + folder)) {
      blocked.insert(folder);
      failed.append(folder);
    }
  }
  for (const QString& relative : planned) {
    bool through = true;
    for (const QString& folder : FoldersOf({relative})) through = through && !blocked.contains(folder);
    struct stat st {};
    // A folder where the publication has a file is the user's; it is never deleted for us.
    if (!through || (LStat(target + relative, st) && S_ISDIR(st.st_mode)) ||
        !PlaceFile(staged + relative, target + relative))
      failed.append(relative);
  }
  const QSet<QString> now(planned.begin(), planned.end());
  QSet<QString> emptied;
  for (const QString& old : state.manifest) {
    if (now.contains(old)) continue;
    // Only through real folders of the target, never along a link out of it.
    bool plainPath = true;
    for (const QString& folder : FoldersOf({old})) {
      struct stat st {};
      if (!LStat(target + folder, st) || !S_ISDIR(st.st_mode)) plainPath = false;
    }
    struct stat st {};
    if (!plainPath || !LStat(target + old, st) || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
    QFile::remove(target + old);
    for (const QString& folder : FoldersOf({old})) emptied.insert(folder);
  }
  // Deepest first, so that a folder is empty by the time it is looked at.
  QStringList folders(emptied.begin(), emptied.end());
  std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& folder : folders) QDir().rmdir(target + folder);
  if (failed.size() != failedBefore) return false;
  return PlaceFile(staged + kPublicationManifest, target + kPublicationManifest);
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

QStringList PublishedFiles(const QString& workingFolder, const TktProjectReferences& references) {
  const QString src = AbsoluteFolder(workingFolder);
  QStringList files;
  QSet<QString> chosen;
  const auto addFile = [&](const QString& relative) {
    if (relative.isEmpty() || relative.endsWith(QLatin1Char('/')) || IsEditorOnlyFile(relative) ||
        relative.compare(kExportPage, Qt::CaseInsensitive) == 0 || relative == kPublicationManifest)
      return;
    if (chosen.contains(relative) || !QFileInfo(src + relative).isFile()) return;
    chosen.insert(relative);
    files.append(relative);
  };
  // The pages and scripts come from the installation (filled or copied into the working copy
  // when the project was opened); the working copy's other files are not for visitors.
  for (const QString& page : LayoutPageNames()) addFile(page);
  addFile(QStringLiteral("zorvocustomcore.js"));
  // Search and full screen, fetched by the core only for maps that have them.
  addFile(QStringLiteral("zorvocustomvisitor.js"));
  addFile(DataFileName(references.projectId));
  addFile(MapScriptName(references.mapId));
  addFile(MapDataScriptName(references.mapId));
  addFile(SafeRelativePath(references.picture));
  TktMapTiles tiles;
  tiles.Path = references.tiles;
  tiles.Format = references.tilesFormat;
  for (const QString& tile : TileFiles(src, tiles)) addFile(tile);
  for (const QString& icon : references.iconPaths) addFile(SafeRelativePath(icon));
  for (const QString& media : ReferencedMedia(src, references.infoboxHtmls)) addFile(media);
  addFile(SafeRelativePath(references.shareImagePath));
  return files;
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
  const QStringList files = PublishedFiles(src, references);
  for (const QString& folder : FoldersOf(files))
    if (!QDir().mkpath(dst + folder)) result.failedFiles.append(folder);
  const qsizetype total = files.size();
  qsizetype done = 0;
  for (const QString& relative : files) {
    if (!QFile::copy(src + relative, dst + relative)) result.failedFiles.append(relative);
    if (progress) progress(double(++done) / double(total));
  }
  result.ok = result.failedFiles.isEmpty();
  if (!result.ok) result.detail = QStringLiteral("%1 files could not be written").arg(result.failedFiles.size());
  return result;
}

TktPublishResult PublishProject(const TktFolders& folders, TktProject& project,
                                const QString& targetFolder, const TktPublishProgress& progress,
                                bool intoForeignFolder) {
  TktPublishResult result;
  result.message = PublishMessages::UnableToPublish;
  result.target = AbsoluteFolder(targetFolder);
  const QString preview = AbsoluteFolder(folders.PreviewFolder);
  TktZoomSettingEditing& editing = project.UserMap.Map.ZoomSetting.Editing;
  // The swap works on the real folder: a link to it stays a link.
  const QString canonical = QFileInfo(result.target).canonicalFilePath();
  const QString target = canonical.isEmpty() ? result.target : IncludeBackslash(canonical);
  const QString parent = IncludeBackslash(QFileInfo(QDir::cleanPath(target)).absolutePath());
  const QString name = QDir(target).dirName();
  const QString besidePrefix = QLatin1Char('.') + name + QLatin1Char('.');

  // The published map opens at its own initial view, not where the editor was looking.
  editing.EditingView = false;
  QString error;
  // A big picture is published as tiles: made now unless the working folder holds them already.
  QString tilesError;
  const bool tilesReady = EnsureMapTiles(preview, project.UserMap.Map, false, [&progress](double f) {
    if (progress) progress(f);
    return true;
  }, &tilesError);
  const TktProjectReferences references = ProjectReferences(project.UserMap);
  const auto run = [&]() {
    if (!tilesReady) {
      result.detail = QStringLiteral("the picture's tiles cannot be made: %1").arg(tilesError);
      return;
    }
    if (IsInside(result.target, preview)) {
      result.detail = QStringLiteral("the folder %1 lies inside the working folder").arg(result.target);
      return;
    }
    if (IsInside(preview, target)) {
      result.detail = QStringLiteral("the folder %1 holds the working folder").arg(result.target);
      return;
    }
    struct stat st {};
    if (::stat(NativeFolder(target).constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      result.detail = QStringLiteral("%1 is not a folder").arg(result.target);
      return;
    }
    if (!WritePreviewDataFile(folders, project, &error)) {
      result.detail = error;
      return;
    }
    // An old tree a killed run had moved aside goes back first when the target is gone; the
    // other leftovers of killed runs are removed.
    if (!QFileInfo::exists(target) && !name.isEmpty())
      for (const QString& aside : LeftoverFolders(parent, besidePrefix, QStringLiteral("replaced")))
        if (::rename(Native(aside).constData(), NativeFolder(target).constData()) == 0) break;
    if (!name.isEmpty()) {
      for (const QString& kind : {QStringLiteral("publishing"), QStringLiteral("replaced")})
        if (QFileInfo::exists(target) || kind == QLatin1String("publishing"))
          for (const QString& leftover : LeftoverFolders(parent, besidePrefix, kind)) RemoveTree(leftover);
    }
    for (const QString& leftover : LeftoverFolders(target, QStringLiteral("."), QStringLiteral("publishing")))
      RemoveTree(leftover);

    const QStringList planned = PublishedFiles(preview, references);
    const TargetState state = InspectTarget(target, planned);
    if (((state.holdsOthers && !state.hasManifest) || !state.inTheWay.isEmpty()) && !intoForeignFolder) {
      result.needsConfirmation = true;
      result.message = PublishMessages::ForeignFolder.arg(result.target);
      result.detail = state.inTheWay.isEmpty()
                          ? QStringLiteral("%1 holds files that no earlier publication wrote").arg(result.target)
                          : QStringLiteral("files that no earlier publication wrote stand where the map's files go: %1")
                                .arg(state.inTheWay.join(QStringLiteral(", ")));
      return;
    }

    // The new tree is built beside the target, on the same file system, so that the switch is
    // one rename; inside the target (and placed file by file) when its parent cannot be written.
    const QString pid = QString::number(::getpid());
    QDir().mkpath(parent);
    std::unique_ptr<QTemporaryDir> staging;
    if (!name.isEmpty())
      staging = std::make_unique<QTemporaryDir>(parent + besidePrefix + QStringLiteral("publishing-") + pid +
                                                QStringLiteral("-XXXXXX"));
    const bool beside = staging && staging->isValid();
    if (!beside) {
      if (!QDir().mkpath(target)) {
        result.detail = QStringLiteral("cannot make the folder %1").arg(result.target);
        return;
      }
      staging = std::make_unique<QTemporaryDir>(target + kInnerStaging + pid + QStringLiteral("-XXXXXX"));
    }
    if (!staging->isValid()) {
      result.detail = QStringLiteral("cannot make a staging folder for %1").arg(result.target);
      return;
    }
    const QString staged = IncludeBackslash(staging->path());
    const TktPublishedTree tree = PreparePublishedTree(preview, references, staged, progress);
    if (!tree.ok) {
      // Nothing of an incomplete publication reaches the target.
      result.failedFiles = tree.failedFiles;
      result.detail = tree.detail;
      return;
    }
    if (!WriteManifest(staged, planned)) {
      result.detail = QStringLiteral("cannot write the list of published files");
      return;
    }
    if (!beside) {
      result.method = QStringLiteral("in place");
      if (PlaceInside(staged, target, state, planned, result.failedFiles)) {
        result.ok = true;
      } else {
        result.detail = QStringLiteral("%1 files could not be placed in %2").arg(result.failedFiles.size()).arg(result.target);
      }
      return;
    }

    Carrier carrier(target, staged, state, planned);
    if (!carrier.Run() || !carrier.conflicts.isEmpty()) {
      result.failedFiles = carrier.conflicts;
      result.failedFiles.sort();
      result.detail = carrier.error.isEmpty()
                          ? QStringLiteral("%1 of the folder's own entries stand where the map's files go")
                                .arg(carrier.conflicts.size())
                          : carrier.error;
      return;
    }
    TakeFolderOwnership(staged, target, state.exists);
    const QByteArray from = NativeFolder(staged);
    const QByteArray to = NativeFolder(target);
    if (!state.exists) {
      if (::rename(from.constData(), to.constData()) != 0) {
        result.detail = QStringLiteral("cannot move the publication to %1: %2").arg(result.target, QString::fromLocal8Bit(strerror(errno)));
        return;
      }
      staging->setAutoRemove(false);
      result.method = QStringLiteral("new");
      result.ok = true;
      return;
    }
    // One step for a reader: the two folders change places, and the old tree, now under the
    // staging folder's name, goes with it.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
      result.method = QStringLiteral("exchange");
      result.ok = true;
      return;
    }
    const int exchangeError = errno;
    if (exchangeError == EXDEV || exchangeError == EBUSY) {
      // The target is a mount point of its own: only its contents can change.
      result.method = QStringLiteral("in place");
      result.ok = PlaceInside(staged, target, state, planned, result.failedFiles);
      if (!result.ok)
        result.detail = QStringLiteral("%1 files could not be placed in %2").arg(result.failedFiles.size()).arg(result.target);
      return;
    }
    if (exchangeError != EINVAL && exchangeError != ENOSYS && exchangeError != EOPNOTSUPP) {
      result.detail = QStringLiteral("cannot swap the publication into %1: %2").arg(result.target, QString::fromLocal8Bit(strerror(exchangeError)));
      return;
    }
    // A file system without the exchange: the old folder is moved aside, then the new one in.
    // A reader sees the old, briefly none, then the new one; a run killed in between leaves the
    // old tree aside, and the next run puts it back first.
    QTemporaryDir aside(parent + besidePrefix + QStringLiteral("replaced-") + pid + QStringLiteral("-XXXXXX"));
    const QByteArray asideName = NativeFolder(aside.path());
    if (!aside.isValid() || ::rmdir(asideName.constData()) != 0 ||
        ::rename(to.constData(), asideName.constData()) != 0) {
      result.detail = QStringLiteral("cannot move %1 aside").arg(result.target);
      return;
    }
    if (::rename(from.constData(), to.constData()) != 0) {
      ::rename(asideName.constData(), to.constData());
      result.detail = QStringLiteral("cannot move the publication to %1").arg(result.target);
      return;
    }
    staging->setAutoRemove(false);
    result.method = QStringLiteral("rename");
    result.ok = true;
  };
  run();
  if (result.ok) result.message.clear();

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
