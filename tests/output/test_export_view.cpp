// The export shows the whole map as published, wherever the editor's own view was left: the page
// records the editor's view (pan and zoom) in the document, and the export page must not open
// there. The real browser and page runtime, through the main window's command.
#include <QAction>
#include <QPainter>
#include <QScrollArea>

#include "editor/doc_access.h"
#include "editor_fixture.h"
#include "model/user_map.h"
#include "output/ui/frm_export_map_wizard.h"
#include "output/ui/map_capture.h"
#include "project/project.h"

namespace {

const QColor kTop(200, 40, 40);
const QColor kBottom(40, 60, 200);

// A map picture of two bands, so that any shift shows: the top 60 rows red, the rest blue.
QString BandedPicture(const QString& folder) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(kBottom);
  QPainter(&image).fillRect(0, 0, 400, 60, kTop);
  const QString path = folder + QStringLiteral("/banded.png");
  image.save(path);
  return path;
}

// Runs "Export To Image..." and takes the picture with "Copy To Clipboard".
QImage ExportThroughTheWindow(TktEditorFixture& f) {
  QImage picture;
  f.window->Prompts().Exec = [&picture](QDialog& d) {
    auto* dialog = qobject_cast<TfrmExportMapWizard*>(&d);
    if (!dialog) return 0;
    dialog->Inform = [](const QString&) {};
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog) || !dialog->WaitUntilDrawn(120000)) return 0;
    picture = dialog->CaptureMap();
    return 0;
  };
  f.window->Action(QStringLiteral("acFileExportMapToImage"))->trigger();
  return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class TestExportView : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void exportIgnoresTheEditorsView_data();
  void exportIgnoresTheEditorsView();
};

void TestExportView::exportIgnoresTheEditorsView_data() {
  QTest::addColumn<double>("zoom");
  QTest::addColumn<double>("x");
  QTest::addColumn<double>("y");
  QTest::newRow("panned down") << 1.0 << 0.0 << -20.0;
  QTest::newRow("panned up and sideways") << 1.0 << 15.0 << 20.0;
  QTest::newRow("zoomed in") << 3.0 << 30.0 << 10.0;
}

void TestExportView::exportIgnoresTheEditorsView() {
  QFETCH(double, zoom);
  QFETCH(double, x);
  QFETCH(double, y);
  TktEditorFixture f;
  QString error;
  TktProjectPtr project = Doc::CreateFromPicture(0, BandedPicture(f.root.path()), true, error);
  QVERIFY2(project, qPrintable(error));
  f.window->ShowOpenedProject(std::move(project), QString());
  QVERIFY(f.window->Project());

  // As published: the map's own view.
  const QImage published = ExportThroughTheWindow(f);
  const int b = f.Map().Div.Style.BorderWidth;
  QCOMPARE(published.size(), QSize(400 + 2 * b, 300 + 2 * b));
  // Points clear of the title, the buttons and the legends: the top band reaches down to row 59,
  // the blue band to the last row, the picture to both sides.
  QCOMPARE(QColor(published.pixel(b + 320, b + 56)), kTop);
  QCOMPARE(QColor(published.pixel(b + 320, b + 64)), kBottom);
  QCOMPARE(QColor(published.pixel(b + 320, b + 297)), kBottom);
  QCOMPARE(QColor(published.pixel(b + 2, b + 200)), kBottom);
  QCOMPARE(QColor(published.pixel(b + 397, b + 200)), kBottom);

  // The editor's page reported a view of its own (the user panned or zoomed there).
  TktZoomSettingEditing& editing = f.Map().Map.ZoomSetting.Editing;
  editing.EditingView = true;
  editing.Zoom = zoom;
  editing.X = x;
  editing.Y = y;
  const QImage afterPanning = ExportThroughTheWindow(f);
  QCOMPARE(afterPanning, published);
  // The editor keeps its own view.
  QVERIFY(f.Map().Map.ZoomSetting.Editing.EditingView);
  QCOMPARE(f.Map().Map.ZoomSetting.Editing.Y, y);
}

QTEST_MAIN(TestExportView)
#include "test_export_view.moc"
