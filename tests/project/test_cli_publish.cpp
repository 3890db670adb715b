// plotforge-cli against damaged projects and over older publications, as a user would run it:
// a data file cut short is refused by every command that reads a project and never saved over
// the good file; an unreadable picture stops publish and resave as it stops check; publish
// swaps the whole publication in at once (killed at random moments it leaves the old or the
// new one, never a mix), keeps the user's own files and asks for --force in a folder of others.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "model/data_file.h"
#include "project/project_files.h"
#include "project/zip_archive.h"
#include "project_test_util.h"

namespace {

// The result of one run of the tool. code is the exit code, or -1 when the process could not start
// or did not exit normally, so a crash never matches an expected 0, 1 or 2. out holds all of
// standard output.
struct Outcome {
  int code = -1;
  QString out;
  QString err;  // the tool's own lines ("plotforge-cli ...")
  // All of standard error, unfiltered. It is printed when an expectation on err fails and more
  // context is needed.
  QString allErr;
};

// Path of the installed tool. The fixture's own Cli(args) hides this name, so code inside the
// fixture reaches this function as ::Cli().
QString Cli() { return QStringLiteral(PF_INSTALL_DIR) + "/plotforge-cli"; }

// Everything below `folder` with its bytes, to tell a tree from another file by file.
QMap<QString, QByteArray> Contents(const QString& folder) {
  QMap<QString, QByteArray> out;
  for (const QString& name : TreeOf(folder)) {
    const QFileInfo info(folder + name);
    // A symbolic link is stored as "-> " plus its target rather than the target's bytes, so a link
    // that now points elsewhere counts as a change. A name ending in '/' gets empty bytes, so
    // folders compare only by whether they exist.
    out.insert(name, info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8()
                                      : name.endsWith('/') ? QByteArray() : ReadFileBytes(folder + name));
  }
  return out;
}

// Each test gets its own temporary folder. Every run of the tool uses it as the working directory,
// and HOME and XDG_DATA_HOME point inside it.
class CliPublish : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
  void TearDown() override {
    // The redirected XDG data home must never gain the editor's folder, so every test also shows
    // that the tool stayed out of the editor's data.
    EXPECT_FALSE(QFileInfo::exists(m_tmp.path() + "/xdg-data/Plotforge")) << "the editor's folders were touched";
  }

