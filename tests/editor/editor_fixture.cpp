#include "editor_fixture.h"

#include "shell/file_ops.h"

void TktEditorFixture::PrepareInstall(const QString& install) {
  const QString built = QStringLiteral(PF_INSTALL_DIR "/");
  for (const char* sub : {"maps/", "mapicons/", "files/", "languages/"}) {
    if (QFileInfo(built + QLatin1String(sub)).isDir())
      CopyFolderTree(built + QLatin1String(sub), install + QLatin1String(sub));
  }
  for (const char* file : {"category.js", "installedmap.js", "iconcategory.js"})
    QFile::copy(built + QLatin1String(file), install + QLatin1String(file));
}
