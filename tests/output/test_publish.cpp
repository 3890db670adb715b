// Publishing a project into a folder: what the published folder holds (pages, icons and media in
// use), how an older publication in the same folder is updated, the editing view left out of the
// published data file only, the embed code, and the failures that leave the target as it was.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "model/data_file.h"
#include "output/publish.h"
#include "project/project_ops.h"
#include "project_test_util.h"
#include "shell/file_ops.h"
#include "shell/text_helpers.h"

namespace {

// Fixture that builds an install folder and a user folder inside one temporary directory, creates
// a project from a generated picture, and aims `target` at a path with a space in it. Tests edit
// Map() and the media folder, then call Run() or PublishProject directly, and inspect the target,
// its manifest and the preview folder.
class Publish : public ::testing::Test {
 protected:
  // The order matters: user folders must exist before files are written into them, and the
  // installed pages, scripts and icons must be in place before CreateProjectFromPicture builds the
  // working copy from them.
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    folders = TktFolders::Build(m_tmp.path() + "/install/", m_tmp.path() + "/user");
    folders.CreateUserFolders();
    // Each layout page gets the same one-line body carrying the %_PROJECT_ID_% placeholder, so the
    // pages are filled in when the project is made.
    for (const QString& page : LayoutPageNames())
      WriteFile(folders.SystemFolder + page, "<p id=\"%_PROJECT_ID_%\"></p>");
    WriteFile(folders.SystemFolder + "zorvocustomcore.js", "core installed");
    WriteFile(folders.SystemFolder + "zorvocustomedit.js", "edit installed");
    WriteFile(folders.TemplateFolder + "0/zorvocustommap_0.js", "map script");
    WriteFile(folders.TemplateFolder + "0/zorvocustommapdata_0.js", "map data");
    // This template script is the only one copied from the source tree's real data rather than
    // given literal text.
    WriteFile(folders.TemplateFolder + "0/zorvocustomusermap_0.js",
              ReadFileBytes(QStringLiteral(PF_SOURCE_DIR) + "/data/content/maps/0/zorvocustomusermap_0.js"));
    for (int i = 1; i <= 12; ++i)
      WriteFile(folders.InstallIconFolder + QString("icon%1.svg").arg(i, 3, 10, QChar('0')),
                QString("<svg id=\"%1\"/>").arg(i).toUtf8());
    // The space and capitals in the picture's name carry through: the published tree must hold
    // "Back Ground.png" at its top level.
    const QString picture = m_tmp.path() + "/pictures/Back Ground.png";
    QDir().mkpath(QFileInfo(picture).absolutePath());
    // A 64 by 48 image of a single colour. If it cannot be saved, ASSERT stops SetUp before any
    // project is made.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(picture));
    TktOpenResult created = CreateProjectFromPicture(folders, 0, picture, true);
    ASSERT_TRUE(created.project) << created.detail.toStdString();
    project = std::move(created.project);
    // The trailing slash and the space in "web site" are deliberate. The first test expects
    // r.target to come back absolute with exactly one trailing slash.
    target = m_tmp.path() + "/web site/my map/";
  }

  TktMap& Map() { return project->UserMap.Map; }
  QString Media(const QString& name) { return folders.MediaFolder + name; }

  // A map that uses two icons (a marker's, a legend key's) and some media in odd letter case.
  void FillMapThatUsesIconsAndMedia() {
    // The infobox names PHOTO.PNG with the lower-case %_base_% form, while the file on disk is
    // photo.png. The expected tree still holds mapmedia/photo.png, so both the placeholder and the
    // file name are matched whatever their case.
    TktMarkerItem& marker = Map().Markers.GetOrAdd(3);
    marker.Icon.Path = "mapicons/icon003.svg";
    marker.Infobox = "<img src=\"%_base_%mapmedia/PHOTO.PNG\">";
    TktMapLegendItem& legend = Map().MapLegends.GetOrAdd(1);
    // An icon-type legend key counts as an icon in use, so icon007.svg must be published alongside
    // the marker's icon003.svg.
    legend.Items.GetOrAdd(1).Type = kKeyIcon;
    legend.Items.GetOrAdd(1).Image = "mapicons/icon007.svg";
    legend.Items.GetOrAdd(2).Type = kKeyBox;  // keeps its default image, which is not an icon in use
    // Media named from a circle's infobox are published (mapmedia/guide.pdf is in the expected
    // tree).
    Map().MapCircles.GetOrAdd(9).Infobox = "<a href=\"%_BASE_%mapmedia/guide.pdf\">guide</a>";
    // Media named only in a label's text are not published: label-only.png is absent from the
    // expected tree.
    Map().MapLabels.GetOrAdd(2).Label.Text = "<img src=\"%_BASE_%mapmedia/label-only.png\">";
    // The share image counts as media in use and appears as mapmedia/plotforge-social.png.
    project->UserMap.ShareSetting.ImagePath = "mapmedia/plotforge-social.png";
    WriteFile(Media("photo.png"), "photo");
    WriteFile(Media("guide.pdf"), "guide");
    WriteFile(Media("label-only.png"), "label");
    // unused.png and nested/deep.png are named by nothing in the map, so a correct publish leaves
    // both out.
    WriteFile(Media("unused.png"), "unused");
    WriteFile(Media("plotforge-social.png"), "share");
    WriteFile(Media("nested/deep.png"), "nested");
  }

