// plotforge-cli upload against a real server, as a user would run it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>

#include "ftp_test_server.h"

namespace {

// The code stays -1 when the tool could not start or did not exit normally.
struct CliRun {
  int code = -1;
  QString out;
  QString err;
};

// Runs the tool without a terminal (its own session), with the password in the environment
// when one is given.
CliRun RunCli(const QStringList& args, const QString& password = QString(), bool withPassword = true) {
  // The inherited variable is always removed first. With withPassword false it stays unset;
  // otherwise it is set, even to an empty password.
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("PLOTFORGE_FTP_PASSWORD");
  if (withPassword) env.insert("PLOTFORGE_FTP_PASSWORD", password);
  p.setProcessEnvironment(env);
  // setsid puts the child in a new session without a controlling terminal, so the tool cannot
  // prompt for a password. The "no password and no terminal" case relies on this.
  p.setChildProcessModifier([] { setsid(); });
  p.start(QStringLiteral(PF_INSTALL_DIR) + "/plotforge-cli", QStringList{"upload"} + args);
  CliRun run;
  if (!p.waitForStarted()) return run;
  // No timeout: the test waits for as long as the tool runs.
  p.waitForFinished(-1);
  run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = QString::fromUtf8(p.readAllStandardOutput());
  run.err = QString::fromUtf8(p.readAllStandardError());
  return run;
}

class CliUpload : public ::testing::Test {
 protected:
  // The local tree holds two files in a folder whose name has a blank. One is an HTML file with
  // CRLF line ends; the other is a binary with NUL bytes, so a text-mode transfer would change the
  // bytes.
  void Start(bool tls) {
    TktTestFtpServer::Options options;
    options.tls = tls;
    ASSERT_TRUE(m_server.Start(options)) << m_server.Why().toStdString();
    m_root = m_local.path() + "/my map";
    WriteTestFile(m_root + "/zorvocustom.html", "<html>\r\n</html>\r\n");
    WriteTestFile(m_root + "/mapicons/a.png", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
  }
  // Connection arguments for the fixture's server; the password is never among them.
  QStringList Args(const QString& dir) const {
    return {m_root, "--host", "127.0.0.1", "--port", QString::number(m_server.Port()), "--user", m_server.User(),
            "--dir", dir};
  }
  TktTestFtpServer m_server;
  QTemporaryDir m_local;
  QString m_root;
};

TEST_F(CliUpload, UploadsIntoTheGivenFolder) {
  Start(false);
  ASSERT_TRUE(m_server.MakeRemoteFolder("www"));
  // Uploads in active mode. The tool must report both files and must not print the password on
  // either stream.
  const CliRun run = RunCli(Args("www") << "--active", m_server.Password());
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("Uploaded 2 files")) << run.out.toStdString();
  // The server's copy must match the local tree byte for byte.
  EXPECT_EQ(ReadTree(m_server.UploadPath() + "www"), ReadTree(m_root));
  EXPECT_FALSE(run.out.contains(m_server.Password()));
  EXPECT_FALSE(run.err.contains(m_server.Password()));
}

TEST_F(CliUpload, TlsWithTheServersCertificate) {
  Start(true);
  // The client is told to trust the test server's own certificate.
  const CliRun run = RunCli(Args("/") << "--tls" << "--cacert" << m_server.CaFile(), m_server.Password());
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("(TLS)")) << run.out.toStdString();
  EXPECT_EQ(ReadTree(m_server.UploadPath()), ReadTree(m_root));
}

// Argument and password refusals exit with 2. Failures reported by the server, and a local folder
// that does not exist, exit with 1. The server's reply code appears on the error stream.
TEST_F(CliUpload, RefusalsAndFailures) {
  Start(false);
  struct Case {
    const char* name;
    QStringList args;
    QString password;
    bool withPassword;
    int code;
    const char* says;
  } cases[] = {
      {"password as an argument", Args("/") << "--password" << "p", "p", true, 2, "never given as an argument"},
      {"no password and no terminal", Args("/"), "", false, 2, "PLOTFORGE_FTP_PASSWORD"},
      {"wrong password", Args("/"), "wrong", true, 1, "530"},
      {"missing remote folder", Args("/not/there"), m_server.Password(), true, 1, "550"},
      {"host with a scheme", QStringList{m_root, "--host", "ftp://127.0.0.1", "--user", "u"}, "p", true, 2,
       "Please do not fill in any http:// or ftp:// in Ftp Host"},
      {"port out of range", QStringList{m_root, "--host", "127.0.0.1", "--port", "0", "--user", "u"}, "p", true, 2,
       "The ftp port should be a number in between 1 - 65535"},
      {"no such folder", QStringList{m_local.path() + "/none", "--host", "127.0.0.1", "--user", "u"}, "p", true, 1,
       "is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli(c.args, c.password, c.withPassword);
    EXPECT_EQ(run.code, c.code) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
  }
  // None of the cases may leave any file on the server.
  EXPECT_TRUE(ReadTree(m_server.UploadPath()).isEmpty());
}

// A server that keeps only part of a file and answers 226 all the same: the tool says which
// file and exits with 1, never "Uploaded".
TEST_F(CliUpload, FileThatArrivedShortFails) {
  TktTestFtpServer::Options options;
  // The server keeps 4 bytes of each upload but still answers 226. The HTML file is 17 bytes,
  // hence "4 of its 17 bytes".
  options.keepBytes = 4;
  ASSERT_TRUE(m_server.Start(options)) << m_server.Why().toStdString();
  m_root = m_local.path() + "/my map";
  WriteTestFile(m_root + "/zorvocustom.html", "<html>\r\n</html>\r\n");
  const CliRun run = RunCli(Args("/"), m_server.Password());
  EXPECT_EQ(run.code, 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("upload: zorvocustom.html did not arrive whole: the server has 4 of its 17 bytes."))
      << run.err.toStdString();
  EXPECT_FALSE(run.out.contains("Uploaded")) << run.out.toStdString();
}

}  // namespace
