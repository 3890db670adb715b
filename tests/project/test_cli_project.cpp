// plotforge-cli new / info / check against the built installation, as a user would run them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "model/data_file.h"
#include "project/project_files.h"
#include "project/zip_archive.h"
#include "project_test_util.h"

namespace {

// code stays -1 when the program could not start or did not exit normally; err keeps only the
// lines that start with "plotforge-cli".
struct CliRun {
  int code = -1;
  QString out;
  QString err;
};

class CliProject : public ::testing::Test {
 protected:
  // Each run points XDG_DATA_HOME and HOME into the temporary folder and also works there, so
  // relative names such as "p.pf5" resolve inside it.
  CliRun Run(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The editor's own per-user folders would live here; the tool must not touch them.
    env.insert("XDG_DATA_HOME", m_tmp.path() + "/xdg-data");
    env.insert("HOME", m_tmp.path() + "/home");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_tmp.path());
    p.start(QStringLiteral(PF_INSTALL_DIR) + "/plotforge-cli", args);
    CliRun run;
    // If the program fails to start, the default result is returned: code -1 and empty texts.
    if (!p.waitForStarted()) return run;
    p.waitForFinished(-1);
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    // Other standard-error lines, such as library warnings, are dropped, so the one-line checks
    // see only the tool's own messages.
    const QStringList errLines = QString::fromUtf8(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts)
                                     .filter(QRegularExpression("^plotforge-cli"));
    run.err = errLines.join('\n');
    return run;
  }
  // Runs after every test to check that no editor data folder appeared under the redirected
  // XDG_DATA_HOME.
  void TearDown() override {
    EXPECT_FALSE(QFileInfo::exists(m_tmp.path() + "/xdg-data/Plotforge")) << "the editor's folders were touched";
  }
  QTemporaryDir m_tmp;
};

TEST_F(CliProject, NewInfoCheck) {
  const QString picture = SharedDataDir() + "images/jpeg_progressive.jpg";
  // The expected path below shows that "harbour map.zip" is written as "harbour map.pf5": the
  // suffix is replaced and the blank kept.
  const CliRun made = Run({"new", "--picture", picture, "--out", "harbour map.zip"});
  ASSERT_EQ(made.code, 0) << made.err.toStdString();
  const QString project = m_tmp.path() + "/harbour map.pf5";
  EXPECT_EQ(made.out.trimmed(), project);
  ASSERT_TRUE(QFileInfo(project).isFile());
  QStringList names;
  // The Python check verifies every member's CRC; the archive must hold the picture under its own
  // name plus zorvocustom.html.
  ASSERT_TRUE(PythonZipNames(project, names));
  EXPECT_TRUE(names.contains("jpeg_progressive.jpg"));
  EXPECT_TRUE(names.contains("zorvocustom.html"));

  const CliRun info = Run({"info", project});
  ASSERT_EQ(info.code, 0) << info.err.toStdString();
  QJsonParseError parseError;
  const QJsonObject json = QJsonDocument::fromJson(info.out.toUtf8(), &parseError).object();
  // The parse error is checked first, so a non-JSON reply prints the raw output instead of failing
  // field by field.
  ASSERT_EQ(parseError.error, QJsonParseError::NoError) << info.out.toStdString();
  EXPECT_GT(json["projectId"].toInteger(), -1);
  EXPECT_EQ(json["mapId"].toInt(), 0);
  EXPECT_EQ(json["picture"].toObject()["file"].toString(), "jpeg_progressive.jpg");
  EXPECT_EQ(json["picture"].toObject()["width"].toInt(), 256);
  EXPECT_EQ(json["picture"].toObject()["height"].toInt(), 160);
  const QJsonObject overlays = json["overlays"].toObject();
  // A new project reports eight overlay kinds, and it has no markers.
  EXPECT_EQ(overlays.size(), 8);
  EXPECT_EQ(overlays["marker"].toInt(-1), 0);
  EXPECT_TRUE(json["icons"].isArray());
  EXPECT_TRUE(json["media"].isArray());

  const CliRun check = Run({"check", project});
  EXPECT_EQ(check.code, 0) << check.err.toStdString();
}

TEST_F(CliProject, RefusalsAreOneLineAndNonZero) {
  const struct {
    const char* fault;
    QStringList args;
    const char* reason;
  } rows[] = {
      {"not_a_zip", {"check", SharedDataDir() + "zips/not_a_zip.zip"}, "This is not a valid project file or corrupted!"},
      {"missing", {"check", "nothing.pf5"}, "Project does not exist!"},
      {"no_data_file", {"check", SharedDataDir() + "zips/stored_with_dir_entry.zip"}, "Project is invalid or missing datafile!"},
      {"bad_picture", {"new", "--picture", SharedDataDir() + "images/gif_huge_dimensions.gif", "--out", "x.pf5"}, ""},
      {"info_of_garbage", {"info", SharedDataDir() + "images/INDEX.md"}, "This is not a valid project file or corrupted!"},
  };
  for (const auto& row : rows) {
    const CliRun run = Run(row.args);
    EXPECT_NE(run.code, 0) << row.fault;
    // Zero newlines in the filtered text means exactly one prefixed line.
    EXPECT_EQ(run.err.count('\n'), 0) << row.fault << ": " << run.err.toStdString();
    EXPECT_FALSE(run.err.isEmpty()) << row.fault;
    EXPECT_TRUE(run.err.contains(row.reason)) << row.fault << ": " << run.err.toStdString();
  }
  // The refused new command must not leave a partial x.pf5 behind.
  EXPECT_FALSE(QFileInfo::exists(m_tmp.path() + "/x.pf5"));
}