  // Publishes with only the three required arguments. A failure is recorded without stopping the
  // test, and the result is returned so the caller can check r.method or r.target.
  TktPublishResult Run() {
    TktPublishResult r = PublishProject(folders, *project, target);
    EXPECT_TRUE(r.ok) << r.detail.toStdString();
    return r;
  }

  // The `::` selects the free function of this name. Unqualified, the call inside this member
  // would find the member itself.
  QString DataFileName() const { return ::DataFileName(project->ProjectId); }

  // Reads the .plotforge-publication JSON in `folder` and returns its "files" array as sorted
  // strings. Content that does not parse as JSON gives a null document whose empty object yields
  // an empty list.
  static QStringList ManifestOf(const QString& folder) {
    QStringList files;
    for (const QJsonValue& v : QJsonDocument::fromJson(ReadFileBytes(folder + ".plotforge-publication"))
                                   .object()
                                   .value("files")
                                   .toArray())
      files.append(v.toString());
    files.sort();
    return files;
  }

  // Everything below `folder` with its bytes (links as "-> target"), to tell trees apart.
  static QMap<QString, QByteArray> Contents(const QString& folder) {
    // Keyed by the names TreeOf returns. The link check comes before isDir because isDir follows
    // links. Folders map to empty bytes and files to their content, so a changed byte, an extra
    // entry or a link replaced by a file makes two snapshots differ.
    QMap<QString, QByteArray> out;
    for (const QString& name : TreeOf(folder)) {
      const QFileInfo info(folder + name);
      out.insert(name, info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8()
                                        : info.isDir() ? QByteArray() : ReadFileBytes(folder + name));
    }
    return out;
  }

  // A process id that no longer runs.
  static QString DeadPid() {
    // Runs a short command to completion and returns its process number as text. The leftovers
    // test splices that number into staging-folder names.
    QProcess gone;
    gone.start("true");
    gone.waitForFinished();
    return QString::number(gone.processId());
  }

  // Declared first, so it is destroyed last, after `project`. Its automatic removal deletes every
  // folder the fixture built.
  QTemporaryDir m_tmp;
  TktFolders folders;
  std::unique_ptr<TktProject> project;
  QString target;
};

// The expected list holds 15 entries. The manifest must list 15 - 3 = 12: the two folder entries
// and the manifest itself are left out. Preview-only pages, the editing script, unreferenced media
// and the legend box's default image must all be absent.
TEST_F(Publish, PublishedFolderHoldsOnlyWhatTheMapUses) {
  FillMapThatUsesIconsAndMedia();
  const TktPublishResult r = Run();
  EXPECT_EQ(r.target, QDir(target).absolutePath() + "/");
  const QStringList expected = {
      "Back Ground.png",
      "mapicons/",
      "mapicons/icon003.svg",
      "mapicons/icon007.svg",
      "mapmedia/",
      "mapmedia/guide.pdf",
      "mapmedia/photo.png",
      "mapmedia/plotforge-social.png",
      ".plotforge-publication",
      "zorvocustom.html",
      "zorvocustom_responsive.html",
      "zorvocustomcore.js",
      "zorvocustommap_0.js",
      "zorvocustommapdata_0.js",
      DataFileName(),
  };
  // The comparison depends on TreeOf giving names in this sorted order, with folders ending in a
  // slash as written above.
  QStringList sorted = expected;
  sorted.sort();
  EXPECT_EQ(TreeOf(target), sorted);
  // "new" is the method for a target folder that did not exist before this publish.
  EXPECT_EQ(r.method, "new");
  EXPECT_EQ(ManifestOf(target).size(), expected.size() - 3) << "every file written, no folders, not itself";
  EXPECT_EQ(ReadFileBytes(target + "mapmedia/photo.png"), "photo") << "found whatever the letter case";
  EXPECT_EQ(ReadFileBytes(target + "mapicons/icon007.svg"), "<svg id=\"7\"/>");
  // The working copy itself is untouched apart from its data file.
  EXPECT_TRUE(QFileInfo(folders.PreviewFolder + "zorvocustom_left.html").isFile());
  EXPECT_TRUE(QFileInfo(folders.PreviewFolder + "zorvocustomedit.js").isFile());
  // All twelve installed icons stay in the preview icon folder, although only two are published.
  EXPECT_EQ(QDir(folders.PreviewIconFolder).entryList(QDir::Files).size(), 12);
  // No staging folder is left beside the target.
  EXPECT_EQ(QDir(m_tmp.path() + "/web site").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"my map"});
}

