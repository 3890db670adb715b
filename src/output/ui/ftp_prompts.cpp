/*
 * Builds the table of prompt functions the FTP windows call, keeps one shared copy of it, and
 * gives each FTP message its text in the current language. Interactive fills every slot with a
 * real message box, a modal dialog run or a desktop address opening. Current makes that table on
 * first use and hands out a reference, so a test can swap a slot before a window asks.
 */
#include "output/ui/ftp_prompts.h"

#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>

#include "shell/message_texts.h"

#include "shell/localization.h"

TktFtpPrompts TktFtpPrompts::Interactive() {
  TktFtpPrompts p;
  // The text goes through TranslatedMessage before it is shown, so callers pass it untranslated;
  // the box has no title.
  p.Inform = [](QWidget* parent, const QString& text) { QMessageBox::information(parent, QString(), TranslatedMessage(text)); };
  p.Confirm = [](QWidget* parent, const QString& text) {
    // Cancel is the default button, so Enter or closing the box gives false; only the Ok button
    // gives true.
    return QMessageBox::question(parent, QString(), TranslatedMessage(text), QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
  };
  p.Exec = [](QDialog& dialog) { return dialog.exec(); };
  p.OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return p;
}

TktFtpPrompts& TktFtpPrompts::Current() {
  // Built once on the first call and kept until the program ends; a slot a test replaces through
  // the reference stays replaced for every later caller.
  static TktFtpPrompts prompts = Interactive();
  return prompts;
}

QString FtpMessage(TktFtpMessage message) {
  QString english;
  switch (message) {
    case TktFtpMessage::HostWithScheme:
      english = QStringLiteral("Please do not fill in any http:// or ftp:// in Ftp Host");
      break;
    case TktFtpMessage::PortNotANumber:
      english = QStringLiteral("This is not a valid ftp port number");
      break;
    case TktFtpMessage::PortOutOfRange:
      english = QStringLiteral("The ftp port should be a number in between 1 - 65535");
      break;
    case TktFtpMessage::TestSucceeded:
      english = QStringLiteral("Connected to your server successfully!");
      break;
    case TktFtpMessage::UploadStillRunning:
      english = QStringLiteral("Upload is still in progress.\r\nAre you sure you want to exit?");
      break;
    case TktFtpMessage::DirectoryExists:
      english = QStringLiteral("Directory already exist, please select another directory name!");
      break;
    case TktFtpMessage::DirectoryNotMade:
      english = QStringLiteral("Fail to create directory, please check your account permission!");
      break;
    case TktFtpMessage::PasswordNotStored:
      english = QStringLiteral(
          "The password could not be stored, because no secret store (keyring) answers on this computer. It is "
          "kept until the program ends, and never written to the settings file; after that, the upload asks for "
          "it again.");
      break;
    case TktFtpMessage::HostDirectoryMissing:
      english = QStringLiteral("The Host Directory \"%1\" does not exist on the server or cannot be opened: %2");
      break;
  }
  // The enum's number (1350 upward, in declaration order) is the lookup key, passed along with the
  // English text; the switch has no default, so a value outside the enum passes an empty text.
  return Localization().Message(int(message), english);
}
