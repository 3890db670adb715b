// Sharing a project end to end against our sharing service on 127.0.0.1: what is uploaded,
// what the shared pages say, the progress steps, and what a service that is down leaves.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <random>
#include <thread>

#include "model/overlays.h"
#include "output/publish.h"
#include "output/share.h"
#include "project/project.h"
#include "project/project_ops.h"
#include "project_test_util.h"
#include "live_share_service.h"
#include "shell/file_ops.h"

namespace {

// Each test gets a fresh temporary user folder and a project created from a 320 by 200 picture;
// the folder and everything in it go away with the fixture.
class Sharing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    folders = TktFolders::Build(QStringLiteral(PF_INSTALL_DIR) + "/", m_tmp.path() + "/user");
    folders.CreateUserFolders();
    const QString picture = m_tmp.path() + "/pictures/floor plan.png";
    QDir().mkpath(m_tmp.path() + "/pictures");
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    TktOpenResult created = CreateProjectFromPicture(folders, 0, picture, true);
    ASSERT_TRUE(created.project) << created.message.toStdString() << created.detail.toStdString();
    project = std::move(created.project);
  }

  // A marker with an icon and an infobox picture, and a media file nothing refers to.
  void AddOverlays() {
    auto& marker = project->UserMap.Map.Markers.GetOrAdd(7);
    marker.Name = QStringLiteral("Entrance");
    marker.Icon.Path = QStringLiteral("mapicons/icon003.svg");
    // The infobox names mapmedia/Photo.JPG while the file on disk is photo.jpg. The upload test
    // expects photo.jpg to be sent and unused.png not, so only references decide what goes out.
    marker.Infobox = QStringLiteral("<img src=\"%_BASE_%mapmedia/Photo.JPG\">");
    WriteFile(folders.MediaFolder + "photo.jpg", "jpeg bytes");
    WriteFile(folders.MediaFolder + "unused.png", "not shared");
  }

  QTemporaryDir m_tmp;
  TktFolders folders;
  std::unique_ptr<TktProject> project;
};

// Extensions match regardless of case, and a missing or unknown extension gives
// application/octet-stream.
TEST(ShareRules, ContentTypes) {
  const std::pair<const char*, const char*> cases[] = {
      {"mapicons/icon001.svg", "image/svg+xml"}, {"mapicons/ICON.SVG", "image/svg+xml"},
      {"mapmedia/a.png", "image/png"},           {"mapmedia/a.JPG", "image/jpeg"},
      {"zorvocustom.html", "text/html"},         {"mapmedia/noextension", "application/octet-stream"},
      {"mapmedia/a.zzqq", "application/octet-stream"}};
  for (const auto& [name, type] : cases) EXPECT_EQ(ShareContentType(name), QString::fromLatin1(type)) << name;
}

TEST(ShareRules, ProgressStepsOfTwelveFiles) {
  QList<int> bars;
  int bar = 0;
  // From 0 the bar climbs by 10 up to 50, then by 5. 94 still steps to 99, and from 95 it no
  // longer moves.
  for (int i = 0; i < 12; ++i) bars.append(bar = NextShareProgress(bar));
  EXPECT_EQ(bars, (QList<int>{10, 20, 30, 40, 50, 55, 60, 65, 70, 75, 80, 85}));
  EXPECT_EQ(NextShareProgress(94), 99);
  EXPECT_EQ(NextShareProgress(95), 95);
}

TEST(ShareRules, HttpsOptionAndViewBase) {
  EXPECT_EQ(ShareLinkAddress("http://s.example/view/1/ab/", true), "https://s.example/view/1/ab/");
  EXPECT_EQ(ShareLinkAddress("https://s.example/view/1/ab/", true), "https://s.example/view/1/ab/");
  EXPECT_EQ(ShareLinkAddress("http://s.example/view/1/ab/", false), "http://s.example/view/1/ab/");
  TktShareIdentity identity{1234, "abc", "http://x/_api/upload/"};
  // ShareViewBase joins the service address, view/, the upload id and the hash into a folder
  // address ending in a slash.
  EXPECT_EQ(ShareViewBase("http://127.0.0.1:8790/", identity), "http://127.0.0.1:8790/view/1234/abc/");
}

