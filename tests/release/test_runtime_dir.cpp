// The private runtime folder made when the session has none.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/runtime_dir.h"

namespace {

// Each test starts with XDG_RUNTIME_DIR unset and TMPDIR pointed at its own temporary folder, so
// EnsureRuntimeDir has to fall back to a folder inside it; TearDown puts both variables back as
// they were.
class RuntimeDir : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_savedTmp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
  }
  void TearDown() override {
    qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    // Setting an empty value still leaves the variable defined, so one that was absent or empty
    // before the test is removed again.
    if (m_savedRuntime.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", m_savedTmp);
    if (m_savedTmp.isEmpty()) qunsetenv("TMPDIR");
  }
  // The fallback folder named after the effective user id, for example
  // <tmp>/plotforge-runtime-1000 when the id is 1000.
  QString Expected() const { return m_tmp.path() + QStringLiteral("/plotforge-runtime-%1").arg(::geteuid()); }
  // Keeps the setuid, setgid and sticky bits too, so a comparison with 0700 is exact; lstat does
  // not follow a link, and a path that does not exist gives 0.
  static unsigned Mode(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
  }
  QTemporaryDir m_tmp;
  QByteArray m_savedRuntime, m_savedTmp;
};

TEST_F(RuntimeDir, SessionFolderIsKept) {
  // A folder given by the session is returned and left in the environment unchanged, and no
  // fallback folder is made.
  qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
  EXPECT_EQ(EnsureRuntimeDir(), QStringLiteral("/run/user/4242"));
  EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QByteArray("/run/user/4242"));
  EXPECT_FALSE(QFileInfo::exists(Expected()));
}

TEST_F(RuntimeDir, MissingFolderIsMadePrivate) {
  EXPECT_EQ(EnsureRuntimeDir(), Expected());
  EXPECT_EQ(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")), Expected());
  EXPECT_EQ(Mode(Expected()), 0700u);
  // a second start uses the same folder
  qunsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(EnsureRuntimeDir(), Expected());
}

TEST_F(RuntimeDir, OwnFolderOpenToOthersIsClosed) {
  ASSERT_TRUE(QDir().mkpath(Expected()));
  // A folder of our own with mode 0755 is narrowed to 0700 rather than refused.
  ASSERT_EQ(::chmod(QFile::encodeName(Expected()).constData(), 0755), 0);
  EXPECT_EQ(EnsureRuntimeDir(), Expected());
  EXPECT_EQ(Mode(Expected()), 0700u);
}

// A link or a plain file placed there by someone else is never used.
TEST_F(RuntimeDir, LinkOrFileInItsPlaceIsRefused) {
  const QString elsewhere = m_tmp.path() + QStringLiteral("/elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_TRUE(QFile::link(elsewhere, Expected()));
  EXPECT_TRUE(EnsureRuntimeDir().isEmpty());
  // After a refusal the variable stays unset, so nothing started later is sent to the link's
  // target.
  EXPECT_TRUE(qgetenv("XDG_RUNTIME_DIR").isEmpty());
  // The link is removed so that the plain file can take its name.
  ASSERT_TRUE(QFile::remove(Expected()));

  QFile plain(Expected());
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  EXPECT_TRUE(EnsureRuntimeDir().isEmpty());
  EXPECT_TRUE(qgetenv("XDG_RUNTIME_DIR").isEmpty());
}

// A folder of that name that belongs to another user is not ours to use.
TEST_F(RuntimeDir, AnotherUsersFolderIsRefused) {
  // Only root can give a folder to another user, so the test is skipped for anyone else.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  ASSERT_TRUE(QDir().mkpath(Expected()));
  ASSERT_EQ(::chmod(QFile::encodeName(Expected()).constData(), 0700), 0);
  ASSERT_EQ(::chown(QFile::encodeName(Expected()).constData(), 65534, 65534), 0);
  EXPECT_TRUE(EnsureRuntimeDir().isEmpty());
  EXPECT_TRUE(qgetenv("XDG_RUNTIME_DIR").isEmpty());
}

}  // namespace
