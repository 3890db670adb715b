/*
 * Holds the process-wide folder table and fills it at start. Build derives every path from two
 * roots by appending fixed sub-folder names that end with "/", so callers can append file names
 * directly. InitFolders stores the built table, creates the per-user folders through it and sets
 * the default locale. Folders() returns the stored copy, whose paths are empty until InitFolders
 * or SetFolders has run.
 */
#include "shell/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>

#include "shell/file_ops.h"

namespace {
TktFolders g_folders;
}

TktFolders TktFolders::Build(const QString& installFolder, const QString& appDataFolder) {
  TktFolders f;
  // Every install path extends this one, so its trailing slash keeps "maps/" from fusing with the
  // folder name.
  f.InstallFolder = IncludeBackslash(installFolder);
  f.TemplateFolder = f.InstallFolder + QStringLiteral("maps/");
  f.InstallIconFolder = f.InstallFolder + QStringLiteral("mapicons/");
  f.LanguageFolder = f.InstallFolder + QStringLiteral("languages/");
  f.FilesFolder = f.InstallFolder + QStringLiteral("files/");
  f.SystemFolder = f.FilesFolder + QStringLiteral("system/");
  f.SamplesFolder = f.SystemFolder + QStringLiteral("samples/");
  f.UserDataFolder = IncludeBackslash(appDataFolder) + QStringLiteral("Plotforge/");
  f.PreviewFolder = f.UserDataFolder + QStringLiteral("preview/");
  f.PreviewIconFolder = f.PreviewFolder + QStringLiteral("mapicons/");
  f.MediaFolder = f.PreviewFolder + QStringLiteral("mapmedia/");
  f.InstallWorkFolder = f.UserDataFolder + QStringLiteral("install/");
  f.DownloadFolder = f.UserDataFolder + QStringLiteral("download/");
  f.SharingFolder = f.UserDataFolder + QStringLiteral("sharing/");
  f.SharingIconFolder = f.SharingFolder + QStringLiteral("mapicons/");
  f.SharingMediaFolder = f.SharingFolder + QStringLiteral("mapmedia/");
  f.SavingFolder = f.UserDataFolder + QStringLiteral("saving/");
  f.SavingIconFolder = f.SavingFolder + QStringLiteral("mapicons/");
  f.SavingMediaFolder = f.SavingFolder + QStringLiteral("mapmedia/");
  f.ProjectStagingFolder = f.UserDataFolder + QStringLiteral("project/");
  return f;
}

void TktFolders::CreateUserFolders() const {
  // Parents come before their children here (preview/ before preview/mapicons/ and
  // preview/mapmedia/), although mkpath also creates missing parents itself.
  const QString order[] = {PreviewFolder,      PreviewIconFolder, InstallWorkFolder,
                           DownloadFolder,     SharingFolder,     SharingIconFolder,
                           SavingFolder,       SavingIconFolder,  ProjectStagingFolder,
                           MediaFolder,        SharingMediaFolder, SavingMediaFolder};
  // mkpath's result is not checked, so a folder that cannot be made is skipped without a message.
  for (const QString& folder : order) QDir().mkpath(folder);
}

const TktFolders& Folders() { return g_folders; }

void SetFolders(const TktFolders& folders) { g_folders = folders; }

QString AppDataFolder() {
  const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // An empty location stays empty rather than becoming "/". Build then falls back to a folder
  // relative to the working directory.
  return path.isEmpty() ? QString() : IncludeBackslash(path);
}

void InitFolders() {
  // applicationDirPath needs the application object to exist, so InitFolders must run after it is
  // created.
  SetFolders(TktFolders::Build(QCoreApplication::applicationDirPath(), AppDataFolder()));
  // The folders are created from the stored copy, so they are exactly the ones Folders() will
  // return.
  g_folders.CreateUserFolders();
  // Numbers in files and scripts always use "."; the C locale gives exactly that, and all our
  // writers format through QLocale::c() explicitly as well.
  QLocale::setDefault(QLocale::c());
}