  // The offscreen platform and the disabled web engine sandbox let commands that render run
  // without a display. The two folder variables keep every run inside the temporary folder.
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", m_tmp.path() + "/xdg-data");
    env.insert("HOME", m_tmp.path() + "/home");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
  }

  Outcome Cli(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.setWorkingDirectory(m_tmp.path());
    p.start(::Cli(), args);
    Outcome run;
    if (!p.waitForStarted()) return run;
    p.waitForFinished(-1);
    // A run killed by a signal or crashed reports -1 instead of Qt's leftover exit code.
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.allErr = QString::fromUtf8(p.readAllStandardError());
    // err keeps only the lines that begin with "plotforge-cli", joined by '\n'. A single message
    // from the tool therefore holds no newline, which the damaged-data test checks.
    run.err = run.allErr.split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^plotforge-cli")).join('\n');
    return run;
  }

  // A shipped sample project, built from its definition as the installation builds it.
  QString Sample(const QString& name) {
    const QString out = m_tmp.path() + "/samples";
    QString output;
    // The samples build script runs under node with this very tool. A failure is recorded in the
    // current test, but the path is still returned, so the caller's next step fails on a missing
    // file.
    const int code = RunProgram("node",
                                {QStringLiteral(PF_SOURCE_DIR) + "/samples/build-samples.mjs", "--cli", ::Cli(),
                                 "--out", out, "--work", m_tmp.path() + "/sample-work", "--modules",
                                 QStringLiteral(PF_SOURCE_DIR) + "/runtime/node_modules", "--no-thumbnails",
                                 "--only", name},
                                &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    return out + "/" + name + ".pf5";
  }

  // A project on a picture whose marker shows `media` photos; each photo's bytes start with
  // `mark`, so that two versions tell apart file by file.
  QString ProjectWithMedia(const QString& name, int media, const QByteArray& mark) {
    const QString file = m_tmp.path() + "/" + name + ".pf5";
    const Outcome made = Cli({"new", "--picture", SharedDataDir() + "images/png_palette_trns.png", "--out", file});
    EXPECT_EQ(made.code, 0) << made.err.toStdString();
    // Unpacks the new project, edits its data file and packs the folder back over the same .pf5.
    const QString tree = m_tmp.path() + "/tree-" + name + "/";
    EXPECT_TRUE(UnpackArchive(file, tree));
    const qint64 id = FindDataFileId(tree);
    const QString dataFile = tree + QStringLiteral("zorvocustomusermap_%1.js").arg(id);
    std::unique_ptr<TktUserMap> map = ReadDataFile(dataFile);
    EXPECT_TRUE(map);
    QString html;
    for (int i = 0; i < media; ++i) {
      // The index is padded to four digits: i = 7 gives photo0007.png. With 1500 photos,
      // photo1499.png still fits.
      const QString photo = QStringLiteral("photo%1.png").arg(i, 4, 10, QChar('0'));
      // Photo 2 with mark "old" starts "old2" and is followed by 2000 'x' bytes. Two projects
      // built with different marks therefore differ in every photo.
      WriteFile(tree + "mapmedia/" + photo, mark + QByteArray::number(i) + QByteArray(2000, 'x'));
      // The infobox refers to each photo through the %_BASE_% placeholder.
      html += "<img src=\"%_BASE_%mapmedia/" + photo + "\">";
    }
    // Marker 1 is created or reused. Its name also carries the mark, so the data files of two
    // projects differ too.
    TktMarkerItem& marker = map->Map.Markers.GetOrAdd(1);
    marker.Name = QString::fromUtf8(mark);
    marker.Icon.Path = "mapicons/icon001.svg";
    marker.Infobox = html;
    EXPECT_TRUE(WriteDataFile(*map, true, dataFile));
    EXPECT_TRUE(PackArchive(ArchiveEntriesOfFolder(tree), file));
    return file;
  }

  QTemporaryDir m_tmp;
};

