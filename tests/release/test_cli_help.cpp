// plotforge-cli as a user runs it from a terminal without a desktop session: every command
// explains itself with --help, and nothing but the command's own words reaches the terminal.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct CliRun {
  int code = -1;
  QString out;
  QString err;
};

class CliTerminal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }

  // Runs the tool the way a shell without a desktop session does: no XDG_RUNTIME_DIR, no
  // display, our own temporary folder.
  CliRun Cli(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "QT_LOGGING_RULES"})
      env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("TMPDIR"), TempRoot());
    env.insert(QStringLiteral("HOME"), m_tmp.path() + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_tmp.path() + QStringLiteral("/data"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_tmp.path());
    p.start(QStringLiteral(PF_INSTALL_DIR "/plotforge-cli"), args);
    CliRun run;
    if (!p.waitForStarted()) return run;
    p.waitForFinished(-1);
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
  }
  QString TempRoot() {
    const QString t = m_tmp.path() + QStringLiteral("/tmp");
    QDir().mkpath(t);
    return t;
  }
  // The command words that the tool's own overview lists.
  QStringList ListedCommands() {
    const CliRun overview = Cli({QStringLiteral("--help")});
    QStringList words;
    static const QRegularExpression line(QStringLiteral("^  plotforge-cli ([a-z0-9-]+)"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(overview.out); it.hasNext();) {
      const QString w = it.next().captured(1);
      if (!words.contains(w)) words << w;
    }
    return words;
  }
  QTemporaryDir m_tmp;
};

// Every command of the overview (and the ones a user is most likely to try) answers --help,
// -h and "help <command>" with its usage and a description, exit status 0, and nothing on
// the error stream.
TEST_F(CliTerminal, EveryCommandExplainsItself) {
  QStringList commands = ListedCommands();
  for (const char* known : {"new", "info", "check", "publish", "export", "share", "upload", "shp2png", "datafile"})
    EXPECT_TRUE(commands.contains(QString::fromLatin1(known))) << known << " is missing from --help";
  ASSERT_FALSE(commands.isEmpty());
  for (const QString& command : commands) {
    const QList<QStringList> forms = {{command, QStringLiteral("--help")},
                                      {command, QStringLiteral("-h")},
                                      {QStringLiteral("help"), command},
                                      // --help after other arguments still only explains
                                      {command, QStringLiteral("some-file.pf5"), QStringLiteral("--help")}};
    for (const QStringList& form : forms) {
      SCOPED_TRACE(form.join(QLatin1Char(' ')).toStdString());
      const CliRun run = Cli(form);
      EXPECT_EQ(run.code, 0);
      EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: plotforge-cli ") + command)) << run.out.toStdString();
      // a description beyond the usage lines
      EXPECT_GE(run.out.count(QLatin1Char('\n')), 3) << run.out.toStdString();
      EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
  }
}

TEST_F(CliTerminal, UnknownCommandsAndMissingArgumentsSayWhatIsWrong) {
  const CliRun unknown = Cli({QStringLiteral("help"), QStringLiteral("frobnicate")});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_TRUE(unknown.err.contains(QStringLiteral("unknown command \"frobnicate\""))) << unknown.err.toStdString();
  const CliRun bare = Cli({});
  EXPECT_EQ(bare.code, 2);
  EXPECT_TRUE(bare.out.contains(QStringLiteral("--help"))) << bare.out.toStdString();
  const CliRun shp = Cli({QStringLiteral("shp2png"), QStringLiteral("--bogus")});
  EXPECT_EQ(shp.code, 2);
  EXPECT_TRUE(shp.err.contains(QStringLiteral("unknown option --bogus"))) << shp.err.toStdString();
}

// Real work prints only its result: no word from Qt about the runtime folder or anything else.
TEST_F(CliTerminal, RealCommandsLeaveTheTerminalQuiet) {
  const QString picture = QStringLiteral(PF_SHARED_DATA_DIR "/images/jpeg_progressive.jpg");
  ASSERT_TRUE(QFileInfo::exists(picture));
  const QString project = m_tmp.path() + QStringLiteral("/quiet.pf5");
  const CliRun made = Cli({QStringLiteral("new"), QStringLiteral("--picture"), picture, QStringLiteral("--out"), project});
  ASSERT_EQ(made.code, 0) << made.err.toStdString();
  EXPECT_EQ(made.out.trimmed(), project);
  EXPECT_TRUE(made.err.isEmpty()) << made.err.toStdString();
  const CliRun checked = Cli({QStringLiteral("check"), project});
  EXPECT_EQ(checked.code, 0);
  EXPECT_TRUE(checked.err.isEmpty()) << checked.err.toStdString();

  // The runtime folder it used is ours and closed to everyone else.
  const QString runtime = TempRoot() + QStringLiteral("/plotforge-runtime-%1").arg(::geteuid());
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(runtime).constData(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A real fault still reaches the user in one line of the tool's own.
TEST_F(CliTerminal, UnreadablePictureIsNamedOnTheErrorStream) {
  const QString picture = QStringLiteral(PF_SHARED_DATA_DIR "/images/jpeg_12bit.jpg");
  ASSERT_TRUE(QFileInfo::exists(picture));
  const CliRun made = Cli({QStringLiteral("new"), QStringLiteral("--picture"), picture, QStringLiteral("--out"),
                        m_tmp.path() + QStringLiteral("/twelve.pf5")});
  EXPECT_EQ(made.code, 1);
  // The picture loader may say what it found first (a real warning, kept); the tool's own line
  // ends the output and names the file.
  const QStringList lines = made.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.last().startsWith(QStringLiteral("plotforge-cli new: "))) << made.err.toStdString();
  EXPECT_TRUE(lines.last().contains(QStringLiteral("jpeg_12bit.jpg"))) << made.err.toStdString();
  EXPECT_FALSE(made.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << made.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(m_tmp.path() + QStringLiteral("/twelve.pf5")));
}

}  // namespace
