// End to end with the real embedded browser and page runtime: a legend whose four keys have the
// four kinds, made through the legend panel, is drawn by the page with each key's symbol.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

#include "editor/color_button.h"
#include "editor/legend_panel.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/user_map.h"

namespace {
// Asks the page for the keys of legend 1: symbol tag, its background, whether a picture has
// loaded, and the text; the answer arrives as {"keys":[[tag, background, loaded, text], ...]}.
const char* const kProbe =
    "console.log(JSON.stringify({keys:Array.from(document.querySelectorAll('.zc-legend[data-id=\"1\"] "
    ".zc-legend-key')).map(function(k){var s=k.querySelector('.zc-legend-symbol');"
    "return [s?s.tagName:'',s?s.style.background:'',s&&s.tagName==='IMG'?(s.naturalWidth>0):false,"
    "k.textContent];})}));";

QJsonArray LastProbe(const QSignalSpy& console) {
  for (qsizetype i = console.size() - 1; i >= 0; --i) {
    const QJsonObject o = QJsonDocument::fromJson(console.at(i).at(0).toString().toUtf8()).object();
    if (o.contains(QLatin1String("keys"))) return o.value(QLatin1String("keys")).toArray();
  }
  return {};
}
// Probes until `done` holds for the answer or 60 s have passed; the last answer.
template <class Done>
QJsonArray ProbeUntil(TfrmMain& w, const QSignalSpy& console, Done done) {
  QElapsedTimer timer;
  timer.start();
  QJsonArray keys;
  do {
    w.MapBrowser().RunScript(QLatin1String(kProbe));
    QTest::qWait(250);
    keys = LastProbe(console);
  } while (!done(keys) && timer.elapsed() < 60000);
  return keys;
}
}  // namespace

class TestLegendsWebEngine : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void fourKeyKindsInThePage();
};

void TestLegendsWebEngine::fourKeyKindsInThePage() {
  TktEditorFixture f(true, true);
  TfrmMain& w = *f.window;
  w.resize(1300, 800);
  QSignalSpy loads(&w.MapBrowser(), &TktBrowserHost::MainFrameLoadEnd);
  QSignalSpy console(&w.MapBrowser(), &TktBrowserHost::ConsoleMessage);
  f.OpenProject(640, 300);
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);

  // A legend through the tool button, its wizard closed; three more keys.
  f.prompts.exec = [](QDialog&) { return 0; };
  loads.clear();
  w.findChild<QToolButton*>(QStringLiteral("sbMapLegend"))->click();
  // Adding a legend reloads the page; the user goes on once it is there.
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  TktLegendPanel& p = w.SettingArea().LegendPanel();
  for (int i = 0; i < 3; ++i) p.sbMapLegendItemAdd->click();
  auto select = [&](int row) {
    p.listMapLegendItem->setCurrentRow(row);
    Q_EMIT p.listMapLegendItem->itemClicked(p.listMapLegendItem->item(row));
  };
  select(1);
  p.edMapLegendItemText->setText(QStringLiteral("Harbour"));
  select(2);
  p.rbKinds[2]->click();
  p.pnlMapLegendColorBox->SetColor(QColor(220, 40, 40));
  Q_EMIT p.pnlMapLegendColorBox->ColorPicked(QColor(220, 40, 40));
  p.edMapLegendTypeOpacity->setText(QStringLiteral("50"));
  p.edMapLegendItemText->setText(QStringLiteral("Parks"));
  select(3);
  p.rbKinds[3]->click();
  p.pnlMapLegendColorLine->SetColor(QColor(20, 60, 200));
  Q_EMIT p.pnlMapLegendColorLine->ColorPicked(QColor(20, 60, 200));
  p.edMapLegendItemText->setText(QStringLiteral("Ferry"));
  const TktMapLegendItem& legend = *f.Map().Map.MapLegends.FindById(1);
  QCOMPARE(legend.Items.Count(), 4);

  // The page draws what the set calls said, in order.
  auto drawn = [](const QJsonArray& keys) {
    return keys.size() == 4 && keys.at(3).toArray().at(3).toString() == QLatin1String("Ferry") &&
           keys.at(1).toArray().at(2).toBool();
  };
  const QJsonArray keys = ProbeUntil(w, console, drawn);
  QVERIFY2(drawn(keys), QJsonDocument(keys).toJson(QJsonDocument::Compact).constData());
  QCOMPARE(keys.at(0).toArray().at(0).toString(), QString());
  QCOMPARE(keys.at(0).toArray().at(3).toString(), QStringLiteral("Map Legend"));
  QCOMPARE(keys.at(1).toArray().at(0).toString(), QStringLiteral("IMG"));
  QCOMPARE(keys.at(1).toArray().at(3).toString(), QStringLiteral("Harbour"));
  QCOMPARE(keys.at(2).toArray().at(0).toString(), QStringLiteral("SPAN"));
  QVERIFY2(keys.at(2).toArray().at(1).toString().contains(QLatin1String("rgba(220, 40, 40, 0.5)")),
           qPrintable(keys.at(2).toArray().at(1).toString()));
  QCOMPARE(keys.at(2).toArray().at(3).toString(), QStringLiteral("Parks"));
  QVERIFY2(keys.at(3).toArray().at(1).toString().contains(QLatin1String("rgb(20, 60, 200)")),
           qPrintable(keys.at(3).toArray().at(1).toString()));

  const QString shots = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    QTest::qWait(500);
    w.grab().save(shots + QStringLiteral("/legend-four-kinds.png"));
  }

  // Deleting the legend takes it off the page.
  f.prompts.answers = {QMessageBox::Yes};
  w.SideBar().Block(TktKind::MapLegend).sbDelete->click();
  const QJsonArray after = ProbeUntil(w, console, [](const QJsonArray& k) { return k.isEmpty(); });
  QVERIFY2(after.isEmpty(), QJsonDocument(after).toJson(QJsonDocument::Compact).constData());
}

QTEST_MAIN(TestLegendsWebEngine)
#include "test_legends_webengine.moc"