TEST(ShareRules, PictureNamesCountUp) {
  QTemporaryDir media;
  const QString folder = media.path() + "/";
  // The first name has no number; each later one takes the next three-digit counter not yet on
  // disk.
  EXPECT_EQ(NextSharePictureName(folder), folder + "plotforge-social.png");
  WriteFile(folder + "plotforge-social.png", "1");
  EXPECT_EQ(NextSharePictureName(folder), folder + "plotforge-social001.png");
  WriteFile(folder + "plotforge-social001.png", "2");
  EXPECT_EQ(NextSharePictureName(folder), folder + "plotforge-social002.png");
}

TEST_F(Sharing, UploadsThePublishedTreeAndFillsTheSharedPages) {
  AddOverlays();
  // Quotes, tags and an ampersand in the title, and a script tag in the description, check that
  // both reach the page escaped.
  project->UserMap.ShareSetting.Title = QStringLiteral("Floor \"A\" <b>&</b> 'x'");
  project->UserMap.ShareSetting.Desc = QStringLiteral("Our <script>plan</script>");
  LiveShareService service(m_tmp.path() + "/service");
  QList<int> bars;
  bool started = false;
  const TktShareOutcome outcome =
      ShareProject(folders, *project, TktShareClient(service.Url()), service.Url(),
                   [&](int bar) { bars.append(bar); }, [&] { started = true; });
  ASSERT_EQ(outcome.status, TktShareOutcome::Status::Shared) << outcome.detail.toStdString();
  EXPECT_TRUE(outcome.filesFailed.isEmpty()) << outcome.filesFailed.join(", ").toStdString();
  EXPECT_TRUE(started);
  EXPECT_TRUE(outcome.finishError.isEmpty()) << outcome.finishError.toStdString();
  ASSERT_TRUE(outcome.viewBase.startsWith(service.Url() + "/view/"));

  // What the service holds is the published tree plus the two shared pages.
  const QString id = outcome.viewBase.section('/', -3, -3);
  const QString stored = m_tmp.path() + "/service/uploads/" + id + "/files/";
  const QString expected = m_tmp.path() + "/expected/";
  ASSERT_TRUE(PreparePublishedTree(folders.PreviewFolder, ProjectReferences(project->UserMap), expected).ok);
  // The export page is not shared, while the two shared pages are added. removeDuplicates covers
  // names the published tree already has.
  QFile::remove(expected + "zorvocustom_export.html");
  QStringList want = TreeOf(expected);
  want << "zorvocustom.html" << "zorvocustom_responsive.html";
  want.removeDuplicates();
  want.sort();
  EXPECT_EQ(TreeOf(stored), want);
  for (const QString& entry : TreeOf(expected)) {
    // The two shared pages replace the published ones; the data file is compared by content below.
    if (entry.endsWith('/') || entry == "zorvocustom.html" || entry == "zorvocustom_responsive.html") continue;
    if (entry.startsWith("zorvocustomusermap_")) {
      // The shared map opens at its own view: the editor's view is left out.
      EXPECT_FALSE(ReadFileBytes(stored + entry).contains("\"editing\""));
      EXPECT_TRUE(ReadFileBytes(PreviewDataFilePath(folders, *project)).contains("\"editing\""));
      continue;
    }
    EXPECT_EQ(ReadFileBytes(stored + entry), ReadFileBytes(expected + entry)) << entry.toStdString();
  }
  EXPECT_TRUE(QFile::exists(stored + "mapicons/icon003.svg"));
  EXPECT_TRUE(QFile::exists(stored + "mapmedia/photo.jpg"));
  EXPECT_FALSE(QFile::exists(stored + "mapmedia/unused.png"));
  EXPECT_FALSE(QFile::exists(stored + "zorvocustomedit.js"));
  // The filter keeps files and drops folder entries ending in '/'. The callback is expected once
  // per file plus once more.
  EXPECT_EQ(bars.size(), TreeOf(stored).filter(QRegularExpression("[^/]$")).size() + 1);

  const QString page = QString::fromUtf8(ReadFileBytes(stored + "zorvocustom.html"));
  EXPECT_TRUE(page.contains("Floor &quot;A&quot; &lt;b&gt;&amp;&lt;/b&gt;")) << page.left(600).toStdString();
  EXPECT_FALSE(page.contains("<script>plan")) << "description must be escaped";
  EXPECT_TRUE(page.contains("content=\"0\"")) << "no picture: sizes are 0";
  EXPECT_TRUE(page.contains(outcome.viewBase));

  // The sharing folder is emptied again; the editing view is back; the project is modified.
  EXPECT_TRUE(IsFolderEmpty(folders.SharingFolder));
  EXPECT_TRUE(project->UserMap.Map.ZoomSetting.Editing.EditingView);
  EXPECT_TRUE(project->Modified);
}

