#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QDialog;
class QWidget;

// The message boxes, sub-dialogs and address opening of the FTP windows go through this table,
// so that tests can answer them; the defaults show the real boxes.
struct TktFtpPrompts {
  std::function<void(QWidget* parent, const QString& text)> Inform;
  // A confirmation with OK and Cancel; true for OK.
  std::function<bool(QWidget* parent, const QString& text)> Confirm;
  std::function<int(QDialog& dialog)> Exec;
  std::function<void(const QUrl& url)> OpenUrl;

  static TktFtpPrompts& Current();
  static TktFtpPrompts Interactive();
};

// The messages of the FTP windows, in the current language.
enum class TktFtpMessage {
  HostWithScheme = 1350,
  PortNotANumber,
  PortOutOfRange,
  TestSucceeded,
  UploadStillRunning,
  DirectoryExists,
  DirectoryNotMade,
  PasswordNotStored,
  HostDirectoryMissing,  // %1 the folder as typed, %2 the server's reason
};
QString FtpMessage(TktFtpMessage message);
