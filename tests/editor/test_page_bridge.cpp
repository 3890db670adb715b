// The page bridge with a fake browser: page messages become document changes, list selections
// and script calls back to the page.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QUndoStack>

#include <QComboBox>
#include <QLineEdit>

#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "model/user_map.h"
#include "project/project.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"

class TestPageBridge : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void newRectangleRoundTrip();
  void newOverlayPerKind_data();
  void newOverlayPerKind();
  void positionChangeSendsAndSelects();
  void clickSelectsOnly();
  void malformedMessagesOnlyLogged_data();
  void malformedMessagesOnlyLogged();
  void zoomConflicts_data();
  void zoomConflicts();
  void loadEndSendsMode();
  void mapPositionChangeIsNotAModification();
  void newEventForExistingIdReusesItem();
  void newOverlaysTakeTheTemplateStyle();
  void panelEditGoesThroughOneRoad();
  void severalSelectedInTheMapReachTheList();
  void moveOfSeveralIsOneStep();
  void malformedMessagesOfSeveralDropped_data();
  void malformedMessagesOfSeveralDropped();
};

namespace {
// A window with rectangles 1, 2, 3 and marker 4 drawn in the page, rectangle 1 selected.
void DrawSeveral(TktEditorFixture& f) {
  // Rectangle N gets the points "N,1 N,2 2,2". Rectangle 1 is "1,1 1,2 2,2" and rectangle 3 is
  // "3,1 3,2 2,2", which the move tests compare against.
  f.OpenProject();
  for (int id = 1; id <= 3; ++id)
    f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":%1,"points":"%1,1 %1,2 2,2"})")
                            .arg(id));
  f.crm().SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":4,"x":1,"y":2})"));
  // The click leaves rectangle 1 selected with the rectangle block open. The tests that drop bad
  // messages expect exactly that state afterwards.
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"click","id":1})"));
  // The script log is cleared so that later checks see only the calls caused by the test's own
  // messages.
  f.crm().Scripts.clear();
}
}  // namespace

void TestPageBridge::newRectangleRoundTrip() {
  TktEditorFixture f(true);
  f.OpenProject();
  // The second argument is a number that appears as the "12:" prefix of the console log line
  // checked at the end.
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":7,"points":"1,2 3,4"})"), 12);
  TfrmMain& w = *f.window;
  QVERIFY(Doc::Exists(f.Map(), TktKind::MapRect, 7));
  // A new overlay without a name is called by its kind word and id.
  QCOMPARE(Doc::Name(f.Map(), TktKind::MapRect, 7), QStringLiteral("Rectangle 7"));
  QVERIFY(Doc::Modified(*w.Project()));
  QListWidget* list = w.SideBar().List(TktKind::MapRect);
  QCOMPARE(list->count(), 1);
  QCOMPARE(list->item(0)->text(), QStringLiteral("Rectangle 7"));
  // Each list item carries the overlay's id and kind word. The bridge uses this to go from the
  // list back to the document.
  const TktOverlayObject tag = TktSideBar::Tag(list->item(0));
  QCOMPARE(tag.id, 7);
  QCOMPARE(tag.kind, QStringLiteral("maprect"));
  QVERIFY(list->item(0)->isSelected());
  // The page gets the whole entry of the new rectangle back, keyed by the project id. The call is
  // rebuilt here from the same document accessors.
  const QString expected = QStringLiteral("zorvocustom.setMapRects({\"usermap\":%1,\"maprect\":{%2}});")
                               .arg(Doc::ProjectId(*w.Project()))
                               .arg(Doc::EntryText(f.Map(), TktKind::MapRect, 7));
  // On failure, the message lists every script sent, one per line.
  QVERIFY2(f.crm().Scripts.contains(expected), qPrintable(f.crm().Scripts.join('\n')));
  // Block 6 is the rectangle block. The data rows below give the block number for each of the
  // other kinds.
  QCOMPARE(w.SideBar().OpenedBlock(), 6);
  QCOMPARE(w.SettingArea().Shown(), static_cast<QWidget*>(w.SettingArea().Panel(TktKind::MapRect).sbox));
  // The log holds just this one message, with its number prefix.
  QCOMPARE(w.ConsoleLog()->toPlainText(),
           QStringLiteral(R"(12:{"object":"maprect","event":"newmaprect","id":7,"points":"1,2 3,4"})"));
}

