// The category legend made with the editor's dialogs, in the real page: in multiple and in
// single selection its entries show and hide the overlays of their categories.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include "dialogs/frm_category_item.h"
#include "dialogs/frm_category_legend.h"
#include "editor/doc_access.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/user_map.h"

namespace {

// Saves a screenshot only when PF_SCREENSHOT_DIR is set; the 1.5 s wait gives the page time to
// finish drawing before the window is grabbed.
void Shot(TfrmMain& w, const char* name) {
  const QString folder = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QTest::qWait(1500);
  w.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Which markers and rectangles the page draws now, by id.
QJsonObject Visible(TfrmMain& w) {
  // The counter makes each call's tag unique, so a line logged by an earlier call is never
  // mistaken for this one; the second call, for example, looks for "PROBE2 ".
  static int probe = 0;
  const QString tag = QStringLiteral("PROBE%1 ").arg(++probe);
  // Once the page is ready, the script builds keys such as "marker11" or "maprect21". Each key is
  // true when that entry has a layer that is on the map now, and the result is logged after the
  // tag.
  w.MapBrowser().RunScript(QStringLiteral(
      "zorvocustom.whenReady().then(function(m){var out={};['marker','maprect'].forEach(function(k){"
      "m.entries[k].forEach(function(e,id){out[k+id]=!!(e.layer&&m.map.hasLayer(e.layer));});});"
      "console.log('%1'+JSON.stringify(out));});")
                               .arg(tag));
  QString line;
  // Polls the console log up to 400 times, 50 ms apart, so about 20 s. If the tag never appears,
  // the line stays empty, parses to no object, and the result is an empty object.
  for (int i = 0; i < 400 && line.isEmpty(); ++i) {
    for (const QString& l : w.ConsoleLog()->toPlainText().split(QLatin1Char('\n')))
      if (l.contains(tag)) line = l.section(tag, 1);
    if (line.isEmpty()) QTest::qWait(50);
  }
  return QJsonDocument::fromJson(line.toUtf8()).object();
}

// A click on the category legend's entry with this text.
void ClickEntry(TfrmMain& w, const QString& text) {
  // Clicks the input inside each legend label whose text is exactly this text. The text is put
  // into the script as it is, between single quotes.
  w.MapBrowser().RunScript(QStringLiteral(
      "document.querySelectorAll('.zc-cat-entry label').forEach(function(l){"
      "if(l.textContent==='%1')l.querySelector('input').click();});")
                               .arg(text));
}

// Keeps only the keys whose value is true, sorted and joined by spaces. For example, marker12
// true, marker11 true and maprect21 false give "marker11 marker12".
QString Shown(const QJsonObject& o) {
  QStringList on;
  for (auto it = o.begin(); it != o.end(); ++it)
    if (it.value().toBool()) on << it.key();
  on.sort();
  return on.join(QLatin1Char(' '));
}

}  // namespace

class TestCategoriesWebEngine : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void categoryLegendFiltersTheOverlays();
};