TEST_F(CliPublish, DamagedDataFileIsRefusedByEveryCommandAndNothingIsWritten) {
  const QString sample = Sample("exhibition-trade-show-map");
  // The intact sample must pass check first, so every failure below comes from the damage alone.
  ASSERT_EQ(Cli({"check", sample}).code, 0);
  const QString tree = m_tmp.path() + "/sample-tree/";
  ASSERT_TRUE(UnpackArchive(sample, tree));
  const QString dataFile = tree + QStringLiteral("zorvocustomusermap_%1.js").arg(FindDataFileId(tree));
  const QByteArray good = ReadFileBytes(dataFile);
  ASSERT_GT(good.size(), 10000);
  // Both preconditions feed the damages below. "}});" minus its last three bytes plus ");" gives
  // "});", a closing brace fewer.
  ASSERT_TRUE(good.endsWith("}});"));

  struct Damage {
    QString name;
    QByteArray bytes;
  };
  std::vector<Damage> damages;
  for (int tenth = 0; tenth < 10; ++tenth)
    damages.push_back({QStringLiteral("cut at %1/10").arg(tenth), good.left(good.size() * tenth / 10)});
  damages.push_back({"unterminated nesting", good.left(good.size() - 3) + ");"});
  damages.push_back({"text after the call", good + "alert(1);"});
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name.toStdString());
    WriteFile(dataFile, damage.bytes);
    const QString project = m_tmp.path() + "/damaged.pf5";
    // The whole unpacked tree, holding the damaged data file, is packed into the same damaged.pf5
    // on every pass.
    ASSERT_TRUE(PackArchive(ArchiveEntriesOfFolder(tree), project));
    // These bytes let the resave below prove that the refused command left the file untouched.
    const QByteArray before = ReadFileBytes(project);

    const Outcome check = Cli({"check", project});
    EXPECT_EQ(check.code, 1);
    EXPECT_TRUE(check.err.contains("the map data is damaged: ")) << check.err.toStdString();
    // The message must end with the byte position, and the next check requires it to be a single
    // line.
    EXPECT_TRUE(check.err.contains(QRegularExpression(", at byte \\d+\\)$"))) << check.err.toStdString();
    EXPECT_EQ(check.err.count('\n'), 0) << check.err.toStdString();

    const Outcome info = Cli({"info", project});
    EXPECT_EQ(info.code, 1);
    EXPECT_TRUE(info.out.isEmpty());
    EXPECT_TRUE(info.err.contains("the map data is damaged")) << info.err.toStdString();

    // Resave writes onto its own input, the case that would destroy the only copy if the tool
    // wrote before reading.
    const Outcome resave = Cli({"resave", project, project});
    EXPECT_EQ(resave.code, 1);
    EXPECT_TRUE(resave.err.contains("the map data is damaged")) << resave.err.toStdString();
    EXPECT_TRUE(ReadFileBytes(project) == before) << "the project file was written over";

    const QString out = m_tmp.path() + "/site/out";
    const Outcome publish = Cli({"publish", project, out});
    EXPECT_EQ(publish.code, 1);
    EXPECT_TRUE(publish.err.contains("the map data is damaged")) << publish.err.toStdString();
    // Publish must not create even the parent of its output folder.
    EXPECT_FALSE(QFileInfo::exists(m_tmp.path() + "/site")) << "publish wrote something";

    // datafile rewrite reads the damaged data file directly, without a project around it.
    const Outcome datafile = Cli({"datafile", "rewrite", dataFile, m_tmp.path() + "/rewritten.js"});
    EXPECT_EQ(datafile.code, 1);
    EXPECT_FALSE(QFileInfo::exists(m_tmp.path() + "/rewritten.js"));
  }
  // The commands that go on to the browser or the network stop at once as well.
  const QString project = m_tmp.path() + "/damaged.pf5";
  // Cutting the data file in half is enough damage for the two remaining commands.
  WriteFile(dataFile, good.left(good.size() / 2));
  ASSERT_TRUE(PackArchive(ArchiveEntriesOfFolder(tree), project));
  // The refusal must come from the damaged data, whatever happens at this loopback address.
  const Outcome share = Cli({"share", project, "--service", "http://127.0.0.1:9/"});
  EXPECT_EQ(share.code, 1);
  EXPECT_TRUE(share.err.contains("the map data is damaged")) << share.err.toStdString();
  const Outcome exported = Cli({"export", project, m_tmp.path() + "/map.png"});
  EXPECT_EQ(exported.code, 1);
  EXPECT_TRUE(exported.err.contains("the map data is damaged")) << exported.allErr.toStdString();
  EXPECT_FALSE(QFileInfo::exists(m_tmp.path() + "/map.png"));
}

TEST_F(CliPublish, UnreadablePictureStopsPublishAndResaveAsItStopsCheck) {
  const QString project = m_tmp.path() + "/p.pf5";
  ASSERT_EQ(Cli({"new", "--picture", SharedDataDir() + "images/png_palette_trns.png", "--out", project}).code, 0);
  const QString tree = m_tmp.path() + "/tree/";
  ASSERT_TRUE(UnpackArchive(project, tree));
  const QByteArray picture = ReadFileBytes(tree + "png_palette_trns.png");
  // A third of the PNG, and bytes that are no picture at all.
  const struct {
    const char* fault;
    QByteArray bytes;
  } rows[] = {{"cut picture", picture.left(picture.size() / 3)}, {"not a picture", "just text"}};
  for (const auto& row : rows) {
    WriteFile(tree + "png_palette_trns.png", row.bytes);
    const QString broken = m_tmp.path() + "/broken.pf5";
    ASSERT_TRUE(PackArchive(ArchiveEntriesOfFolder(tree), broken));
    const QByteArray before = ReadFileBytes(broken);
    const Outcome check = Cli({"check", broken});
    ASSERT_EQ(check.code, 1) << row.fault;
    // Strips the "plotforge-cli check: " prefix. Publish and resave must then print exactly the
    // same reason after their own prefixes.
    const QString reason = check.err.mid(QStringLiteral("plotforge-cli check: ").size());
    EXPECT_TRUE(reason.startsWith("the background picture \"png_palette_trns.png\"")) << reason.toStdString();
    const Outcome publish = Cli({"publish", broken, m_tmp.path() + "/out"});
    EXPECT_EQ(publish.code, 1) << row.fault;
    EXPECT_EQ(publish.err, "plotforge-cli publish: " + reason) << row.fault;
    // A refused publish creates no output folder.
    EXPECT_FALSE(QFileInfo::exists(m_tmp.path() + "/out"));
    const Outcome resave = Cli({"resave", broken, broken});
    EXPECT_EQ(resave.code, 1) << row.fault;
    EXPECT_EQ(resave.err, "plotforge-cli resave: " + reason) << row.fault;
    EXPECT_TRUE(ReadFileBytes(broken) == before);
  }
}