// No marker and only a line-type legend key means no icon is in use, so no mapicons folder is
// made, not even an empty one. The label's media reference alone does not produce a mapmedia
// folder either.
TEST_F(Publish, MapWithoutMarkersOrIconKeysPublishesNoIconFolder) {
  TktMapLegendItem& legend = Map().MapLegends.GetOrAdd(1);
  legend.Items.GetOrAdd(1).Type = kKeyLine;
  Map().MapLabels.GetOrAdd(4).Label.Text = "%_BASE_%mapmedia/label-only.png";
  WriteFile(Media("label-only.png"), "label");
  Run();
  EXPECT_FALSE(QFileInfo::exists(target + "mapicons"));
  EXPECT_FALSE(QFileInfo::exists(target + "mapmedia")) << "media named only by a label are not published";
  EXPECT_TRUE(QFileInfo(target + "zorvocustom.html").isFile());
}

TEST_F(Publish, MarkerWithMissingIconLeavesNoEmptyIconFolder) {
  Map().Markers.GetOrAdd(1).Icon.Path = "mapicons/gone.svg";
  Map().Markers.GetOrAdd(2).Icon.Path = "../../outside.svg";
  WriteFile(m_tmp.path() + "/outside.svg", "outside");
  Run();
  EXPECT_FALSE(QFileInfo::exists(target + "mapicons"));
  EXPECT_FALSE(QFileInfo::exists(m_tmp.path() + "/web site/outside.svg"));
}

// A first publish also writes icon009.svg and unused.png. The user then adds files, a link, an
// empty folder and a restricted mode. After marker 4 goes and the pages are refilled, the exchange
// may remove only entries the earlier manifest listed that are no longer needed. Every entry of
// the user's keeps its bytes, mode and link-ness.
TEST_F(Publish, RepublishingRemovesOnlyWhatTheEarlierPublicationWrote) {
  FillMapThatUsesIconsAndMedia();
  Map().Markers.GetOrAdd(4).Icon.Path = "mapicons/icon009.svg";
  Map().Markers.GetOrAdd(4).Infobox = "<img src=\"%_BASE_%mapmedia/unused.png\">";
  Run();
  ASSERT_TRUE(QFileInfo(target + "mapicons/icon009.svg").isFile());
  ASSERT_TRUE(QFileInfo(target + "mapmedia/unused.png").isFile());
  // The user adds files of their own, some into the publication's folders.
  WriteFile(target + "index.html", "the user's own page");
  WriteFile(target + "images/logo.png", "the user's own picture");
  WriteFile(target + "mapicons/mine.svg", "the user's own icon");
  WriteFile(target + "mapmedia/mine.jpg", "the user's own photo");
  WriteFile(target + "mapmedia/deeper/notes.txt", "the user's notes");
  // The left page is never published, so a user file of that name never enters the manifest and
  // must survive the exchange.
  WriteFile(target + "zorvocustom_left.html", "the user's page of that name");
  ASSERT_TRUE(QFile::link("index.html", target + "start.html"));
  QDir().mkpath(target + "empty folder");
  ::chmod(QFile::encodeName(target + "images/logo.png").constData(), 0640);

  Map().Markers.Delete(4);
  // The installed page changes and FillLayoutPages refills the working copy. The republished page
  // is then compared with the preview page rather than fixed text.
  WriteFile(folders.SystemFolder + "zorvocustom.html", "<p>newer page</p>");
  ASSERT_TRUE(FillLayoutPages(folders, *project));
  const TktPublishResult r = Run();
  EXPECT_EQ(r.method, "exchange");
  EXPECT_EQ(ReadFileBytes(target + "zorvocustom.html"), ReadFileBytes(folders.PreviewFolder + "zorvocustom.html"));
  // The exact listings show icon009.svg and unused.png removed, while mine.svg, mine.jpg and the
  // nested deeper folder stay beside the map's files.
  EXPECT_EQ(QDir(target + "mapicons").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            (QStringList{"icon003.svg", "icon007.svg", "mine.svg"}));
  EXPECT_EQ(QDir(target + "mapmedia").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            (QStringList{"deeper", "guide.pdf", "mine.jpg", "photo.png", "plotforge-social.png"}));
  EXPECT_EQ(ReadFileBytes(target + "index.html"), "the user's own page");
  EXPECT_EQ(ReadFileBytes(target + "images/logo.png"), "the user's own picture");
  EXPECT_FALSE(QFileInfo(target + "images/logo.png").permissions() & QFileDevice::ReadOther) << "mode kept";
  EXPECT_EQ(ReadFileBytes(target + "mapmedia/deeper/notes.txt"), "the user's notes");
  EXPECT_EQ(ReadFileBytes(target + "zorvocustom_left.html"), "the user's page of that name");
  EXPECT_TRUE(QFileInfo(target + "start.html").isSymLink());
  EXPECT_EQ(ReadFileBytes(target + "start.html"), "the user's own page");
  EXPECT_TRUE(QFileInfo(target + "empty folder").isDir());
  // The removed icon drops out of the new manifest, and a user's file is never added to it.
  EXPECT_FALSE(ManifestOf(target).contains("mapicons/icon009.svg"));
  EXPECT_FALSE(ManifestOf(target).contains("index.html"));
  // Nothing is left beside the target.
  EXPECT_EQ(QDir(m_tmp.path() + "/web site").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"my map"});
}

