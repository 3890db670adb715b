#pragma once

#include <QString>
#include <QStringList>

class QFileDevice;

// Folder helpers shared by every part of the program. Folder arguments end with "/" (or "\"
// where a stored path still uses it). Failures inside the walks are ignored unless a result
// is returned.

// Empty stays empty; otherwise appends "/" unless the path already ends with "/" or "\".
QString IncludeBackslash(const QString& path);

// True when the folder has no entries (a missing folder counts as empty).
bool IsFolderEmpty(const QString& folder);

// Deletes every file in the folder and every sub-folder that could be emptied; the folder
// itself stays.
void EmptyFolder(const QString& folder);

// Appends every file as folder + name and every sub-folder as folder + name + "/"; when
// recursive, a sub-folder's own entries follow right after it. Entries are sorted by name so
// that the order is the same on every file system.
void ListFolderTree(const QString& folder, QStringList& list, bool recursive);

// Copies the source tree into the destination, overwriting files; empty sub-folders are made
// too and single files that cannot be copied are skipped. False only when the walk itself fails
// (the source folder cannot be read).
bool CopyFolderTree(const QString& source, const QString& destination);

// Writes all of `data`, going on after a short write, so that a full disk ends in the system's
// reason ("No space left on device", in `reason`) and never in a silently shorter file. Open
// the file Unbuffered: a buffered write fails only when flushed, where Qt has lost the reason.
bool WriteFully(QFileDevice& file, const char* data, qint64 size, QString* reason = nullptr);

// folder + name when the name (read from a project file) is a bare file name, else empty: a
// name such as "../x", "/x" or "a/b" never leads out of our own working folder.
QString WorkingFilePath(const QString& folder, const QString& name);

// Deletes folder + name, but only when the name is a bare file name (WorkingFilePath); true
// when nothing of that name is left. Every place that replaces a picture of the working folder
// deletes the old one through here.
bool RemoveWorkingFile(const QString& folder, const QString& name);

// The first of name, base001.ext, base002.ext, ... that the folder does not hold and that is
// not one of `reserved` (names the document uses that must not be overwritten).
QString FreeWorkingName(const QString& folder, const QString& name, const QStringList& reserved = {});

// Asks the desktop to open a file or web address; blank text does nothing. False when no
// program could be started for it (no browser, no desktop opener).
bool OpenWithShell(const QString& target);
