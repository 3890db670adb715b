// End to end with the real embedded browser and page runtime: a polygon's fill colour and
// opacity changed in its panel reach the shape that the page draws.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include "editor/color_button.h"
#include "editor/document_edits.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/user_map.h"

namespace {
// Asks the page for the fill and fill opacity of every drawn shape; the answer arrives as a
// console message {"probe":[[fill, opacity], ...]}.
const char* const kProbe =
    "console.log(JSON.stringify({probe:Array.from(document.querySelectorAll('path.leaflet-interactive'))"
    ".map(function(p){return [p.getAttribute('fill')||'',p.getAttribute('fill-opacity')||''];})}));";

// Walks the console messages newest first, so an answer from an earlier probe is shadowed by a
// later one. A message that is not JSON parses to an empty object and is skipped. With no probe
// answer yet it returns an empty array, which ShowsFill reads as no match.
QJsonArray LastProbe(const QSignalSpy& console) {
  for (qsizetype i = console.size() - 1; i >= 0; --i) {
    const QJsonObject o = QJsonDocument::fromJson(console.at(i).at(0).toString().toUtf8()).object();
    if (o.contains(QLatin1String("probe"))) return o.value(QLatin1String("probe")).toArray();
  }
  return {};
}

// True when any shape's pair matches. The colour compares without case, so "#ff0000" matches
// "#FF0000". The opacity must match as exact text, so "0.30" would not match "0.3".
bool ShowsFill(const QJsonArray& shapes, const QString& fill, const QString& opacity) {
  for (const QJsonValue& shape : shapes) {
    const QJsonArray pair = shape.toArray();
    if (pair.at(0).toString().compare(fill, Qt::CaseInsensitive) == 0 && pair.at(1).toString() == opacity) return true;
  }
  return false;
}
}  // namespace

class TestPanelsWebEngine : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void polygonFillReachesThePage();
  void everyPanelAtTheDefaultSize();
};

// Goes from document to page and back: the polygon is drawn black at 0.5, then a panel change to
// red at 30 must show on the page as "#FF0000" with "0.3".
void TestPanelsWebEngine::polygonFillReachesThePage() {
  TktEditorFixture f(true, true);
  TfrmMain& w = *f.window;
  // Both spies exist before the project opens, so the first main-frame load and every console
  // answer are caught.
  QSignalSpy loads(&w.MapBrowser(), &TktBrowserHost::MainFrameLoadEnd);
  QSignalSpy console(&w.MapBrowser(), &TktBrowserHost::ConsoleMessage);
  f.OpenProject(900, 600);
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);

  // A polygon in the document, shown by a page reload.
  loads.clear();
  // loads was cleared just above, so the wait after this edit sees only the load caused by the
  // requested reload, not the earlier one.
  w.Edits().Apply(
      QStringLiteral("test polygon"),
      [](TktUserMap& map) {
        // Black at 0.5 gives the page a known starting fill, "#000000" with "0.5", for the first
        // probe to find before anything changes.
        TktMapPolyItem& poly = map.Map.MapPolys.GetOrAdd(4);
        poly.Name = QStringLiteral("Polygon 4");
        poly.Points = QStringLiteral("10,-40 40,0 10,40");
        poly.Fill = 0x000000;
        poly.FillOpacity = 0.5;
        return true;
      },
      TktPageUpdate::Reload());
  // The side bar lists are rebuilt so the new polygon shows as the single entry the next checks
  // need.
  w.RefillAllLists();
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  QListWidget* list = w.SideBar().List(TktKind::MapPoly);
  QCOMPARE(list->count(), 1);
  // Both the current row and the selection are set before ListClick, as a user's click would leave
  // them.
  list->setCurrentRow(0);
  list->item(0)->setSelected(true);
  w.ListClick(TktKind::MapPoly);
  w.OpenBlock(5);
  // The page draws its shapes once its picture is in; ask until the polygon is there.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        // The probe answers through the console, so the 200 ms wait lets the message arrive before
        // it is read. The lambda is called anew on each retry.
        w.MapBrowser().RunScript(QLatin1String(kProbe));
        QTest::qWait(200);
        return ShowsFill(LastProbe(console), QStringLiteral("#000000"), QStringLiteral("0.5"));
      }(),
      60000);

  // The panel: a red fill at 30 %.
  TktKindPanel& panel = w.SettingArea().Panel(TktKind::MapPoly);
  const QColor red(255, 0, 0);
  panel.pnlFillColor->SetColor(red);
  // The signal is emitted explicitly, so the panel's handling of a picked colour runs and not only
  // the button's display.
  Q_EMIT panel.pnlFillColor->ColorPicked(red);
  panel.edFillOpacity->setText(QStringLiteral("30"));
  // The panel reads "30" as a percentage: 30 becomes 0.3 in the document at once, before the page
  // is asked.
  QCOMPARE(f.Map().Map.MapPolys.FindById(4)->FillOpacity, 0.3);
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        w.MapBrowser().RunScript(QLatin1String(kProbe));
        QTest::qWait(200);
        // The page is already loaded here, so a shorter timeout than the first wait is used.
        return ShowsFill(LastProbe(console), QStringLiteral("#FF0000"), QStringLiteral("0.3"));
      }(),
      30000);
  const QString shot = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  // The screenshot is written only when PF_SCREENSHOT_DIR is set, so normal runs leave no files.
  if (!shot.isEmpty()) w.grab().save(shot + QStringLiteral("/panel-polygon-red.png"));
}