// After the first publish both mapicons and mapmedia exist. Once the marker is deleted, mapicons
// held only manifest files and disappears entirely. mapmedia holds a user's file, so it stays with
// only that file.
TEST_F(Publish, FolderNoLongerNeededGoesUnlessTheUserPutFilesInIt) {
  Map().Markers.GetOrAdd(1).Icon.Path = "mapicons/icon001.svg";
  Map().Markers.GetOrAdd(1).Infobox = "<img src=\"%_BASE_%mapmedia/photo.png\">";
  WriteFile(Media("photo.png"), "photo");
  Run();
  WriteFile(target + "mapmedia/mine.jpg", "the user's own photo");
  Map().Markers.Delete(1);
  Run();
  EXPECT_FALSE(QFileInfo::exists(target + "mapicons"));
  EXPECT_EQ(QDir(target + "mapmedia").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"mine.jpg"});
}

// A target holding files but no manifest is refused first with needsConfirmation and the
// ForeignFolder message built from r.target, and nothing in it changes. Calling again with true
// after the empty {} argument publishes, replacing the same-named page while the user's files stay
// unlisted.
TEST_F(Publish, FolderOfOtherFilesIsWrittenOnlyWhenConfirmed) {
  FillMapThatUsesIconsAndMedia();
  WriteFile(target + "index.html", "the user's own page");
  WriteFile(target + "zorvocustom.html", "the user's page of our name");
  WriteFile(target + "mapicons/mine.svg", "the user's own icon");
  WriteFile(target + "mapmedia/mine.jpg", "the user's own photo");
  const auto before = Contents(target);
  TktPublishResult r = PublishProject(folders, *project, target);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.needsConfirmation);
  EXPECT_EQ(r.message, PublishMessages::ForeignFolder.arg(r.target));
  EXPECT_EQ(Contents(target), before) << "nothing written before the user says so";
  // The refused call still leaves the editing view set in the working copy, as a completed publish
  // does in EditingViewOnlyInTheWorkingCopy.
  EXPECT_TRUE(Map().ZoomSetting.Editing.EditingView);

  r = PublishProject(folders, *project, target, {}, true);
  ASSERT_TRUE(r.ok) << r.detail.toStdString();
  EXPECT_FALSE(r.needsConfirmation);
  EXPECT_EQ(ReadFileBytes(target + "index.html"), "the user's own page");
  EXPECT_EQ(ReadFileBytes(target + "mapicons/mine.svg"), "the user's own icon");
  EXPECT_EQ(ReadFileBytes(target + "mapmedia/mine.jpg"), "the user's own photo");
  EXPECT_EQ(ReadFileBytes(target + "zorvocustom.html"), ReadFileBytes(folders.PreviewFolder + "zorvocustom.html"))
      << "a file of the map's name is replaced once confirmed";
  EXPECT_TRUE(ManifestOf(target).contains("zorvocustom.html"));
  EXPECT_FALSE(ManifestOf(target).contains("mapicons/mine.svg"));

  // Once published, the folder is ours: no question, unless a file of the user's stands where
  // a new file of the map goes.
  EXPECT_TRUE(PublishProject(folders, *project, target).ok);
  // The new icon011.svg collides with a user file that is not in the manifest. The publish asks
  // again, names that path in detail, and leaves the user's bytes untouched.
  Map().Markers.GetOrAdd(5).Icon.Path = "mapicons/icon011.svg";
  WriteFile(target + "mapicons/icon011.svg", "the user's own icon 11");
  r = PublishProject(folders, *project, target);
  EXPECT_TRUE(r.needsConfirmation);
  EXPECT_TRUE(r.detail.contains("mapicons/icon011.svg")) << r.detail.toStdString();
  EXPECT_EQ(ReadFileBytes(target + "mapicons/icon011.svg"), "the user's own icon 11");
}

