// The file-level project commands on a private installation and per-user folder: creating,
// saving, opening, saving under a new id and updating the template script, including every
// way an open or a save can fail without harming the open project or the previous file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "model/data_file.h"
#include "project/project_ops.h"
#include "project/zip_archive.h"
#include "project_test_util.h"
#include "shell/file_ops.h"
#include "shell/text_helpers.h"

namespace {

// Each test gets its own temporary installation and per-user folder tree. It holds layout pages
// with placeholders, core and edit scripts, the template 0 scripts, the default document as
// shipped, 12 installed icons and a 640 by 480 picture whose name contains a space.
class ProjectOps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    const QString install = m_tmp.path() + "/install/";
    folders = TktFolders::Build(install, m_tmp.path() + "/user");
    // Creates the per-user folders, such as the preview, media and staging folders, that later
    // steps and tests write into.
    folders.CreateUserFolders();
    for (const QString& page : LayoutPageNames())
      WriteFile(folders.SystemFolder + page, "<p id=\"%_PROJECT_ID_%\" data-base=\"%_BASE_%\"></p>");
    WriteFile(folders.SystemFolder + "zorvocustomcore.js", "core installed");
    WriteFile(folders.SystemFolder + "zorvocustomedit.js", "edit installed");
    WriteFile(folders.TemplateFolder + "0/zorvocustommap_0.js", "map script v1");
    WriteFile(folders.TemplateFolder + "0/zorvocustommapdata_0.js", "map data");
    // The custom-picture template's default document as shipped.
    WriteFile(folders.TemplateFolder + "0/zorvocustomusermap_0.js",
              ReadFileBytes(QStringLiteral(PF_SOURCE_DIR) + "/data/content/maps/0/zorvocustomusermap_0.js"));
    InstallIcons(kIcons);
    picture = m_tmp.path() + "/pictures/My Picture.png";
    QDir().mkpath(QFileInfo(picture).absolutePath());
    // A real image is saved because creation reads the picture's size; tests expect these 640 by
    // 480 pixels in the map.
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture));
  }

  static constexpr int kIcons = 12;
  // Each body carries its own number, so a test can tell an installed icon from a project's own
  // file of the same name.
  void InstallIcons(int count) {
    for (int i = 1; i <= count; ++i)
      WriteFile(folders.InstallIconFolder + QString("icon%1.svg").arg(i, 3, 10, QChar('0')),
                QString("<svg id=\"%1\"/>").arg(i).toUtf8());
  }

  std::unique_ptr<TktProject> Create() {
    // EXPECT is used instead of ASSERT because gtest's ASSERT cannot be used in a function that
    // returns a value; callers check the returned pointer themselves.
    TktOpenResult r = CreateProjectFromPicture(folders, 0, picture, true);
    EXPECT_TRUE(r.project) << r.message.toStdString() << " " << r.detail.toStdString();
    return std::move(r.project);
  }

  QStringList ArchiveNames(const QString& archive) {
    QStringList names;
    QString output;
    // The archive is checked in two independent ways: unzip's integrity test must exit with 0, and
    // a Python zip reader must list the names.
    EXPECT_EQ(RunProgram("unzip", {"-t", "-q", archive}, &output), 0) << output.toStdString();
    EXPECT_TRUE(PythonZipNames(archive, names, &output)) << output.toStdString();
    names.sort();
    return names;
  }

  QStringList PackedUnder(const QString& archive, const QString& folder) {
    QStringList result;
    for (const QString& name : ArchiveNames(archive))
      if (name.startsWith(folder) && name != folder) result.append(name.mid(folder.size()));
    return result;
  }

  // Everything in the preview folder with its content, to prove a failed command left it alone.
  QMap<QString, QByteArray> PreviewSnapshot() {
    QMap<QString, QByteArray> snapshot;
    for (const QString& entry : TreeOf(folders.PreviewFolder))
      snapshot.insert(entry, entry.endsWith('/') ? QByteArray() : ReadFileBytes(folders.PreviewFolder + entry));
    return snapshot;
  }

  QTemporaryDir m_tmp;
  TktFolders folders;
  QString picture;
};