void TestPageBridge::newOverlayPerKind_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("block");
  QTest::addColumn<QString>("setCall");
  // Each row gives a kind's new-overlay message, its default name, the side-bar block it opens,
  // and the start of the set call sent back to the page.
  QTest::newRow("marker") << R"({"object":"marker","event":"newmarker","id":3,"x":1.5,"y":-2})" << int(TktKind::Marker)
                          << "Marker 3" << 2 << "zorvocustom.setMarkers(";
  QTest::newRow("maplabel") << R"({"object":"maplabel","event":"newmaplabel","id":4,"x":1,"y":2})"
                            << int(TktKind::MapLabel) << "Label 4" << 3 << "zorvocustom.setMapLabels(";
  QTest::newRow("mappath") << R"({"object":"mappath","event":"newmappath","id":5,"points":"1,1 2,2"})"
                           << int(TktKind::MapPath) << "Path 5" << 4 << "zorvocustom.setMapPaths(";
  QTest::newRow("mappoly") << R"({"object":"mappoly","event":"newmappoly","id":6,"points":"1,1 2,2 3,1"})"
                           << int(TktKind::MapPoly) << "Polygon 6" << 5 << "zorvocustom.setMapPolys(";
  QTest::newRow("mapcurve") << R"({"object":"mapcurve","event":"newmapcurve","id":8,"points":"1,1 2,2"})"
                            << int(TktKind::MapCurve) << "Curve 8" << 7 << "zorvocustom.setMapCurves(";
  QTest::newRow("mapcircle") << R"({"object":"mapcircle","event":"newmapcircle","id":9,"points":"1,1 2,2"})"
                             << int(TktKind::MapCircle) << "Circle 9" << 9 << "zorvocustom.setMapCircles(";
}

void TestPageBridge::newOverlayPerKind() {
  QFETCH(QString, message);
  QFETCH(int, kind);
  QFETCH(QString, name);
  QFETCH(int, block);
  QFETCH(QString, setCall);
  TktEditorFixture f(true);
  f.OpenProject();
  const auto k = TktKind(kind);
  // The page reports a new overlay while its tool is picked.
  f.window->SelectTool(QLatin1String(KindInfo(k).word));
  f.crm().SendConsole(message);
  QCOMPARE(f.window->SideBar().List(k)->count(), 1);
  QCOMPARE(f.window->SideBar().List(k)->item(0)->text(), name);
  QCOMPARE(f.window->SideBar().OpenedBlock(), block);
  // Exactly one call goes back to the page: the set call for the new overlay.
  QCOMPARE(f.crm().Scripts.size(), 1);
  QVERIFY(f.crm().Scripts.first().startsWith(setCall));
}

void TestPageBridge::positionChangeSendsAndSelects() {
  TktEditorFixture f(true);
  f.OpenProject();
  f.crm().SendConsole(QStringLiteral(R"({"object":"mappoly","event":"newmappoly","id":1,"points":"1,1 2,2 3,1"})"));
  f.crm().SendConsole(QStringLiteral(R"({"object":"mappoly","event":"newmappoly","id":2,"points":"1,1 2,2 3,1"})"));
  // The modified flag and the scripts are reset so that only the move below can set them.
  Doc::SetModified(*f.window->Project(), false);
  f.crm().Scripts.clear();
  f.crm().SendConsole(QStringLiteral(R"({"object":"mappoly","event":"poschange","id":1,"points":"5,5 6,6 7,5"})"));
  QVERIFY(Doc::Modified(*f.window->Project()));
  QVERIFY(Doc::EntryText(f.Map(), TktKind::MapPoly, 1).contains(QStringLiteral("5,5 6,6 7,5")));
  // The first 25 characters are exactly "zorvocustom.setMapPolys({".
  QCOMPARE(f.crm().Scripts.first().left(25), QStringLiteral("zorvocustom.setMapPolys({"));
  QListWidget* list = f.window->SideBar().List(TktKind::MapPoly);
  // The moved polygon, id 1 in row 0, becomes the current row.
  QCOMPARE(list->currentRow(), 0);
  // A move of an overlay the document does not know is dropped.
  f.crm().Scripts.clear();
  // Id 99 is unknown. No script is sent and no list entry is added.
  f.crm().SendConsole(QStringLiteral(R"({"object":"mappoly","event":"poschange","id":99,"points":"5,5"})"));
  QVERIFY(f.crm().Scripts.isEmpty());
  QCOMPARE(list->count(), 2);
}

