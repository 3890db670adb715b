#pragma once

#include <QString>
#include <QStringList>

// What the editor does with a link the user clicked in the map page (a marker's link, a link
// in an infobox). The page is the user's own document, but its texts may come from anywhere:
// the editor opens web, mail, telephone and FTP addresses and the project's own files, and
// nothing else.
struct TktLinkDecision {
  bool Open = false;
  QString Target;   // what to hand to the desktop: an address, or a local file's path
  QString Message;  // one line for the status bar: what is opened, or why nothing is
};

// The link is read the way a browser reads an address: blanks and control characters at
// either end are dropped and tabs and line breaks inside are removed before the scheme is
// looked at, without regard to case. Schemes http, https, ftp, mailto and tel are opened;
// a link without a scheme is a web address ("www.example.com" -> "http://www.example.com"),
// unless it names an existing file inside one of the project folders, relative to the first.
// "file:" links and plain paths are opened only for existing files inside the project
// folders (after links and ".." are resolved). Every other scheme ("javascript:", "data:",
// "vbscript:" ...) is refused.
TktLinkDecision DecideLinkToOpen(const QString& link, const QStringList& projectFolders);
