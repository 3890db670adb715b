#include "shell/runtime_dir.h"

#include <QByteArray>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A folder we may use as runtime folder: a real folder (no link), ours, and closed to others.
bool IsPrivateFolder(const QByteArray& path) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) return false;
  return true;
}
}  // namespace

QString EnsureRuntimeDir() {
  const QByteArray given = qgetenv("XDG_RUNTIME_DIR");
  if (!given.isEmpty()) return QString::fromLocal8Bit(given);
  QByteArray temp = qgetenv("TMPDIR");
  if (temp.isEmpty()) temp = "/tmp";
  while (temp.size() > 1 && temp.endsWith('/')) temp.chop(1);
  const QByteArray folder = temp + "/plotforge-runtime-" + QByteArray::number(qulonglong(::geteuid()));
  if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return QString();
  // Someone else may have put a folder or a link of that name there first: never use it.
  if (!IsPrivateFolder(folder)) return QString();
  qputenv("XDG_RUNTIME_DIR", folder);
  return QString::fromLocal8Bit(folder);
}