TEST_F(ProjectOps, CreateFromPictureFillsTheWorkingFolder) {
  const auto project = Create();
  ASSERT_TRUE(project);
  EXPECT_GE(project->ProjectId, 0);
  EXPECT_LT(project->ProjectId, 86400000);
  // The document's id mirrors the project id. A new project has no path yet and starts unmodified.
  EXPECT_EQ(project->UserMap.Id, project->ProjectId);
  EXPECT_EQ(project->TemplateMapId, 0);
  EXPECT_TRUE(project->ProjectPath.isEmpty());
  EXPECT_FALSE(project->Modified);
  const TktMap& map = project->UserMap.Map;
  // Src holds only the bare file name, since the picture is copied into the preview folder under
  // that name.
  EXPECT_EQ(map.Src, "My Picture.png");
  EXPECT_EQ(map.Width, 640);
  EXPECT_EQ(map.Height, 480);
  EXPECT_EQ(project->UserMap.Div.Style.Width, 640);
  EXPECT_EQ(project->UserMap.Div.Style.Height, 480);
  EXPECT_EQ(project->UserMap.Title, "Custom Image");

  const QString id = QString::number(project->ProjectId);
  const QString p = folders.PreviewFolder;
  EXPECT_TRUE(QFileInfo(p + "My Picture.png").isFile());
  EXPECT_EQ(ReadFileBytes(p + "zorvocustomcore.js"), "core installed");
  EXPECT_EQ(ReadFileBytes(p + "zorvocustomedit.js"), "edit installed");
  EXPECT_EQ(ReadFileBytes(p + "zorvocustommap_0.js"), "map script v1");
  EXPECT_EQ(ReadFileBytes(p + "zorvocustommapdata_0.js"), "map data");
  // Every installed icon is mirrored into the preview's mapicons folder.
  EXPECT_EQ(QDir(p + "mapicons").entryList(QDir::Files).size(), kIcons);
  EXPECT_TRUE(QFileInfo(p + "mapmedia").isDir());
  for (const QString& page : LayoutPageNames())
    EXPECT_EQ(ReadFileBytes(p + page), "\xEF\xBB\xBF<p id=\"" + id.toUtf8() + "\" data-base=\"\"></p>");
  // The data file named by the id must read back equal to the document held in memory.
  const auto written = ReadDataFile(p + "zorvocustomusermap_" + id + ".js");
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, project->UserMap);
}

TEST_F(ProjectOps, CreateWithUnreadablePictureChangesNothing) {
  ASSERT_TRUE(Create());
  // The snapshot is taken after one good create, so each failing create below has an open project
  // whose working copy it must not touch.
  const auto before = PreviewSnapshot();
  const QString images = SharedDataDir() + "images/";
  // The four inputs are a truncated PNG, a GIF with huge dimensions, a text file and a path that
  // does not exist. Each must fail with a message and leave the snapshot equal byte for byte.
  for (const QString& bad : {images + "png_truncated.png", images + "gif_huge_dimensions.gif",
                             images + "INDEX.md", m_tmp.path() + "/missing.png"}) {
    TktOpenResult r = CreateProjectFromPicture(folders, 0, bad, true);
    EXPECT_FALSE(r.project) << bad.toStdString();
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(PreviewSnapshot(), before) << bad.toStdString();
  }
}

TEST_F(ProjectOps, CreateFromPictureInsideThePreviewFolder) {
  ASSERT_TRUE(Create());
  // The user picks the picture of the open project itself: emptying must not lose it.
  TktOpenResult r = CreateProjectFromPicture(folders, 0, folders.PreviewFolder + "My Picture.png", true);
  ASSERT_TRUE(r.project) << r.message.toStdString();
  EXPECT_TRUE(QFileInfo(folders.PreviewFolder + "My Picture.png").isFile());
  EXPECT_EQ(r.project->UserMap.Map.Width, 640);
  // A new map offers its visitors a search box, and its data file says so.
  EXPECT_EQ(r.project->UserMap.Map.ZoomSetting.Search, std::optional<bool>(true));
  // The compact form of the data file must end the zoom object with the search flag set to true.
  EXPECT_TRUE(ReadFileBytes(PreviewDataFilePath(folders, *r.project)).contains("\"minzoomlevel\":1,\"search\":true}"));
}

TEST_F(ProjectOps, SharedPicturesMakeProjectsOfTheRightSize) {
  const QString images = SharedDataDir() + "images/";
  const struct {
    const char* file;
    int width;
    int height;
  } rows[] = {{"png_interlaced_adam7_rgba8.png", 32, 32}, {"png_16bit_rgba.png", 32, 32},
              {"png_palette_trns.png", 32, 32},           {"jpeg_cmyk.jpg", 100, 100},
              {"jpeg_exif_orientation8_2x1.jpg", 1, 2},   {"gif_animated_42frames.gif", 245, 245}};
  // The expected sizes belong to the shared test images. The file named 2x1 with an orientation
  // tag must give width 1 and height 2, so the tag is applied. Each picture is copied under its
  // own name.
  for (const auto& row : rows) {
    TktOpenResult r = CreateProjectFromPicture(folders, 0, images + row.file, true);
    ASSERT_TRUE(r.project) << row.file;
    EXPECT_EQ(r.project->UserMap.Map.Width, row.width) << row.file;
    EXPECT_EQ(r.project->UserMap.Map.Height, row.height) << row.file;
    EXPECT_TRUE(QFileInfo(folders.PreviewFolder + row.file).isFile());
  }
}

