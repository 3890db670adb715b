// plotforge-cli upload: sends a published folder to an FTP server with the editor's own
// upload code. The password never travels on the command line.

#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "cli/cli_command.h"
#include "output/ftp_address.h"
#include "output/ftp_client.h"
#include "output/ftp_upload.h"

namespace {

const char* kUsage =
    "upload DIR --host H [--port P] --user U [--dir D] [--passive|--active] [--tls] [--cacert FILE]";

// Reads the password from the terminal without echo; false when there is no terminal.
bool PromptPassword(QString& password) {
  // Opens the controlling terminal directly, so the prompt works even when standard input and
  // output are redirected; without a terminal the function returns false.
  FILE* tty = std::fopen("/dev/tty", "r+");
  if (!tty) return false;
  std::fputs("FTP password: ", tty);
  std::fflush(tty);
  termios old{};
  // When the terminal's settings cannot be read, the password is still read, but with echo left
  // on.
  const bool canHide = tcgetattr(fileno(tty), &old) == 0;
  if (canHide) {
    termios quiet = old;
    // Only ECHO is cleared; line input stays on, so Enter still ends the line.
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // TCSAFLUSH discards input typed before the switch, so earlier keystrokes do not become part
    // of the password.
    tcsetattr(fileno(tty), TCSAFLUSH, &quiet);
  }
  char buffer[1024];
  const bool read = std::fgets(buffer, sizeof buffer, tty) != nullptr;
  // Echo is restored before any early return below, so the terminal is not left silent.
  if (canHide) tcsetattr(fileno(tty), TCSAFLUSH, &old);
  // Prints the newline, because the user's Enter was not echoed.
  std::fputs("\n", tty);
  std::fclose(tty);
  if (!read) return false;
  password = QString::fromLocal8Bit(buffer);
  while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r'))) password.chop(1);
  return true;
}

// One line per file on a terminal, rewritten in place; nothing when the output is a file.
class TerminalProgress final : public TktFtpUploadObserver {
 public:
  // isatty is checked for each file; the line reads like "(3 of 12) sub/page.html".
  void FileStarting(const TktFtpUploadStep& step) override {
    if (!isatty(fileno(stderr))) return;
    const QString line = QStringLiteral("(%1 of %2) %3").arg(step.Current).arg(step.Total).arg(step.RelativePath);
    std::fprintf(stderr, "\r\033[K%s", line.toLocal8Bit().constData());
    std::fflush(stderr);
    m_shown = true;
  }
  void Finish() {
    // Clears the line only if a file line was drawn.
    if (m_shown) std::fputs("\r\033[K", stderr);
  }

 private:
  bool m_shown = false;
};

int runUpload(const QStringList& args, QTextStream& out, QTextStream& err) {
  // The port is kept as text and checked later by CheckFtpPort; it defaults to "21".
  QString folder, host, port = QStringLiteral("21"), user, dir, caFile;
  // Passive mode is the default; if both --passive and --active are given, the last one wins.
  bool passive = true, tls = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    QString* option = a == QLatin1String("--host")     ? &host
                      : a == QLatin1String("--port")   ? &port
                      : a == QLatin1String("--user")   ? &user
                      : a == QLatin1String("--dir")    ? &dir
                      : a == QLatin1String("--cacert") ? &caFile
                                                       : nullptr;
    if (option) {
      if (i + 1 >= args.size()) {
        err << "upload: " << a << " needs a value\n";
        return 2;
      }
      *option = args[++i];
    } else if (a == QLatin1String("--passive")) {
      passive = true;
    } else if (a == QLatin1String("--active")) {
      passive = false;
    } else if (a == QLatin1String("--tls")) {
      tls = true;
    } else if (a == QLatin1String("--password") || a.startsWith(QLatin1String("--password="))) {
      err << "upload: the password is read from PLOTFORGE_FTP_PASSWORD or asked for, never given as an argument\n";
      return 2;
    } else if (a.startsWith(QLatin1String("--"))) {
      err << "upload: unknown option " << a << "\n";
      return 2;
    } else if (folder.isEmpty()) {
      folder = a;
    } else {
      err << "Usage: plotforge-cli " << kUsage << "\n";
      return 2;
    }
  }
  // A host or user made only of spaces counts as missing.
  if (folder.isEmpty() || host.trimmed().isEmpty() || user.trimmed().isEmpty()) {
    err << "Usage: plotforge-cli " << kUsage << "\n";
    return 2;
  }
  if (!QFileInfo(folder).isDir()) {
    err << "upload: " << folder << " is not a folder\n";
    return 1;
  }
  // Host and port problems are reported before the password is asked for.
  for (const QString& problem : {CheckFtpHost(host), CheckFtpPort(port)}) {
    if (!problem.isEmpty()) {
      err << "upload: " << problem << "\n";
      return 2;
    }
  }

  TktFtpLogin login;
  login.Host = host.trimmed();
  login.Port = FtpPortNumber(port);
  login.User = user;
  login.Passive = passive;
  login.Tls = tls;
  login.CaFile = caFile;
  // A set variable is used even when it is empty; the prompt appears only when the variable is
  // unset.
  if (qEnvironmentVariableIsSet("PLOTFORGE_FTP_PASSWORD")) {
    login.Password = qEnvironmentVariable("PLOTFORGE_FTP_PASSWORD");
  } else if (!PromptPassword(login.Password)) {
    err << "upload: set PLOTFORGE_FTP_PASSWORD or run on a terminal to be asked for the password\n";
    return 2;
  }

  // Adds a trailing '/', so localRoot always ends in a separator.
  const QString localRoot = QDir(folder).absolutePath() + QLatin1Char('/');
  // The file list is made before connecting; its size is the total passed to the walk and the
  // count reported at the end.
  const QStringList files = ListUploadFiles(localRoot);
  const QString remoteFolder = NormaliseRemoteFolder(dir);

  TktFtpClient client;
  if (!client.Connect(login)) {
    err << "upload: " << client.ErrorText() << "\n";
    return 1;
  }
  if (!client.Cwd(remoteFolder.toUtf8())) {
    err << "upload: " << remoteFolder << ": " << client.ErrorText() << "\n";
    return 1;
  }
  TerminalProgress progress;
  // Nothing in this command sets cancel, so the walk ends only when it completes or fails.
  std::atomic<bool> cancel{false};
  QString error;
  const TktFtpUploadResult result =
      RunFtpUploadWalk(client, localRoot, remoteFolder, int(files.size()), progress, cancel, error);
  progress.Finish();
  // Disconnects before the result is tested, so the connection is closed on both paths.
  client.Disconnect();
  if (result != TktFtpUploadResult::Complete) {
    err << "upload: " << error << "\n";
    return 1;
  }
  // The count is the size of the list made before the upload.
  out << "Uploaded " << files.size() << (files.size() == 1 ? " file" : " files") << " to ftp://"
      << login.Host << ":" << login.Port << remoteFolder << (client.TlsActive() ? " (TLS)" : "") << "\n";
  return 0;
}

CliRegistration registration({QStringLiteral("upload"), QString::fromLatin1(kUsage), runUpload, false,
                              QStringLiteral(
                                  "Uploads a published folder into the server's folder D (default \"/\"), making the\n"
                                  "sub-folders that are missing. The password comes from PLOTFORGE_FTP_PASSWORD or is\n"
                                  "asked for on the terminal. --tls protects the connection when the server offers it;\n"
                                  "--cacert trusts the certificates of FILE besides the system's.\n")});

}  // namespace
