// The shapefile import dialog: its checks, its states around a rendering by the real
// converter library, its preview, and placing the picture as a project's background.

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <shapefil.h>

#include "creation/frm_shape_file_import.h"
#include "shapefile_modal_helper.h"
#include "shell/folders.h"

namespace {

// Folder of prepared shapefiles from the shared test data; the failure rows add a file name
// directly to it, so the trailing slash is needed.
const QString kData = QStringLiteral(PF_SHARED_DATA_DIR "/shapefiles/");

// One square 0..10 written with shapelib, so a pixel in the middle shows the fill colour.
QString writeSquare(const QString& base) {
  // SHPCreate takes the base path without an extension and writes the .shp and .shx files beside
  // it; encodeName gives the C library the path in the local 8-bit file name encoding.
  SHPHandle h = SHPCreate(QFile::encodeName(base).constData(), SHPT_POLYGON);
  // Five points close the ring by repeating the first corner, so the square runs (0,0), (0,10),
  // (10,10), (10,0) and back; the nullptr passed below means the shape has no Z values.
  double xs[] = {0, 0, 10, 10, 0}, ys[] = {0, 10, 10, 0, 0};
  SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, 5, xs, ys, nullptr);
  // Index -1 appends the shape as a new record; the object may be freed once written, and SHPClose
  // finishes the files so the dialog can read them later.
  SHPWriteObject(h, -1, o);
  SHPDestroyObject(o);
  SHPClose(h);
  // The .shp path is what the tests hand to SetShapefile and compare with the dialog's text field.
  return base + QStringLiteral(".shp");
}

// Looks a control up by object name and stops the whole run with qFatal when it is missing, so a
// renamed control gives a clear message rather than a null-pointer crash inside a check.
template <typename T>
T* child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(QString::fromLatin1(name));
  if (!c) qFatal("no control %s", name);
  return c;
}

}  // namespace

class ShapefileImportTest : public QObject {
  Q_OBJECT
 private:
  // One temporary folder for the whole test case holds the square shapefile and the appdata user
  // folder; it is removed with the test object.
  QTemporaryDir m_root;
  QString m_square;

  // Points the global folders at an install folder and a user folder under m_root, then creates
  // the user folders, because the dialog writes ShapeFile.png into Folders().UserDataFolder and
  // the tests read it back from there.
  void useFolders(const QString& install) {
    SetFolders(TktFolders::Build(install, m_root.filePath(QStringLiteral("appdata/"))));
    Folders().CreateUserFolders();
  }

 private Q_SLOTS:
  // Runs once before all tests, so the square shapefile is written a single time and shared by
  // every test.
  void initTestCase() {
    QVERIFY(m_root.isValid());
    m_square = writeSquare(m_root.filePath(QStringLiteral("square")));
  }
  // Runs before each test and resets the folders to the real installation, because
  // missingConverterIsReportedAndTheDialogStaysUsable switches to an empty install folder that
  // would otherwise leave later tests without a converter.
  void init() { useFolders(QStringLiteral(PF_INSTALL_DIR "/")); }

  void showsTheShapefileAndDefaults() {
    TfrmShapeFileImport dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Config Shapefile options"));
    // Generate stays disabled until a shapefile has been set.
    QVERIFY(!child<QPushButton>(dialog, "bbGenerate")->isEnabled());
    dialog.SetShapefile(m_square);
    QCOMPARE(child<QLineEdit>(dialog, "edShapefile")->text(), m_square);
    QVERIFY(child<QLineEdit>(dialog, "edShapefile")->isReadOnly());
    QCOMPARE(child<QLabel>(dialog, "lbShapeFileName")->text(), QStringLiteral("square.shp"));
    for (const char* name : {"cpbRegionColor", "cpbBorderColor", "bbGenerate"})
      QVERIFY2(child<QPushButton>(dialog, name)->isEnabled(), name);
    QVERIFY(child<QLineEdit>(dialog, "edWidth")->isEnabled());
    QCOMPARE(child<QLineEdit>(dialog, "edWidth")->text(), QStringLiteral("640"));
    QCOMPARE(child<QLineEdit>(dialog, "edHeight")->text(), QStringLiteral("480"));
    // OK waits for a successful rendering; setting the shapefile alone does not enable it.
    QVERIFY(!child<QPushButton>(dialog, "bbOK")->isEnabled());
    QCOMPARE(child<QToolButton>(dialog, "bbMapBgImage")->toolTip(), QStringLiteral("Browse..."));
    QCOMPARE(dialog.RegionColor(), RGBColor(159, 198, 6));
    QCOMPARE(dialog.BorderColor(), RGBColor(255, 255, 255));
  }

