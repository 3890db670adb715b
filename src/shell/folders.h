#pragma once

#include <QString>

// The folder table. Every folder path ends with "/". Built once at start from the two roots
// (the installation folder and the per-user data folder); tests build their own from
// temporary roots.
struct TktFolders {
  QString InstallFolder;       // the program's own folder: Plotforge.ini, catalogues
  QString TemplateFolder;      // maps/: one sub-folder per map template
  QString InstallIconFolder;   // mapicons/: stock marker icons
  QString LanguageFolder;      // languages/
  QString FilesFolder;         // files/
  QString SystemFolder;        // files/system/: page templates and the page runtime
  QString SamplesFolder;       // files/system/samples/
  QString UserDataFolder;      // $XDG_DATA_HOME/Plotforge/
  QString PreviewFolder;       // the open project's working copy
  QString PreviewIconFolder;
  QString MediaFolder;
  QString InstallWorkFolder;
  QString DownloadFolder;
  QString SharingFolder;
  QString SharingIconFolder;
  QString SharingMediaFolder;
  QString SavingFolder;
  QString SavingIconFolder;
  QString SavingMediaFolder;
  QString ProjectStagingFolder;

  // Builds the table from the two roots. An empty user root gives the relative "Plotforge/".
  static TktFolders Build(const QString& installFolder, const QString& appDataFolder);

  // Creates the per-user working folders (with missing parents) in the fixed order; a folder
  // that cannot be created is passed over.
  void CreateUserFolders() const;
};

// The process-wide table; valid after InitFolders (or SetFolders in tests).
const TktFolders& Folders();
void SetFolders(const TktFolders& folders);

// The current user's application-data folder ending with "/", or empty when unknown.
QString AppDataFolder();

// Fills the process-wide table from the running program's folder and the user's data folder,
// creates the per-user folders and sets the process-wide number format.
void InitFolders();