TEST_F(ProjectOps, SaveAnyNameAsPf5AndOpenItBack) {
  auto project = Create();
  ASSERT_TRUE(project);
  TktMarkerItem& marker = project->UserMap.Map.Markers.GetOrAdd(5);
  marker.Name = "Entrance";
  marker.Icon.Path = "mapicons/icon017.svg";
  project->UserMap.Map.MapRects.GetOrAdd(9).Points = "1,2 3,4";
  project->Modified = true;

  const QString chosen = m_tmp.path() + "/out/city map.zip";
  QDir().mkpath(m_tmp.path() + "/out");
  // A .zip name is chosen on purpose; the result must be a lone .pf5 file. The project records the
  // path and is no longer modified, and staging is emptied.
  const TktSaveResult saved = SaveProjectFile(folders, *project, chosen);
  ASSERT_TRUE(saved.ok) << saved.detail.toStdString();
  EXPECT_EQ(saved.target, m_tmp.path() + "/out/city map.pf5");
  EXPECT_EQ(TreeOf(m_tmp.path() + "/out"), QStringList({"city map.pf5"}));
  EXPECT_EQ(project->ProjectPath, saved.target);
  EXPECT_FALSE(project->Modified);
  EXPECT_TRUE(IsFolderEmpty(folders.ProjectStagingFolder)) << "staging left behind";

  // Saving over the existing file leaves no ".bak" and holds the newer document.
  project->UserMap.Map.Markers.GetOrAdd(6).Icon.Path = "mapicons/icon018.svg";
  // A second save onto the same file must leave only that file in the folder.
  ASSERT_TRUE(SaveProjectFile(folders, *project, saved.target).ok);
  EXPECT_EQ(TreeOf(m_tmp.path() + "/out"), QStringList({"city map.pf5"}));

  // The expected document is captured before the preview is emptied, so opening must rebuild
  // everything from the archive alone.
  const TktUserMap expected = project->UserMap;
  const qint64 id = project->ProjectId;
  EmptyFolder(folders.PreviewFolder);
  TktOpenResult opened = OpenProjectFile(folders, saved.target, false);
  ASSERT_TRUE(opened.project) << opened.message.toStdString() << opened.detail.toStdString();
  EXPECT_EQ(opened.project->ProjectId, id);
  EXPECT_EQ(opened.project->ProjectPath, saved.target);
  EXPECT_EQ(opened.project->TemplateMapId, 0);
  EXPECT_FALSE(opened.project->CompactJson);
  EXPECT_FALSE(opened.project->Modified);
  EXPECT_EQ(opened.project->UserMap, expected);
  // The archive packs only the icons in use, but opening mirrors the whole installed set of 12
  // again.
  EXPECT_EQ(QDir(folders.PreviewIconFolder).entryList(QDir::Files).size(), kIcons) << "installed icons mirrored";
  EXPECT_TRUE(QFileInfo(folders.PreviewFolder + "My Picture.png").isFile());
}

TEST_F(ProjectOps, OnlyIconsInUsePackedAlsoThoseOfLegendKeys) {
  // Raising the installed set to 300 makes the mirror hold 300. Four markers use three distinct
  // icons (icon017 twice), and the archive must hold exactly those three.
  InstallIcons(300);
  auto project = Create();
  ASSERT_TRUE(project);
  TktMap& map = project->UserMap.Map;
  map.Markers.GetOrAdd(1).Icon.Path = "mapicons/icon017.svg";
  map.Markers.GetOrAdd(2).Icon.Path = "mapicons/icon100.svg";
  map.Markers.GetOrAdd(3).Icon.Path = "mapicons/icon017.svg";
  map.Markers.GetOrAdd(4).Icon.Path = "mapicons/icon250.svg";
  ASSERT_EQ(QDir(folders.PreviewIconFolder).entryList(QDir::Files).size(), 300);
  const QString target = m_tmp.path() + "/icons.pf5";
  ASSERT_TRUE(SaveProjectFile(folders, *project, target).ok);
  EXPECT_EQ(PackedUnder(target, "mapicons/"), QStringList({"icon017.svg", "icon100.svg", "icon250.svg"}));

  // Without any marker, icon keys of a legend still bring their icons; other key kinds do not.
  map.Markers.Clear();
  TktMapLegendItem& legend = map.MapLegends.GetOrAdd(1);
  TktMapLegendKeyItem& iconKey = legend.Items.GetOrAdd(1);
  iconKey.Type = kKeyIcon;
  iconKey.Image = "mapicons/icon042.svg";
  TktMapLegendKeyItem& boxKey = legend.Items.GetOrAdd(2);
  boxKey.Type = kKeyBox;
  boxKey.Image = "mapicons/icon043.svg";
  ASSERT_TRUE(SaveProjectFile(folders, *project, target).ok);
  EXPECT_EQ(PackedUnder(target, "mapicons/"), QStringList({"icon042.svg"}));
}

