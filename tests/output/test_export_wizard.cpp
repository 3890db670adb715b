// Export to a picture with the real browser and page runtime: the tile-by-tile capture through
// a scroll box smaller than the map, the picture compared with a grab of the page in one piece,
// the four outputs and their messages, a capture too large for memory, the main window's
// command, and the command-line export giving the same pixels.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QWebEngineView>

#include "editor/doc_access.h"
#include "editor_fixture.h"
#include "model/user_map.h"
#include "output/export_image.h"
#include "output/ui/frm_export_map_wizard.h"
#include "output/ui/map_capture.h"
#include "project/project.h"
#include "project/project_ops.h"

namespace {

// A project of the given publish size and border, with a marker, ready for export.
QUrl PrepareProject(TktEditorFixture& f, int width, int height, int border) {
  // Opens a project with the given publish size; the lines below change it before the page is
  // made.
  f.OpenProject(width, height);
  TktUserMap& map = f.Map();
  map.Div.Style.BorderWidth = border;
  // The border pixels checked later read as (255, 0, 0) from this value.
  map.Div.Style.BorderColor = 0x0000FF;  // red
  TktMarkerItem& marker = map.Map.Markers.GetOrAdd(1);
  marker.Icon.Path = QStringLiteral("mapicons/icon001.svg");
  // The changed map is written to the project's data file before the export page is prepared from
  // the project.
  Doc::WriteDataFile(*f.window->Project());
  QString error;
  // A failure here only warns; the test then fails when the page never reports being drawn.
  if (!PrepareExportPage(Folders(), *f.window->Project(), &error)) qWarning("%s", qPrintable(error));
  return QUrl::fromLocalFile(ExportPagePath(Folders()));
}

// The dialog shown with its scroll box's client area at the given size.
void ShowWithClient(TfrmExportMapWizard& dialog, const QSize& client) {
  // Without a frame or scroll bars, the client area equals the fixed size exactly, and that client
  // size is what the tile plan is computed from.
  QScrollArea* box = dialog.Capturer().ScrollBox();
  box->setFrameShape(QFrame::NoFrame);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setFixedSize(client);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // Waits up to 120 s for the page runtime to report that the map is drawn; capturing earlier
  // would take a blank or half-drawn page.
  QVERIFY2(dialog.WaitUntilDrawn(120000), "the export page never said it was drawn");
}

// Records what the dialog tells the user and what it asks the file dialog. An empty answer acts as
// a cancelled save dialog, as jpegAndBmpAndCancel relies on.
struct Outputs {
  QStringList informed;
  QList<int> filterIndexes;
  QStringList suffixes;
  QString answer;
  void Attach(TfrmExportMapWizard& d) {
    d.Inform = [this](const QString& t) { informed.append(t); };
    d.AskFileName = [this](const QString& filters, int index, const QString& suffix) {
      EXPECT(filters);
      filterIndexes.append(index);
      suffixes.append(suffix);
      return answer;
    };
  }
  // Every save dialog must offer the same four filters. QCOMPARE inside this void helper only
  // returns from the helper on failure.
  static void EXPECT(const QString& filters) {
    QCOMPARE(filters, QStringLiteral("JPEG Image (*.jpg);;BMP Image (*.bmp);;PNG Image (*.png);;Tiff Image (*.tiff)"));
  }
};

}  // namespace

class TestExportWizard : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void largeMapTakesSixteenTilesAndMatchesThePage();
  void borderCountedTwiceAndClipboard();
  void jpegAndBmpAndCancel();
  void captureTooLargeForMemory();
  void mainWindowOpensTheWizardOnTheExportPage();
  void commandLineGivesTheSamePixels();
};

