#pragma once

#include <QString>

class QWidget;

// The desktop's folder picker. When root is given, the picker starts there; path is cleared
// first when it is not an existing folder and preselected otherwise. On OK, path receives the
// chosen folder (ending with "/") and the result is true.
bool BrowseForFolder(QWidget* parent, const QString& title, const QString& root, QString& path);