// Screenshots of every panel filled for a real item, at the default window size; only when
// asked for (PF_SCREENSHOT_DIR), for looking at them.
void TestPanelsWebEngine::everyPanelAtTheDefaultSize() {
  const QString shots = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  if (shots.isEmpty()) QSKIP("screenshots only on request");
  TktEditorFixture f(true, true);
  TfrmMain& w = *f.window;
  // The window size is set before the project opens, so the page first lays out at this size.
  w.resize(1150, 732);
  QSignalSpy loads(&w.MapBrowser(), &TktBrowserHost::MainFrameLoadEnd);
  f.OpenProject(1200, 800);
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  // Cleared so the wait after the edit below sees only the reload it asks for.
  loads.clear();
  const QString block = QStringLiteral("<!--KTLOCK--><!--KTBLOCKS--><!--KTLAYOUT:2--><!--KTTEXTS--><p><b>Harbour office</b>"
                                       "<br>Open 8-18</p><!--KTTEXTE--><!--KTBLOCKE-->");
  // One item of each shape kind, with ids 1 to 7. Each list then holds exactly one entry, which
  // the loop checks for every kind before it takes a screenshot.
  w.Edits().Apply(
      QStringLiteral("test items"),
      [&](TktUserMap& map) {
        TktMarkerItem& marker = map.Map.Markers.GetOrAdd(1);
        marker.Name = QStringLiteral("Harbour");
        marker.Y = 20;
        marker.X = -60;
        marker.Icon.Path = QStringLiteral("mapicons/icon017.svg");
        marker.Icon.Width = marker.Icon.Height = 24;
        marker.Label.Text = QStringLiteral("Harbour");
        marker.Infobox = block;
        marker.Link = QStringLiteral("https://example.org/harbour");
        TktMapLabelItem& label = map.Map.MapLabels.GetOrAdd(2);
        label.Name = QStringLiteral("North");
        label.Y = 60;
        label.X = 0;
        label.Label.Text = QStringLiteral("North");
        TktMapPathItem& path = map.Map.MapPaths.GetOrAdd(3);
        path.Name = QStringLiteral("Ferry route");
        path.Points = QStringLiteral("-20,-100 -10,-40 -30,20");
        path.Style.ArrowEndType = 1;
        path.Infobox = QStringLiteral("<p>Ferry every hour</p>");
        TktMapPolyItem& poly = map.Map.MapPolys.GetOrAdd(4);
        poly.Name = QStringLiteral("Park");
        poly.Points = QStringLiteral("10,-40 40,0 10,40");
        poly.Fill = 0x00A000;
        TktMapRectItem& rect = map.Map.MapRects.GetOrAdd(5);
        rect.Name = QStringLiteral("Market");
        rect.Points = QStringLiteral("-60,40 -40,40 -40,80 -60,80");
        rect.Style.StrokeDasharray = QStringLiteral("4,4");
        TktMapCurveItem& curve = map.Map.MapCurves.GetOrAdd(6);
        curve.Name = QStringLiteral("Coast");
        curve.Points = QStringLiteral("-70,-150 -50,-120 -60,-90");
        TktMapCircleItem& circle = map.Map.MapCircles.GetOrAdd(7);
        circle.Name = QStringLiteral("Lighthouse");
        circle.Points = QStringLiteral("50,100 60,110");
        return true;
      },
      TktPageUpdate::Reload());
  w.RefillAllLists();
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  // Only shape kinds are visited. For each, its single entry is selected and clicked and the
  // panel's block opened, as in the polygon test, before the screenshot.
  for (const TktKindInfo& info : OverlayKinds()) {
    if (!IsShapeKind(info.kind)) continue;
    QListWidget* list = w.SideBar().List(info.kind);
    QCOMPARE(list->count(), 1);
    list->setCurrentRow(0);
    list->item(0)->setSelected(true);
    w.ListClick(info.kind);
    w.OpenBlock(info.block);
    QTest::qWait(2000);  // the previews and the page paint
    w.grab().save(shots + QStringLiteral("/panel-%1.png").arg(QLatin1String(info.word)));
  }
  // The map properties panel is shot last, after every item panel.
  w.acEditMapPropertiesExecute();
  QTest::qWait(500);
  w.grab().save(shots + QStringLiteral("/panel-map-properties.png"));
}

QTEST_MAIN(TestPanelsWebEngine)
#include "test_panels_webengine.moc"
