// Several overlays selected in the map with the real embedded browser and page runtime: a band
// and Shift+click reach the side bar's list, and dragging the several moves them as one undo step.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QUndoStack>

#include "dialogs/frm_pan_and_zoom.h"
#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/user_map.h"

namespace {

// Mouse events as the hand gives them, at map positions (latitude, longitude), each dispatched on
// the element under that point; moves and the release go to the document, as during a drag.
const char* const kMouse =
    "(function(steps,keys){var m=zorvocustom.getMap();if(!m)return;var r=m.mapEl.getBoundingClientRect();"
    "steps.forEach(function(s){var p=m.map.latLngToContainerPoint([s[1],s[2]]);var x=r.left+p.x,y=r.top+p.y;"
    "var t=s[0]==='mousedown'||s[0]==='click'?document.elementFromPoint(x,y):document;"
    "t.dispatchEvent(new MouseEvent(s[0],{bubbles:true,cancelable:true,button:0,buttons:s[0]==='mousemove'||"
    "s[0]==='mousedown'?1:0,clientX:x,clientY:y,shiftKey:!!keys.shift,view:window}));});})";

void Mouse(TfrmMain& w, const QString& steps, bool shift) {
  w.MapBrowser().RunScript(QLatin1String(kMouse) + QLatin1Char('(') + steps +
                           (shift ? QStringLiteral(",{shift:true});") : QStringLiteral(",{});")));
}

QString Click(double lat, double lng) {
  return QStringLiteral("[['mousedown',%1,%2],['mouseup',%1,%2],['click',%1,%2]]").arg(lat).arg(lng);
}

QString Drag(double lat, double lng, double toLat, double toLng) {
  QString s = QStringLiteral("[['mousedown',%1,%2]").arg(lat).arg(lng);
  for (int i = 1; i <= 5; ++i)
    s += QStringLiteral(",['mousemove',%1,%2]").arg(lat + (toLat - lat) * i / 5).arg(lng + (toLng - lng) * i / 5);
  return s + QStringLiteral(",['mouseup',%1,%2]]").arg(toLat).arg(toLng);
}

}  // namespace

class TestMapSelectionWebEngine : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void severalSelectedInTheMapMoveAsOneStep();
  void screenshotsInBothLanguages();
};

void TestMapSelectionWebEngine::severalSelectedInTheMapMoveAsOneStep() {
  TktEditorFixture f(true, true);
  TfrmMain& w = *f.window;
  QSignalSpy loads(&w.MapBrowser(), &TktBrowserHost::MainFrameLoadEnd);
  f.OpenProject(900, 600);
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  loads.clear();
  // Two rectangles and a circle, far apart, in the part of the page the browser shows at first.
  w.Edits().Apply(
      QStringLiteral("test shapes"),
      [](TktUserMap& map) {
        const auto rect = [&](qint32 id, const char* points) {
          TktMapRectItem& r = map.Map.MapRects.GetOrAdd(id);
          r.Name = QStringLiteral("Rectangle %1").arg(id);
          r.Points = QString::fromLatin1(points);
        };
        rect(1, "20,-120 40,-120 40,-80 20,-80");
        rect(2, "20,40 40,40 40,80 20,80");
        TktMapCircleItem& c = map.Map.MapCircles.GetOrAdd(3);
        c.Name = QStringLiteral("Circle 3");
        c.Points = QStringLiteral("70,0 70,8");
        return true;
      },
      TktPageUpdate::Reload());
  w.RefillAllLists();
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  QListWidget* rects = w.SideBar().List(TktKind::MapRect);
  QCOMPARE(rects->count(), 2);
  const QString firstPoints = f.Map().Map.MapRects.FindById(1)->Points;
  const QString secondPoints = f.Map().Map.MapRects.FindById(2)->Points;

  // A click on the first rectangle, then Shift+click on the second: both selected in the list.
  for (int attempt = 0; attempt < 120 && w.SelectedIds(TktKind::MapRect) != QList<qint32>{1}; ++attempt) {
    Mouse(w, Click(30, -100), false);
    QTest::qWait(250);
  }
  QCOMPARE(w.SelectedIds(TktKind::MapRect), QList<qint32>{1});
  Mouse(w, Click(30, 60), true);
  QTRY_COMPARE_WITH_TIMEOUT(w.SelectedIds(TktKind::MapRect), (QList<qint32>{1, 2}), 10000);
  QCOMPARE(w.SideBar().OpenedBlock(), 6);

  // A click elsewhere and a band around both rectangles (the circle stays out) do the same.
  Mouse(w, Click(70, 0), false);
  QTRY_COMPARE_WITH_TIMEOUT(w.SideBar().OpenedBlock(), 9, 10000);
  QCOMPARE(w.SelectedIds(TktKind::MapCircle), QList<qint32>{3});
  Mouse(w, Drag(55, -124, -55, 115), true);
  QTRY_COMPARE_WITH_TIMEOUT(w.SideBar().OpenedBlock(), 6, 10000);
  QCOMPARE(w.SelectedIds(TktKind::MapRect), (QList<qint32>{1, 2}));

  // Dragging one of them moves both: one step, undone at once.
  const int steps = w.Edits().UndoStack().count();
  Mouse(w, Drag(30, -100, 10, -80), false);
  QTRY_VERIFY_WITH_TIMEOUT(f.Map().Map.MapRects.FindById(2)->Points != secondPoints, 10000);
  QVERIFY(f.Map().Map.MapRects.FindById(1)->Points != firstPoints);
  QCOMPARE(w.Edits().UndoStack().count(), steps + 1);
  QCOMPARE(w.Edits().UndoLabel(), QStringLiteral("Move Rectangle"));
  QCOMPARE(w.SelectedIds(TktKind::MapRect), (QList<qint32>{1, 2}));
  QVERIFY2(w.ConsoleLog()->toPlainText().contains(QStringLiteral("\"items\":[{\"id\":1,")),
           qPrintable(w.ConsoleLog()->toPlainText()));
  w.acEditUndoExecute();
  QCOMPARE(f.Map().Map.MapRects.FindById(1)->Points, firstPoints);
  QCOMPARE(f.Map().Map.MapRects.FindById(2)->Points, secondPoints);
  QCOMPARE(w.SelectedIds(TktKind::MapRect), (QList<qint32>{1, 2}));
}

