// A save killed outright (kill -9) at any moment: the project file on disk is always either the
// whole previous file or the whole new one, never a mixture, a stump or nothing.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>

#include "model/data_file.h"
#include "project/project_files.h"
#include "project/zip_archive.h"
#include "project_test_util.h"

namespace {

QByteArray Noise(qsizetype size, quint32 seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) c = char((seed = seed * 1664525u + 1013904223u) >> 24);
  return bytes;
}

// Every file of an archive by name, read with our own reader; empty when it cannot be read.
QMap<QString, QByteArray> Contents(const QString& archive, const QString& scratch) {
  QMap<QString, QByteArray> files;
  QDir(scratch).removeRecursively();
  if (!UnpackArchive(archive, scratch)) return files;
  for (const QString& entry : TreeOf(scratch))
    files.insert(entry, entry.endsWith('/') ? QByteArray() : ReadFileBytes(scratch + "/" + entry));
  QDir(scratch).removeRecursively();
  return files;
}

class KilledSave : public ::testing::Test {
 protected:
  QProcess* Start(const QStringList& args) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", m_tmp.path() + "/xdg-data");
    env.insert("HOME", m_tmp.path() + "/home");
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(m_tmp.path());
    p->start(QStringLiteral(PF_INSTALL_DIR) + "/plotforge-cli", args);
    return p;
  }
  int Run(const QStringList& args) {
    std::unique_ptr<QProcess> p(Start(args));
    if (!p->waitForStarted()) return -1;
    p->waitForFinished(-1);
    return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
  }

  // A project whose save takes a while: several megabytes of media the infoboxes refer to,
  // some that deflate and some stored as they are. `variant` changes the title and one file.
  QString MakeProject(const QString& name, int variant) {
    const QString tree = m_tmp.path() + "/tree-" + name;
    QDir().mkpath(tree);
    const qint64 id = 1000 + variant;
    TktUserMap map;
    map.Id = id;
    map.Title = QStringLiteral("variant %1").arg(variant);
    QString infobox;
    for (int i = 0; i < 6; ++i) {
      const QString text = QStringLiteral("mapmedia/notes%1.html").arg(i);
      const QString photo = QStringLiteral("mapmedia/photo%1.jpg").arg(i);
      WriteFile(tree + "/" + text, QByteArray("<p>field notes, line after line</p>\n").repeated(40000 + variant));
      WriteFile(tree + "/" + photo, Noise(1500000, quint32(i * 7 + variant)));
      infobox += QStringLiteral("<a href=\"%_BASE_%%1\"><img src=\"%_BASE_%%2\"></a>").arg(text, photo);
    }
    map.Map.Markers.GetOrAdd(1).Infobox = infobox;
    EXPECT_TRUE(WriteDataFile(map, true, tree + QStringLiteral("/zorvocustomusermap_%1.js").arg(id)));
    const QString archive = m_tmp.path() + "/" + name + ".pf5";
    EXPECT_TRUE(PackArchive(ArchiveEntriesOfFolder(tree), archive));
    return archive;
  }

  QTemporaryDir m_tmp;
};

TEST_F(KilledSave, TwentyKilledSavesLeaveTheOldOrTheNewFile) {
  const QString sources[2] = {MakeProject("a", 1), MakeProject("b", 2)};
  const QString scratch = m_tmp.path() + "/scratch";
  // What a finished save of each source gives, and how long one takes.
  QMap<QString, QByteArray> expected[2];
  qint64 longest = 0;
  for (int k = 0; k < 2; ++k) {
    const QString reference = m_tmp.path() + QStringLiteral("/reference%1.pf5").arg(k);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(Run({"resave", sources[k], reference}), 0);
    longest = std::max(longest, timer.elapsed());
    expected[k] = Contents(reference, scratch);
    ASSERT_FALSE(expected[k].isEmpty());
  }
  ASSERT_NE(expected[0], expected[1]);

  const QString target = m_tmp.path() + "/target.pf5";
  ASSERT_TRUE(QFile::copy(m_tmp.path() + "/reference0.pf5", target));
  int current = 0;  // which source the target holds now
  const quint32 seed = QRandomGenerator::global()->generate();
  QRandomGenerator random(seed);
  int old = 0, replaced = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(QStringLiteral("round %1, seed %2").arg(round).arg(seed).toStdString());
    const int next = 1 - current;
    const QByteArray before = ReadFileBytes(target);
    std::unique_ptr<QProcess> p(Start({"resave", sources[next], target}));
    ASSERT_TRUE(p->waitForStarted());
    // Anywhere from the start to a little past the usual end.
    QThread::msleep(random.bounded(int(longest * 5 / 4) + 1));
    p->kill();
    p->waitForFinished(-1);

    ASSERT_TRUE(QFileInfo(target).isFile()) << "the project file is gone";
    if (ReadFileBytes(target) == before) {
      ++old;
      continue;
    }
    QString output;
    EXPECT_EQ(RunProgram("unzip", {"-tq", target}, &output), 0) << output.toStdString();
    QStringList names;
    EXPECT_TRUE(PythonZipNames(target, names, &output)) << output.toStdString();
    ASSERT_EQ(Contents(target, scratch), expected[next]) << "neither the old nor the whole new file";
    current = next;
    ++replaced;
  }
  std::printf("20 killed saves (seed %u): %d left the old file, %d the new one\n", seed, old, replaced);
}

}  // namespace
