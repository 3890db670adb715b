#pragma once

#include <QString>

// Small rules of the FTP upload that need no connection: folders, ports and the address under
// which the uploaded page is offered.

// "\" turned into "/", with a leading and a final "/"; "/" for an empty text.
QString NormaliseRemoteFolder(const QString& folder);

// The port text as a number; 21 when it is not a number. With `inRange`, also 21 outside
// 1 to 65535 (what the information labels show).
int FtpPortNumber(const QString& portText, bool inRange = false);

// Checks of the FTP settings dialog; an empty text when the value is fine, else the message.
QString CheckFtpHost(const QString& host);
QString CheckFtpPort(const QString& portText);

// The page address offered after an upload.
class TktPublishAddress {
 public:
  // The address the window composes from host and remote folder, with the page name as its
  // last part: "http://" + host + remote folder + page name.
  static QString Default(const QString& host, const QString& remoteFolder, const QString& pageName);

  // The address to show: an empty address or exactly "http://" gives the default; an address
  // typed by the user stays as typed, except that a last part without "." (a folder) gets a
  // final "/".
  static QString Resolve(const QString& typed, const QString& defaultAddress);

  // The second suggestion: the address without the login directory, when the remote folder
  // lies below it (a home directory above the web folder). The same address otherwise.
  static QString WithoutLoginDirectory(const QString& address, const QString& loginDirectory);
};
