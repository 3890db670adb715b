#include "shell/ui/browse_folder.h"

#include <QFileDialog>
#include <QFileInfo>

#include "shell/file_ops.h"

namespace {
FolderChooser& chooser() {
  static FolderChooser instance;
  return instance;
}
}  // namespace

void SetFolderChooser(FolderChooser c) { chooser() = std::move(c); }

bool BrowseForFolder(QWidget* parent, const QString& title, const QString& root, QString& path) {
  if (!QFileInfo(path).isDir()) path.clear();
  const QString start = !path.isEmpty() ? path : root;
  const QString chosen =
      chooser() ? chooser()(parent, title, start)
                : QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty()) return false;
  path = IncludeBackslash(chosen);
  return true;
}