void TestPageBridge::clickSelectsOnly() {
  TktEditorFixture f(true);
  f.OpenProject();
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":1,"points":"1,1 2,2"})"));
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":2,"points":"1,1 2,2"})"));
  Doc::SetModified(*f.window->Project(), false);
  // The side bar is set to block 0 first, so that block 6 afterwards can only come from the click.
  f.window->OpenBlock(0);
  f.crm().Scripts.clear();
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"click","id":1})"));
  // A click selects without counting as a change to the document.
  QVERIFY(!Doc::Modified(*f.window->Project()));
  QCOMPARE(f.window->SideBar().List(TktKind::MapRect)->currentRow(), 0);
  QCOMPARE(f.window->SideBar().OpenedBlock(), 6);
  // Selecting in edit mode with the select tool highlights the rectangle in the page.
  QCOMPARE(f.crm().Scripts,
           QStringList{QStringLiteral("zorvocustom.selectMapRects({\"usermap\":%1,\"id\":1});")
                           .arg(Doc::ProjectId(*f.window->Project()))});
}

void TestPageBridge::malformedMessagesOnlyLogged_data() {
  QTest::addColumn<QString>("message");
  // Each row is logged and otherwise ignored. Rows range from plain text, a JSON array and unknown
  // objects or events, through ids that are text or fractions, to a missing position, missing
  // points or a cut-off message.
  QTest::newRow("not-json") << "Uncaught ReferenceError: x is not defined";
  QTest::newRow("json-array") << R"([1,2,3])";
  QTest::newRow("no-object-member") << R"({"event":"newmaprect","id":3})";
  QTest::newRow("unknown-object") << R"({"object":"balloon","event":"newballoon","id":3})";
  QTest::newRow("unknown-event") << R"({"object":"maprect","event":"explode","id":3})";
  QTest::newRow("id-as-text") << R"({"object":"maprect","event":"newmaprect","id":"3","points":"1,1"})";
  QTest::newRow("id-fraction") << R"({"object":"maprect","event":"newmaprect","id":3.5,"points":"1,1"})";
  QTest::newRow("missing-id") << R"({"object":"maprect","event":"newmaprect","points":"1,1"})";
  QTest::newRow("marker-without-position") << R"({"object":"marker","event":"newmarker","id":3})";
  QTest::newRow("shape-without-points") << R"({"object":"mappath","event":"newmappath","id":3})";
  QTest::newRow("truncated") << R"({"object":"maprect","event":"newm)";
  // A map position change without a zoom value is rejected. The same event with a zoom is accepted
  // in mapPositionChangeIsNotAModification.
  QTest::newRow("map-poschange-without-zoom") << R"({"object":"map","event":"poschange","x":1,"y":2})";
}

void TestPageBridge::malformedMessagesOnlyLogged() {
  QFETCH(QString, message);
  TktEditorFixture f(true);
  f.OpenProject();
  // The number 3 becomes the log line's prefix, checked on the next line.
  f.crm().SendConsole(message, 3);
  QCOMPARE(f.window->ConsoleLog()->toPlainText(), QStringLiteral("3:") + message);
  QVERIFY(f.crm().Scripts.isEmpty());
  QVERIFY(!Doc::Modified(*f.window->Project()));
  QVERIFY(f.prompts.informed.isEmpty());
  // No list of any overlay kind gains an entry.
  for (const TktKindInfo& k : OverlayKinds()) QCOMPARE(f.window->SideBar().List(k.kind)->count(), 0);
}

void TestPageBridge::zoomConflicts_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("said");
  QTest::addColumn<bool>("stored");
  // A max zoom below the predefined zoom, or a min zoom above it, is refused with a message. A
  // value equal to the predefined zoom is stored without one.
  QTest::newRow("max-below-predefined") << R"({"object":"map","event":"getmaxzoom","zoom":3,"prezoom":5})"
                                        << "This conflict with the predefined zoom setting, please select a zoom "
                                           "level equal or greater than predefined zoom."
                                        << false;
  QTest::newRow("max-equal") << R"({"object":"map","event":"getmaxzoom","zoom":5,"prezoom":5})" << "" << true;
  QTest::newRow("min-above-predefined") << R"({"object":"map","event":"getminzoom","zoom":6,"prezoom":5})"
                                        << "This conflict with the predefined zoom setting, please select a zoom "
                                           "level equal or smaller than predefined zoom."
                                        << false;
  QTest::newRow("min-equal") << R"({"object":"map","event":"getminzoom","zoom":5,"prezoom":5})" << "" << true;
}