void TestExportWizard::largeMapTakesSixteenTilesAndMatchesThePage() {
  TktEditorFixture f;
  const QUrl page = PrepareProject(f, 2000, 1500, 1);
  TfrmExportMapWizard dialog(page, 2000, 1500, 1);
  Outputs out;
  out.Attach(dialog);
  ShowWithClient(dialog, QSize(600, 400));
  // The area is 2018x1518 (2000x1500 plus a border of 1 and a margin of 8 per side). In a 600x400
  // client this gives 4 columns and 4 rows.
  const TktTilePlan plan = dialog.Capturer().Plan();
  QCOMPARE(plan.columns, 4);
  QCOMPARE(plan.rows, 4);

  const QString file = f.root.path() + QStringLiteral("/big map.tiff");
  out.answer = file;
  // The PNG button asks with filter index 3 and suffix .png, and it writes PNG even though the
  // answer ends in .tiff.
  dialog.bbPNGClick();
  QCOMPARE(out.filterIndexes, QList<int>{3});
  QCOMPARE(out.suffixes, QStringList{QStringLiteral(".png")});
  QCOMPARE(out.informed, QStringList{QStringLiteral("Interactive Image exported to ") + file + QStringLiteral(".")});
  QFile written(file);
  QVERIFY(written.open(QIODevice::ReadOnly));
  QCOMPARE(written.read(4), QByteArray("\x89PNG"));
  const QImage picture = QImage(file, "PNG").convertToFormat(QImage::Format_RGB32);
  // The map plus the border of 1 per side, without the margin: 2002x1502.
  QCOMPARE(picture.size(), QSize(2002, 1502));
  // After the tile-by-tile capture, the scroll box is back at its origin and the dialog is enabled
  // again.
  QCOMPARE(dialog.Capturer().ScrollBox()->horizontalScrollBar()->value(), 0);
  QCOMPARE(dialog.Capturer().ScrollBox()->verticalScrollBar()->value(), 0);
  QVERIFY(dialog.isEnabled());

  // The same page grabbed in one piece.
  const QImage whole = dialog.Capturer().Browser()->grab(QRect(8, 8, 2002, 1502)).toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(picture, whole);
  // The border is there, on every side, and the map is not blank.
  QCOMPARE(QColor(picture.pixel(0, 700)), QColor(255, 0, 0));
  QCOMPARE(QColor(picture.pixel(2001, 700)), QColor(255, 0, 0));
  QCOMPARE(QColor(picture.pixel(1000, 0)), QColor(255, 0, 0));
  QCOMPARE(QColor(picture.pixel(1000, 1501)), QColor(255, 0, 0));
  // A point inside the map shows the map's colour, so the capture is not blank.
  QCOMPARE(QColor(picture.pixel(300, 300)), QColor(90, 140, 200));
}

void TestExportWizard::borderCountedTwiceAndClipboard() {
  TktEditorFixture f;
  const QUrl page = PrepareProject(f, 600, 500, 3);
  TfrmExportMapWizard dialog(page, 600, 500, 3);
  Outputs out;
  out.Attach(dialog);
  ShowWithClient(dialog, QSize(900, 700));
  // The 622x522 area fits in a 900x700 client, so there is a single tile.
  QCOMPARE(dialog.Capturer().Plan().tiles.size(), 1);
  dialog.bbCopyToClipboardClick();
  QCOMPARE(out.informed, QStringList{QStringLiteral("Interactive Image copied to clipboard")});
  QVERIFY(out.filterIndexes.isEmpty());
  const QImage copied = QApplication::clipboard()->image();
  // 600 + 2x3 by 500 + 2x3. The pixel at x = 1 below lies inside the 3-pixel border.
  QCOMPARE(copied.size(), QSize(606, 506));
  QCOMPARE(QColor(copied.pixel(1, 250)), QColor(255, 0, 0));
  QCOMPARE(QColor(copied.pixel(100, 100)), QColor(90, 140, 200));
}

void TestExportWizard::jpegAndBmpAndCancel() {
  TktEditorFixture f;
  const QUrl page = PrepareProject(f, 300, 200, 2);
  TfrmExportMapWizard dialog(page, 300, 200, 2);
  Outputs out;
  out.Attach(dialog);
  ShowWithClient(dialog, QSize(400, 300));
  // The answer is still empty here, so the save is cancelled. No message appears, but the file
  // dialog was still asked, which is why index 1 appears twice below.
  dialog.bbJPEGClick();  // cancelled: nothing happens
  QVERIFY(out.informed.isEmpty());
  const QString jpg = f.root.path() + QStringLiteral("/map.jpg");
  out.answer = jpg;
  dialog.bbJPEGClick();
  const QString bmp = f.root.path() + QStringLiteral("/map.png");  // a BMP whatever the name says
  out.answer = bmp;
  dialog.bbBMPClick();
  QCOMPARE(out.filterIndexes, (QList<int>{1, 1, 2}));
  QCOMPARE(out.suffixes, (QStringList{QStringLiteral(".jpg"), QStringLiteral(".jpg"), QStringLiteral(".bmp")}));
  QCOMPARE(out.informed, (QStringList{QStringLiteral("Interactive Image exported to ") + jpg + QStringLiteral("."),
                                      QStringLiteral("Interactive Image exported to ") + bmp + QStringLiteral(".")}));
  // 300 + 2x2 by 200 + 2x2, for both JPEG and BMP.
  QCOMPARE(QImage(jpg, "JPEG").size(), QSize(304, 204));
  QFile b(bmp);
  QVERIFY(b.open(QIODevice::ReadOnly));
  QCOMPARE(b.read(2), QByteArray("BM"));
  QCOMPARE(QImage(bmp, "BMP").size(), QSize(304, 204));
}

