/*
 * Applies the file-level rules of a project's working folder and project file that need no open
 * document. Data files are found by a fixed prefix and a decimal id. ProjectArchiveEntries turns
 * the names gathered from a document into a filter over the entries that ArchiveEntriesOfFolder
 * lists. ReplaceFileFrom and MoveFolderContents work on disk only: a file is replaced whole, and a
 * folder is merged entry by entry.
 */
#include "project/project_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include "project/tiles.h"
#include "shell/file_ops.h"

namespace {

const QString kDataFilePrefix = QStringLiteral("zorvocustomusermap_");
const QString kIconFolder = QStringLiteral("mapicons/");
const QString kMediaFolder = QStringLiteral("mapmedia/");
// How an infobox's HTML names a media file; it is matched without regard to case, so
// "%_base_%MapMedia/" counts as well.
const QString kMediaReference = QStringLiteral("%_BASE_%mapmedia/");
// The page's editing script comes from the installation whenever a project is opened or
// created; project files do not carry it.
const QString kEditScript = QStringLiteral("zorvocustomedit.js");

// Whole decimal number above 0 that fits a project id; anything else is no id.
qint64 WholeNumberAboveZero(const QString& text) {
  // At most 18 digits keeps the value below 10^18, inside qint64, so toLongLong cannot overflow;
  // empty or non-digit text gives 0, as does "000", while "007" gives 7.
  if (text.isEmpty() || text.size() > 18) return 0;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
  return text.toLongLong();
}

}  // namespace

const QStringList& LayoutPageNames() {
  static const QStringList names = {
      QStringLiteral("zorvocustom.html"), QStringLiteral("zorvocustom_left.html"),
      QStringLiteral("zorvocustom_right.html"), QStringLiteral("zorvocustom_center.html"),
      QStringLiteral("zorvocustom_responsive.html")};
  return names;
}

QString ProjectFileTarget(const QString& path) {
  const QFileInfo info(path);
  QString name = info.fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return IncludeBackslash(info.absolutePath()) + name + QStringLiteral(".pf5");
}

qint64 FindDataFileId(const QString& folder) {
  const QDir dir(folder);
  // QDir name filters match without regard to case unless QDir::CaseSensitive is given, so the
  // exact prefix and ".js" are checked again below.
  const QFileInfoList files =
      dir.entryInfoList({kDataFilePrefix + QStringLiteral("*.js")},
                        QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& file : files) {
    if (!file.isFile()) continue;
    const QString name = file.fileName();
    if (!name.startsWith(kDataFilePrefix) || !name.endsWith(QLatin1String(".js"))) continue;
    // The part between prefix and ".js": "zorvocustomusermap_42.js" gives "42", so 42; a name such
    // as "zorvocustomusermap_4x.js" gives 0 and the next file is tried.
    const qint64 id = WholeNumberAboveZero(name.mid(kDataFilePrefix.size(),
                                                    name.size() - kDataFilePrefix.size() - 3));
    if (id > 0) return id;
  }
  return 0;
}

bool ReplaceFileFrom(const QString& source, const QString& target, QString* error) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1: %2").arg(source, in.errorString());
    return false;
  }
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    if (error) *error = QStringLiteral("%1: %2").arg(target, out.errorString());
    return false;
  }
  QString failure;
  for (;;) {
    const QByteArray buffer = in.read(1 << 20);
    if (buffer.isEmpty()) break;
    QString reason;
    if (!WriteFully(out, buffer.constData(), buffer.size(), &reason)) {
      failure = QStringLiteral("%1: %2").arg(target, reason);
      break;
    }
  }
  if (failure.isEmpty() && in.error() != QFileDevice::NoError)
    failure = QStringLiteral("%1: %2").arg(source, in.errorString());
  // Anything short of the whole copy leaves the previous target as it was.
  if (!failure.isEmpty()) {
    out.cancelWriting();
    if (error) *error = failure;
    return false;
  }
  // commit renames the finished copy over the target; when it fails the target is still the old
  // one.
  if (!out.commit()) {
    if (error) *error = QStringLiteral("%1: %2").arg(target, out.errorString());
    return false;
  }
  return true;
}

