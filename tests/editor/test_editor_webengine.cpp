// End to end with the real embedded browser and the real page runtime: a project opens, the page
// reports its load, and drawing in the page reaches the document and the side bar.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include "editor/doc_access.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"

namespace {
// The user's hand: mouse events on the widget that takes the browser's input.
QWidget* Surface(TfrmMain& w) {
  QWidget* view = w.MapBrowser().Widget();
  return view->focusProxy() ? view->focusProxy() : view;
}
QPoint At(QWidget* s, double x, double y) { return QPoint(int(s->width() * x), int(s->height() * y)); }

void DragWithMouse(TfrmMain& w, double fromX, double fromY, double toX, double toY) {
  QWidget* s = Surface(w);
  QTest::mouseMove(s, At(s, fromX, fromY));
  QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, At(s, fromX, fromY));
  for (int step = 1; step <= 5; ++step) {
    const double t = step / 5.0;
    QTest::mouseMove(s, At(s, fromX + (toX - fromX) * t, fromY + (toY - fromY) * t));
  }
  QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, At(s, toX, toY));
}

void ClickWithMouse(TfrmMain& w, double x, double y) {
  QWidget* s = Surface(w);
  QTest::mouseMove(s, At(s, x, y));
  QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, At(s, x, y));
}
}  // namespace

class TestEditorWebEngine : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void drawingInThePageReachesTheDocument();
};

void TestEditorWebEngine::drawingInThePageReachesTheDocument() {
  TktEditorFixture f(true, true);
  TfrmMain& w = *f.window;
  QSignalSpy loads(&w.MapBrowser(), &TktBrowserHost::MainFrameLoadEnd);
  f.OpenProject();
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  QVERIFY(w.IsPreviewPageUrl(loads.last().at(0).toUrl()));

  // The rectangle tool reloads the page, which is told the tool with its load.
  loads.clear();
  w.SelectTool(QStringLiteral("maprect"));
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  QListWidget* rects = w.SideBar().List(TktKind::MapRect);
  // The page may still be drawing its picture; drag again until the page answers.
  for (int attempt = 0; attempt < 120 && rects->count() == 0; ++attempt) {
    DragWithMouse(w, 0.35, 0.35, 0.6, 0.6);
    QTest::qWait(250);
  }
  QVERIFY2(rects->count() == 1, qPrintable(w.ConsoleLog()->toPlainText()));
  const qint32 id = TktSideBar::Tag(rects->item(0)).id;
  QCOMPARE(Doc::Name(Doc::Map(*w.Project()), TktKind::MapRect, id), QStringLiteral("Rectangle %1").arg(id));
  QVERIFY(Doc::Modified(*w.Project()));
  QCOMPARE(w.SideBar().OpenedBlock(), 6);
  QVERIFY(w.ConsoleLog()->toPlainText().contains(QStringLiteral("\"newmaprect\"")));

  loads.clear();
  w.SelectTool(QStringLiteral("marker"));
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  QListWidget* markers = w.SideBar().List(TktKind::Marker);
  for (int attempt = 0; attempt < 120 && markers->count() == 0; ++attempt) {
    ClickWithMouse(w, 0.25, 0.7);
    QTest::qWait(250);
  }
  QVERIFY2(markers->count() == 1, qPrintable(w.ConsoleLog()->toPlainText()));
  QCOMPARE(w.NewMarkerIcon, QStringLiteral("mapicons/icon017.svg"));
  QCOMPARE(w.Settings().RecentlyUsedIcon.Items.Item(0), QStringLiteral("icon017.svg"));
  QCOMPARE(rects->count(), 1);  // the reload kept what was drawn before

  const QString shots = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  if (!shots.isEmpty()) w.grab().save(shots + QStringLiteral("/editor-drawn.png"));
}

QTEST_MAIN(TestEditorWebEngine)
#include "test_editor_webengine.moc"
