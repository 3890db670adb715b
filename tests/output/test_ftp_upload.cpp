// The upload walk and the FTP connection against real servers on 127.0.0.1.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ftp_test_server.h"
#include "output/ftp_address.h"
#include "output/ftp_client.h"
#include "output/ftp_upload.h"

namespace {

struct ServerCase {
  const char* name;
  TktTestFtpServer::Kind kind;
  bool passive;
  bool tls;
};

const ServerCase kServers[] = {
    {"pyftpdlib_passive", TktTestFtpServer::Kind::Pyftpdlib, true, false},
    {"pyftpdlib_active", TktTestFtpServer::Kind::Pyftpdlib, false, false},
    {"pyftpdlib_tls_passive", TktTestFtpServer::Kind::Pyftpdlib, true, true},
    {"pyftpdlib_tls_active", TktTestFtpServer::Kind::Pyftpdlib, false, true},
    {"vsftpd_passive", TktTestFtpServer::Kind::Vsftpd, true, false},
    {"vsftpd_active", TktTestFtpServer::Kind::Vsftpd, false, false},
};

class Recorder final : public TktFtpUploadObserver {
 public:
  std::function<void(const TktFtpUploadStep&)> also;
  void FileStarting(const TktFtpUploadStep& step) override {
    steps.push_back(step);
    if (also) also(step);
  }
  std::vector<TktFtpUploadStep> steps;
};

// Bytes that an ASCII-mode transfer or a text conversion would change.
QByteArray AllBytes(int repeat) {
  QByteArray bytes;
  for (int r = 0; r < repeat; ++r)
    for (int i = 0; i < 256; ++i) bytes.append(char(i));
  bytes.append("\r\n\n\r");
  return bytes;
}

// A published folder in small: pages, a data file, icons and media in folders, names with
// blanks and non-ASCII letters, an empty file, and an empty folder.
void MakePublishedTree(const QString& root) {
  WriteTestFile(root + "/zorvocustom.html", "<!DOCTYPE html>\r\n<html></html>\r\n");
  WriteTestFile(root + "/zorvocustomusermap_123.js", AllBytes(40));
  WriteTestFile(root + "/mapicons/icon017.svg", "<svg/>");
  WriteTestFile(root + "/mapicons/more icons/Ünïcødé pin.png", AllBytes(3));
  WriteTestFile(root + "/mapmedia/empty.txt", QByteArray());
  WriteTestFile(root + "/files/system/zorvocustomcore.js", QByteArray(300000, 'x'));
  QDir().mkpath(root + "/files/empty folder");
}

class FtpUpload : public ::testing::TestWithParam<ServerCase> {
 protected:
  void SetUp() override {
    TktTestFtpServer::Options options;
    options.kind = GetParam().kind;
    options.tls = GetParam().tls;
    if (!m_server.Start(options)) {
      if (options.kind == TktTestFtpServer::Kind::Vsftpd && qEnvironmentVariableIsEmpty("CI"))
        GTEST_SKIP() << m_server.Why().toStdString();
      FAIL() << m_server.Why().toStdString();
    }
  }

  TktFtpLogin Login() const {
    TktFtpLogin login;
    login.Host = "127.0.0.1";
    login.Port = m_server.Port();
    login.User = m_server.User();
    login.Password = m_server.Password();
    login.Passive = GetParam().passive;
    login.Tls = GetParam().tls;
    login.CaFile = m_server.CaFile();
    return login;
  }

  // Connects, goes to the upload folder and runs the walk.
  TktFtpUploadResult Upload(const QString& localRoot, Recorder& recorder, QString& error,
                            const std::atomic<bool>& cancel) {
    TktFtpClient client;
    EXPECT_TRUE(client.Connect(Login())) << client.ErrorText().toStdString();
    EXPECT_EQ(client.TlsActive(), GetParam().tls);
    EXPECT_TRUE(client.Cwd(m_server.UploadFolder().toUtf8())) << client.ErrorText().toStdString();
    const int total = int(ListUploadFiles(localRoot).size());
    return RunFtpUploadWalk(client, localRoot, m_server.UploadFolder(), total, recorder, cancel, error);
  }

