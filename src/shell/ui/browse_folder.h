#pragma once

#include <QString>
#include <functional>

class QWidget;

// The folder picker. path is cleared first when it is not an existing folder; the picker opens
// on path when it is not empty, else on root. When root is given, the picker keeps to that
// folder's subtree: it does not leave it, and a folder outside it is never the answer. On OK,
// path receives the chosen folder (absolute, without a final separator) and the result is true.
bool BrowseForFolder(QWidget* parent, const QString& title, const QString& root, QString& path);

// Whether folder is root or lies below it, by whole path components; every folder is inside
// an empty root.
bool FolderInsideRoot(const QString& folder, const QString& root);

// Stands in for the picker: receives the title and the start folder and returns the chosen
// folder or empty text for Cancel. Tests use it because the real picker fills its view from a
// background thread, so what it selects depends on timing. An empty function restores it.
using FolderChooser = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
void SetFolderChooser(FolderChooser chooser);
