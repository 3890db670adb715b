/*
 * Binds TktProject to the data-file and page-filling helpers: saving and loading pass the document
 * to WriteDataFile and ReadDataFile, and the page methods pass the project id and, for share
 * pages, the share setting's values.
 */
#include "project/project.h"

#include "model/data_file.h"

bool TktProject::SaveDataFile(const QString& path, QString* error) const {
  return WriteDataFile(UserMap, CompactJson, path, error);
}

bool TktProject::LoadDataFile(const QString& path, QString* error) {
  std::unique_ptr<TktUserMap> loaded = ReadDataFile(path, error);
  if (!loaded) return false;
  // The read document replaces UserMap only after ReadDataFile succeeded, so a failed read leaves
  // it as it was.
  UserMap = std::move(*loaded);
  return true;
}

bool TktProject::FillPageTemplate(const QString& templatePath, const QString& targetPath,
                                  QString* error) const {
  return FillPageFile(templatePath, targetPath, ProjectId, error);
}

bool TktProject::FillSharePageTemplate(const QString& templatePath, const QString& targetPath,
                                       const QString& baseAddress, QString* error) const {
  const TktShareSetting& s = UserMap.ShareSetting;
  const TktShareValues share{s.Title, s.Desc, s.ImagePath, s.Width, s.Height};
  return FillSharePageFile(templatePath, targetPath, ProjectId, share, baseAddress, error);
}