// Five media files are written. Floor Photo.JPG, referenced in a marker infobox in other letter
// case, is packed. So are poly.png, from a polygon infobox, and share.png, from the share picture
// path. Unused.png and label.png stay out.
TEST_F(ProjectOps, MediaPackedOnlyWhenReferencedWithoutRegardToCase) {
  auto project = Create();
  ASSERT_TRUE(project);
  WriteFile(folders.MediaFolder + "Unused.png", "u");
  WriteFile(folders.MediaFolder + "Floor Photo.JPG", "f");
  WriteFile(folders.MediaFolder + "poly.png", "p");
  WriteFile(folders.MediaFolder + "share.png", "s");
  WriteFile(folders.MediaFolder + "label.png", "l");
  TktMap& map = project->UserMap.Map;
  map.Markers.GetOrAdd(1).Infobox = "<img src=\"%_BASE_%MAPMEDIA/floor photo.jpg\"/>";
  map.MapPolys.GetOrAdd(2).Infobox = "<p>see</p><img src=\"%_BASE_%mapmedia/poly.png\">";
  // Map labels have no infobox; a reference in a name does not count.
  map.MapLabels.GetOrAdd(3).Name = "%_BASE_%mapmedia/label.png";
  project->UserMap.ShareSetting.ImagePath = "mapmedia/share.png";
  const QString target = m_tmp.path() + "/media.pf5";
  ASSERT_TRUE(SaveProjectFile(folders, *project, target).ok);
  EXPECT_EQ(PackedUnder(target, "mapmedia/"), QStringList({"Floor Photo.JPG", "poly.png", "share.png"}));
  // The working copy keeps every media file.
  EXPECT_EQ(QDir(folders.MediaFolder).entryList(QDir::Files).size(), 5);
}

TEST_F(ProjectOps, SharePageEscapesTheTitle) {
  auto project = Create();
  ASSERT_TRUE(project);
  project->UserMap.ShareSetting.Title = "A & B <C>";
  WriteFile(folders.SystemFolder + "zorvocustom_share.html", "<title>%_SHARE_TITLE_%</title>");
  // The template holds only the title placeholder, so the URL passed as the third argument cannot
  // appear in the output.
  ASSERT_TRUE(project->FillSharePageTemplate(folders.SystemFolder + "zorvocustom_share.html",
                                             folders.SharingFolder + "index.html", "https://x.test/"));
  EXPECT_EQ(ReadFileBytes(folders.SharingFolder + "index.html"),
            "\xEF\xBB\xBF<title>A &amp; B &lt;C&gt;</title>");
  EXPECT_EQ(TktProject::HtmlEscape("A & B <C>"), "A &amp; B &lt;C&gt;");
}

TEST_F(ProjectOps, SampleProjectOpensWithoutAProjectPath) {
  auto project = Create();
  ASSERT_TRUE(project);
  QDir().mkpath(folders.SamplesFolder);
  // The file lies in the samples folder; opened with true, it must come back without a project
  // path.
  const TktSaveResult saved = SaveProjectFile(folders, *project, folders.SamplesFolder + "world-map.pf5");
  ASSERT_TRUE(saved.ok);
  TktOpenResult opened = OpenProjectFile(folders, saved.target, true);
  ASSERT_TRUE(opened.project);
  EXPECT_TRUE(opened.project->ProjectPath.isEmpty());
}