// The project is saved, unpacked, given extra members, repacked and reopened. The extras are
// altered map scripts, a script for another map id, a subfolder, a stray text file and an export
// page. The preview and the publication both take the map scripts from the installation and none
// of the extras, while the project's picture is still published.
TEST_F(Publish, OnlyTheMapsOwnFilesArePublishedFromTheInstallation) {
  // A project file that brings its own page scripts and other members.
  const QString file = m_tmp.path() + "/brought.pf5";
  ASSERT_TRUE(SaveProjectFile(folders, *project, file).ok);
  const QString tree = m_tmp.path() + "/brought/";
  ASSERT_TRUE(UnpackArchive(file, tree));
  WriteFile(tree + "zorvocustommap_0.js", "alert('from the project file')");
  WriteFile(tree + "zorvocustommapdata_0.js", "alert('from the project file')");
  WriteFile(tree + "zorvocustommap_5.js", "alert('another map id')");
  WriteFile(tree + "extra/evil.html", "<script>alert(1)</script>");
  WriteFile(tree + "notes.txt", "stray");
  WriteFile(tree + "zorvocustom_export.html", "export page");
  ASSERT_TRUE(PackArchive(ArchiveEntriesOfFolder(tree), file));
  TktOpenResult opened = OpenProjectFile(folders, file, true);
  ASSERT_TRUE(opened.project) << opened.detail.toStdString();
  project = std::move(opened.project);
  EXPECT_EQ(ReadFileBytes(folders.PreviewFolder + "zorvocustommap_0.js"), "map script")
      << "the page runs the installed script";
  Run();
  EXPECT_EQ(ReadFileBytes(target + "zorvocustommap_0.js"), "map script");
  EXPECT_EQ(ReadFileBytes(target + "zorvocustommapdata_0.js"), "map data");
  // Each absent name is streamed with its failure, so a failing entry identifies itself.
  for (const char* never : {"zorvocustommap_5.js", "extra", "notes.txt", "zorvocustom_export.html"})
    EXPECT_FALSE(QFileInfo::exists(target + never)) << never;
  EXPECT_TRUE(QFileInfo(target + "Back Ground.png").isFile());
}

// Staging leftovers for this target, with or without a process number, are removed. A similar name
// without the staging marker, and another target's leftover, are kept. A ".replaced-" folder whose
// target is gone is moved back first, which is why the method is "exchange" and the user's
// index.html reappears.
TEST_F(Publish, LeftoversOfKilledRunsAreRemovedAndAnOldTreeAsideComesBack) {
  const QString deadPid = DeadPid();
  const QString site = m_tmp.path() + "/web site/";
  WriteFile(site + ".my map.publishing-" + deadPid + "-a1B2c3/zorvocustom.html", "half a build");
  WriteFile(site + ".my map.publishing-Zx9y8W/mapmedia/x.png", "from an earlier version");
  WriteFile(site + ".my map.notours/keep.txt", "the user's");
  WriteFile(site + ".other.publishing-" + deadPid + "-a1B2c3/keep.txt", "another target's");
  // An old tree moved aside by a run killed before the new one was moved in: the target is gone.
  const QString aside = site + ".my map.replaced-" + deadPid + "-Qq1Ww2/";
  WriteFile(aside + "index.html", "the user's own page");
  WriteFile(aside + ".plotforge-publication", R"({"files":["zorvocustom.html"]})");
  WriteFile(aside + "zorvocustom.html", "old page");
  const TktPublishResult r = Run();
  EXPECT_EQ(r.method, "exchange") << "the old tree came back first";
  EXPECT_EQ(ReadFileBytes(target + "index.html"), "the user's own page");
  // The exact listing proves that both removals and both keeps happened, and that this run left
  // nothing new beside the target.
  EXPECT_EQ(QDir(site).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{".my map.notours", ".other.publishing-" + deadPid + "-a1B2c3", "my map"}));
  // A staging leftover inside the target itself, as an in-place run would leave, is removed by the
  // next publish.
  WriteFile(target + ".publishing-" + deadPid + "-k3J4l5/zorvocustom.html", "left inside by a run in place");
  Run();
  EXPECT_FALSE(QFileInfo::exists(target + ".publishing-" + deadPid + "-k3J4l5"));
}

