/*
 * Starts a local FTP server for tests in a private folder held in m_dir: either vsftpd, run as
 * root with anonymous uploads, or a Python script using pyftpdlib, optionally over TLS with a
 * freshly made certificate. Start must be called first; it stores the options that User, Password,
 * UploadFolder, UploadPath and MakeRemoteFolder later consult, and leaves a reason in m_why when
 * it returns false. The server runs as the QProcess in m_process, which the destructor stops.
 * ReadTree and WriteTestFile let tests prepare local files and compare the uploaded tree byte for
 * byte.
 */
#include "ftp_test_server.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Listening on port 0 makes the system assign an unused port, which is read back; returns 0 when
// listening fails. The probe stops listening when it goes out of scope.
int FreePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

// Tries to connect every 50 ms or so, each try waiting up to 500 ms, for at most 15 s, and gives
// up at once if the process has exited. Once connected it waits up to 2 s for the greeting, but
// returns true whether or not one arrives.
bool WaitUntilListening(int port, QProcess& process) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 15000) {
    if (process.state() == QProcess::NotRunning) return false;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (socket.waitForConnected(500)) {
      socket.waitForReadyRead(2000);  // the greeting
      return true;
    }
    QThread::msleep(50);
  }
  return false;
}

// False when there is no "ftp" account or chown fails; otherwise path now belongs to that
// account's user and group.
bool ChownToFtp(const QString& path) {
  const passwd* ftp = getpwnam("ftp");
  if (!ftp) return false;
  return chown(QFile::encodeName(path).constData(), ftp->pw_uid, ftp->pw_gid) == 0;
}

}  // namespace

// Prefers /usr/bin/python3 when it exists, else the first python3 found on the search path.
QString TestPython() {
  return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3");
}

// Asks the process to end, then kills it if it has not finished within 3 s.
TktTestFtpServer::~TktTestFtpServer() {
  if (m_process && m_process->state() != QProcess::NotRunning) {
    m_process->terminate();
    if (!m_process->waitForFinished(3000)) {
      m_process->kill();
      m_process->waitForFinished(3000);
    }
  }
}

// The options are stored before anything else so the accessors answer for the chosen kind even
// when starting fails. The folder gets mode 0755.
bool TktTestFtpServer::Start(const Options& options) {
  m_options = options;
  if (!m_dir.isValid()) {
    m_why = QStringLiteral("no temporary folder");
    return false;
  }
  // vsftpd's unprivileged session must reach its root.
  QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
  return options.kind == Kind::Vsftpd ? StartVsftpd() : StartPyftpdlib(options);
}

QString TktTestFtpServer::User() const {
  return m_options.kind == Kind::Vsftpd ? QStringLiteral("anonymous") : QStringLiteral("u");
}

// The pyftpdlib password contains a space and a double quote; it reaches the script as a single
// argument.
QString TktTestFtpServer::Password() const {
  return m_options.kind == Kind::Vsftpd ? QStringLiteral("test@example.org") : QStringLiteral("p w\"rd");
}

QString TktTestFtpServer::UploadFolder() const {
  return m_options.kind == Kind::Vsftpd ? QStringLiteral("/incoming/") : QStringLiteral("/");
}

// The local folder where files uploaded to UploadFolder appear; for vsftpd, /incoming under the
// anonymous root.
QString TktTestFtpServer::UploadPath() const {
  return m_options.kind == Kind::Vsftpd ? m_dir.path() + QStringLiteral("/root/incoming/")
                                        : m_dir.path() + QStringLiteral("/root/");
}

// With vsftpd the new folder must also belong to "ftp" so the anonymous session can write into it;
// false if either step fails.
bool TktTestFtpServer::MakeRemoteFolder(const QString& relative) const {
  const QString path = UploadPath() + relative;
  if (!QDir().mkpath(path)) return false;
  return m_options.kind != Kind::Vsftpd || ChownToFtp(path);
}

bool TktTestFtpServer::MakeCertificate() {
  m_cert = m_dir.path() + QStringLiteral("/server.pem");
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                 QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), m_cert,
                 QStringLiteral("-out"), m_cert + QStringLiteral(".crt")});
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
    m_why = QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
    return false;
  }
  // pyftpdlib wants key and certificate in one file; the client trusts the certificate alone.
  QFile key(m_cert), crt(m_cert + QStringLiteral(".crt"));
  if (!key.open(QIODevice::ReadOnly) || !crt.open(QIODevice::ReadOnly)) return false;
  // Key first, then certificate; server.pem is rewritten with both.
  const QByteArray both = key.readAll() + crt.readAll();
  key.close();
  QFile out(m_cert);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  out.write(both);
  out.close();
  // From here m_cert names the certificate file alone.
  m_cert += QStringLiteral(".crt");
  return true;
}