// The main window with a panel open and the Pan and Zoom dialog, in English and German at the
// designed size and at 1366 x 768; only when asked for (PF_SCREENSHOT_DIR), for looking at them.
void TestMapSelectionWebEngine::screenshotsInBothLanguages() {
  const QString shots = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  if (shots.isEmpty()) QSKIP("screenshots only on request");
  for (const QString language : {QStringLiteral("English"), QStringLiteral("German")}) {
    TktEditorFixture f(false, true);
    TfrmMain& w = *f.window;
    w.Settings().Language.Language = language;
    w.resize(1150, 732);
    w.show();
    QSignalSpy loads(&w.MapBrowser(), &TktBrowserHost::MainFrameLoadEnd);
    f.OpenProject(1200, 800);
    QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
    loads.clear();
    w.Edits().Apply(
        QStringLiteral("test shapes"),
        [](TktUserMap& map) {
          TktMapRectItem& r = map.Map.MapRects.GetOrAdd(1);
          r.Name = QStringLiteral("Meeting room");
          r.Points = QStringLiteral("20,-120 40,-120 40,-80 20,-80");
          TktMarkerItem& m = map.Map.Markers.GetOrAdd(2);
          m.Name = QStringLiteral("Entrance");
          m.Y = -20;
          m.X = 40;
          m.Icon.Path = QStringLiteral("mapicons/icon017.svg");
          m.Icon.Width = m.Icon.Height = 24;
          return true;
        },
        TktPageUpdate::Reload());
    w.RefillAllLists();
    QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
    const QString lang = language.left(2).toLower();
    for (const auto& [kind, block] : {std::pair{TktKind::MapRect, 6}, std::pair{TktKind::Marker, 2}}) {
      QListWidget* list = w.SideBar().List(kind);
      list->setCurrentRow(0);
      list->item(0)->setSelected(true);
      w.ListClick(kind);
      w.OpenBlock(block);
      for (const QSize size : {QSize(1150, 732), QSize(1366, 768)}) {
        w.resize(size);
        QTest::qWait(2500);
        w.grab().save(shots + QStringLiteral("/main-%1-%2-%3x%4.png")
                                  .arg(lang, QLatin1String(KindInfo(kind).word))
                                  .arg(size.width())
                                  .arg(size.height()));
      }
    }
    w.OpenBlock(0);
    QTest::qWait(500);
    w.grab().save(shots + QStringLiteral("/main-%1-block0.png").arg(lang));
    TktZoomSetting zoom = Doc::Map(*w.Project()).Map.ZoomSetting;
    TfrmPanAndZoom dialog(zoom, w.Settings(), &w);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(300);
    dialog.grab().save(shots + QStringLiteral("/panzoom-%1.png").arg(lang));
  }
}

QTEST_MAIN(TestMapSelectionWebEngine)
#include "test_map_selection_webengine.moc"