TEST_F(ProjectOps, SaveAsGivesANewIdAndOnlyItsDataFile) {
  auto project = Create();
  ASSERT_TRUE(project);
  const qint64 oldId = project->ProjectId;
  // The data file is rewritten under the shifted id and the old one removed. So exactly one data
  // file exists before Save As.
  project->ProjectId = (oldId + 5000) % 86400000;  // an id NewProjectId will not give right now
  project->UserMap.Id = project->ProjectId;
  ASSERT_TRUE(WritePreviewDataFile(folders, *project));
  QFile::remove(DataFilePath(folders.PreviewFolder, oldId));
  const qint64 before = project->ProjectId;
  const TktSaveResult saved = SaveProjectFileAs(folders, *project, m_tmp.path() + "/copy.pf5");
  ASSERT_TRUE(saved.ok);
  // Save As must give a new id, keep the document's id equal to it, and leave only the data file
  // of that id. The main page and the archive must both carry the new id.
  EXPECT_NE(project->ProjectId, before);
  EXPECT_EQ(project->UserMap.Id, project->ProjectId);
  const QStringList dataFiles =
      QDir(folders.PreviewFolder).entryList({"zorvocustomusermap_*.js"}, QDir::Files);
  EXPECT_EQ(dataFiles, QStringList({DataFileName(project->ProjectId)}));
  EXPECT_TRUE(ReadFileBytes(folders.PreviewFolder + "zorvocustom.html")
                  .contains(QByteArray::number(project->ProjectId)));
  EXPECT_TRUE(ArchiveNames(saved.target).contains(DataFileName(project->ProjectId)));
}

TEST_F(ProjectOps, UpdateTemplateMapScript) {
  auto project = Create();
  ASSERT_TRUE(project);
  WriteFile(folders.TemplateFolder + "0/zorvocustommap_0.js", "map script v2");
  // The template's map script is copied over the preview's copy.
  EXPECT_TRUE(UpdateTemplateMapScript(folders, *project));
  EXPECT_EQ(ReadFileBytes(folders.PreviewFolder + "zorvocustommap_0.js"), "map script v2");
  QFile::remove(folders.TemplateFolder + "0/zorvocustommap_0.js");
  QString error;
  // When the template script is missing, the update fails and the preview keeps v2.
  EXPECT_FALSE(UpdateTemplateMapScript(folders, *project, &error));
  EXPECT_EQ(ReadFileBytes(folders.PreviewFolder + "zorvocustommap_0.js"), "map script v2");
}

// A project file made by hand from a folder tree.
QString PackTree(const QString& folder, const QString& archive) {
  // EXPECT reports a failed pack, but the path is returned anyway, so the test goes on and the
  // open reports the failure.
  EXPECT_TRUE(PackArchive(ArchiveEntriesOfFolder(folder), archive));
  return archive;
}

// Wraps the JSON in the call form that a data file's body takes.
QByteArray DataFileWith(const QByteArray& json) { return "zorvocustom.initUserMap(" + json + ");"; }

TEST_F(ProjectOps, DataFileDiscovery) {
  const QString tree = m_tmp.path() + "/tree/";
  WriteFile(tree + "zorvocustomusermap_222.js", DataFileWith("{\"title\":\"second\"}"));
  WriteFile(tree + "zorvocustomusermap_111.js", DataFileWith("{\"title\":\"first\"}"));
  // Both data files are packed, and 111 is chosen even though 222 was written first. The JSON has
  // no id, so the document takes 111 from the file name.
  TktOpenResult two = OpenProjectFile(folders, PackTree(tree, m_tmp.path() + "/two.pf5"), true);
  ASSERT_TRUE(two.project);
  EXPECT_EQ(two.project->ProjectId, 111);
  EXPECT_EQ(two.project->UserMap.Title, "first");
  EXPECT_EQ(two.project->UserMap.Id, 111) << "the document takes the id of its file name";
}

TEST_F(ProjectOps, OlderIconsFolderConverted) {
  const QString tree = m_tmp.path() + "/old/";
  WriteFile(tree + "zorvocustomusermap_77.js",
            DataFileWith("{\"map\":{\"marker\":{\"1\":{\"icon\":{\"path\":\"icons/flag.png\"}},"
                         "\"2\":{\"icon\":{\"path\":\"mapicons/icon001.svg\"}}}}}"));
  WriteFile(tree + "icons/flag.png", "flag");
  // Opening moves files from icons/ into mapicons and removes icons/. Paths starting "icons/" are
  // rewritten, and paths already under mapicons are left as they are. The converted document is
  // written back to the data file.
  TktOpenResult opened = OpenProjectFile(folders, PackTree(tree, m_tmp.path() + "/old.pf5"), true);
  ASSERT_TRUE(opened.project) << opened.detail.toStdString();
  EXPECT_FALSE(QFileInfo::exists(folders.PreviewFolder + "icons"));
  EXPECT_EQ(ReadFileBytes(folders.PreviewIconFolder + "flag.png"), "flag");
  const TktMarkerList& markers = opened.project->UserMap.Map.Markers;
  EXPECT_EQ(markers.FindById(1)->Icon.Path, "mapicons/flag.png");
  EXPECT_EQ(markers.FindById(2)->Icon.Path, "mapicons/icon001.svg") << "not mapmapicons/";
  const auto written = ReadDataFile(folders.PreviewFolder + "zorvocustomusermap_77.js");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->Map.Markers.FindById(1)->Icon.Path, "mapicons/flag.png");
}