std::vector<TktArchiveEntry> ProjectArchiveEntries(const QString& workingFolder,
                                                   const TktProjectReferences& references) {
  const QString base = IncludeBackslash(QDir(workingFolder).absolutePath());

  // Icons named by the document, by their safe relative path.
  QSet<QString> keepIcons;
  for (const QString& path : references.iconPaths) {
    // SafeRelativePath yields empty for a path that leaves the folder; such a reference keeps
    // nothing.
    const QString relative = SafeRelativePath(path);
    if (!relative.isEmpty()) keepIcons.insert(relative);
  }

  // Media files directly in the media folder that an infobox refers to.
  QSet<QString> keepMedia;
  // Only the media folder's own files are listed, so media in its sub-folders are packed only when
  // the share picture or an icon path names them.
  const QStringList mediaFiles =
      QDir(base + kMediaFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  if (!mediaFiles.isEmpty()) {
    // Infoboxes that mention the media folder at all are picked out once; each media file is then
    // looked for only in those.
    QStringList referring;
    for (const QString& html : references.infoboxHtmls)
      if (html.contains(kMediaReference, Qt::CaseInsensitive)) referring.append(html);
    for (const QString& file : mediaFiles) {
      const QString reference = kMediaReference + file;
      for (const QString& html : referring) {
        // A file such as "mapmedia/a.png" is kept when "%_BASE_%mapmedia/a.png" appears, in any
        // case, in one of those infoboxes.
        if (html.contains(reference, Qt::CaseInsensitive)) {
          keepMedia.insert(kMediaFolder + file);
          break;
        }
      }
    }
  }
  const QString share = SafeRelativePath(references.shareImagePath);
  if (!share.isEmpty()) keepMedia.insert(share);
  keepIcons.unite(keepMedia);  // the share picture may lie anywhere; one set of kept files

  std::vector<TktArchiveEntry> entries;
  QSet<QString> folders;
  // Folder entries have an empty disk path and a name ending in "/"; the set adds each folder
  // once, however many kept files lie under it.
  const auto addFolder = [&](const QString& folder) {
    if (folders.contains(folder)) return;
    folders.insert(folder);
    entries.push_back({QString(), folder});
  };
  for (const TktArchiveEntry& entry : ArchiveEntriesOfFolder(base)) {
    const QString& name = entry.name;
    // Tiles are made again from the picture whenever they are missing; packing them would
    // only double the file's size.
    if (name.startsWith(kTilesFolderPrefix) || name.startsWith(QLatin1Char('.') + kTilesFolderPrefix)) continue;
    // The folder entry "mapicons/" itself is not inside, so it is kept like any other folder.
    const bool inIcons = name.startsWith(kIconFolder) && name != kIconFolder;
    const bool inMedia = name.startsWith(kMediaFolder) && name != kMediaFolder;
    if (entry.diskPath.isEmpty()) {
      // Sub-folders of the pruned folders come back only with a kept file inside.
      if (!inIcons && !inMedia) addFolder(name);
      continue;
    }
    if (name.compare(kEditScript, Qt::CaseInsensitive) == 0) continue;
    if (inIcons || inMedia) {
      if (!keepIcons.contains(name)) continue;
      // Each slash after the top folder closes an enclosing sub-folder: "mapicons/set/a/x.png"
      // adds "mapicons/set/" and "mapicons/set/a/" ahead of the file.
      const int top = (inIcons ? kIconFolder : kMediaFolder).size();
      for (int slash = name.indexOf(QLatin1Char('/'), top); slash >= 0;
           slash = name.indexOf(QLatin1Char('/'), slash + 1))
        addFolder(name.left(slash + 1));
    }
    entries.push_back(entry);
  }
  // An icon folder already listed from disk is not added twice; this adds it only when the working
  // folder has none.
  if (references.hasMarker) addFolder(kIconFolder);
  return entries;
}

bool MoveFolderContents(const QString& source, const QString& destination) {
  const QString src = IncludeBackslash(source);
  const QString dst = IncludeBackslash(destination);
  bool ok = true;
  const QFileInfoList entries =
      QDir(src).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    const QString target = dst + entry.fileName();
    const QFileInfo existing(target);
    // A real folder is merged into; a symbolic link to one falls to the branch below and is
    // removed as a link, leaving what it points to.
    if (existing.isDir() && !existing.isSymLink()) {
      if (entry.isDir()) {
        // The call comes before "&& ok" so that later entries are still moved after one has
        // failed.
        ok = MoveFolderContents(entry.absoluteFilePath(), target) && ok;
        // rmdir succeeds only on an empty folder, so a source sub-folder whose entries were copied
        // rather than renamed stays behind.
        QDir(src).rmdir(entry.fileName());
        continue;
      }
      QDir(target).removeRecursively();
    } else if (existing.exists() || existing.isSymLink()) {
      QFile::remove(target);
    }
    if (QDir().rename(entry.absoluteFilePath(), target)) continue;
    if (entry.isDir()) {
      ok = CopyFolderTree(entry.absoluteFilePath(), target) && ok;
    } else {
      ok = QFile::copy(entry.absoluteFilePath(), target) && ok;
    }
  }
  return ok;
}