TEST_F(CliPublish, FolderOfOtherFilesNeedsForceAndKeepsThem) {
  const QString project = ProjectWithMedia("map", 3, "photo");
  const QString out = m_tmp.path() + "/site/";
  // The user's own files are placed in the target before any publication exists there.
  WriteFile(out + "index.html", "the user's own page");
  WriteFile(out + "mapmedia/mine.jpg", "the user's own photo");
  const auto before = Contents(out);
  const Outcome refused = Cli({"publish", project, out});
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.err.contains("--force")) << refused.err.toStdString();
  // The refused run left every file, byte for byte.
  EXPECT_EQ(Contents(out), before);
  const Outcome forced = Cli({"publish", project, out, "--force"});
  ASSERT_EQ(forced.code, 0) << forced.err.toStdString();
  // On success, standard output is the absolute path of the publication, with a trailing slash.
  EXPECT_EQ(forced.out.trimmed(), QDir(out).absolutePath() + "/");
  EXPECT_EQ(ReadFileBytes(out + "index.html"), "the user's own page");
  EXPECT_EQ(ReadFileBytes(out + "mapmedia/mine.jpg"), "the user's own photo");
  EXPECT_TRUE(QFileInfo(out + "mapmedia/photo0002.png").isFile());
  // After a forced publish the folder holds this marker file. The next publish succeeding without
  // --force shows the folder is now recognised.
  EXPECT_TRUE(QFileInfo(out + ".plotforge-publication").isFile());
  // Published once, the folder is ours: no --force needed again.
  EXPECT_EQ(Cli({"publish", project, out}).code, 0);
  // QProcess gives the tool pipes, not a terminal, so no progress line may appear.
  EXPECT_FALSE(forced.allErr.contains("publishing:")) << "no progress line without a terminal";
  // An unknown option exits with 2, apart from the 1 used for refused work.
  EXPECT_EQ(Cli({"publish", "--bogus", project, out}).code, 2);
}

TEST_F(CliPublish, ProgressLineOnATerminal) {
  // Fifty photos give publish enough work to report progress.
  const QString project = ProjectWithMedia("map", 50, "photo");
  // `script` gives the tool a terminal and records what it showed there.
  QString shown;
  const QString command = QStringLiteral("'%1' publish '%2' '%3'").arg(::Cli(), project, m_tmp.path() + "/site");
  QProcess p;
  p.setProcessEnvironment(Environment());
  // script -q stays quiet, -e passes on the child's exit code, -f flushes at once and -c runs the
  // command. The typescript goes to /dev/null, and what the terminal showed arrives on script's
  // standard output.
  p.start("script", {"-qefc", command, "/dev/null"});
  ASSERT_TRUE(p.waitForFinished(120000));
  shown = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_EQ(p.exitCode(), 0) << shown.toStdString();
  // The final progress line may or may not be preceded by an erase-line sequence.
  EXPECT_TRUE(shown.contains("\rpublishing: 100%") || shown.contains("\r\x1b[Kpublishing: 100%")) << shown.toStdString();
  // "\r\x1b[K" returns the cursor and erases the line, so the terminal is left clean.
  EXPECT_TRUE(shown.contains("\r\x1b[K")) << "the line is cleared at the end";
}