// An older project brought its own pictures under the installed icons' names; they must win
// over the installed set when it opens, and be what the next save packs.
TEST_F(ProjectOps, OlderProjectKeepsItsOwnIconsThroughOpenAndSave) {
  const QString tree = m_tmp.path() + "/older/";
  WriteFile(tree + "zorvocustomusermap_78.js",
            DataFileWith("{\"map\":{\"marker\":{\"1\":{\"icon\":{\"path\":\"icons/icon001.svg\"}},"
                         "\"2\":{\"icon\":{\"path\":\"icons/icon002.svg\"}}}}}"));
  WriteFile(tree + "icons/icon001.svg", "<svg id=\"the project's own\"/>");
  WriteFile(tree + "icons/icon002.svg", "<svg id=\"also its own\"/>");
  // The installed icon001 must differ from the project's own, or the checks below could not tell
  // which one won.
  ASSERT_NE(ReadFileBytes(folders.InstallIconFolder + "icon001.svg"), "<svg id=\"the project's own\"/>");
  TktOpenResult opened = OpenProjectFile(folders, PackTree(tree, m_tmp.path() + "/older.pf5"), true);
  ASSERT_TRUE(opened.project) << opened.detail.toStdString();
  EXPECT_EQ(ReadFileBytes(folders.PreviewIconFolder + "icon001.svg"), "<svg id=\"the project's own\"/>");
  EXPECT_EQ(ReadFileBytes(folders.PreviewIconFolder + "icon002.svg"), "<svg id=\"also its own\"/>");
  // icon003 exists only in the installed set, so it must come from the mirror.
  EXPECT_EQ(ReadFileBytes(folders.PreviewIconFolder + "icon003.svg"), "<svg id=\"3\"/>");  // installed
  EXPECT_EQ(opened.project->UserMap.Map.Markers.FindById(1)->Icon.Path, "mapicons/icon001.svg");

  const QString target = m_tmp.path() + "/older-saved.pf5";
  ASSERT_TRUE(SaveProjectFile(folders, *opened.project, target).ok);
  QTemporaryDir unpacked;
  // The saved archive is unpacked so the packed icons can be compared by bytes and icons/ shown
  // not to return.
  ASSERT_TRUE(UnpackArchive(target, unpacked.path() + "/"));
  EXPECT_EQ(ReadFileBytes(unpacked.path() + "/mapicons/icon001.svg"), "<svg id=\"the project's own\"/>");
  EXPECT_EQ(ReadFileBytes(unpacked.path() + "/mapicons/icon002.svg"), "<svg id=\"also its own\"/>");
  EXPECT_FALSE(QFileInfo::exists(unpacked.path() + "/icons"));
}

// Samples are the project files inside the installation's system folder: they open without a
// project path, so that Save asks for a name. Folders are compared by whole path components.
TEST_F(ProjectOps, OnlyFilesInsideTheSystemFolderAreSamples) {
  auto project = Create();
  ASSERT_TRUE(project);
  // cleanPath drops the trailing slash, so appending "/name" gives exact paths and "X" or ".pf5"
  // lands right after the folder name.
  const QString system = QDir::cleanPath(folders.SystemFolder);
  struct Row {
    const char* name;
    QString path;
    bool sample;
  };
  const std::vector<Row> rows = {
      {"directly_inside", system + "/direct.pf5", true},
      {"in_a_sub_folder", system + "/samples/deep.pf5", true},
      {"other_case", system.toUpper().replace(m_tmp.path().toUpper(), m_tmp.path()) + "/case.pf5", true},
      {"sibling_with_longer_name", system + "X/sibling.pf5", false},
      {"name_starts_like_the_folder", system + ".pf5", false},
      {"folder_text_inside_another_path", m_tmp.path() + "/copy" + system + "/copied.pf5", false},
      {"elsewhere", m_tmp.path() + "/mine/plain.pf5", false},
  };
  for (const Row& row : rows) {
    QDir().mkpath(QFileInfo(row.path).absolutePath());
    const TktSaveResult saved = SaveProjectFile(folders, *project, row.path);
    ASSERT_TRUE(saved.ok) << row.name;
    TktOpenResult opened = OpenProjectFile(folders, saved.target, true);
    ASSERT_TRUE(opened.project) << row.name;
    EXPECT_EQ(opened.project->ProjectPath.isEmpty(), row.sample) << row.name << " " << saved.target.toStdString();
    // Each round keeps the project just opened, so the next save starts from a reopened project.
    project = std::move(opened.project);
  }
}