void TestCategoriesWebEngine::categoryLegendFiltersTheOverlays() {
  TktEditorFixture f(true, true);
  TfrmMain& w = *f.window;
  w.resize(1400, 1000);  // the whole map in view for the screenshots
  // The spy records each finished page load; it is cleared before every reload, so the wait after
  // a reload sees only that reload.
  QSignalSpy loads(&w.MapBrowser(), &TktBrowserHost::MainFrameLoadEnd);
  f.OpenProject(900, 600);
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);

  // Two categories through the category list.
  f.prompts.exec = [](QDialog& dialog) {
    // Any other dialog is rejected. This one gets two new rows named Food and Sights, and OK is
    // pressed.
    auto* d = qobject_cast<TfrmCategoryItem*>(&dialog);
    if (!d) return int(QDialog::Rejected);
    d->sbItemAdd->click();
    d->edCategoryName->setText(QStringLiteral("Food"));
    d->sbItemAdd->click();
    d->edCategoryName->setText(QStringLiteral("Sights"));
    d->bbOk->click();
    return d->result();
  };
  w.acEditAddCategoryExecute();
  QCOMPARE(Doc::CategoryCount(Doc::Map(*w.Project())), 2);

  // Overlays as the page reports them when drawn; each gets its category in its panel.
  const char* drawn[] = {R"({"object":"marker","event":"newmarker","id":11,"y":20,"x":-60})",
                         R"({"object":"marker","event":"newmarker","id":12,"y":20,"x":60})",
                         R"({"object":"marker","event":"newmarker","id":13,"y":-20,"x":0})",
                         R"({"object":"maprect","event":"newmaprect","id":21,"points":"-40,20 -20,20 -20,80 -40,80"})"};
  // Feeds the page's "drawn" messages to the window as if the page had sent them, so the document
  // gets markers 11 to 13 and rectangle 21.
  for (const char* message : drawn) w.crmConsoleMessage(QLatin1String(message), QString(), 1);
  // Selecting the side bar entry and clicking the list loads that overlay into its panel.
  // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to apply the
  // category. Marker 13 is left without a category.
  auto category = [&](TktKind kind, qint32 id, const QString& name) {
    QListWidget* list = w.SideBar().List(kind);
    list->setCurrentItem(w.SideBar().EntryOfId(kind, id));
    w.ListClick(kind);
    QComboBox* box = w.SettingArea().Panel(kind).cboCategory;
    const int index = box->findText(name);
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
  };
  category(TktKind::Marker, 11, QStringLiteral("Food"));
  category(TktKind::Marker, 12, QStringLiteral("Sights"));
  category(TktKind::MapRect, 21, QStringLiteral("Sights"));
  // Sights is the second category made above, so its id is 2.
  QCOMPARE(Doc::Map(*w.Project()).Map.MapRects.FindById(21)->CategoryId, 2);

  // The category legend: all categories loaded, switched on; Sights off at start.
  auto legendDialog = [&](bool single) {
    // Yes answers the question the legend action asks. On the first call the list is empty, so a
    // row is added, and row 1 (Sights) is set off at start. On later calls the list is filled, so
    // only the turn-on and the mode change.
    f.prompts.answers = {QMessageBox::Yes};
    f.prompts.exec = [single](QDialog& dialog) {
      auto* d = qobject_cast<TfrmCategoryLegend*>(&dialog);
      if (!d) return int(QDialog::Rejected);
      if (d->listCategoryLegend->count() == 0) {
        d->sbItemAdd->click();
        d->listCategoryLegend->setCurrentRow(1);
        d->cbSelectedAtStartup->click();
      }
      d->sbTurnOn->click();
      (single ? d->rbSingleSelection : d->rbMultipleSelection)->click();
      d->bbOk->click();
      return d->result();
    };
    w.Action(QStringLiteral("acEditCategoryLegend"))->trigger();
  };
  legendDialog(false);
  QVERIFY(Doc::Map(*w.Project()).Map.CategoryLegend.Enable);

  // The editing page shows everything; the preview filters.
  QCOMPARE(Shown(Visible(w)), QStringLiteral("maprect21 marker11 marker12 marker13"));
  loads.clear();
  w.sbPreviewModeClick();
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  // Sights is off at start, so marker 12 and rectangle 21 are hidden. Marker 13 has no category
  // and stays visible.
  QTRY_COMPARE_WITH_TIMEOUT(Shown(Visible(w)), QStringLiteral("marker11 marker13"), 20000);
  Shot(w, "category-legend-multiple-start");
  ClickEntry(w, QStringLiteral("Sights"));
  QTRY_COMPARE_WITH_TIMEOUT(Shown(Visible(w)), QStringLiteral("maprect21 marker11 marker12 marker13"), 20000);
  // After Sights was switched on, switching Food off hides only marker 11.
  ClickEntry(w, QStringLiteral("Food"));
  QTRY_COMPARE_WITH_TIMEOUT(Shown(Visible(w)), QStringLiteral("maprect21 marker12 marker13"), 20000);
  Shot(w, "category-legend-multiple-sights");

  // Single selection: the first entry at start, one category at a time.
  legendDialog(true);
  // Mode 1 is single selection here, as chosen in the dialog just before.
  QCOMPARE(Doc::Map(*w.Project()).Map.CategoryLegend.Mode, 1);
  loads.clear();
  w.Action(QStringLiteral("acViewRefresh"))->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  // In single selection only the first entry, Food, is on at start; marker 13 still shows because
  // it has no category.
  QTRY_COMPARE_WITH_TIMEOUT(Shown(Visible(w)), QStringLiteral("marker11 marker13"), 20000);
  Shot(w, "category-legend-single-start");
  ClickEntry(w, QStringLiteral("Sights"));
  // Choosing Sights replaces Food: marker 11 goes, and marker 12 and rectangle 21 appear.
  QTRY_COMPARE_WITH_TIMEOUT(Shown(Visible(w)), QStringLiteral("maprect21 marker12 marker13"), 20000);
  Shot(w, "category-legend-single-sights");
}

QTEST_MAIN(TestCategoriesWebEngine)
#include "test_categories_webengine.moc"
