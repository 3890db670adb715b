#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

#include "shell/folders.h"

// The template of a command's temporary root, "plotforge-cli-<pid>-XXXXXX" in the temporary
// folder, so that a later run can tell the folders a killed run left behind (their process no
// longer exists); those are removed first.
QString CliWorkRootTemplate();

// The installation beside the program, with the per-user folders in a temporary root, so that
// a command never touches the editor's own preview folder.
struct CliWorkFolders {
  QTemporaryDir root;
  TktFolders folders;
  CliWorkFolders() : root(CliWorkRootTemplate()) {
    folders = TktFolders::Build(QCoreApplication::applicationDirPath(), root.path());
    folders.CreateUserFolders();
  }
};

// The user-facing message with the reason behind it, on one line.
inline QString CliOneLine(const QString& message, const QString& detail) {
  QString line = message;
  if (!detail.isEmpty() && detail != message) line += QStringLiteral(" (") + detail + QLatin1Char(')');
  return line.simplified();
}