// Where no folder can be made beside the target (its parent is immutable here), the
// publication is placed file by file inside it, still removing only what it wrote before.
TEST_F(Publish, InPlaceWhereNothingCanBeMadeBesideTheTarget) {
  FillMapThatUsesIconsAndMedia();
  Map().Markers.GetOrAdd(4).Infobox = "<img src=\"%_BASE_%mapmedia/unused.png\">";
  Run();
  WriteFile(target + "index.html", "the user's own page");
  WriteFile(target + "mapmedia/mine.jpg", "the user's own photo");
  const QString site = m_tmp.path() + "/web site";
  // If chattr fails, the test skips instead of failing.
  if (RunProgram("chattr", {"+i", site}) != 0) GTEST_SKIP() << "chattr +i needs root on this file system";
  // The destructor clears the immutable flag when the test body ends, even after a failed
  // expectation, so the temporary directory can be removed afterwards.
  struct Mutable {
    QString folder;
    ~Mutable() { RunProgram("chattr", {"-i", folder}); }
  } restore{site};
  Map().Markers.Delete(4);
  const TktPublishResult r = Run();
  // With the parent immutable, nothing can be made beside the target, so the publication is
  // written inside it. Stale manifest entries are still removed, and the user's files stay.
  EXPECT_EQ(r.method, "in place");
  EXPECT_FALSE(QFileInfo::exists(target + "mapmedia/unused.png"));
  EXPECT_EQ(ReadFileBytes(target + "index.html"), "the user's own page");
  EXPECT_EQ(ReadFileBytes(target + "mapmedia/mine.jpg"), "the user's own photo");
  EXPECT_FALSE(ManifestOf(target).contains("mapmedia/unused.png"));
  EXPECT_TRUE(ManifestOf(target).contains("mapmedia/photo.png"));
  // The in-place run must leave no .publishing-* folder inside the target.
  EXPECT_EQ(QDir(target).entryList({".publishing-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
  EXPECT_EQ(QDir(site).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"my map"});
}

// The target is a link to a folder with mode 0751. The first Run publishes into the linked folder
// and the second republishes it. The link must still be a link, the files must land in the real
// folder, its mode must be unchanged, and no ".real site" staging name may remain beside it.
TEST_F(Publish, LinkedTargetAndItsModeStay) {
  const QString real = m_tmp.path() + "/real site/";
  QDir().mkpath(real);
  ::chmod(QFile::encodeName(real).constData(), 0751);
  QDir().mkpath(m_tmp.path() + "/web site");
  ASSERT_TRUE(QFile::link(real, m_tmp.path() + "/web site/my map"));
  Run();
  Run();
  EXPECT_TRUE(QFileInfo(m_tmp.path() + "/web site/my map").isSymLink());
  EXPECT_TRUE(QFileInfo(real + "zorvocustom.html").isFile());
  // Masking with 07777 keeps the permission and special bits and drops the file-type bits, so the
  // result compares directly with 0751.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  EXPECT_EQ(QDir(m_tmp.path()).entryList({".real site*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// The folder holding the user folders is refused even when the confirmation argument is true. The
// preview stays intact and no manifest is written there.
TEST_F(Publish, FolderHoldingTheWorkingFolderIsRefused) {
  const TktPublishResult r = PublishProject(folders, *project, m_tmp.path() + "/user/", {}, true);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(QFileInfo(folders.PreviewFolder + "zorvocustom.html").isFile());
  EXPECT_FALSE(QFileInfo::exists(m_tmp.path() + "/user/.plotforge-publication"));
}

// Publishing turns the editing view on in memory and marks the project modified. The preview data
// file then holds an "editing" object, while the published data file has none. Reading the
// published file back gives EditingView false.
TEST_F(Publish, EditingViewOnlyInTheWorkingCopy) {
  TktZoomSettingEditing& editing = Map().ZoomSetting.Editing;
  ASSERT_FALSE(editing.EditingView) << "a new project has no editing view yet";
  editing.Zoom = 3;
  editing.X = 12.5;
  // Cleared first, so the later true can only come from the publish itself.
  project->Modified = false;
  Run();
  const QByteArray published = ReadFileBytes(target + DataFileName());
  const QByteArray preview = ReadFileBytes(PreviewDataFilePath(folders, *project));
  EXPECT_FALSE(published.contains("\"editing\"")) << published.constData();
  EXPECT_TRUE(preview.contains("\"editing\"")) << preview.constData();
  EXPECT_TRUE(editing.EditingView);
  EXPECT_TRUE(project->Modified);
  const auto reread = ReadDataFile(target + DataFileName());
  ASSERT_TRUE(reread);
  EXPECT_FALSE(reread->Map.ZoomSetting.Editing.EditingView);
}

// The export page in the preview is neither copied nor listed in the manifest.
TEST_F(Publish, ExportPageIsNeverPublished) {
  WriteFile(folders.PreviewFolder + "zorvocustom_export.html", "export page");
  Run();
  EXPECT_FALSE(QFileInfo::exists(target + "zorvocustom_export.html"));
  EXPECT_FALSE(ManifestOf(target).contains("zorvocustom_export.html"));
}

// The editing script is left out of both the publication and the saved archive, while the core
// script is saved. Reopening puts the installation's editing script back into the working copy.
TEST_F(Publish, EditingScriptNeverPublishedNorSaved) {
  Run();
  EXPECT_FALSE(QFileInfo::exists(target + "zorvocustomedit.js"));
  const QString file = m_tmp.path() + "/saved.pf5";
  ASSERT_TRUE(SaveProjectFile(folders, *project, file).ok);
  QStringList names;
  ASSERT_TRUE(ListArchive(file, names));
  EXPECT_FALSE(names.contains("zorvocustomedit.js")) << names.join(' ').toStdString();
  EXPECT_TRUE(names.contains("zorvocustomcore.js"));

  // Opened again, the installation's editing script is back in the working copy.
  TktOpenResult opened = OpenProjectFile(folders, file, true);
  ASSERT_TRUE(opened.project);
  EXPECT_EQ(ReadFileBytes(folders.PreviewFolder + "zorvocustomedit.js"), "edit installed");
}

TEST_F(Publish, OlderProjectFileThatCarriesTheEditingScriptStillOpens) {
  const QString tree = m_tmp.path() + "/older/";
  WriteFile(tree + "zorvocustomusermap_77.js", "zorvocustom.initUserMap({\"title\":\"older\"});");
  // A large filler of 'x' bytes, so the installed "edit installed" text read back below cannot
  // have come from this archive.
  WriteFile(tree + "zorvocustomedit.js", QByteArray(331 * 1024, 'x'));
  const QString file = m_tmp.path() + "/older.pf5";
  ASSERT_TRUE(PackArchive(ArchiveEntriesOfFolder(tree), file));
  TktOpenResult opened = OpenProjectFile(folders, file, true);
  ASSERT_TRUE(opened.project) << opened.detail.toStdString();
  // The title comes from the object passed to initUserMap in the older user-map script.
  EXPECT_EQ(opened.project->UserMap.Title, "older");
  EXPECT_EQ(ReadFileBytes(folders.PreviewFolder + "zorvocustomedit.js"), "edit installed");
  ASSERT_TRUE(SaveProjectFile(folders, *opened.project, file).ok);
  QStringList names;
  ASSERT_TRUE(ListArchive(file, names));
  EXPECT_FALSE(names.contains("zorvocustomedit.js"));
}

// A path under a regular file cannot be created. The result carries the plain failure message, and
// with no failed files PublishFailureText adds nothing to it. The editing view, the modified flag
// and the preview's "editing" object remain as a publish leaves them.
TEST_F(Publish, TargetThatCannotBeMadeGivesTheMessageAndRestoresTheView) {
  WriteFile(m_tmp.path() + "/a file", "not a folder");
  target = m_tmp.path() + "/a file/map/";
  const TktPublishResult r = PublishProject(folders, *project, target);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Unable to publish map!");
  EXPECT_EQ(PublishFailureText(r), "Unable to publish map!");
  EXPECT_TRUE(Map().ZoomSetting.Editing.EditingView);
  EXPECT_TRUE(project->Modified);
  EXPECT_TRUE(ReadFileBytes(PreviewDataFilePath(folders, *project)).contains("\"editing\""));
}

// Three spellings of a target in or below the preview folder are refused. "sub/../" names the
// preview folder itself. After each attempt the preview tree must be exactly as before.
TEST_F(Publish, TargetInsideTheWorkingCopyIsRefused) {
  const auto before = TreeOf(folders.PreviewFolder);
  for (const QString& inside : {folders.PreviewFolder, folders.PreviewFolder + "mapmedia/",
                                folders.PreviewFolder + "sub/../"}) {
    const TktPublishResult r = PublishProject(folders, *project, inside);
    EXPECT_FALSE(r.ok) << inside.toStdString();
    EXPECT_EQ(r.message, "Unable to publish map!");
    EXPECT_EQ(TreeOf(folders.PreviewFolder), before) << inside.toStdString();
  }
}

// With confirmation given, a user folder where the page goes and a user file where the icon folder
// goes make the publish fail. Both names are listed, the user's entries are never deleted, nothing
// of the publication lands, and nothing is left beside the target.
TEST_F(Publish, EntryThatCannotBePlacedIsNamedAndTheTargetStays) {
  // A folder of the user's where the publication has a page, a file where it has a folder:
  // never deleted for it, and nothing of the publication lands.
  QDir().mkpath(target + "zorvocustom.html/inside");
  WriteFile(target + "zorvocustom.html/inside/keep.txt", "keep");
  Map().Markers.GetOrAdd(1).Icon.Path = "mapicons/icon001.svg";
  WriteFile(target + "mapicons", "a file of the user's");
  const auto before = Contents(target);
  const TktPublishResult r = PublishProject(folders, *project, target, {}, true);
  EXPECT_FALSE(r.ok);
  // failedFiles is compared in alphabetical order: "mapicons" before "zorvocustom.html".
  EXPECT_EQ(r.failedFiles, (QStringList{"mapicons", "zorvocustom.html"}));
  // The format is the message, a blank line, a header line, then one failed name per line.
  EXPECT_EQ(PublishFailureText(r),
            "Unable to publish map!\n\nThese files could not be written:\nmapicons\nzorvocustom.html");
  EXPECT_EQ(Contents(target), before);
  EXPECT_EQ(QDir(m_tmp.path() + "/web site").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"my map"});
}

// A folder standing where a file must be copied makes the tree incomplete. Only that name is
// reported, and the other file is still copied, so one failed entry does not stop the rest.
TEST(PublishedTree, IncompleteTreeNamesTheFilesNotWritten) {
  QTemporaryDir tmp;
  const QString work = tmp.path() + "/work/";
  WriteFile(work + "zorvocustom.html", "page");
  WriteFile(work + "zorvocustomcore.js", "core");
  const QString out = tmp.path() + "/out/";
  QDir().mkpath(out + "zorvocustomcore.js");  // in the way of the copy
  const TktPublishedTree tree = PreparePublishedTree(work, {}, out);
  EXPECT_FALSE(tree.ok);
  EXPECT_EQ(tree.failedFiles, QStringList{"zorvocustomcore.js"});
  EXPECT_EQ(ReadFileBytes(out + "zorvocustom.html"), "page");
}

// The callback's values must never decrease and must end at exactly 1.0. A stray file in the work
// folder does not make the tree fail.
TEST(PublishedTree, ProgressRunsToTheEnd) {
  QTemporaryDir tmp;
  const QString work = tmp.path() + "/work/";
  for (const QString& name : LayoutPageNames()) WriteFile(work + name, "x");
  WriteFile(work + "zorvocustomcore.js", "x");
  WriteFile(work + "stray.txt", "x");
  QList<double> seen;
  const TktPublishedTree tree =
      PreparePublishedTree(work, {}, tmp.path() + "/out", [&seen](double f) { seen.append(f); });
  EXPECT_TRUE(tree.ok);
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_DOUBLE_EQ(seen.last(), 1.0);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// `name` becomes the gtest parameter name, `fullPath` and `address` feed EmbedBaseAddress, and
// `expected` is the whole text EmbedCodeText must return.
struct EmbedCase {
  const char* name;
  bool fullPath;
  const char* address;
  bool responsive;
  const char* expected;
};

class EmbedCode : public ::testing::TestWithParam<EmbedCase> {};

// The template starts with three bytes before <div and uses a CRLF line end and a final newline.
// The expected text has none of these, so the leading bytes are dropped, line ends become LF and
// the trailing newline goes. %_PROJECT_ID_% becomes 4321 and %_RESPONSIVEMAP_% becomes true or
// false, while lower-case %_project_id_% stays as written.
TEST_P(EmbedCode, TemplateFilled) {
  QTemporaryDir tmp;
  const QString code = tmp.path() + "/code.txt";
  WriteFile(code,
            "\xEF\xBB\xBF<div id=\"m_%_PROJECT_ID_%\" data-r=\"%_RESPONSIVEMAP_%\"></div>\r\n"
            "<script src=\"%_BASE_%core.js\"></script><script src=\"%_BASE_%u_%_PROJECT_ID_%.js\"></script>\n"
            "%_project_id_%\n");
  const EmbedCase& c = GetParam();
  // Relative mode gives an empty base, so the scripts appear as "core.js". Full-path mode trims
  // the spaces and ends the address with exactly one slash, keeping a slash already present
  // instead of doubling it.
  const QString base = EmbedBaseAddress(c.fullPath, QString::fromUtf8(c.address));
  EXPECT_EQ(EmbedCodeText(code, 4321, base, c.responsive), QString::fromUtf8(c.expected));
}

// Parameter names come from EmbedCase::name, so they must stay letters, digits and underscores for
// gtest to accept them.
INSTANTIATE_TEST_SUITE_P(
    Publish, EmbedCode,
    ::testing::Values(
        EmbedCase{"relative", false, "https://example.com/map", false,
                  "<div id=\"m_4321\" data-r=\"false\"></div>\n"
                  "<script src=\"core.js\"></script><script src=\"u_4321.js\"></script>\n%_project_id_%"},
        EmbedCase{"full_path_gets_one_slash", true, "  https://example.com/map  ", true,
                  "<div id=\"m_4321\" data-r=\"true\"></div>\n"
                  "<script src=\"https://example.com/map/core.js\"></script>"
                  "<script src=\"https://example.com/map/u_4321.js\"></script>\n%_project_id_%"},
        EmbedCase{"full_path_with_slash_kept", true, "https://example.com/map/", false,
                  "<div id=\"m_4321\" data-r=\"false\"></div>\n"
                  "<script src=\"https://example.com/map/core.js\"></script>"
                  "<script src=\"https://example.com/map/u_4321.js\"></script>\n%_project_id_%"}),
    [](const ::testing::TestParamInfo<EmbedCase>& info) { return std::string(info.param.name); });

// A template file that does not exist yields empty text rather than a partly filled template.
TEST(EmbedCodeFile, MissingTemplateGivesNoCode) {
  EXPECT_TRUE(EmbedCodeText("/no/such/code.txt", 1, QString(), false).isEmpty());
}

}  // namespace
