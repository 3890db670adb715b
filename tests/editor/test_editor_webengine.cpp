// End to end with the real embedded browser and the real page runtime: a project opens, the page
// reports its load, and drawing in the page reaches the document and the side bar.
#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include "editor/doc_access.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"

namespace {
// Screenshots for looking at the window, when asked for.
void Shot(TfrmMain& w, const char* name) {
  const QString folder = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QTest::qWait(1500);  // let the page paint its picture
  w.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Mouse events as the user's hand gives them, dispatched on the map's container (x and y are
// fractions of its size).
const char* const kMouse =
    "(function(kind,pts){var c=document.querySelector('.leaflet-container');if(!c)return;"
    "var r=c.getBoundingClientRect();pts.forEach(function(p){c.dispatchEvent(new MouseEvent(p[0],"
    "{bubbles:true,cancelable:true,button:0,buttons:p[0]==='mouseup'||p[0]==='click'?0:1,"
    "clientX:r.left+r.width*p[1],clientY:r.top+r.height*p[2],view:window}));});})";

void DragWithMouse(TfrmMain& w, double fromX, double fromY, double toX, double toY) {
  QString pts = QStringLiteral("[['mousedown',%1,%2]").arg(fromX).arg(fromY);
  for (int step = 1; step <= 5; ++step) {
    const double t = step / 5.0;
    pts += QStringLiteral(",['mousemove',%1,%2]").arg(fromX + (toX - fromX) * t).arg(fromY + (toY - fromY) * t);
  }
  pts += QStringLiteral(",['mouseup',%1,%2]]").arg(toX).arg(toY);
  w.MapBrowser().RunScript(QLatin1String(kMouse) + QStringLiteral("('drag',") + pts + QStringLiteral(");"));
}

void ClickWithMouse(TfrmMain& w, double x, double y) {
  w.MapBrowser().RunScript(QLatin1String(kMouse) +
                           QStringLiteral("('click',[['mousedown',%1,%2],['mouseup',%1,%2],['click',%1,%2]]);")
                               .arg(x)
                               .arg(y));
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
  f.OpenProject(900, 600);  // a picture the size users bring
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  QVERIFY(w.IsPreviewPageUrl(loads.last().at(0).toUrl()));
  Shot(w, "editor-new-project");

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

  Shot(w, "editor-drawn");

  // Save, close, and open again from the recent list: what was drawn comes back.
  const QString file = f.root.path() + QStringLiteral("/drawn.pf5");
  f.prompts.saveNames.push_back(file);
  w.acFileSaveExecute();
  QVERIFY(QFileInfo::exists(file));
  w.acFileCloseExecute();
  QVERIFY(!w.Project());
  Shot(w, "editor-closed");
  loads.clear();
  w.findChild<QAction*>(QStringLiteral("subOpenRecent1"))->trigger();
  QVERIFY(w.Project());
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  QCOMPARE(w.SideBar().List(TktKind::MapRect)->count(), 1);
  QCOMPARE(w.SideBar().List(TktKind::Marker)->count(), 1);
  QVERIFY(w.windowTitle().contains(file));
  w.SideBar().List(TktKind::MapRect)->setCurrentRow(0);
  w.ListClick(TktKind::MapRect);
  w.OpenBlock(6);
  Shot(w, "editor-reopened");
  w.resize(1400, 900);
  Shot(w, "editor-wide");
  w.resize(960, 640);
  Shot(w, "editor-small");
}

QTEST_MAIN(TestEditorWebEngine)
#include "test_editor_webengine.moc"