void TestPageBridge::zoomConflicts() {
  QFETCH(QString, message);
  QFETCH(QString, said);
  QFETCH(bool, stored);
  TktEditorFixture f(true);
  f.OpenProject();
  const int loadsBefore = f.crm().Loads.size();
  f.crm().SendConsole(message);
  QCOMPARE(f.prompts.informed, said.isEmpty() ? QStringList() : QStringList{said});
  // Only a stored limit marks the project as modified.
  QCOMPARE(Doc::Modified(*f.window->Project()), stored);
  // A stored zoom limit is something the page cannot take by a call: the page is reloaded.
  QCOMPARE(f.crm().Loads.size() > loadsBefore, stored);
}

void TestPageBridge::loadEndSendsMode() {
  TktEditorFixture f(true);
  f.OpenProject();
  const QUrl page = QUrl::fromLocalFile(Folders().PreviewFolder + QStringLiteral("zorvocustom.html"));
  // Finishing the load of the main editor page is what triggers setMode. The mode is "edit" while
  // no tool is picked.
  f.crm().FinishLoad(page);
  const QString id = QString::number(Doc::ProjectId(*f.window->Project()));
  QCOMPARE(f.crm().Scripts, QStringList{"zorvocustom.setMode({\"usermap\":" + id + ",\"mode\":\"edit\"});"});
  // Other addresses do nothing.
  f.crm().Scripts.clear();
  // Neither the blank page nor another layout's page gets a setMode call.
  f.crm().FinishLoad(QUrl(QStringLiteral("about:blank")));
  f.crm().FinishLoad(QUrl::fromLocalFile(Folders().PreviewFolder + QStringLiteral("zorvocustom_responsive.html")));
  QVERIFY(f.crm().Scripts.isEmpty());
  // The current tool reaches the page with the next load; preview mode sends "normal".
  f.window->SelectTool(QStringLiteral("mapcircle"));
  f.crm().FinishLoad(page);
  QCOMPARE(f.crm().Scripts.last(), "zorvocustom.setMode({\"usermap\":" + id + ",\"mode\":\"mapcircle\"});");
  // Switching the preview layout loads that layout's page. Its load end sends "normal" instead of
  // a tool.
  f.window->SetPreviewLayout(TktPreviewLayout::Left);
  QCOMPARE(f.crm().Loads.last().fileName(), QStringLiteral("zorvocustom_left.html"));
  f.crm().FinishLoad(f.crm().Loads.last());
  QCOMPARE(f.crm().Scripts.last(), "zorvocustom.setMode({\"usermap\":" + id + ",\"mode\":\"normal\"});");
}

void TestPageBridge::mapPositionChangeIsNotAModification() {
  TktEditorFixture f(true);
  f.OpenProject();
  const int loads = f.crm().Loads.size();
  // Panning and zooming the map changes neither the document nor the page.
  f.crm().SendConsole(QStringLiteral(R"({"object":"map","event":"poschange","zoom":3,"x":10.5,"y":-4})"));
  QVERIFY(!Doc::Modified(*f.window->Project()));
  QCOMPARE(f.crm().Loads.size(), loads);
  QVERIFY(f.crm().Scripts.isEmpty());
}

void TestPageBridge::newEventForExistingIdReusesItem() {
  TktEditorFixture f(true);
  f.OpenProject();
  f.crm().SendConsole(QStringLiteral(R"({"object":"mappath","event":"newmappath","id":4,"points":"1,1 2,2"})"));
  f.crm().SendConsole(QStringLiteral(R"({"object":"mappath","event":"newmappath","id":4,"points":"3,3 4,4"})"));
  // The second new event with the same id leaves one path in the document.
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapPath), 1);
  QCOMPARE(f.window->SideBar().List(TktKind::MapPath)->count(), 2);
}

