#pragma once

#include <QString>
#include <functional>

class QWidget;

// The desktop's folder picker. When root is given, the picker starts there; path is cleared
// first when it is not an existing folder and preselected otherwise. On OK, path receives the
// chosen folder (ending with "/") and the result is true.
bool BrowseForFolder(QWidget* parent, const QString& title, const QString& root, QString& path);

// Stands in for the picker: receives the title and the start folder and returns the chosen
// folder or empty text for Cancel. Tests use it because the real picker fills its view from a
// background thread, so what it selects depends on timing. An empty function restores it.
using FolderChooser = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
void SetFolderChooser(FolderChooser chooser);
