// The working folders of plotforge-cli new / info / check: named after the process that owns
// them, so that the folder of a run killed outright is removed by the next run, while the folder
// of a run still going, and anything that is not a real folder of ours, is left alone.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <signal.h>
#include <sys/stat.h>

#include "project_test_util.h"

namespace {

class CliWorkFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    m_temp = m_tmp.path() + "/temp";
    QDir().mkpath(m_temp);
    // A picture that never arrives: the run waits inside its working folder until killed.
    m_fifo = m_tmp.path() + "/slow picture.png";
    ASSERT_EQ(mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
  }

  void TearDown() override {
    for (QProcess* p : m_running) {
      p->kill();
      p->waitForFinished();
      delete p;
    }
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", m_temp);
    env.insert("XDG_DATA_HOME", m_tmp.path() + "/xdg-data");
    env.insert("HOME", m_tmp.path() + "/home");
    return env;
  }

  // Starts `new` on the picture that never arrives and waits for its working folder.
  QProcess* StartStuckRun(QString& folder) {
    auto* p = new QProcess;
    m_running.append(p);
    p->setProcessEnvironment(Environment());
    p->start(QStringLiteral(PF_INSTALL_DIR) + "/plotforge-cli",
             {"new", "--picture", m_fifo, "--out", m_tmp.path() + "/never.pf5"});
    EXPECT_TRUE(p->waitForStarted());
    const QString prefix = QString("plotforge-cli-%1-").arg(p->processId());
    for (int i = 0; i < 600 && folder.isEmpty(); ++i) {
      for (const QString& name : QDir(m_temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (name.startsWith(prefix)) folder = m_temp + "/" + name;
      if (folder.isEmpty()) QThread::msleep(50);
    }
    EXPECT_FALSE(folder.isEmpty()) << "no working folder named after process " << p->processId();
    return p;
  }

  int RunToEnd(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(QStringLiteral(PF_INSTALL_DIR) + "/plotforge-cli", args);
    if (!p.waitForStarted()) return -1;
    p.waitForFinished(-1);
    return p.exitCode();
  }

  QTemporaryDir m_tmp;
  QString m_temp, m_fifo;
  QList<QProcess*> m_running;
};

TEST_F(CliWorkFolders, KilledRunsFolderIsRemovedByTheNextRun) {
  QString killedFolder, liveFolder;
  QProcess* killed = StartStuckRun(killedFolder);
  QProcess* live = StartStuckRun(liveFolder);
  ASSERT_FALSE(killedFolder.isEmpty());
  ASSERT_FALSE(liveFolder.isEmpty());
  const qint64 killedPid = killed->processId();
  ::kill(pid_t(killedPid), SIGKILL);
  ASSERT_TRUE(killed->waitForFinished());
  ASSERT_TRUE(QFileInfo(killedFolder).isDir()) << "the killed run cleaned up after all";

  // Things that look like abandoned folders but must survive: a link to someone's folder, and
  // names that carry no process id.
  const QString precious = m_tmp.path() + "/precious";
  WriteFile(precious + "/keep.txt", "keep");
  ASSERT_TRUE(QFile::link(precious, QString("%1/plotforge-cli-%2-link").arg(m_temp).arg(killedPid)));
  QDir().mkpath(m_temp + "/plotforge-cli-abcdef");
  QDir().mkpath(m_temp + "/plotforge-cli-x1-abcdef");

  // Any later run of info, check or new clears up; here an info of a file that is no project.
  WriteFile(m_tmp.path() + "/not a project.pf5", "no zip");
  EXPECT_EQ(RunToEnd({"info", m_tmp.path() + "/not a project.pf5"}), 1);
  EXPECT_FALSE(QFileInfo::exists(killedFolder)) << "the killed run's folder was left behind";
  EXPECT_TRUE(QFileInfo(liveFolder).isDir()) << "a running command's folder was removed";
  EXPECT_TRUE(QFileInfo::exists(precious + "/keep.txt")) << "a link was followed";
  EXPECT_TRUE(QFileInfo(m_temp + "/plotforge-cli-abcdef").isDir());
  EXPECT_TRUE(QFileInfo(m_temp + "/plotforge-cli-x1-abcdef").isDir());
  // The finished run took its own folder with it.
  QStringList left =
      QDir(m_temp).entryList({"plotforge-cli-*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  left.sort();
  EXPECT_EQ(left.size(), 3) << left.join(' ').toStdString();

  live->kill();
  live->waitForFinished();
  EXPECT_EQ(RunToEnd({"check", m_tmp.path() + "/not a project.pf5"}), 1);
  EXPECT_FALSE(QFileInfo::exists(liveFolder)) << "a killed run's folder was left behind";
}

}  // namespace