void TestPageBridge::newOverlaysTakeTheTemplateStyle() {
  TktEditorFixture f(true);
  f.OpenProject();
  TktTemplateItems::Items& t = f.window->TemplateItems().Get();
  // Fill, opacity, highlight and stroke set in the template must all reach the new rectangle.
  t.mapRect.Fill = 0x0000FF;
  t.mapRect.FillOpacity = 0.25;
  t.mapRect.FillHighlight = 0x00FF00;
  t.mapRect.Style.Stroke = 0x123456;
  t.mapRect.Style.StrokeWidth = 7;
  // These template points must not be used. The rectangle keeps the points from the message.
  t.mapRect.Points = QStringLiteral("9,9");  // geometry never comes from the template
  t.marker.Icon.Width = 24;
  t.marker.Label.Style.FontSize = 19;
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":7,"points":"1,2 3,4"})"));
  f.crm().SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":2,"x":5,"y":6})"));
  const TktMapRectItem* rect = f.Map().Map.MapRects.FindById(7);
  QVERIFY(rect);
  QCOMPARE(rect->Fill, TColor(0x0000FF));
  QCOMPARE(rect->FillOpacity, 0.25);
  QCOMPARE(rect->FillHighlight, TColor(0x00FF00));
  QCOMPARE(rect->Style.Stroke, TColor(0x123456));
  QCOMPARE(rect->Style.StrokeWidth, 7.0);
  QCOMPARE(rect->Points, QStringLiteral("1,2 3,4"));
  const TktMarkerItem* marker = f.Map().Map.Markers.FindById(2);
  QVERIFY(marker);
  QCOMPARE(marker->Icon.Width, 24.0);
  // The icon path was not set in this test, so it is whatever the marker template already held.
  QCOMPARE(marker->Icon.Path, QStringLiteral("mapicons/icon017.svg"));
  QCOMPARE(marker->Label.Style.FontSize, t.marker.Label.Style.FontSize);
  QCOMPARE(marker->Y, 6.0);
  // The recently used icons list records the file name without its folder.
  QCOMPARE(f.window->Settings().RecentlyUsedIcon.Items.Item(0), QStringLiteral("icon017.svg"));
}

void TestPageBridge::panelEditGoesThroughOneRoad() {
  TktEditorFixture f(true);
  f.OpenProject();
  f.crm().SendConsole(QStringLiteral(R"({"object":"mappath","event":"newmappath","id":3,"points":"1,2 3,4"})"));
  Doc::SetModified(*f.window->Project(), false);
  f.crm().Scripts.clear();
  QStringList changes;
  // Counts Changed signals, so a single name edit must give exactly one change.
  connect(&f.window->Edits(), &TktDocumentEdits::Changed, [&](const QString& label) { changes.append(label); });
  TktKindPanel& panel = f.window->SettingArea().Panel(TktKind::MapPath);
  QCOMPARE(panel.edName->text(), QStringLiteral("Path 3"));
  // The name holds a closing script tag, which must be escaped before it goes into the page
  // script.
  panel.edName->setText(QStringLiteral("River </script>"));
  QCOMPARE(Doc::Name(f.Map(), TktKind::MapPath, 3), QStringLiteral("River </script>"));
  QCOMPARE(f.window->SideBar().List(TktKind::MapPath)->item(0)->text(), QStringLiteral("River </script>"));
  QVERIFY(Doc::Modified(*f.window->Project()));
  // One edit gives one change signal and one set call to the page.
  QCOMPARE(changes.size(), 1);
  QCOMPARE(f.crm().Scripts.size(), 1);
  // The name reaches the page escaped: a typed text never ends or runs script.
  QVERIFY(!f.crm().Scripts.first().contains(QStringLiteral("</script>")));
  QVERIFY(f.crm().Scripts.first().startsWith(QStringLiteral("zorvocustom.setMapPaths(")));
  // Filling the panel from the list does not count as an edit.
  f.crm().Scripts.clear();
  Doc::SetModified(*f.window->Project(), false);
  // Clicking the list refills the panel. Setting the panel's widgets this way must not count as an
  // edit.
  f.window->ListClick(TktKind::MapPath);
  QVERIFY(!Doc::Modified(*f.window->Project()));
  // A path without a category shows "No Category" in the category box.
  QCOMPARE(panel.cboCategory->currentText(), QStringLiteral("No Category"));
}


