#include "shell/ui/browse_folder.h"

#include <QFileDialog>
#include <QFileInfo>

#include "shell/file_ops.h"

bool BrowseForFolder(QWidget* parent, const QString& title, const QString& root, QString& path) {
  if (!QFileInfo(path).isDir()) path.clear();
  const QString start = !path.isEmpty() ? path : root;
  const QString chosen = QFileDialog::getExistingDirectory(parent, title, start,
                                                           QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty()) return false;
  path = IncludeBackslash(chosen);
  return true;
}
