// The sample projects of the installation as a user meets them: the New dialog offers all ten
// with their thumbnails, `plotforge-cli check` passes, each opens in the editor core with its
// picture, icons and infobox photos, and publishes with everything it shows. Also the
// definition reader of `plotforge-cli build` on bad definitions.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "creation/frm_select_custom_map.h"
#include "output/publish.h"
#include "project/picture.h"
#include "project/project_ops.h"
#include "shell/folders.h"

namespace {

// PF_INSTALL_DIR is fixed at build time, so every test here runs against the installed tree, not
// the build folder.
QString InstallDir() { return QStringLiteral(PF_INSTALL_DIR); }
QString Cli() { return InstallDir() + QStringLiteral("/plotforge-cli"); }

// An exitCode of -1 means the run timed out or ended abnormally. The output strings are then empty
// or partial.
struct CliRun {
  int exitCode = -1;
  QString out;
  QString err;
};

CliRun RunCli(const QStringList& args) {
  QProcess p;
  p.start(Cli(), args);
  CliRun r;
  // Waits up to 300000 ms (five minutes). On timeout the default CliRun, with exitCode -1 and no
  // output, comes back.
  if (!p.waitForFinished(300000)) return r;
  // After a crash, exitCode carries no meaning, so it is replaced by -1. That keeps a crash from
  // passing for exit code 0 or 1.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// Media named by infobox HTML ("%_BASE_%mapmedia/<file>").
QStringList MediaNames(const QStringList& htmls) {
  // The capture runs up to a quote, apostrophe, space or '>'. For example,
  // src="%_BASE_%mapmedia/room1.jpg" gives room1.jpg. The static pattern is compiled once for all
  // calls.
  static const QRegularExpression media(QStringLiteral("%_BASE_%mapmedia/([^\"' >]+)"));
  QStringList names;
  for (const QString& html : htmls)
    for (auto it = media.globalMatch(html); it.hasNext();) names << it.next().captured(1);
  // A photo named by several infoboxes is checked and published only once.
  names.removeDuplicates();
  return names;
}

// One row per installed sample. minOverlays is a lower bound, and photos says whether MediaNames
// must find any media.
struct Expectation {
  const char* file;
  int minOverlays;   // a showcase, not an empty picture
  bool photos;       // its infoboxes show pictures
};

// newDialogOffersEverySample compares only this table's length with the dialog's sample count. The
// names themselves are checked per row by sampleChecksOpensAndPublishes.
const Expectation kSamples[] = {
    {"exhibition-trade-show-map.pf5", 60, false}, {"convention-center-map.pf5", 60, false},
    {"house-plans-with-photos.pf5", 10, true},    {"office-floor-plan-map.pf5", 30, true},
    {"category-filters-in-floor-plan.pf5", 40, false}, {"world-map.pf5", 150, false},
    {"united-states-map.pf5", 50, false},         {"europe-map.pf5", 40, false},
    {"company-structure.pf5", 30, true},          {"dynamic-flow-chart.pf5", 20, false},
};

// Adds up Count() over every list ForEachList visits, whatever the overlay kind.
int OverlayCount(const TktMap& map) {
  int n = 0;
  map.ForEachList([&n](const auto& list) { n += list.Count(); });
  return n;
}

}  // namespace

class TestSamples : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();
  void newDialogOffersEverySample();
  void sampleChecksOpensAndPublishes_data();
  void sampleChecksOpensAndPublishes();
  void buildRefusesBadDefinitions_data();
  void buildRefusesBadDefinitions();

 private:
  // The temporary user folder lives for the whole test run and is deleted with the test object.
  QTemporaryDir m_user;
  TktFolders m_folders;
};

// SetFolders runs before any test function, so code called later that reads the folders sees this
// install and user pair.
void TestSamples::initTestCase() {
  QVERIFY(m_user.isValid());
  m_folders = TktFolders::Build(InstallDir(), m_user.path());
  m_folders.CreateUserFolders();
  SetFolders(m_folders);
}

void TestSamples::newDialogOffersEverySample() {
  TfrmSelectCustomMap dialog(-1);
  // Only the count is compared. Each sample then has to have an enabled thumbnail button named
  // "pnlThumb" plus its Tag.
  QCOMPARE(int(TfrmSelectCustomMap::Samples().size()), int(std::size(kSamples)));
  for (const auto& s : TfrmSelectCustomMap::Samples()) {
    auto* thumb = dialog.findChild<QAbstractButton*>(QStringLiteral("pnlThumb%1").arg(s.Tag));
    QVERIFY(thumb);
    QVERIFY2(thumb->isEnabled(), s.FileName);
    // The thumbnail beside the project is an export of it: a real, landscape picture.
    const QImage picture(m_folders.SamplesFolder + QFileInfo(QString::fromLatin1(s.FileName)).completeBaseName() +
                         QStringLiteral(".png"));
    // The picture is the project name with its last suffix replaced, e.g. "world-map.pf5" gives
    // "world-map.png" in the samples folder. It must load.
    QVERIFY2(!picture.isNull(), s.FileName);
    // Landscape means width greater than height, and the width must be at least 300 pixels.
    QVERIFY(picture.width() >= 300 && picture.width() > picture.height());
  }
}

void TestSamples::sampleChecksOpensAndPublishes_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("minOverlays");
  QTest::addColumn<bool>("photos");
  // Each row is named after its file, so a failure names the sample.
  for (const Expectation& e : kSamples) QTest::newRow(e.file) << QString::fromLatin1(e.file) << e.minOverlays << e.photos;
}