void TestPageBridge::severalSelectedInTheMapReachTheList() {
  TktEditorFixture f(true);
  DrawSeveral(f);
  TfrmMain& w = *f.window;
  const QString before = f.Map().Map.MapRects.FindById(3)->Points;
  // The page sends ids in its own order. The selected ids come back in list order, 1 then 3.
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"select","ids":[3,1]})"));
  QCOMPARE(w.SelectedIds(TktKind::MapRect), (QList<qint32>{1, 3}));
  // The last one is the one the panel shows.
  QCOMPARE(TktSideBar::Tag(w.SideBar().List(TktKind::MapRect)->currentItem()).id, 1);
  QCOMPARE(w.SideBar().OpenedBlock(), 6);
  // Selecting does not move anything.
  QCOMPARE(f.Map().Map.MapRects.FindById(3)->Points, before);
  // Back to one, and to none.
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"select","ids":[2]})"));
  QCOMPARE(w.SelectedIds(TktKind::MapRect), QList<qint32>{2});
  // An empty ids array clears the selection and leaves the blank panel showing.
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"select","ids":[]})"));
  QVERIFY(w.SelectedIds(TktKind::MapRect).isEmpty());
  QCOMPARE(w.SettingArea().Shown(), static_cast<QWidget*>(w.SettingArea().BlankPanel()));
}

void TestPageBridge::moveOfSeveralIsOneStep() {
  TktEditorFixture f(true);
  DrawSeveral(f);
  TfrmMain& w = *f.window;
  // Rectangles 1 and 2 are selected, and rectangle 3 is left out.
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"select","ids":[1,2]})"));
  const int steps = w.Edits().UndoStack().count();
  // A single poschange message carries new points for both rectangles.
  f.crm().SendConsole(QStringLiteral(
      R"({"object":"maprect","event":"poschange","items":[{"id":1,"points":"5,5 5,6 6,6"},{"id":2,"points":"7,7 7,8 8,8"}]})"));
  QCOMPARE(f.Map().Map.MapRects.FindById(1)->Points, QStringLiteral("5,5 5,6 6,6"));
  QCOMPARE(f.Map().Map.MapRects.FindById(2)->Points, QStringLiteral("7,7 7,8 8,8"));
  // The unselected rectangle keeps the points DrawSeveral gave it.
  QCOMPARE(f.Map().Map.MapRects.FindById(3)->Points, QStringLiteral("3,1 3,2 2,2"));
  QCOMPARE(w.Edits().UndoStack().count(), steps + 1);
  // The one step is labelled with the kind's name even though two rectangles moved.
  QCOMPARE(w.Edits().UndoLabel(), QStringLiteral("Move Rectangle"));
  QCOMPARE(w.SelectedIds(TktKind::MapRect), (QList<qint32>{1, 2}));
  // The page hears each moved item back once.
  for (qint32 id : {1, 2}) {
    const QString call = QStringLiteral("zorvocustom.setMapRects({\"usermap\":%1,\"maprect\":{%2}});")
                             .arg(Doc::ProjectId(*w.Project()))
                             .arg(Doc::EntryText(f.Map(), TktKind::MapRect, id));
    // Each moved rectangle is sent back exactly once, with its new entry.
    QCOMPARE(f.crm().Scripts.count(call), 1);
  }
  // One undo puts both rectangles back to their DrawSeveral points and keeps both selected.
  w.acEditUndoExecute();
  QCOMPARE(f.Map().Map.MapRects.FindById(1)->Points, QStringLiteral("1,1 1,2 2,2"));
  QCOMPARE(f.Map().Map.MapRects.FindById(2)->Points, QStringLiteral("2,1 2,2 2,2"));
  QCOMPARE(w.SelectedIds(TktKind::MapRect), (QList<qint32>{1, 2}));

  // Markers move by their points.
  f.crm().SendConsole(QStringLiteral(R"({"object":"marker","event":"poschange","items":[{"id":4,"x":9.5,"y":-3}]})"));
  QCOMPARE(f.Map().Map.Markers.FindById(4)->X, 9.5);
  QCOMPARE(f.Map().Map.Markers.FindById(4)->Y, -3.0);
}