TEST_F(Sharing, AFileTheServiceRefusesIsReportedWithItsReason) {
  AddOverlays();
  // A picture in an infobox larger than the service takes.
  QImage big(1000, 1000, QImage::Format_RGB32);
  // A fixed seed makes the noise repeatable. Random pixels keep the PNG, saved under the .jpg
  // name, above the 1 MiB file limit, as the next assert checks.
  std::mt19937 noise(7);
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x) big.setPixel(x, y, noise() & 0xffffff);
  ASSERT_TRUE(big.save(folders.MediaFolder + "photo.jpg", "PNG"));
  ASSERT_GT(QFileInfo(folders.MediaFolder + "photo.jpg").size(), 1 << 20);
  share::Limits limits;
  limits.maxFileBytes = 1 << 20;
  LiveShareService service(m_tmp.path() + "/service", limits);
  // Sharing still succeeds. The refused file is listed with the service's status and reason, and
  // more than three other files still go out.
  const TktShareOutcome outcome = ShareProject(folders, *project, TktShareClient(service.Url()), service.Url());
  ASSERT_EQ(outcome.status, TktShareOutcome::Status::Shared) << outcome.detail.toStdString();
  EXPECT_EQ(outcome.filesFailed, QStringList{"mapmedia/photo.jpg: the service answered 413: file too large"});
  EXPECT_GT(outcome.filesSent, 3);
}

TEST_F(Sharing, TheClientCarriesTheSecretAndClosesTheUpload) {
  LiveShareService service(m_tmp.path() + "/service");
  const TktShareClient client(service.Url());
  const TktShareIdentity identity = client.RequestUpload();
  ASSERT_TRUE(identity.IsComplete());
  EXPECT_EQ(identity.uploadSecret.size(), 64);
  EXPECT_EQ(identity.finishUrl, service.Url() + "/_api/finishUpload/");
  // Its secret is what lets a file in: the same request without it or with another fails.
  const QString file = m_tmp.path() + "/a.txt";
  WriteFile(file, "a");
  QString error;
  EXPECT_TRUE(client.Upload(identity, "a.txt", file, &error)) << error.toStdString();
  TktShareIdentity stranger = identity;
  // The stranger keeps this upload's id but carries the secret of a second, real upload, so only
  // the pairing is wrong.
  stranger.uploadSecret = client.RequestUpload().uploadSecret;
  EXPECT_FALSE(client.Upload(stranger, "a.txt", file, &error));
  EXPECT_EQ(error, "the service answered 403: upload refused");
  EXPECT_FALSE(client.Finish(stranger, &error));
  EXPECT_EQ(error, "the service answered 403: upload refused");
  // Closed: nothing more, not even from its owner.
  EXPECT_TRUE(client.Finish(identity, &error)) << error.toStdString();
  EXPECT_FALSE(client.Upload(identity, "b.txt", file, &error));
  EXPECT_EQ(error, "the service answered 403: upload refused");
  EXPECT_FALSE(client.Finish(identity, &error));
  // A service that is not there.
  const TktShareClient down(QStringLiteral("http://127.0.0.1:9"), 5);
  // Finish must fail and fill in the error even for an identity whose finishUrl is empty.
  TktShareIdentity nowhere = identity;
  nowhere.finishUrl.clear();
  EXPECT_FALSE(down.Finish(nowhere, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(Sharing, ServiceDownGivesTheMessageAndKeepsTheProjectModified) {
  // Cleared first, so the check below shows that a failed share marks the project modified.
  project->Modified = false;
  // A port nobody listens on.
  const QString url = QStringLiteral("http://127.0.0.1:9");
  const TktShareOutcome outcome = ShareProject(folders, *project, TktShareClient(url, 5), url);
  EXPECT_EQ(outcome.status, TktShareOutcome::Status::NoServer);
  EXPECT_EQ(outcome.message, ShareMessages::NoServer);
  EXPECT_TRUE(project->Modified);
  EXPECT_TRUE(project->UserMap.Map.ZoomSetting.Editing.EditingView);
  // The data file in the working copy has the editing view again.
  const QString data = QString::fromUtf8(ReadFileBytes(PreviewDataFilePath(folders, *project)));
  EXPECT_TRUE(data.contains("\"editing\"")) << data.left(300).toStdString();
}

}  // namespace
