// Saving onto a full disk: a small tmpfs holds a good project file and a data file, the rest of
// it is filled, and every way of writing them again must fail with the system's reason and
// leave the previous files as they were. Needs the right to mount (tests run as root); where
// that is not given the tests are skipped with the reason.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "model/data_file.h"
#include "project/project_ops.h"
#include "project_test_util.h"

namespace {

const QString kNoSpace = QStringLiteral("No space left on device");

// A picture of noise: it does not compress, so a project holding it is larger than the room
// left on the disk.
void WriteNoisePicture(const QString& path, int side) {
  QImage image(side, side, QImage::Format_RGB32);
  QRandomGenerator rng(19);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) image.setPixel(x, y, rng.generate() | 0xff000000u);
  ASSERT_TRUE(image.save(path));
}

struct CliRun {
  int code = -1;
  QString err;
};

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    m_disk = m_tmp.path() + "/disk/";
    QDir().mkpath(m_disk);
    QString output;
    if (RunProgram("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", m_disk}, &output) != 0)
      GTEST_SKIP() << "cannot mount a 256 KiB tmpfs here, so a full disk cannot be shown: "
                   << output.trimmed().toStdString();
    m_mounted = true;

    m_picture = m_tmp.path() + "/noise.png";
    WriteNoisePicture(m_picture, 64);
    // The good files, made while there is room.
    m_project = m_disk + "P.pf5";
    ASSERT_EQ(Cli({"new", "--picture", m_picture, "--out", m_project}).code, 0);
    m_dataFile = m_disk + "D.js";
    TktUserMap map;
    map.Title = QStringLiteral("good");
    ASSERT_TRUE(WriteDataFile(map, true, m_dataFile));
    m_projectBytes = ReadFileBytes(m_project);
    m_dataBytes = ReadFileBytes(m_dataFile);
    ASSERT_GT(m_projectBytes.size(), 20000);
    FillDisk();
  }

  void TearDown() override {
    if (m_mounted) RunProgram("umount", {"-l", m_disk});
  }

  // Fills the disk, then frees a few pages: a write then gets partly through before it fails,
  // which is the case that used to pass unnoticed.
  void FillDisk() {
    QFile filler(m_disk + "filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    filler.close();
    ASSERT_TRUE(filler.resize(filler.size() > 12288 ? filler.size() - 12288 : 0));
  }

  CliRun Cli(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", m_tmp.path() + "/xdg-data");
    env.insert("HOME", m_tmp.path() + "/home");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PF_INSTALL_DIR) + "/plotforge-cli", args);
    CliRun run;
    if (!p.waitForStarted()) return run;
    p.waitForFinished(-1);
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
  }

  void ExpectGoodFilesKept() {
    EXPECT_TRUE(ReadFileBytes(m_project) == m_projectBytes) << "the previous project file was changed";
    QStringList names;
    EXPECT_TRUE(PythonZipNames(m_project, names));
    EXPECT_TRUE(ReadFileBytes(m_dataFile) == m_dataBytes) << "the previous data file was changed";
    // Nothing half-written is left beside them.
    QStringList entries = QDir(m_disk).entryList(QDir::Files | QDir::Hidden);
    entries.sort();
    EXPECT_EQ(entries, QStringList({"D.js", "P.pf5", "filler"}));
  }

  QTemporaryDir m_tmp;
  QString m_disk, m_picture, m_project, m_dataFile;
  QByteArray m_projectBytes, m_dataBytes;
  bool m_mounted = false;
};

TEST_F(FullDisk, CliNewKeepsThePreviousProject) {
  const CliRun run = Cli({"new", "--picture", m_picture, "--out", m_project});
  EXPECT_NE(run.code, 0) << "a failed save was reported as success";
  EXPECT_TRUE(run.err.contains(kNoSpace)) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("Unknown error")) << run.err.toStdString();
  ExpectGoodFilesKept();
}

TEST_F(FullDisk, SaveKeepsThePreviousProject) {
  // The editor's Save: the working folder lies elsewhere, the project file on the full disk.
  const QString user = m_tmp.path() + "/user";
  TktFolders folders = TktFolders::Build(QStringLiteral(PF_INSTALL_DIR), user);
  folders.CreateUserFolders();
  TktOpenResult created = CreateProjectFromPicture(folders, 0, m_picture, true);
  ASSERT_TRUE(created.project) << created.message.toStdString();
  created.project->Modified = true;
  const TktSaveResult saved = SaveProjectFile(folders, *created.project, m_project);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.message, ProjectMessages::UnableToSave);
  EXPECT_TRUE(saved.detail.contains(kNoSpace)) << saved.detail.toStdString();
  EXPECT_TRUE(created.project->Modified) << "a failed save cleared the modified flag";
  ExpectGoodFilesKept();
}

TEST_F(FullDisk, DataFileWriteKeepsThePreviousFile) {
  TktUserMap map;
  map.Title = QString(40000, QLatin1Char('x'));  // larger than the room left
  QString error;
  EXPECT_FALSE(WriteDataFile(map, true, m_dataFile, &error));
  EXPECT_TRUE(error.contains(kNoSpace)) << error.toStdString();
  // A small one fails too once the disk is quite full.
  QFile more(m_disk + "filler");
  ASSERT_TRUE(more.open(QIODevice::Append | QIODevice::Unbuffered));
  while (more.write(QByteArray(512, 'f')) == 512) {
  }
  more.close();
  map.Title = QStringLiteral("small");
  error.clear();
  EXPECT_FALSE(WriteDataFile(map, true, m_dataFile, &error));
  EXPECT_TRUE(error.contains(kNoSpace)) << error.toStdString();
  ASSERT_TRUE(more.resize(more.size() - 12288));
  ExpectGoodFilesKept();
}

TEST_F(FullDisk, CliDataFileRewriteKeepsThePreviousFile) {
  const QString source = m_tmp.path() + "/big.js";
  TktUserMap map;
  map.Title = QString(40000, QLatin1Char('y'));
  ASSERT_TRUE(WriteDataFile(map, false, source));
  const CliRun run = Cli({"datafile", "rewrite", source, m_dataFile, "--indented"});
  EXPECT_EQ(run.code, 1) << "a failed rewrite was reported as success";
  EXPECT_TRUE(run.err.contains(kNoSpace)) << run.err.toStdString();
  ExpectGoodFilesKept();
}

}  // namespace