void TestSamples::sampleChecksOpensAndPublishes() {
  QFETCH(QString, file);
  QFETCH(int, minOverlays);
  QFETCH(bool, photos);
  const QString path = m_folders.SamplesFolder + file;
  QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));

  // The command-line tool must exit with 0 and print a first line starting "ok: project ". On
  // failure, its stderr is shown.
  const CliRun check = RunCli({QStringLiteral("check"), path});
  QVERIFY2(check.exitCode == 0, qPrintable(check.err));
  QVERIFY(check.out.startsWith(QLatin1String("ok: project ")));

  TktOpenResult opened = OpenProjectFile(m_folders, path, true);
  // TktOpenResult tests true on success. On failure, its message and detail are printed.
  QVERIFY2(opened, qPrintable(opened.message + QLatin1Char(' ') + opened.detail));
  TktProject& project = *opened.project;
  // Samples open as untitled projects: saving asks for a place of the user's own.
  QVERIFY(project.ProjectPath.isEmpty());
  const TktMap& map = project.UserMap.Map;
  QVERIFY(map.Width >= 1000 && map.Height >= 700);
  TktPictureSize size;
  // The map picture is read from the preview folder under map.Src. Only its width is compared with
  // the map's.
  QVERIFY(ReadPictureSize(m_folders.PreviewFolder + map.Src, size));
  QCOMPARE(size.width, int(map.Width));
  // OverlayCount is called a second time only to print the count when the bound fails.
  QVERIFY2(OverlayCount(map) >= minOverlays, qPrintable(QString::number(OverlayCount(map))));

  const TktProjectReferences refs = ProjectReferences(project.UserMap);
  for (const QString& icon : refs.iconPaths)
    QVERIFY2(QFileInfo(m_folders.PreviewFolder + icon).isFile(), qPrintable(icon));
  const QStringList media = MediaNames(refs.infoboxHtmls);
  // This check works both ways. A sample marked photos must name media, and any other sample must
  // name none.
  QCOMPARE(!media.isEmpty(), photos);
  for (const QString& name : media)
    QVERIFY2(!QImage(m_folders.MediaFolder + name).isNull(), qPrintable(name));

  QTemporaryDir web;
  // The output goes to a "map" folder inside a fresh temporary folder, removed when the row ends.
  const TktPublishResult published = PublishProject(m_folders, project, web.path() + QStringLiteral("/map"));
  QVERIFY2(published.ok, qPrintable(published.message + QLatin1Char(' ') + published.detail));
  // Each published file is found by appending its relative name to published.target.
  QVERIFY(QFileInfo(published.target + map.Src).isFile());
  QVERIFY(QFileInfo(published.target + QStringLiteral("zorvocustom.html")).isFile());
  // The user map script is named after the project id, so a project with id 7 needs
  // zorvocustomusermap_7.js.
  QVERIFY(QFileInfo(published.target + QStringLiteral("zorvocustomusermap_%1.js").arg(project.ProjectId)).isFile());
  for (const QString& icon : refs.iconPaths) QVERIFY2(QFileInfo(published.target + icon).isFile(), qPrintable(icon));
  for (const QString& name : media)
    QVERIFY2(QFileInfo(published.target + QStringLiteral("mapmedia/") + name).isFile(), qPrintable(name));
}

// A definition that cannot be built is refused with a message that names the fault, and no
// project file is written.
void TestSamples::buildRefusesBadDefinitions_data() {
  QTest::addColumn<QByteArray>("definition");
  QTest::addColumn<QString>("message");
  // Rows after the first three carry a readable SVG from the source tree as the picture. They then
  // fail for their own fault, not for a missing picture.
  const QByteArray picture = "\"picture\":\"" + QByteArray(PF_SOURCE_DIR) + "/data/content/mapicons/icon001.svg\"";
  QTest::newRow("not-json") << QByteArray("{\"picture\":") << QStringLiteral("is not a JSON object");
  QTest::newRow("no-picture") << QByteArray("{\"document\":{}}") << QStringLiteral("names no \"picture\"");
  QTest::newRow("missing-picture") << QByteArray("{\"picture\":\"nowhere.png\"}") << QStringLiteral("cannot read the picture");
  QTest::newRow("media-outside-the-media-folder")
      << ("{" + picture + ",\"media\":{\"../escape.png\":\"x.svg\"}}") << QStringLiteral("must be a file name");
  QTest::newRow("missing-media-source")
      << ("{" + picture + ",\"media\":{\"a.png\":\"nowhere.svg\"}}") << QStringLiteral("does not exist");
  QTest::newRow("bad-background") << ("{" + picture + ",\"pictureBackground\":\"sea\"}") << QStringLiteral("#RRGGBB");
  // The only other member here is projectId, so the message must name that field.
  QTest::newRow("project-id-beyond-a-day") << ("{" + picture + ",\"projectId\":86400000}") << QStringLiteral("projectId");
  // An empty object stands where the map rectangle's list member expects a number.
  QTest::newRow("list-member-not-a-number")
      << ("{" + picture + ",\"document\":{\"map\":{\"maprect\":{\"first\":{}}}}}") << QStringLiteral("not a valid map document");
}

void TestSamples::buildRefusesBadDefinitions() {
  QFETCH(QByteArray, definition);
  QFETCH(QString, message);
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("definition.json")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(definition);
  file.close();
  const QString target = dir.filePath(QStringLiteral("out.pf5"));
  const CliRun run = RunCli({QStringLiteral("build"), file.fileName(), target});
  // The exit code must be exactly 1. A timeout or crash gives -1 and fails here.
  QCOMPARE(run.exitCode, 1);
  QVERIFY2(run.err.contains(message), qPrintable(run.err));
  QVERIFY(!QFileInfo::exists(target));
  // This is the file the "../escape.png" media row would write one level above a media folder
  // inside dir. It must not appear.
  QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("escape.png"))));
}

QTEST_MAIN(TestSamples)
#include "test_samples.moc"