TEST_F(ProjectOps, OpenReplacesCoreAndKeepsProjectIcons) {
  const QString tree = m_tmp.path() + "/tree/";
  WriteFile(tree + "zorvocustomusermap_5.js", DataFileWith("{}"));
  WriteFile(tree + "zorvocustomcore.js", "core of an older release");
  WriteFile(tree + "mapicons/custom.png", "mine");
  TktOpenResult opened = OpenProjectFile(folders, PackTree(tree, m_tmp.path() + "/p.pf5"), true);
  ASSERT_TRUE(opened.project);
  // The archive's older core script is replaced by the installed one, while its own icon under
  // mapicons is kept. The media folder and every layout page exist after opening.
  EXPECT_EQ(ReadFileBytes(folders.PreviewFolder + "zorvocustomcore.js"), "core installed");
  EXPECT_EQ(ReadFileBytes(folders.PreviewFolder + "zorvocustomedit.js"), "edit installed");
  EXPECT_EQ(ReadFileBytes(folders.PreviewIconFolder + "custom.png"), "mine");
  EXPECT_TRUE(QFileInfo(folders.MediaFolder).isDir());
  for (const QString& page : LayoutPageNames()) EXPECT_TRUE(QFileInfo(folders.PreviewFolder + page).isFile());
}

TEST_F(ProjectOps, StagingLeftoversClearedButNeverTheUsersFile) {
  auto project = Create();
  ASSERT_TRUE(project);
  // A leftover under staging must be cleared by any save, even one to another folder.
  WriteFile(folders.ProjectStagingFolder + "open-crashed/zorvocustomusermap_1.js", "left over");
  ASSERT_TRUE(SaveProjectFile(folders, *project, m_tmp.path() + "/elsewhere.pf5").ok);
  EXPECT_TRUE(IsFolderEmpty(folders.ProjectStagingFolder));
  const QString inStaging = folders.ProjectStagingFolder + "plotforgeproject.pf5";
  // A save into the staging folder itself must survive, and so must the open that follows: the
  // user's file is still there afterwards.
  ASSERT_TRUE(SaveProjectFile(folders, *project, inStaging).ok);
  EXPECT_EQ(TreeOf(folders.ProjectStagingFolder), QStringList({"plotforgeproject.pf5"}));
  TktOpenResult opened = OpenProjectFile(folders, inStaging, true);
  ASSERT_TRUE(opened.project) << opened.detail.toStdString();
  EXPECT_TRUE(QFileInfo(inStaging).isFile());
}

// fault names the case and make builds the file under the temporary root and returns its path.
// message points to the expected ProjectMessages text, which is compared by value.
struct BadFileRow {
  const char* fault;
  std::function<QString(const QString& tmp)> make;  // returns the path to open
  const QString* message;
};

