#pragma once

#include <QString>

#include "model/user_map.h"
#include "project/page_fill.h"

// The open project: the map document plus the facts about it that the data file does not hold.
// The main window owns one at a time; the working copy of its files is the preview folder.
class TktProject {
 public:
  QString ProjectPath;     // the file opened from or last saved to; empty for a new or sample project
  qint64 ProjectId = 0;    // names the data file; also the document's "id"
  long long TemplateMapId = 0;  // the map template the project was made from
  bool Modified = false;   // set by every change, cleared only by a successful save
  bool CompactJson = true; // data file written compact (true) or indented
  TktUserMap UserMap;

  // Writes the document as a data file (compact or indented by CompactJson), replacing it.
  bool SaveDataFile(const QString& path, QString* error = nullptr) const;
  // Reads a data file into the document. A file that fails as a whole leaves the document as it
  // was and returns false with the reason.
  bool LoadDataFile(const QString& path, QString* error = nullptr);

  // A page of the system folder filled with this project's id (UTF-8 with byte-order mark).
  bool FillPageTemplate(const QString& templatePath, const QString& targetPath,
                        QString* error = nullptr) const;
  // The same with the share setting's texts and picture; `baseAddress` ends with "/".
  bool FillSharePageTemplate(const QString& templatePath, const QString& targetPath,
                             const QString& baseAddress, QString* error = nullptr) const;

  static QString HtmlEscape(const QString& text) { return ::HtmlEscape(text); }
};
