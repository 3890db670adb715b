// Pan and zoom through the main window with a fake browser: the settings dialog (themes, Cancel,
// clustering, visitor features), the block's check boxes that tell the page one member without a reload, the
// view commands and the page's answers, and "Locate (Lat/Lng)".
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "dialogs/frm_pan_and_zoom.h"
#include "editor/color_button.h"
#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/frm_lat_lng.h"
#include "editor_fixture.h"
#include "model/user_map.h"
#include "project/project.h"
#include "shell/folders.h"
#include "shell/text_helpers.h"

namespace {

// Opens a project, then clears the modified flag and the recorded scripts and loads, so each test
// sees only what its own actions cause.
struct ZoomFixture : TktEditorFixture {
  ZoomFixture() {
    OpenProject();
    Doc::SetModified(*window->Project(), false);
    crm().Scripts.clear();
    crm().Loads.clear();
  }
  // The project id appears in every page script and in the name of the preview data file.
  qint64 U() { return Doc::ProjectId(*window->Project()); }
  TktZoomSetting& Zoom() { return Map().Map.ZoomSetting; }
  QCheckBox* Box(const char* name) { return window->findChild<QCheckBox*>(QLatin1String(name)); }
  // Returns an empty string when the data file cannot be opened, so the contains checks fail
  // instead of reading stale text.
  QString DataFile() {
    QFile file(DataFilePath(Folders().PreviewFolder, U()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
};

// Converts a QColor to the program's colour text, so theme colours can be compared as strings.
QString Text(const QColor& c) { return ColorToText(RGBColor(c.red(), c.green(), c.blue())); }

}  // namespace

class TestPanZoom : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void themeSixThenCancelChangesNothing();
  void dialogOkWritesEverythingAndReloads();
  void clusteringOnlyWrittenOnceChosen();
  void visitorFeaturesOnlyWrittenOnceChosen();
  void blockCheckBoxesSendOneMemberWithoutReload();
  void restoreCommandsReload();
  void setCommandsAskThePage();
  void zoomConflictsKeepTheLevels();
  void locateSendsTheEditingZoom();
  void commandsNeedAProject();
};

void TestPanZoom::themeSixThenCancelChangesNothing() {
  ZoomFixture f;
  const TktZoomSetting before = f.Zoom();
  bool themed = false;
  // Stands in for the modal exec. Any dialog other than the pan and zoom dialog is rejected. The
  // theme colours are checked while the dialog is still open, because Cancel throws them away.
  f.prompts.exec = [&](QDialog& dialog) {
    auto* d = qobject_cast<TfrmPanAndZoom*>(&dialog);
    if (!d) return int(QDialog::Rejected);
    // imgTheme is zero-based, so index 5 is the sixth theme.
    d->imgTheme[5]->click();
    themed = Text(d->pnlBgColor->Color()) == QLatin1String("#000000") &&
             Text(d->pnlBorderColor->Color()) == QLatin1String("#666666") &&
             Text(d->pnlSymbolColor->Color()) == QLatin1String("#EEEEEE");
    d->cbHomeControl->setChecked(false);
    d->bbCancel->click();
    // Returning the dialog's own result lets the caller see Rejected after the Cancel click.
    return d->result();
  };
  f.window->Action(QStringLiteral("acEditPanAndZoom"))->trigger();
  QVERIFY(themed);
  // After Cancel, the setting, the modified flag, the page and the block's home check box are all
  // untouched, even though the dialog's home box was cleared.
  QVERIFY(f.Zoom() == before);
  QVERIFY(!Doc::Modified(*f.window->Project()));
  QVERIFY(f.crm().Loads.isEmpty());
  QVERIFY(f.crm().Scripts.isEmpty());
  QVERIFY(f.Box("cbShowHomeButton")->isChecked());
}

// Theme index 2 plus two cleared boxes: OK must write all of them in one edit, reload the page
// once and update the data file.
void TestPanZoom::dialogOkWritesEverythingAndReloads() {
  ZoomFixture f;
  f.prompts.exec = [&](QDialog& dialog) {
    auto* d = qobject_cast<TfrmPanAndZoom*>(&dialog);
    if (!d) return int(QDialog::Rejected);
    d->imgTheme[2]->click();
    d->cbZoomControl->setChecked(false);
    d->cbMouseWheel->setChecked(false);
    d->bbOk->click();
    return d->result();
  };
  f.window->Action(QStringLiteral("acEditPanAndZoom"))->trigger();
  const TktZoomSettingStyle& s = f.Zoom().Style;
  QCOMPARE(ColorToText(s.BackgroundColor), QStringLiteral("#801A1A"));
  QCOMPARE(ColorToText(s.BorderColor), QStringLiteral("#D8AFAF"));
  QCOMPARE(ColorToText(s.SymbolColor), QStringLiteral("#F6F6F6"));
  QVERIFY(f.Zoom().HomeControl);
  QVERIFY(!f.Zoom().ZoomControl);
  QVERIFY(f.Zoom().Draggable);
  QVERIFY(!f.Zoom().MouseWheel);
  QVERIFY(Doc::Modified(*f.window->Project()));
  QCOMPARE(f.crm().Loads.size(), 1);
  // The block shows the new values and showing them sends nothing.
  QVERIFY(!f.Box("cbShowZoomControl")->isChecked());
  QVERIFY(!f.Box("cbZoomMouseWheel")->isChecked());
  QVERIFY(f.crm().Scripts.filter(QStringLiteral("setZoomSetting")).isEmpty());
  QVERIFY(f.DataFile().contains(QStringLiteral("\"backgroundColor\":\"#801A1A\"")));
  // One undo step puts it all back.
  f.window->Edits().Undo();
  QVERIFY(f.Zoom().ZoomControl);
  QCOMPARE(ColorToText(f.Zoom().Style.BackgroundColor), QStringLiteral("#0000FF"));
  QVERIFY(f.Box("cbShowZoomControl")->isChecked());
}

void TestPanZoom::clusteringOnlyWrittenOnceChosen() {
  ZoomFixture f;
  bool checkedAtStart = true;
  // Opens the dialog once. std::nullopt leaves the cluster box untouched, and checkedAtStart
  // records what the box showed on opening.
  auto run = [&](std::optional<bool> set) {
    f.prompts.exec = [&, set](QDialog& dialog) {
      auto* d = qobject_cast<TfrmPanAndZoom*>(&dialog);
      if (!d) return int(QDialog::Rejected);
      checkedAtStart = d->cbCluster->isChecked();
      if (set) d->cbCluster->setChecked(*set);
      d->bbOk->click();
      return d->result();
    };
    f.window->Action(QStringLiteral("acEditPanAndZoom"))->trigger();
  };
  // OK without touching the box: no member, the data file as before.
  run(std::nullopt);
  // An unset cluster value is shown as an unchecked box.
  QVERIFY(!checkedAtStart);
  QVERIFY(!f.Zoom().Cluster.has_value());
  QVERIFY(!f.DataFile().contains(QStringLiteral("cluster")));
  run(true);
  QCOMPARE(f.Zoom().Cluster, std::optional<bool>(true));
  // A new project's search box follows it.
  QVERIFY(f.DataFile().contains(QStringLiteral("\"minzoomlevel\":1,\"cluster\":true,\"search\":true}")));
  run(false);
  // The value written by the previous OK is what the dialog shows the next time it opens.
  QVERIFY(checkedAtStart);
  QCOMPARE(f.Zoom().Cluster, std::optional<bool>(false));
  QVERIFY(f.DataFile().contains(QStringLiteral("\"cluster\":false")));
}

// A new project offers its visitors a search box; the other features stay unwritten until
// chosen, and a cleared choice is written as false.
void TestPanZoom::visitorFeaturesOnlyWrittenOnceChosen() {
  ZoomFixture f;
  QCOMPARE(f.Zoom().Search, std::optional<bool>(true));
  // Ties a data-file member name to its optional field and its dialog box through pointers to
  // members, so one loop covers all four features.
  struct Row {
    const char* member;
    std::optional<bool> TktZoomSetting::*field;
    QCheckBox* TfrmPanAndZoom::*box;
  };
  const Row rows[] = {{"search", &TktZoomSetting::Search, &TfrmPanAndZoom::cbSearch},
                      {"links", &TktZoomSetting::Links, &TfrmPanAndZoom::cbLinks},
                      {"fullscreen", &TktZoomSetting::Fullscreen, &TfrmPanAndZoom::cbFullscreen},
                      {"embedded", &TktZoomSetting::Embedded, &TfrmPanAndZoom::cbEmbedded}};
  for (const Row& row : rows) {
    bool checkedAtStart = false;
    bool named = false;
    auto run = [&](std::optional<bool> set) {
      f.prompts.exec = [&, set](QDialog& dialog) {
        auto* d = qobject_cast<TfrmPanAndZoom*>(&dialog);
        if (!d) return int(QDialog::Rejected);
        QCheckBox* box = d->*row.box;
        checkedAtStart = box->isChecked();
        // Each feature box must have both a caption and an object name.
        named = !box->text().isEmpty() && !box->objectName().isEmpty();
        if (set) box->setChecked(*set);
        d->bbOk->click();
        return d->result();
      };
      f.window->Action(QStringLiteral("acEditPanAndZoom"))->trigger();
    };
    const QString member = QStringLiteral("\"%1\":").arg(QLatin1String(row.member));
    const std::optional<bool> before = f.Zoom().*row.field;
    run(std::nullopt);
    QVERIFY2(named, row.member);
    // The box opens checked only when the field holds true; an unset field reads as unchecked.
    QCOMPARE(checkedAtStart, before.value_or(false));
    QCOMPARE(f.Zoom().*row.field, before);
    // The member is in the data file exactly when the field was set before. That is true for
    // search on a new project and not for the other three.
    QCOMPARE(f.DataFile().contains(member), before.has_value());
    run(true);
    QCOMPARE(f.Zoom().*row.field, std::optional<bool>(true));
    QVERIFY2(f.DataFile().contains(member + QStringLiteral("true")), row.member);
    run(false);
    // After run(true), the next opening of the dialog shows the box checked.
    QVERIFY(checkedAtStart);
    QCOMPARE(f.Zoom().*row.field, std::optional<bool>(false));
    QVERIFY2(f.DataFile().contains(member + QStringLiteral("false")), row.member);
  }
}

void TestPanZoom::blockCheckBoxesSendOneMemberWithoutReload() {
  struct Case {
    const char* box;
    const char* member;
    bool TktZoomSetting::*flag;
  };
  // Every block box starts checked, so the first click turns its flag off and the second turns it
  // back on.
  const Case cases[] = {{"cbShowHomeButton", "homeControl", &TktZoomSetting::HomeControl},
                        {"cbShowZoomControl", "zoomControl", &TktZoomSetting::ZoomControl},
                        {"cbZoomDraggable", "draggable", &TktZoomSetting::Draggable},
                        {"cbZoomMouseWheel", "mouseWheel", &TktZoomSetting::MouseWheel}};
  for (const Case& c : cases) {
    // A fresh fixture for each case keeps one box's change out of the next case's script list.
    ZoomFixture f;
    QCheckBox* box = f.Box(c.box);
    QVERIFY2(box && box->isChecked() && box->isEnabled(), c.box);
    box->click();
    const QString expected = QStringLiteral("zorvocustom.setZoomSetting({\"usermap\":%1,\"zoom_setting\":{\"%2\":false}});")
                                 .arg(f.U())
                                 .arg(QLatin1String(c.member));
    // The first click must send exactly one setZoomSetting script that names only the toggled
    // member, with false.
    QVERIFY2(f.crm().Scripts == QStringList{expected}, qPrintable(f.crm().Scripts.join('\n')));
    QVERIFY2(!(f.Zoom().*c.flag), c.box);
    QVERIFY2(Doc::Modified(*f.window->Project()), c.box);
    QVERIFY2(f.crm().Loads.isEmpty(), c.box);
    box->click();
    // The second click sends the same script with true and still does not reload the page.
    QVERIFY2(f.crm().Scripts.last() == QString(expected).replace(QStringLiteral("false"), QStringLiteral("true")), c.box);
    QVERIFY2(f.Zoom().*c.flag, c.box);
    QVERIFY2(f.crm().Loads.isEmpty(), c.box);
  }
}

void TestPanZoom::restoreCommandsReload() {
  struct Case {
    const char* action;
    std::function<void(TktMap&)> setup;
    std::function<bool(TktMap&)> check;
  };
  // Each setup moves a value away from its default, and the check expects the restored value: max
  // 20 and min 1. The default view is copied from the Init position.
  const std::vector<Case> cases = {
      {"acEditZoomRestoreMax", [](TktMap& m) { m.ZoomSetting.MaxZoomLevel = 12; },
       [](TktMap& m) { return m.ZoomSetting.MaxZoomLevel == 20; }},
      {"acEditZoomRestoreMin", [](TktMap& m) { m.ZoomSetting.MinZoomLevel = 4; },
       [](TktMap& m) { return m.ZoomSetting.MinZoomLevel == 1; }},
      {"acEditZoomRestoreDefault",
       [](TktMap& m) {
         // Init and the current view are made to differ, so the check proves the view came from
         // Init and not from what was already there.
         m.ZoomSetting.Init.Zoom = 2;
         m.ZoomSetting.Init.Y = -30;
         m.ZoomSetting.Init.X = 45.5;
         m.Zoom = 5;
         m.Y = 1;
         m.X = 2;
       },
       [](TktMap& m) { return m.Zoom == 2 && m.Y == -30 && m.X == 45.5; }},
  };
  for (const Case& c : cases) {
    ZoomFixture f;
    c.setup(f.Map().Map);
    f.window->Action(QLatin1String(c.action))->trigger();
    QVERIFY2(c.check(f.Map().Map), c.action);
    QVERIFY2(Doc::Modified(*f.window->Project()), c.action);
    // A restore command reloads the page, and that load is of zorvocustom.html.
    QVERIFY2(f.crm().Loads.size() == 1, c.action);
    QVERIFY2(f.crm().Loads.first().fileName() == QLatin1String("zorvocustom.html"), c.action);
  }
  // The reloaded page reads the restored level from the data file.
  ZoomFixture f;
  f.Zoom().MaxZoomLevel = 12;
  f.window->Action(QStringLiteral("acEditZoomRestoreMax"))->trigger();
  QVERIFY(f.DataFile().contains(QStringLiteral("\"maxzoomlevel\":20")));
}

void TestPanZoom::setCommandsAskThePage() {
  ZoomFixture f;
  const std::pair<const char*, const char*> cases[] = {
      {"acEditZoomSetDefault", "getLatLng"}, {"acEditZoomSetMax", "getMaxZoom"}, {"acEditZoomSetMin", "getMinZoom"}};
  for (const auto& [action, call] : cases) {
    f.crm().Scripts.clear();
    f.window->Action(QLatin1String(action))->trigger();
    // A set command only sends a query script to the page; nothing changes until the answer comes
    // back through the console.
    QCOMPARE(f.crm().Scripts, QStringList{QStringLiteral("zorvocustom.%1({\"usermap\":%2});").arg(QLatin1String(call)).arg(f.U())});
  }
  QVERIFY(!Doc::Modified(*f.window->Project()));
  QVERIFY(f.crm().Loads.isEmpty());
  // The answers: the default view is taken and the page reloads.
  f.crm().SendConsole(QStringLiteral(R"({"object":"map","event":"getlatlng","zoom":3,"x":12.5,"y":-7})"));
  QCOMPARE(f.Map().Map.Zoom, 3.0);
  QCOMPARE(f.Map().Map.X, 12.5);
  QCOMPARE(f.Map().Map.Y, -7.0);
  QCOMPARE(f.crm().Loads.size(), 1);
  // Max 6 against prezoom 5 and min 5 against prezoom 5 are both accepted, since a level equal to
  // the prezoom passes. Each answer reloads once, so three loads in all.
  f.crm().SendConsole(QStringLiteral(R"({"object":"map","event":"getmaxzoom","zoom":6,"prezoom":5})"));
  QCOMPARE(f.Zoom().MaxZoomLevel, 6);
  f.crm().SendConsole(QStringLiteral(R"({"object":"map","event":"getminzoom","zoom":5,"prezoom":5})"));
  QCOMPARE(f.Zoom().MinZoomLevel, 5);
  QCOMPARE(f.crm().Loads.size(), 3);
  // Accepted answers bring up no message box.
  QVERIFY(f.prompts.informed.isEmpty());
}

void TestPanZoom::zoomConflictsKeepTheLevels() {
  ZoomFixture f;
  f.Zoom().MaxZoomLevel = 18;
  f.window->Action(QStringLiteral("acEditZoomSetMax"))->trigger();
  // An answered max of 3 lies below prezoom 5 and is refused. In the same way, a min of 7 lies
  // above prezoom 5 and is refused.
  f.crm().SendConsole(QStringLiteral(R"({"object":"map","event":"getmaxzoom","zoom":3,"prezoom":5})"));
  f.window->Action(QStringLiteral("acEditZoomSetMin"))->trigger();
  f.crm().SendConsole(QStringLiteral(R"({"object":"map","event":"getminzoom","zoom":7,"prezoom":5})"));
  QCOMPARE(f.prompts.informed,
           (QStringList{QStringLiteral("This conflict with the predefined zoom setting, please select a zoom level "
                                       "equal or greater than predefined zoom."),
                        QStringLiteral("This conflict with the predefined zoom setting, please select a zoom level "
                                       "equal or smaller than predefined zoom.")}));
  // Both refusals keep the earlier levels: max stays 18 and min stays at its default of 1. Neither
  // marks the project changed or reloads.
  QCOMPARE(f.Zoom().MaxZoomLevel, 18);
  QCOMPARE(f.Zoom().MinZoomLevel, 1);
  QVERIFY(!Doc::Modified(*f.window->Project()));
  QVERIFY(f.crm().Loads.isEmpty());
}

void TestPanZoom::locateSendsTheEditingZoom() {
  ZoomFixture f;
  // A poschange event updates the editor's current view to zoom 2.5, x 1, y 2.
  f.crm().SendConsole(QStringLiteral(R"({"object":"map","event":"poschange","zoom":2.5,"x":1,"y":2})"));
  f.crm().Scripts.clear();
  // The position entry starts where the editor's view is; OK moves the view there.
  QString shownLat, shownLng;
  f.window->Prompts().Exec = [&](QDialog& dialog) {
    auto* entry = qobject_cast<TfrmLatLng*>(&dialog);
    if (!entry) return int(QDialog::Rejected);
    shownLat = entry->edLat->text();
    shownLng = entry->edLng->text();
    entry->bbOkClick();
    return entry->result();
  };
  f.window->findChild<QPushButton*>(QStringLiteral("bbLocate"))->click();
  // The entry shows latitude from y (2) and longitude from x (1).
  QCOMPARE(shownLat, QStringLiteral("2"));
  QCOMPARE(shownLng, QStringLiteral("1"));
  // zoomTo receives the editing zoom 2.5, then latitude 2, then longitude 1.
  QCOMPARE(f.crm().Scripts,
           QStringList{QStringLiteral("zorvocustom.zoomTo({\"usermap\":%1},2.5,2,1);").arg(f.U())});
  // Locating only moves the page's view and does not change the project.
  QVERIFY(!Doc::Modified(*f.window->Project()));
}

void TestPanZoom::commandsNeedAProject() {
  ZoomFixture f;
  auto* button = f.window->findChild<QToolButton*>(QStringLiteral("tbPanAndZoom"));
  QVERIFY(button && button->menu());
  QStringList names;
  for (QAction* a : button->menu()->actions())
    if (!a->isSeparator()) names << a->objectName();
  // The tool button's menu lists these seven commands in this order, with separators skipped.
  QCOMPARE(names, (QStringList{"acEditPanAndZoom", "acEditZoomSetDefault", "acEditZoomRestoreDefault", "acEditZoomSetMax",
                               "acEditZoomRestoreMax", "acEditZoomSetMin", "acEditZoomRestoreMin"}));
  for (const QString& name : names) QVERIFY2(f.window->Action(name)->isEnabled(), qPrintable(name));
  // Once the project is cleared, every command must be disabled, and triggering one must send no
  // script.
  f.window->ClearProject();
  for (const QString& name : names) {
    QVERIFY2(!f.window->Action(name)->isEnabled(), qPrintable(name));
    f.window->Action(name)->trigger();  // a stray trigger does nothing
  }
  QVERIFY(f.crm().Scripts.isEmpty());
}

QTEST_MAIN(TestPanZoom)
#include "test_pan_zoom.moc"