// Every refused file leaves the open project's working copy exactly as it was, and no staging
// leftovers.
TEST_F(ProjectOps, RefusedFilesLeaveTheOpenProjectAlone) {
  ASSERT_TRUE(Create());
  // An unsaved media file goes into the snapshot, so any open that empties the preview would show
  // up as a change.
  WriteFile(folders.MediaFolder + "work in progress.png", "unsaved work");
  const auto before = PreviewSnapshot();

  // Writes the bytes of a hand-built zip from the given entries, which lets rows build archives a
  // normal packer would not make.
  const auto rawZip = [](const QString& path, const std::vector<RawZipEntry>& entries) {
    WriteFile(path, BuildRawZip(entries));
    return path;
  };
  const QByteArray data = DataFileWith("{}");
  const std::vector<BadFileRow> rows = {
      {"missing_file", [](const QString& t) { return t + "/nothing.pf5"; }, &ProjectMessages::DoesNotExist},
      {"folder_not_file", [](const QString& t) { QDir().mkpath(t + "/dir.pf5"); return t + "/dir.pf5"; },
       &ProjectMessages::DoesNotExist},
      {"zip_slip", [&](const QString& t) {
         // The second name climbs two folders above the extraction folder; the last two checks of
         // the loop confirm nothing was written there.
         return rawZip(t + "/slip.pf5", {{"zorvocustomusermap_3.js", data}, {"../../escaped.js", "x"}}); },
       &ProjectMessages::NotValid},
      {"zip_bomb", [&](const QString& t) {
         // 32 MiB of zeros are deflated, while the header declares only 4096 bytes; the open must
         // refuse the file.
         RawZipEntry bomb{"mapmedia/zeros.bin", QByteArray(32 << 20, '\0')};
         bomb.deflate = true;
         bomb.declaredSize = 4096;
         return rawZip(t + "/bomb.pf5", {{"zorvocustomusermap_3.js", data}, bomb}); },
       &ProjectMessages::NotValid},
      {"truncated", [&](const QString& t) {
         const QByteArray whole = BuildRawZip({{"zorvocustomusermap_3.js", data}, {"a.txt", QByteArray(5000, 'a')}});
         // Cutting 60 bytes off the end of a valid archive makes it unreadable as a zip.
         WriteFile(t + "/cut.pf5", whole.left(whole.size() - 60));
         return t + "/cut.pf5"; },
       &ProjectMessages::NotValid},
      {"not_a_zip", [](const QString&) { return SharedDataDir() + "zips/not_a_zip.zip"; }, &ProjectMessages::NotValid},
      {"data_file_id_zero", [&](const QString& t) {
         // A data file with id 0 counts as none, so the message is the same as for an archive
         // without one.
         return rawZip(t + "/zero.pf5", {{"zorvocustomusermap_0.js", data}, {"a.png", "a"}}); },
       &ProjectMessages::MissingDataFile},
      {"no_data_file", [&](const QString& t) { return rawZip(t + "/none.pf5", {{"a.png", "a"}}); },
       &ProjectMessages::MissingDataFile},
      {"data_file_of_wrong_types", [&](const QString& t) {
         // The marker is an array instead of an object, and this is reported as a missing data
         // file.
         return rawZip(t + "/types.pf5", {{"zorvocustomusermap_8.js", DataFileWith("{\"map\":{\"marker\":[1]}}")}}); },
       &ProjectMessages::MissingDataFile},
  };
  // Each row is compared against the same snapshot. So every refusal must leave the preview as it
  // was and staging empty, and no escaped file may exist.
  for (const BadFileRow& row : rows) {
    const QString path = row.make(m_tmp.path());
    TktOpenResult r = OpenProjectFile(folders, path, true);
    EXPECT_FALSE(r.project) << row.fault;
    EXPECT_EQ(r.message, *row.message) << row.fault;
    EXPECT_EQ(PreviewSnapshot(), before) << row.fault;
    EXPECT_TRUE(IsFolderEmpty(folders.ProjectStagingFolder)) << row.fault;
    EXPECT_FALSE(QFileInfo::exists(folders.UserDataFolder + "escaped.js")) << row.fault;
    EXPECT_FALSE(QFileInfo::exists(folders.ProjectStagingFolder + "../escaped.js")) << row.fault;
  }
}

TEST_F(ProjectOps, FailedSaveNeverLosesThePreviousFile) {
  auto project = Create();
  ASSERT_TRUE(project);
  const QString target = m_tmp.path() + "/keep.pf5";
  ASSERT_TRUE(SaveProjectFile(folders, *project, target).ok);
  const QByteArray previous = ReadFileBytes(target);
  project->Modified = true;

  // A file of the working copy that cannot be read makes packing fail.
  ASSERT_TRUE(QFile::link(m_tmp.path() + "/gone.png", folders.PreviewFolder + "broken.png"));
  TktSaveResult failed = SaveProjectFile(folders, *project, target);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.message, ProjectMessages::UnableToSave);
  EXPECT_EQ(ReadFileBytes(target), previous);
  // filter("keep") finds only keep.pf5, so no backup or temporary named after the target was left
  // behind.
  EXPECT_EQ(TreeOf(m_tmp.path()).filter("keep"), QStringList({"keep.pf5"})) << "no .bak, no temporary";
  // A failed save leaves the project marked as modified.
  EXPECT_TRUE(project->Modified);
  EXPECT_TRUE(IsFolderEmpty(folders.ProjectStagingFolder));
  QFile::remove(folders.PreviewFolder + "broken.png");

  // A target that cannot be replaced (a folder of that name) is reported, nothing changes.
  QDir().mkpath(m_tmp.path() + "/taken.pf5/inside");
  // taken.zip becomes taken.pf5, which is a folder. The save fails, the folder stays, and the
  // project path still names keep.pf5.
  failed = SaveProjectFile(folders, *project, m_tmp.path() + "/taken.zip");
  EXPECT_FALSE(failed.ok);
  EXPECT_TRUE(QFileInfo(m_tmp.path() + "/taken.pf5/inside").isDir());
  EXPECT_TRUE(project->ProjectPath.endsWith("keep.pf5"));
}

}  // namespace