TEST_F(CliProject, CheckFindsAMissingBackgroundPicture) {
  const QString picture = SharedDataDir() + "images/png_palette_trns.png";
  ASSERT_EQ(Run({"new", "--picture", picture, "--out", "p.pf5"}).code, 0);
  // Repack the project without its picture.
  const QString tree = m_tmp.path() + "/tree";
  // The project is unpacked and repacked with the library's own archive functions, so only the
  // picture is missing.
  ASSERT_TRUE(UnpackArchive(m_tmp.path() + "/p.pf5", tree));
  QFile::remove(tree + "/png_palette_trns.png");
  ASSERT_TRUE(PackArchive(ArchiveEntriesOfFolder(tree), m_tmp.path() + "/broken.pf5"));
  const CliRun run = Run({"check", "broken.pf5"});
  EXPECT_NE(run.code, 0);
  // check must name the missing file in its message.
  EXPECT_TRUE(run.err.contains("png_palette_trns.png")) << run.err.toStdString();
}

// resave: the editor's Save from a terminal. Unused icons and media go, used ones stay, the
// data file is written anew, and the output may be the input itself.
TEST_F(CliProject, ResavePrunesUnusedFilesAndKeepsUsedOnes) {
  const QString picture = SharedDataDir() + "images/jpeg_progressive.jpg";
  ASSERT_EQ(Run({"new", "--picture", picture, "--out", "p.pf5"}).code, 0);
  const QString tree = m_tmp.path() + "/tree";
  ASSERT_TRUE(UnpackArchive(m_tmp.path() + "/p.pf5", tree));
  // A new project is expected to have a positive id, taken from its data file name.
  const qint64 id = FindDataFileId(tree);
  ASSERT_GT(id, 0);
  const QString dataFile = tree + QStringLiteral("/zorvocustomusermap_%1.js").arg(id);
  std::unique_ptr<TktUserMap> map = ReadDataFile(dataFile);
  ASSERT_TRUE(map);
  TktMarkerItem& marker = map->Map.Markers.GetOrAdd(1);
  marker.Icon.Path = "mapicons/mine.svg";
  // The infobox names "Kept.PNG" while the file written is "mapmedia/kept.png", so keeping
  // kept.png below shows that the match ignores case.
  marker.Infobox = "<img src=\"%_BASE_%mapmedia/Kept.PNG\">";
  ASSERT_TRUE(WriteDataFile(*map, false, dataFile));
  WriteFile(tree + "/mapicons/mine.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  // unused.svg and unused.jpg are not referenced anywhere, so resave must drop them.
  WriteFile(tree + "/mapicons/unused.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  WriteFile(tree + "/mapmedia/kept.png", ReadFileBytes(SharedDataDir() + "images/png_palette_trns.png"));
  WriteFile(tree + "/mapmedia/unused.jpg", ReadFileBytes(picture));
  ASSERT_TRUE(PackArchive(ArchiveEntriesOfFolder(tree), m_tmp.path() + "/in.pf5"));

  const CliRun help = Run({"resave", "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.out.contains("resave IN.pf5 OUT.pf5")) << help.out.toStdString();
  EXPECT_TRUE(Run({"--help"}).out.contains("resave IN.pf5 OUT.pf5"));

  // The first pass writes to a new .zip name and the second overwrites the input itself.
  for (const char* out : {"out.zip", "in.pf5"}) {
    const CliRun run = Run({"resave", "in.pf5", out});
    ASSERT_EQ(run.code, 0) << out << ": " << run.err.toStdString();
    // ProjectFileTarget gives the path the tool actually writes, here out.pf5 for "out.zip", and
    // that path must match what the tool printed.
    const QString saved = ProjectFileTarget(m_tmp.path() + "/" + out);
    EXPECT_EQ(run.out.trimmed(), saved);
    QString output;
    // The saved archive must pass both unzip -t and the Python zipfile check.
    EXPECT_EQ(RunProgram("unzip", {"-t", saved}, &output), 0) << output.toStdString();
    QStringList names;
    ASSERT_TRUE(PythonZipNames(saved, names, &output)) << output.toStdString();
    EXPECT_TRUE(names.contains("mapicons/mine.svg")) << out;
    EXPECT_TRUE(names.contains("mapmedia/kept.png")) << out;
    EXPECT_TRUE(names.contains("jpeg_progressive.jpg")) << out;
    EXPECT_FALSE(names.contains("mapicons/unused.svg")) << out;
    EXPECT_FALSE(names.contains("mapmedia/unused.jpg")) << out;
    EXPECT_EQ(Run({"check", saved}).code, 0) << out;
    // The data file is written anew (compact by default), with the document unchanged.
    const QString back = m_tmp.path() + "/back_" + out;
    ASSERT_TRUE(UnpackArchive(saved, back));
    const QByteArray written = ReadFileBytes(back + QStringLiteral("/zorvocustomusermap_%1.js").arg(id));
    // The rewritten data file must equal the bytes the library produces for the edited map.
    EXPECT_TRUE(written == DataFileBytes(*map, true)) << out;
  }

  const CliRun bad = Run({"resave", "in.pf5"});
  // A missing argument is a usage error with code 2, unlike code 1 for an unreadable project.
  EXPECT_EQ(bad.code, 2);
  EXPECT_TRUE(bad.err.contains("see --help")) << bad.err.toStdString();
  const CliRun missing = Run({"resave", "nothing.pf5", "x.pf5"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_TRUE(missing.err.contains("Project does not exist!")) << missing.err.toStdString();
  // A failed resave must create no output file.
  EXPECT_FALSE(QFileInfo::exists(m_tmp.path() + "/x.pf5"));
}

}  // namespace
