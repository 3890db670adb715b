#pragma once

#include <QString>

// Qt keeps sockets and locks in the user's runtime folder ($XDG_RUNTIME_DIR). A desktop session
// provides one; a start from a terminal after su, a service or a build machine does not, and
// Qt then warns on every start. Before the application object exists, this makes sure the
// variable names a private folder: the session's own when set, otherwise a folder of ours in
// the temporary folder, owned by this user and closed to everyone else.
//
//   EnsureRuntimeDir();            // first thing in main()
//   QApplication app(argc, argv);
//
// Returns the folder in use; empty when no safe folder could be made (the variable is then
// left alone, and Qt says what is wrong).
QString EnsureRuntimeDir();
