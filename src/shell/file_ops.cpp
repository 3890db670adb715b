/*
 * Helpers built on QDir, QFile and QFileInfo: slash-terminated paths, emptying, listing and
 * copying trees, keeping names read from a project inside a working folder, picking free names,
 * opening with the desktop, and writing a buffer to its end. IncludeBackslash gives the
 * trailing-slash form from which the tree walks build child paths. CopyFolderTree relies on
 * ListFolderTree putting the source prefix at the start of every entry, so each destination path
 * is that prefix swapped for the destination's.
 */
#include "shell/file_ops.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

QString IncludeBackslash(const QString& path) {
  // Empty stays empty, so an unknown folder never turns into the root "/".
  if (path.isEmpty()) return path;
  if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) return path;
  return path + QLatin1Char('/');
}

bool IsFolderEmpty(const QString& folder) {
  QDir dir(folder);
  // Hidden and system entries count, so a folder holding only dot-files is not empty.
  return dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

void EmptyFolder(const QString& folder) {
  if (folder.isEmpty()) return;  // never the current directory by accident
  QDir dir(folder);
  if (!dir.exists()) return;
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    // A link to a folder is removed as a link; its target is never walked.
    if (entry.isDir() && !entry.isSymLink()) {
      const QString sub = IncludeBackslash(entry.absoluteFilePath());
      EmptyFolder(sub);
      // rmdir succeeds only on an emptied folder. A sub-folder still holding an undeletable file
      // stays, and no error is reported.
      dir.rmdir(entry.fileName());
    } else {
      QFile::remove(entry.absoluteFilePath());
    }
  }
}

void ListFolderTree(const QString& folder, QStringList& list, bool recursive) {
  const QString base = IncludeBackslash(folder);
  QDir dir(base);
  const QFileInfoList entries = dir.entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir() && !entry.isSymLink()) {
      // The trailing "/" marks sub-folders in the list and lets the recursive call append names to
      // it directly.
      const QString sub = base + entry.fileName() + QLatin1Char('/');
      list.append(sub);
      if (recursive) ListFolderTree(sub, list, true);
    } else {
      list.append(base + entry.fileName());
    }
  }
}

bool CopyFolderTree(const QString& source, const QString& destination) {
  const QString src = IncludeBackslash(source);
  const QString dst = IncludeBackslash(destination);
  if (!QFileInfo(src).isDir() || !QFileInfo(src).isReadable()) return false;
  QDir().mkpath(dst);
  QStringList entries;
  ListFolderTree(src, entries, true);
  for (const QString& entry : entries) {
    // Every entry starts with src, so cutting src.size() characters leaves the relative part. With
    // src "/a/" and entry "/a/x/y.png", the target is dst + "x/y.png".
    const QString target = dst + entry.mid(src.size());
    if (entry.endsWith(QLatin1Char('/'))) {
      QDir().mkpath(target);
      continue;
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite, so an existing target is removed first.
    if (QFileInfo::exists(target)) QFile::remove(target);
    QFile::copy(entry, target);  // a file that cannot be copied is skipped
  }
  return true;
}

QString WorkingFilePath(const QString& folder, const QString& name) {
  // Rejects ".", "..", any slash or backslash, and NUL. "../x" gives empty; "map.png" gives folder
  // + "map.png", so folder must already end with a slash.
  if (folder.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
    return QString();
  return folder + name;
}

bool RemoveWorkingFile(const QString& folder, const QString& name) {
  const QString path = WorkingFilePath(folder, name);
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  // A link is removed as a link; a folder of that name is not ours to remove.
  if (info.isDir() && !info.isSymLink()) return false;
  // Nothing of that name, not even a dangling link, counts as already removed.
  if (!info.exists() && !info.isSymLink()) return true;
  return QFile::remove(path);
}

QString FreeWorkingName(const QString& folder, const QString& name, const QStringList& reserved) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // dot > 0 keeps a name such as ".hidden" whole as the base, with no extension.
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  QString candidate = name;
  // A dangling link also blocks a name, since exists() follows links. If "pin.png" is taken, the
  // next tries are "pin001.png", then "pin002.png". %.3d pads to three digits and grows past 999.
  for (int counter = 1; reserved.contains(candidate) || QFileInfo::exists(folder + candidate) ||
                        QFileInfo(folder + candidate).isSymLink();
       ++counter)
    candidate = base + QString::asprintf("%.3d", counter) + ext;
  return candidate;
}

bool OpenWithShell(const QString& target) {
  const QString text = target.trimmed();
  if (text.isEmpty()) return false;
  QUrl url = QUrl::fromUserInput(text);
  // An existing local path wins over fromUserInput's guess. It is made absolute, so a relative
  // path opens the file it names.
  if (QFileInfo::exists(text)) url = QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
  return QDesktopServices::openUrl(url);
}

bool WriteFully(QFileDevice& file, const char* data, qint64 size, QString* reason) {
  qint64 done = 0;
  while (done < size) {
    // A short write has no error of its own; the next attempt reports why the rest cannot go.
    const qint64 n = file.write(data + done, size - done);
    // A write of zero bytes also stops the loop, which would otherwise never advance.
    if (n <= 0) {
      if (reason) {
        *reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                       : QStringLiteral("nothing more could be written");
      }
      return false;
    }
    done += n;
  }
  return true;
}
