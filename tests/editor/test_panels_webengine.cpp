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

QJsonArray LastProbe(const QSignalSpy& console) {
  for (qsizetype i = console.size() - 1; i >= 0; --i) {
    const QJsonObject o = QJsonDocument::fromJson(console.at(i).at(0).toString().toUtf8()).object();
    if (o.contains(QLatin1String("probe"))) return o.value(QLatin1String("probe")).toArray();
  }
  return {};
}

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
};

void TestPanelsWebEngine::polygonFillReachesThePage() {
  TktEditorFixture f(true, true);
  TfrmMain& w = *f.window;
  QSignalSpy loads(&w.MapBrowser(), &TktBrowserHost::MainFrameLoadEnd);
  QSignalSpy console(&w.MapBrowser(), &TktBrowserHost::ConsoleMessage);
  f.OpenProject(900, 600);
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);

  // A polygon in the document, shown by a page reload.
  loads.clear();
  w.Edits().Apply(
      QStringLiteral("test polygon"),
      [](TktUserMap& map) {
        TktMapPolyItem& poly = map.Map.MapPolys.GetOrAdd(4);
        poly.Name = QStringLiteral("Polygon 4");
        poly.Points = QStringLiteral("10,-40 40,0 10,40");
        poly.Fill = 0x000000;
        poly.FillOpacity = 0.5;
        return true;
      },
      TktPageUpdate::Reload());
  w.RefillAllLists();
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  QListWidget* list = w.SideBar().List(TktKind::MapPoly);
  QCOMPARE(list->count(), 1);
  list->setCurrentRow(0);
  list->item(0)->setSelected(true);
  w.ListClick(TktKind::MapPoly);
  w.OpenBlock(5);
  // The page draws its shapes once its picture is in; ask until the polygon is there.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        w.MapBrowser().RunScript(QLatin1String(kProbe));
        QTest::qWait(200);
        return ShowsFill(LastProbe(console), QStringLiteral("#000000"), QStringLiteral("0.5"));
      }(),
      60000);

  // The panel: a red fill at 30 %.
  TktKindPanel& panel = w.SettingArea().Panel(TktKind::MapPoly);
  const QColor red(255, 0, 0);
  panel.pnlFillColor->SetColor(red);
  Q_EMIT panel.pnlFillColor->ColorPicked(red);
  panel.edFillOpacity->setText(QStringLiteral("30"));
  QCOMPARE(f.Map().Map.MapPolys.FindById(4)->FillOpacity, 0.3);
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        w.MapBrowser().RunScript(QLatin1String(kProbe));
        QTest::qWait(200);
        return ShowsFill(LastProbe(console), QStringLiteral("#FF0000"), QStringLiteral("0.3"));
      }(),
      30000);
  const QString shot = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  if (!shot.isEmpty()) w.grab().save(shot + QStringLiteral("/panel-polygon-red.png"));
}

QTEST_MAIN(TestPanelsWebEngine)
#include "test_panels_webengine.moc"
