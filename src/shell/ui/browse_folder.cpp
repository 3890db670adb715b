/*
 * A folder picker that can be held to a root folder's subtree. BrowseForFolder drops a path that
 * is not an existing folder and cleans the root. It then opens either a chooser function set by
 * SetFolderChooser or a rooted QFileDialog, and checks the answer against the root once more.
 * FolderInsideRoot is the one containment test, used while browsing, on OK and for that final
 * answer.
 */
#include "shell/ui/browse_folder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace {
FolderChooser& chooser() {
  static FolderChooser instance;
  return instance;
}

// Made absolute, then stripped of ".", ".." and a trailing separator, so that comparing strings
// compares folders.
QString CleanFolder(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

// The picker of a root: walking out of the subtree brings it back to the root, and OK on a
// folder outside it does nothing.
class TktRootedFolderDialog : public QFileDialog {
 public:
  TktRootedFolderDialog(QWidget* parent, const QString& title, const QString& root, const QString& start)
      : QFileDialog(parent, title, start), m_root(root) {
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
    // Only our own dialog can be held to a subtree.
    setOption(QFileDialog::DontUseNativeDialog, !m_root.isEmpty());
    // Without a root nothing is limited, so the sidebar, history and hooks below are left out.
    if (m_root.isEmpty()) return;
    setSidebarUrls({QUrl::fromLocalFile(m_root)});
    setHistory({});
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
      if (!FolderInsideRoot(folder, m_root)) setDirectory(m_root);
    });
  }

  void accept() override {
    const QStringList chosen = selectedFiles();
    if (!m_root.isEmpty() && (chosen.isEmpty() || !FolderInsideRoot(chosen.first(), m_root))) {
      setDirectory(m_root);
      return;
    }
    QFileDialog::accept();
  }

 private:
  QString m_root;
};
}  // namespace

void SetFolderChooser(FolderChooser c) { chooser() = std::move(c); }

bool FolderInsideRoot(const QString& folder, const QString& root) {
  if (root.isEmpty()) return true;
  if (folder.isEmpty()) return false;
  const QString f = CleanFolder(folder);
  QString r = CleanFolder(root);
  if (f == r) return true;
  // The added '/' makes the test work on whole components: root "/data/maps" does not contain
  // "/data/mapsold". A root of "/" already ends in one.
  if (!r.endsWith(QLatin1Char('/'))) r += QLatin1Char('/');
  return f.startsWith(r);
}

bool BrowseForFolder(QWidget* parent, const QString& title, const QString& root, QString& path) {
  if (!QFileInfo(path).isDir()) path.clear();
  const QString base = root.isEmpty() || !QFileInfo(root).isDir() ? QString() : CleanFolder(root);
  // A remembered path outside the root is ignored and the picker starts at the root.
  const QString start = !path.isEmpty() && FolderInsideRoot(path, base) ? path : base;
  QString chosen;
  if (chooser()) {
    chosen = chooser()(parent, title, start);
  } else {
    TktRootedFolderDialog dialog(parent, title, base, start);
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      chosen = dialog.selectedFiles().first();
  }
  // Checked again because a chooser function is not bound by the dialog's limits.
  if (chosen.isEmpty() || !QFileInfo(chosen).isDir() || !FolderInsideRoot(chosen, base)) return false;
  path = CleanFolder(chosen);
  return true;
}