// kill -9 at random moments of a publish over an older publication: the folder holds, file by
// file, the whole old publication or the whole new one; the next publish leaves nothing behind.
TEST_F(CliPublish, KilledPublishLeavesTheOldOrTheNewPublication) {
  // 1500 photos per project make a publish long enough for kills to land in its middle.
  const int kMedia = 1500;
  const QString older = ProjectWithMedia("older", kMedia, "old");
  const QString newer = ProjectWithMedia("newer", kMedia, "new");
  const QString site = m_tmp.path() + "/site/";
  const QString out = site + "map/";
  ASSERT_EQ(Cli({"publish", older, out}).code, 0);
  // Added after the first publish, the user's files must survive every later publish and kill.
  WriteFile(out + "index.html", "the user's own page");
  WriteFile(out + "mapmedia/mine.jpg", "the user's own photo");
  const auto oldTree = Contents(out);
  const QString pristine = m_tmp.path() + "/pristine/";
  // cp -a keeps a copy of the old publication, used to restore it after a kill that let the new
  // one through.
  ASSERT_EQ(RunProgram("cp", {"-a", out, pristine}), 0);

  // The new publication, and how long a whole run takes (only to spread the kills over it).
  const QString probe = m_tmp.path() + "/probe/";
  ASSERT_EQ(RunProgram("cp", {"-a", pristine, probe}), 0);
  QElapsedTimer timer;
  timer.start();
  ASSERT_EQ(Cli({"publish", newer, probe}).code, 0);
  // Any timing under 50 ms is raised to 50 ms, so the spread of delays never collapses to zero.
  const qint64 whole = std::max<qint64>(timer.elapsed(), 50);
  const auto newTree = Contents(probe);
  ASSERT_NE(oldTree, newTree);
  // The new publication still holds the user's own page.
  ASSERT_EQ(newTree.value("index.html"), "the user's own page");

  // A fixed seed repeats the same kill delays on every run.
  QRandomGenerator random(20261213);
  int sawOld = 0, sawNew = 0;
  for (int kill = 0; kill < 10; ++kill) {
    // The delay is uniform in [0, 1.1 x whole) ms. With whole = 800 it reaches 879 ms, so some
    // kills land after a run would have finished.
    const qint64 delay = qint64(random.bounded(double(whole) * 1.1));
    SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delay) + " ms");
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(::Cli(), {"publish", newer, out});
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(quint64(delay));
    p.kill();  // SIGKILL
    p.waitForFinished(-1);
    const auto now = Contents(out);
    // Any state other than exactly the old or exactly the new tree fails.
    if (now == oldTree) {
      ++sawOld;
    } else if (now == newTree) {
      ++sawNew;
      // Back to the older publication for the next kill.
      QDir(out).removeRecursively();
      ASSERT_EQ(RunProgram("cp", {"-a", pristine, out}), 0);
    } else {
      QStringList mixed;
      for (auto it = now.begin(); it != now.end() && mixed.size() < 5; ++it)
        if (oldTree.value(it.key()) != it.value() && newTree.value(it.key()) != it.value()) mixed << it.key();
      FAIL() << "a mixed publication: " << mixed.join(", ").toStdString() << " (" << now.size() << " entries)";
    }
  }
  // The split between old and new varies with the machine's speed, so it is only printed.
  std::printf("kills: %d left the old publication, %d the new one\n", sawOld, sawNew);
  // One complete publish after all the kills must finish the job.
  ASSERT_EQ(Cli({"publish", newer, out}).code, 0);
  EXPECT_EQ(Contents(out), newTree);
  // The parent folder must hold only map: no temporary or backup folders left by the killed runs.
  EXPECT_EQ(QDir(site).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"map"})
      << "leftovers beside the publication";
}

}  // namespace