// Each drops the whole message: nothing moves, nothing is selected anew, nothing is said.
void TestPageBridge::malformedMessagesOfSeveralDropped_data() {
  QTest::addColumn<QString>("message");
  // Every row leaves the state DrawSeveral set up unchanged.
  QTest::newRow("select-ids-not-an-array") << R"({"object":"maprect","event":"select","ids":2})";
  QTest::newRow("select-id-as-text") << R"({"object":"maprect","event":"select","ids":[2,"3"]})";
  QTest::newRow("select-id-fraction") << R"({"object":"maprect","event":"select","ids":[2,3.5]})";
  // Id 2 is valid, but unknown id 99 drops the whole message, so rectangle 2 is not selected
  // either.
  QTest::newRow("select-unknown-id") << R"({"object":"maprect","event":"select","ids":[2,99]})";
  // Id 4 exists, but it is the marker, not a rectangle.
  QTest::newRow("select-id-of-another-kind") << R"({"object":"maprect","event":"select","ids":[4]})";
  QTest::newRow("select-repeated-id") << R"({"object":"maprect","event":"select","ids":[2,2]})";
  QTest::newRow("select-without-ids") << R"({"object":"maprect","event":"select"})";
  // Legends cannot be selected from the page.
  QTest::newRow("select-legends") << R"({"object":"maplegend","event":"select","ids":[1]})";
  QTest::newRow("move-items-not-an-array") << R"({"object":"maprect","event":"poschange","items":{"id":2}})";
  QTest::newRow("move-empty") << R"({"object":"maprect","event":"poschange","items":[]})";
  QTest::newRow("move-item-not-an-object") << R"({"object":"maprect","event":"poschange","items":[2]})";
  QTest::newRow("move-item-without-id") << R"({"object":"maprect","event":"poschange","items":[{"points":"1,1"}]})";
  QTest::newRow("move-unknown-id")
      << R"({"object":"maprect","event":"poschange","items":[{"id":2,"points":"9,9"},{"id":99,"points":"9,9"}]})";
  QTest::newRow("move-repeated-id")
      << R"({"object":"maprect","event":"poschange","items":[{"id":2,"points":"9,9"},{"id":2,"points":"8,8"}]})";
  QTest::newRow("move-shape-without-points")
      << R"({"object":"maprect","event":"poschange","items":[{"id":2,"points":"9,9"},{"id":3,"x":1,"y":1}]})";
  QTest::newRow("move-marker-without-y") << R"({"object":"marker","event":"poschange","items":[{"id":4,"x":1}]})";
  QTest::newRow("move-marker-position-as-text")
      << R"({"object":"marker","event":"poschange","items":[{"id":4,"x":"1","y":2}]})";
  // 1e999 is too large for a double and parses as infinity, which is rejected like any other bad
  // value.
  QTest::newRow("move-marker-infinite") << R"({"object":"marker","event":"poschange","items":[{"id":4,"x":1e999,"y":2}]})";
}

void TestPageBridge::malformedMessagesOfSeveralDropped() {
  QFETCH(QString, message);
  TktEditorFixture f(true);
  DrawSeveral(f);
  TfrmMain& w = *f.window;
  QString before;
  // Concatenates the entries of every overlay kind for ids 1 to 4. Any change to any overlay shows
  // up in the comparison.
  for (const TktKindInfo& k : OverlayKinds())
    for (qint32 id = 1; id <= 4; ++id)
      if (Doc::Exists(f.Map(), k.kind, id)) before += Doc::EntryText(f.Map(), k.kind, id);
  const int steps = w.Edits().UndoStack().count();
  f.crm().SendConsole(message);
  QString after;
  for (const TktKindInfo& k : OverlayKinds())
    for (qint32 id = 1; id <= 4; ++id)
      if (Doc::Exists(f.Map(), k.kind, id)) after += Doc::EntryText(f.Map(), k.kind, id);
  QCOMPARE(after, before);
  QCOMPARE(w.Edits().UndoStack().count(), steps);
  // The selection is still rectangle 1 from DrawSeveral's click.
  QCOMPARE(w.SelectedIds(TktKind::MapRect), QList<qint32>{1});
  QCOMPARE(w.SideBar().OpenedBlock(), 6);
  // No script reaches the page and no message reaches the user.
  QVERIFY(f.crm().Scripts.isEmpty());
  QVERIFY(f.prompts.informed.isEmpty());
}
QTEST_MAIN(TestPageBridge)
#include "test_page_bridge.moc"