bool TktTestFtpServer::StartPyftpdlib(const Options& options) {
  const QString root = m_dir.path() + QStringLiteral("/root");
  QDir().mkpath(root);
  QStringList args{QStringLiteral(PF_SOURCE_DIR "/tests/output/ftp_server.py"), QStringLiteral("--root"), root,
                   QStringLiteral("--user"), User(), QStringLiteral("--password"), Password()};
  if (options.tls) {
    if (!MakeCertificate()) return false;
    // The server gets the combined server.pem, not m_cert.
    args << QStringLiteral("--tls") << m_dir.path() + QStringLiteral("/server.pem");
  }
  // Each option is passed only when set: dropAfter and listingBytes when positive, keepBytes when
  // zero or more.
  if (options.dropAfter > 0) args << QStringLiteral("--drop-after") << QString::number(options.dropAfter);
  if (options.keepBytes >= 0) args << QStringLiteral("--keep-bytes") << QString::number(options.keepBytes);
  if (options.noSize) args << QStringLiteral("--no-size");
  if (options.listingBytes > 0) args << QStringLiteral("--listing-bytes") << QString::number(options.listingBytes);
  if (options.foldCase) args << QStringLiteral("--fold-case");
  if (options.mute) args << QStringLiteral("--mute");
  m_process = std::make_unique<QProcess>();
  // Standard error goes to server.log, which is shown when starting fails; standard output stays a
  // pipe because the script announces its port there.
  m_process->setProcessChannelMode(QProcess::SeparateChannels);
  m_process->setStandardErrorFile(m_dir.path() + QStringLiteral("/server.log"));
  m_process->start(TestPython(), args);
  QElapsedTimer timer;
  timer.start();
  QByteArray output;
  // Reads output until a full line arrives, the process exits, or 20 s pass. The line must be
  // "PORT " then the number, so "PORT 40123\n" gives 40123.
  while (timer.elapsed() < 20000 && !output.contains('\n')) {
    if (!m_process->waitForReadyRead(1000) && m_process->state() == QProcess::NotRunning) break;
    output += m_process->readAllStandardOutput();
  }
  if (!output.startsWith("PORT ")) {
    QFile log(m_dir.path() + QStringLiteral("/server.log"));
    log.open(QIODevice::ReadOnly);
    m_why = QStringLiteral("pyftpdlib did not start: ") + QString::fromLocal8Bit(log.readAll());
    return false;
  }
  m_port = output.mid(5).trimmed().toInt();
  return m_port > 0;
}

bool TktTestFtpServer::StartVsftpd() {
  const QString binary = QStringLiteral("/usr/sbin/vsftpd");
  if (!QFileInfo::exists(binary)) {
    m_why = QStringLiteral("vsftpd is not installed");
    return false;
  }
  // vsftpd is started as root and needs the "ftp" account; each missing requirement ends here with
  // its reason.
  if (geteuid() != 0) {
    m_why = QStringLiteral("vsftpd needs root");
    return false;
  }
  if (!getpwnam("ftp")) {
    m_why = QStringLiteral("there is no user \"ftp\"");
    return false;
  }
  // Anonymous uploads land in /incoming, which belongs to the user "ftp"; the root itself must
  // not be writable for it.
  const QString root = m_dir.path() + QStringLiteral("/root");
  QDir().mkpath(root + QStringLiteral("/incoming"));
  // The root keeps mode 0755 and its current owner so the "ftp" account cannot write there; only
  // incoming is given to it.
  chmod(QFile::encodeName(root).constData(), 0755);
  ChownToFtp(root + QStringLiteral("/incoming"));
  // The secure_chroot_dir named in the configuration is created here.
  QDir().mkpath(QStringLiteral("/var/run/vsftpd/empty"));
  // The port is chosen before starting because vsftpd binds only the port its configuration names.
  m_port = FreePort();
  const QString config = m_dir.path() + QStringLiteral("/vsftpd.conf");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // %1 is the port, %2 the anonymous root and %3 the folder for vsftpd's log.
  file.write(QStringLiteral(
                 "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=%1\nbackground=NO\n"
                 "anonymous_enable=YES\nno_anon_password=NO\nanon_root=%2\nlocal_enable=NO\n"
                 "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                 "anon_other_write_enable=YES\nanon_umask=022\npasv_enable=YES\npasv_address=127.0.0.1\n"
                 "port_enable=YES\nconnect_from_port_20=NO\nseccomp_sandbox=NO\nisolate=NO\n"
                 "isolate_network=NO\nsecure_chroot_dir=/var/run/vsftpd/empty\nxferlog_enable=NO\n"
                 "vsftpd_log_file=%3/vsftpd.log\ndual_log_enable=NO\nrun_as_launching_user=NO\n")
                 .arg(m_port)
                 .arg(root, m_dir.path())
                 .toUtf8());
  file.close();
  chmod(QFile::encodeName(config).constData(), 0600);
  m_process = std::make_unique<QProcess>();
  m_process->setStandardErrorFile(m_dir.path() + QStringLiteral("/server.log"));
  m_process->setStandardOutputFile(m_dir.path() + QStringLiteral("/server.out"));
  m_process->start(binary, {config});
  // On failure m_why carries what vsftpd wrote to standard error.
  if (!WaitUntilListening(m_port, *m_process)) {
    QFile log(m_dir.path() + QStringLiteral("/server.log"));
    log.open(QIODevice::ReadOnly);
    m_why = QStringLiteral("vsftpd did not start: ") + QString::fromLocal8Bit(log.readAll());
    return false;
  }
  return true;
}

// Maps each file's path relative to root to its contents, hidden files and subfolders included; a
// file that cannot be opened is left out. QMap keeps keys sorted, so two trees compare directly.
QMap<QString, QByteArray> ReadTree(const QString& root) {
  QMap<QString, QByteArray> tree;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) tree.insert(QDir(root).relativeFilePath(path), file.readAll());
  }
  return tree;
}

// Creates missing parent folders first; true only when every byte was written.
bool WriteTestFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(content) == content.size();
}