  TktTestFtpServer m_server;
  QTemporaryDir m_local;
};

TEST_P(FtpUpload, WholeTreeArrivesByteForByte) {
  const QString root = m_local.path() + "/published map";
  MakePublishedTree(root);
  Recorder recorder;
  QString error;
  std::atomic<bool> cancel{false};
  ASSERT_EQ(Upload(root, recorder, error, cancel), TktFtpUploadResult::Complete) << error.toStdString();

  const QMap<QString, QByteArray> local = ReadTree(root);
  EXPECT_EQ(ReadTree(m_server.UploadPath()), local);
  EXPECT_TRUE(QFileInfo(m_server.UploadPath() + "files/empty folder").isDir());

  // One step per file, numbered from 1, naming the file on both sides.
  ASSERT_EQ(recorder.steps.size(), size_t(local.size()));
  QStringList seen;
  for (size_t i = 0; i < recorder.steps.size(); ++i) {
    const TktFtpUploadStep& step = recorder.steps[i];
    EXPECT_EQ(step.Current, int(i) + 1);
    EXPECT_EQ(step.Total, local.size());
    EXPECT_EQ(step.LocalFile, root + "/" + step.RelativePath);
    EXPECT_EQ(step.RemoteFile, m_server.UploadFolder() + step.RelativePath);
    seen << step.RelativePath;
  }
  seen.sort();
  QStringList expected = local.keys();
  expected.sort();
  EXPECT_EQ(seen, expected);
}

// A folder the server has only in another letter case: ours is made beside it, so that the
// pages' "mapicons/" links find their files on a web server that tells case apart. A folder of
// our own spelling is used as it is.
TEST_P(FtpUpload, FoldersKeepOurOwnSpelling) {
  ASSERT_TRUE(m_server.MakeRemoteFolder("MapIcons"));
  ASSERT_TRUE(m_server.MakeRemoteFolder("mapmedia"));
  const QString root = m_local.path() + "/site";
  WriteTestFile(root + "/mapicons/pin.png", AllBytes(1));
  WriteTestFile(root + "/mapmedia/photo.jpg", AllBytes(2));
  WriteTestFile(root + "/index.html", "x");
  Recorder recorder;
  QString error;
  std::atomic<bool> cancel{false};
  ASSERT_EQ(Upload(root, recorder, error, cancel), TktFtpUploadResult::Complete) << error.toStdString();
  const QMap<QString, QByteArray> remote = ReadTree(m_server.UploadPath());
  EXPECT_EQ(remote, ReadTree(root));
  EXPECT_TRUE(QFileInfo(m_server.UploadPath() + "MapIcons").isDir());  // the server's own stays as it was
}

TEST_P(FtpUpload, EmptyFolderCompletesAtOnce) {
  const QString root = m_local.path() + "/nothing";
  QDir().mkpath(root);
  Recorder recorder;
  QString error;
  std::atomic<bool> cancel{false};
  EXPECT_EQ(Upload(root, recorder, error, cancel), TktFtpUploadResult::Complete) << error.toStdString();
  EXPECT_TRUE(recorder.steps.empty());
  EXPECT_TRUE(ReadTree(m_server.UploadPath()).isEmpty());
}

TEST_P(FtpUpload, CancelStopsAfterTheFileInHand) {
  const QString root = m_local.path() + "/many";
  for (int i = 0; i < 6; ++i) WriteTestFile(root + QString("/file%1.bin").arg(i), AllBytes(200 + i));
  Recorder recorder;
  std::atomic<bool> cancel{false};
  // The user leaves while the second file is on its way.
  recorder.also = [&cancel](const TktFtpUploadStep& step) {
    if (step.Current == 2) cancel = true;
  };
  QString error;
  EXPECT_EQ(Upload(root, recorder, error, cancel), TktFtpUploadResult::Cancelled);
  ASSERT_EQ(recorder.steps.size(), 2u);
  const QMap<QString, QByteArray> remote = ReadTree(m_server.UploadPath());
  const QMap<QString, QByteArray> local = ReadTree(root);
  ASSERT_EQ(remote.size(), 2);
  for (const TktFtpUploadStep& step : recorder.steps)
    EXPECT_EQ(remote.value(step.RelativePath), local.value(step.RelativePath)) << step.RelativePath.toStdString();
}

TEST_P(FtpUpload, FailingLoginGivesTheServersReason) {
  TktFtpLogin login = Login();
  if (GetParam().kind == TktTestFtpServer::Kind::Vsftpd)
    login.User = "nobody-here";
  else
    login.Password = "wrong";
  TktFtpClient client;
  EXPECT_FALSE(client.Connect(login));
  EXPECT_FALSE(client.IsConnected());
  EXPECT_TRUE(client.ErrorText().startsWith("530")) << client.ErrorText().toStdString();
  EXPECT_FALSE(client.ErrorText().contains(Login().Password));
  QString dir;
  EXPECT_FALSE(client.Pwd(dir));
}

TEST_P(FtpUpload, BrowsingCommands) {
  TktFtpClient client;
  ASSERT_TRUE(client.Connect(Login())) << client.ErrorText().toStdString();
  ASSERT_TRUE(client.Cwd(m_server.UploadFolder().toUtf8()));
  QString dir;
  ASSERT_TRUE(client.Pwd(dir));
  EXPECT_EQ(NormaliseRemoteFolder(dir), m_server.UploadFolder());
  ASSERT_TRUE(client.Mkd("new \"dir\"")) << client.ErrorText().toStdString();
  EXPECT_FALSE(client.Mkd("new \"dir\""));  // exists: refused, connection stays
  EXPECT_TRUE(client.ErrorText().startsWith("550")) << client.ErrorText().toStdString();
  ASSERT_TRUE(client.Cwd("new \"dir\""));
  ASSERT_TRUE(client.Pwd(dir));
  EXPECT_EQ(dir, m_server.UploadFolder() + "new \"dir\"");
  EXPECT_FALSE(client.Cwd("missing"));
  ASSERT_TRUE(client.Cdup());
  std::vector<TktFtpListEntry> entries;
  ASSERT_TRUE(client.List(entries)) << client.ErrorText().toStdString();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Name, "new \"dir\"");
  EXPECT_TRUE(entries[0].IsDirectory);
  EXPECT_FALSE(client.Mkd("two\r\nDELE x"));  // a line break never reaches the server
  EXPECT_TRUE(client.IsConnected());
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpUpload, ::testing::ValuesIn(kServers),
                         [](const auto& info) { return std::string(info.param.name); });