// The page is never drawn. The 40000x40000 capture is refused before any capture happens, for both
// the file and the clipboard. No file is written and the dialog stays enabled.
void TestExportWizard::captureTooLargeForMemory() {
  TktEditorFixture f;
  f.OpenProject();
  TfrmExportMapWizard dialog(QUrl(QStringLiteral("about:blank")), 40000, 40000, 1);
  Outputs out;
  out.Attach(dialog);
  const QString file = f.root.path() + QStringLiteral("/huge.png");
  out.answer = file;
  dialog.show();
  dialog.bbPNGClick();
  dialog.bbCopyToClipboardClick();
  QCOMPARE(out.informed, (QStringList{ExportMessages::OutOfMemory, ExportMessages::OutOfMemory}));
  QVERIFY(!QFileInfo::exists(file));
  QVERIFY(dialog.isEnabled());
}

void TestExportWizard::mainWindowOpensTheWizardOnTheExportPage() {
  TktEditorFixture f;
  f.OpenProject(320, 240);
  QString shownPage;
  QStringList shown;
  // Replaces the modal run of the dialog. The hook records the dialog's object name and title and
  // the export page path at the moment it is shown, then returns 0.
  f.window->Prompts().Exec = [&](QDialog& d) {
    shown << d.objectName() << d.windowTitle();
    shownPage = ExportPagePath(Folders());
    return 0;
  };
  f.window->Action(QStringLiteral("acFileExportMapToImage"))->trigger();
  QCOMPARE(shown, (QStringList{QStringLiteral("frmExportMapWizard"), QStringLiteral("Interactive Image Export Wizard")}));
  QVERIFY(!shownPage.isEmpty());
  QFile page(shownPage);
  QVERIFY(page.open(QIODevice::ReadOnly));
  const QByteArray text = page.readAll();
  // The page must start with a UTF-8 byte order mark and name this project's script. No base
  // placeholder may be left in it.
  QVERIFY(text.startsWith("\xEF\xBB\xBF"));
  QVERIFY(text.contains("zorvocustomusermap_" + QByteArray::number(Doc::ProjectId(*f.window->Project())) + ".js"));
  QVERIFY(!text.contains("%_BASE_%"));
}

void TestExportWizard::commandLineGivesTheSamePixels() {
  TktEditorFixture f;
  const QUrl page = PrepareProject(f, 500, 300, 2);
  const QString project = f.root.path() + QStringLiteral("/export me.pf5");
  // The command-line tool reads the saved project file, not the open one.
  QVERIFY(SaveProjectFile(Folders(), *f.window->Project(), project).ok);

  TfrmExportMapWizard dialog(page, 500, 300, 2);
  Outputs out;
  out.Attach(dialog);
  ShowWithClient(dialog, QSize(300, 200));
  const QString fromDialog = f.root.path() + QStringLiteral("/dialog.png");
  out.answer = fromDialog;
  dialog.bbPNGClick();

  const QString cli = QStringLiteral(PF_INSTALL_DIR "/plotforge-cli");
  // Scale 1 gives 500 + 2x2 by 300 + 2x2 = 504x304. Scale 2 doubles that to 1008x608.
  for (const auto& [scale, size] : {std::pair{QStringLiteral("1"), QSize(504, 304)},
                                    std::pair{QStringLiteral("2"), QSize(1008, 608)}}) {
    const QString fromCli = f.root.path() + QStringLiteral("/cli %1.png").arg(scale);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(cli, {QStringLiteral("export"), project, fromCli, QStringLiteral("--scale"), scale});
    QVERIFY(process.waitForFinished(180000));
    QVERIFY2(process.exitCode() == 0, process.readAll().constData());
    const QImage picture = QImage(fromCli, "PNG").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), size);
    // Only the scale-1 output can be compared with the dialog's picture; the scale-2 picture has a
    // different size.
    if (scale == QLatin1String("1"))
      QCOMPARE(picture, QImage(fromDialog, "PNG").convertToFormat(QImage::Format_RGB32));
  }
  QProcess bad;
  // .gif is not an export format, so the tool refuses with exit code 2.
  bad.start(cli, {QStringLiteral("export"), project, f.root.path() + QStringLiteral("/x.gif")});
  QVERIFY(bad.waitForFinished(60000));
  QCOMPARE(bad.exitCode(), 2);
}

QTEST_MAIN(TestExportWizard)
#include "test_export_wizard.moc"