  // The converter takes a colour as 0x00RRGGBB: for (159, 198, 6) the value is 159 << 16 | 198 <<
  // 8 | 6, with red in bits 16 to 23, green in 8 to 15, blue in 0 to 7 and a zero top byte.
  void defaultRegionColourReachesTheConverterAsRedGreenBlue() {
    const uint32_t value = ConverterColor(RGBColor(159, 198, 6));
    QCOMPARE((value >> 16) & 0xFF, 159u);
    QCOMPARE((value >> 8) & 0xFF, 198u);
    QCOMPARE(value & 0xFF, 6u);
    QCOMPARE(value >> 24, 0u);
  }

  // Each row is one bad input and the exact text of the single message box it must raise.
  void refusesBadOptionsBeforeLoadingTheConverter_data() {
    QTest::addColumn<QString>("shapefile");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message");
    const QString square = m_square;
    // An empty path, a file that does not exist and a folder all give the same shapefile message.
    QTest::newRow("no shapefile") << QString() << "640" << "480" << "Please specific the Shapefile!";
    QTest::newRow("shapefile gone") << m_root.filePath(QStringLiteral("gone.shp")) << "640" << "480"
                                    << "Please specific the Shapefile!";
    QTest::newRow("folder instead of a file") << m_root.path() << "640" << "480" << "Please specific the Shapefile!";
    // Zero, negative, non-numeric, empty and fractional widths are all refused, so "12.5" shows
    // that only whole numbers count.
    QTest::newRow("width 0") << square << "0" << "480" << "The width parameter is invalid!";
    QTest::newRow("width -5") << square << "-5" << "480" << "The width parameter is invalid!";
    QTest::newRow("width abc") << square << "abc" << "480" << "The width parameter is invalid!";
    QTest::newRow("width empty") << square << "" << "480" << "The width parameter is invalid!";
    QTest::newRow("width fraction") << square << "12.5" << "480" << "The width parameter is invalid!";
    QTest::newRow("height 0") << square << "640" << "0" << "The height parameter is invalid!";
    QTest::newRow("height -5") << square << "640" << "-5" << "The height parameter is invalid!";
    QTest::newRow("height abc") << square << "640" << "abc" << "The height parameter is invalid!";
  }
  void refusesBadOptionsBeforeLoadingTheConverter() {
    QFETCH(QString, shapefile);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, message);
    TfrmShapeFileImport dialog;
    dialog.SetShapefile(shapefile);
    child<QLineEdit>(dialog, "edWidth")->setText(width);
    child<QLineEdit>(dialog, "edHeight")->setText(height);
    // The answerer has to exist before the click: the message box is modal, so click() returns
    // only after the answerer's timer has closed the box and recorded its text.
    ModalAnswerer answer;
    child<QPushButton>(dialog, "bbGenerate")->click();
    QCOMPARE(answer.texts, QStringList{message});
    // The converter must still be unloaded, which shows the options are checked before any loading
    // starts.
    QVERIFY(!dialog.IsConverterLoaded());
    QVERIFY(dialog.isEnabled());
    QVERIFY(!child<QPushButton>(dialog, "bbOK")->isEnabled());
    QVERIFY(dialog.ResultPath().isEmpty());
  }

  void rendersPreviewsAndEnablesOk() {
    TfrmShapeFileImport dialog;
    dialog.SetShapefile(m_square);
    // " 200 " with spaces around it still gives a width of 200, as ResultSize confirms below.
    child<QLineEdit>(dialog, "edWidth")->setText(QStringLiteral(" 200 "));
    child<QLineEdit>(dialog, "edHeight")->setText(QStringLiteral("100"));
    // click() returns with the rendering already finished, so the checks below can run at once
    // without waiting.
    child<QPushButton>(dialog, "bbGenerate")->click();

    // Output always goes to ShapeFile.png in the user data folder set by useFolders.
    const QString output = Folders().UserDataFolder + QStringLiteral("ShapeFile.png");
    QCOMPARE(dialog.ResultPath(), output);
    QCOMPARE(dialog.ResultSize(), QSize(200, 100));
    QVERIFY(dialog.IsConverterLoaded());
    QVERIFY(dialog.isEnabled());
    for (const char* name : {"bbOK", "bbCancel", "bbGenerate"})
      QVERIFY2(child<QPushButton>(dialog, name)->isEnabled(), name);
    QCOMPARE(child<QProgressBar>(dialog, "ProgressBar")->value(), 100);
    const QString status = child<QPlainTextEdit>(dialog, "mmoResult")->toPlainText();
    QVERIFY2(status.startsWith(QStringLiteral("Opening shapefile square.shp")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("Map image written")), qPrintable(status));

    // The default region colour arrives as red 159, green 198, blue 6.
    const QImage written(output);
    QCOMPARE(written.size(), QSize(200, 100));
    QCOMPARE(written.pixelColor(100, 50), QColor(159, 198, 6));
    // The preview label holds the picture at full size, so the same centre pixel can be checked
    // there.
    const QImage preview = child<QLabel>(dialog, "imgPreview")->pixmap().toImage();
    QCOMPARE(preview.size(), QSize(200, 100));
    QCOMPARE(preview.pixelColor(100, 50), QColor(159, 198, 6));
  }

  // A second Generate with a new colour and size must replace both the file and the preview: the
  // centre (150, 150) of the 300 by 300 picture turns red.
  void renderingTwiceKeepsTheSecondPicture() {
    TfrmShapeFileImport dialog;
    dialog.SetShapefile(m_square);
    child<QPushButton>(dialog, "bbGenerate")->click();
    QVERIFY(!dialog.ResultPath().isEmpty());
    dialog.SetRegionColor(RGBColor(255, 0, 0));
    child<QLineEdit>(dialog, "edWidth")->setText(QStringLiteral("300"));
    child<QLineEdit>(dialog, "edHeight")->setText(QStringLiteral("300"));
    child<QPushButton>(dialog, "bbGenerate")->click();
    QCOMPARE(dialog.ResultSize(), QSize(300, 300));
    QCOMPARE(QImage(dialog.ResultPath()).pixelColor(150, 150), QColor(255, 0, 0));
    const QImage preview = child<QLabel>(dialog, "imgPreview")->pixmap().toImage();
    QCOMPARE(preview.size(), QSize(300, 300));
    QCOMPARE(preview.pixelColor(150, 150), QColor(255, 0, 0));
    // Each rendering loads the converter afresh; one stays loaded until the dialog is done.
    QVERIFY(dialog.IsConverterLoaded());
    // UnloadConverter releases the library kept loaded after a rendering.
    dialog.UnloadConverter();
    QVERIFY(!dialog.IsConverterLoaded());
  }

  // Each row is a prepared bad file and a piece of text the status log must contain.
  void failedRenderingLeavesOkDisabled_data() {
    QTest::addColumn<QString>("shapefile");
    QTest::addColumn<QString>("says");
    QTest::newRow("a .dbf under a .shp name") << kData + QStringLiteral("not_a_shapefile.shp") << "is not a shapefile";
    QTest::newRow("index missing") << kData + QStringLiteral("polygonm_shp_only.shp") << ".shx is missing";
    QTest::newRow("unsupported type") << kData + QStringLiteral("multipatch_unsupported.shp") << "MultiPatch";
    QTest::newRow("nothing to draw") << kData + QStringLiteral("empty_polyline.shp") << "no shapes to draw";
  }
  void failedRenderingLeavesOkDisabled() {
    QFETCH(QString, shapefile);
    QFETCH(QString, says);
    TfrmShapeFileImport dialog;
    // A good rendering first: the failed one must take its result back.
    dialog.SetShapefile(m_square);
    child<QPushButton>(dialog, "bbGenerate")->click();
    QVERIFY(child<QPushButton>(dialog, "bbOK")->isEnabled());

    // The failed rendering must clear the path, set the size to 0 by 0, disable OK and empty the
    // preview, while Cancel, Generate and the dialog itself stay usable.
    dialog.SetShapefile(shapefile);
    child<QPushButton>(dialog, "bbGenerate")->click();
    QVERIFY(dialog.ResultPath().isEmpty());
    QCOMPARE(dialog.ResultSize(), QSize(0, 0));
    QVERIFY(!child<QPushButton>(dialog, "bbOK")->isEnabled());
    QVERIFY(child<QPushButton>(dialog, "bbCancel")->isEnabled());
    QVERIFY(child<QPushButton>(dialog, "bbGenerate")->isEnabled());
    QVERIFY(dialog.isEnabled());
    const QString status = child<QPlainTextEdit>(dialog, "mmoResult")->toPlainText();
    QVERIFY2(status.contains(says), qPrintable(status));
    // The success line must be absent, so the log cannot show a stale success from the first
    // rendering.
    QVERIFY(!status.contains(QStringLiteral("Map image written")));
    QVERIFY(child<QLabel>(dialog, "imgPreview")->pixmap().isNull());
  }

  // The empty temporary install folder holds no converter library, so loading fails; no
  // ModalAnswerer runs here, so the failure must appear in the log and not in a blocking message
  // box.
  void missingConverterIsReportedAndTheDialogStaysUsable() {
    QTemporaryDir emptyInstall;
    useFolders(emptyInstall.path() + QLatin1Char('/'));
    TfrmShapeFileImport dialog;
    dialog.SetShapefile(m_square);
    child<QPushButton>(dialog, "bbGenerate")->click();
    QVERIFY(dialog.isEnabled());
    QVERIFY(!dialog.IsConverterLoaded());
    QVERIFY(!child<QPushButton>(dialog, "bbOK")->isEnabled());
    QVERIFY(child<QPushButton>(dialog, "bbGenerate")->isEnabled());
    QVERIFY(child<QPlainTextEdit>(dialog, "mmoResult")->toPlainText().contains(QStringLiteral("cannot be loaded")));
  }

  // WhenModal is armed before Execute because Execute blocks in the dialog's modal loop, and only
  // there can the timer find the dialog; OK can be clicked right after Generate because Generate
  // finishes before click() returns.
  void executeReturnsThePictureOnOkOnly() {
    WhenModal<TfrmShapeFileImport>([](TfrmShapeFileImport* d) {
      d->findChild<QPushButton*>(QStringLiteral("bbGenerate"))->click();
      d->findChild<QPushButton*>(QStringLiteral("bbOK"))->click();
    });
    // Execute with no parent returns the rendered path when the dialog ends with OK.
    QCOMPARE(TfrmShapeFileImport::Execute(nullptr, m_square), Folders().UserDataFolder + QStringLiteral("ShapeFile.png"));

    WhenModal<TfrmShapeFileImport>([](TfrmShapeFileImport* d) {
      d->findChild<QPushButton*>(QStringLiteral("bbGenerate"))->click();
      d->findChild<QPushButton*>(QStringLiteral("bbCancel"))->click();
    });
    // Cancel after a good rendering returns an empty path.
    QVERIFY(TfrmShapeFileImport::Execute(nullptr, m_square).isEmpty());
  }

  void placesThePictureAsTheProjectBackground() {
    QTemporaryDir work;
    const QString preview = work.filePath(QStringLiteral("preview/"));
    QVERIFY(QDir().mkpath(preview));
    // A blank 64 by 32 picture is enough, since only its size is read back.
    QImage(64, 32, QImage::Format_ARGB32).save(work.filePath(QStringLiteral("ShapeFile.png")));
    // Empty files are enough for the old background and the file outside the preview folder,
    // because only their existence is checked.
    QFile old(preview + QStringLiteral("old_background.jpg"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    QFile outside(work.filePath(QStringLiteral("outside.png")));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();

    QString name;
    QSize size;
    // The new name is built from the number as ShapeFile_<number>.png and placed in the preview
    // folder, and the old background named by the third argument is deleted.
    QVERIFY(PlaceShapefilePicture(work.filePath(QStringLiteral("ShapeFile.png")), preview,
                                  QStringLiteral("old_background.jpg"), 12345678, name, size));
    QCOMPARE(name, QStringLiteral("ShapeFile_12345678.png"));
    QCOMPARE(size, QSize(64, 32));
    QVERIFY(QFileInfo::exists(preview + name));
    QVERIFY(!QFileInfo::exists(preview + QStringLiteral("old_background.jpg")));

    // Again from the same project: the background is its own previous file.
    QVERIFY(PlaceShapefilePicture(work.filePath(QStringLiteral("ShapeFile.png")), preview, name, 12345678, name, size));
    QVERIFY(QFileInfo::exists(preview + QStringLiteral("ShapeFile_12345678.png")));

    // A stored name that leads out of the preview folder deletes nothing.
    QVERIFY(PlaceShapefilePicture(work.filePath(QStringLiteral("ShapeFile.png")), preview,
                                  QStringLiteral("../outside.png"), 7, name, size));
    QVERIFY(QFileInfo::exists(work.filePath(QStringLiteral("outside.png"))));
    QCOMPARE(name, QStringLiteral("ShapeFile_7.png"));
  }
};

// QTEST_MAIN creates the application object that widgets need and runs each private slot as a
// test; the .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ShapefileImportTest)
#include "shapefile_import_test.moc"