// A server that goes away in the middle of a file: a clear failure, and no quiet new login.
TEST(FtpUploadDrop, ServerGoneMidFileIsAFailure) {
  TktTestFtpServer server;
  TktTestFtpServer::Options options;
  options.dropAfter = 256 * 1024;
  ASSERT_TRUE(server.Start(options)) << server.Why().toStdString();
  QTemporaryDir local;
  WriteTestFile(local.path() + "/a/small.txt", "small");
  WriteTestFile(local.path() + "/big.bin", QByteArray(8 * 1024 * 1024, 'b'));
  WriteTestFile(local.path() + "/z/after.txt", "after");
  TktFtpLogin login;
  login.Host = "127.0.0.1";
  login.Port = server.Port();
  login.User = server.User();
  login.Password = server.Password();
  TktFtpClient client;
  ASSERT_TRUE(client.Connect(login)) << client.ErrorText().toStdString();
  Recorder recorder;
  QString error;
  std::atomic<bool> cancel{false};
  const int total = int(ListUploadFiles(local.path()).size());
  EXPECT_EQ(RunFtpUploadWalk(client, local.path(), "/", total, recorder, cancel, error),
            TktFtpUploadResult::Failed);
  EXPECT_FALSE(error.isEmpty());
  QString dir;
  EXPECT_FALSE(client.Pwd(dir));
  EXPECT_FALSE(client.IsConnected()) << "a broken connection must not be used again";
  EXPECT_NE(ReadTree(server.UploadPath()).value("big.bin").size(), 8 * 1024 * 1024);
}

// Servers that misbehave in ways a well-behaved one never shows.
class FtpFaults : public ::testing::Test {
 protected:
  // A new server for each start (a case of a table gets its own).
  bool Start(const TktTestFtpServer::Options& options) {
    m_server = std::make_unique<TktTestFtpServer>();
    if (!m_server->Start(options)) {
      ADD_FAILURE() << m_server->Why().toStdString();
      return false;
    }
    return true;
  }
  TktFtpLogin Login() const {
    TktFtpLogin login;
    login.Host = "127.0.0.1";
    login.Port = m_server->Port();
    login.User = m_server->User();
    login.Password = m_server->Password();
    return login;
  }
  TktFtpUploadResult Upload(const QString& root, QString& error) {
    TktFtpClient client;
    EXPECT_TRUE(client.Connect(Login())) << client.ErrorText().toStdString();
    Recorder recorder;
    std::atomic<bool> cancel{false};
    return RunFtpUploadWalk(client, root, "/", int(ListUploadFiles(root).size()), recorder, cancel, error);
  }
  std::unique_ptr<TktTestFtpServer> m_server;
  QTemporaryDir m_local;
};

// A server that keeps fewer bytes than it was sent and still answers 226: the sizes are
// compared after each file, by SIZE or, where the server has none, by the listing.
TEST_F(FtpFaults, FileThatArrivedShortIsAFailure) {
  struct Case {
    const char* name;
    qint64 keepBytes;
    bool noSize;
    int fileBytes;
    const char* error;  // empty: the upload completes
  } cases[] = {
      {"short, told by SIZE", 100, false, 5000, "big.bin did not arrive whole: the server has 100 of its 5000 bytes."},
      {"short, told by the listing", 100, true, 5000,
       "big.bin did not arrive whole: the server has 100 of its 5000 bytes."},
      {"whole, told by the listing", -1, true, 5000, ""},
      {"a file within what the server keeps", 100, false, 100, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TktTestFtpServer::Options options;
    options.keepBytes = c.keepBytes;
    options.noSize = c.noSize;
    ASSERT_TRUE(Start(options));
    const QString root = m_local.path() + "/" + c.name;
    WriteTestFile(root + "/sub/big.bin", QByteArray(c.fileBytes, 'b'));
    WriteTestFile(root + "/small.txt", "small");
    QString error;
    const TktFtpUploadResult result = Upload(root, error);
    if (*c.error) {
      EXPECT_EQ(result, TktFtpUploadResult::Failed);
      EXPECT_EQ(error, c.error);
    } else {
      EXPECT_EQ(result, TktFtpUploadResult::Complete) << error.toStdString();
      EXPECT_EQ(ReadTree(m_server->UploadPath()), ReadTree(root));
    }
  }
}

// A listing without end is cut at a fixed size and fails clearly; the connection is not used
// again, and the walk stops with the same reason.
TEST_F(FtpFaults, ListingPastTheCapFails) {
  TktTestFtpServer::Options options;
  options.listingBytes = kMaxFtpListingBytes * 5 / 2;
  ASSERT_TRUE(Start(options));
  const QString tooLarge = QStringLiteral("The folder listing of the server is larger than 16 MB and was not read.");
  {
    TktFtpClient client;
    ASSERT_TRUE(client.Connect(Login())) << client.ErrorText().toStdString();
    std::vector<TktFtpListEntry> entries;
    EXPECT_FALSE(client.List(entries));
    EXPECT_EQ(client.ErrorText(), tooLarge);
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(client.IsConnected());
  }
  {
    TktFtpClient client;
    ASSERT_TRUE(client.Connect(Login())) << client.ErrorText().toStdString();
    QList<QByteArray> names;
    EXPECT_FALSE(client.NameList(names));
    EXPECT_EQ(client.ErrorText(), tooLarge);
    EXPECT_TRUE(names.isEmpty());
  }
  // The walk lists before it makes a folder.
  const QString root = m_local.path() + "/site";
  WriteTestFile(root + "/mapicons/pin.png", "p");
  QString error;
  EXPECT_EQ(Upload(root, error), TktFtpUploadResult::Failed);
  EXPECT_EQ(error, tooLarge);
}

// A server that does not tell case apart (as on Windows) refuses to make "mapicons" beside
// "MapIcons"; the upload then goes into the folder it has.
TEST_F(FtpFaults, ServerThatIgnoresCaseTakesOurSpelling) {
  TktTestFtpServer::Options options;
  options.foldCase = true;
  ASSERT_TRUE(Start(options));
  ASSERT_TRUE(m_server->MakeRemoteFolder("MapIcons"));
  const QString root = m_local.path() + "/site";
  WriteTestFile(root + "/mapicons/pin.png", AllBytes(1));
  QString error;
  ASSERT_EQ(Upload(root, error), TktFtpUploadResult::Complete) << error.toStdString();
  const QMap<QString, QByteArray> remote = ReadTree(m_server->UploadPath());
  EXPECT_EQ(remote.keys(), QStringList{"MapIcons/pin.png"});
  EXPECT_EQ(remote.value("MapIcons/pin.png"), AllBytes(1));
}

TEST(FtpConnect, NoServerOrBadHost) {
  TktFtpLogin login;
  login.Host = "127.0.0.1";
  login.Port = 1;  // nothing listens there
  login.User = "u";
  TktFtpClient client;
  EXPECT_FALSE(client.Connect(login));
  EXPECT_FALSE(client.ErrorText().isEmpty());
  login.Host = "bad host/name";
  EXPECT_FALSE(client.Connect(login));
  EXPECT_FALSE(client.ErrorText().isEmpty());
}

// TLS with a certificate nobody vouches for: refused, not quietly used without a check.
TEST(FtpConnect, UntrustedCertificateIsRefused) {
  TktTestFtpServer server;
  TktTestFtpServer::Options options;
  options.tls = true;
  ASSERT_TRUE(server.Start(options)) << server.Why().toStdString();
  TktFtpLogin login;
  login.Host = "127.0.0.1";
  login.Port = server.Port();
  login.User = server.User();
  login.Password = server.Password();
  login.Tls = true;
  TktFtpClient client;
  EXPECT_FALSE(client.Connect(login));
  // Without TLS asked for, the same server takes a plain login.
  login.Tls = false;
  EXPECT_TRUE(client.Connect(login)) << client.ErrorText().toStdString();
  EXPECT_FALSE(client.TlsActive());
}

}  // namespace
