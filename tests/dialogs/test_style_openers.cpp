// The map's own style dialogs opened from the main window: OK goes into the document and the
// page, Cancel changes nothing.
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "dialogs/frm_style_dialog.h"
#include "dialogs/updown_edit.h"
#include "editor/doc_access.h"
#include "editor_fixture.h"

class TestStyleOpeners : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Runs the infobox style command from end to end. The scripted Exec plays the style dialog: it
  // picks the third preset and category row 4, then presses OK. The checks then expect the
  // preset's size in the map, the modified flag, the category index remembered in the settings,
  // and at least one new page load.
  void infoboxStyleReloadsThePage() {
    TktEditorFixture f;
    f.OpenProject();
    int opened = 0;
    // Any other dialog is rejected by returning 0 without being counted, so opened counts only
    // style dialogs.
    f.window->Prompts().Exec = [&](QDialog& d) {
      auto* dialog = qobject_cast<TfrmStyleDialog*>(&d);
      if (!dialog) return 0;
      ++opened;
      dialog->rbPresets[2]->setChecked(true);  // Large
      dialog->listCategory->setCurrentRow(4);
      dialog->bbOK->click();
      return d.result();
    };
    // Loads is sampled before the trigger, so the check below needs only growth, not a fixed
    // number of loads.
    const qsizetype loads = f.crm().Loads.size();
    f.window->Action(QStringLiteral("acEditMapInfoboxStyle"))->trigger();
    QCOMPARE(opened, 1);
    QCOMPARE(f.Map().InfoBox.Style.Width, 480);
    QCOMPARE(f.Map().InfoBox.Style.Height, 360);
    QVERIFY(Doc::Modified(*f.window->Project()));
    QCOMPARE(f.window->Settings().InfoboxStyle.CategoryIndex, 4);
    QVERIFY(f.crm().Loads.size() > loads);
  }

  void backgroundStyleCancelChangesNothing() {
    TktEditorFixture f;
    f.OpenProject();
    // The flag is cleared first so the later check shows that Cancel did not set it, rather than
    // reading a flag left set by opening the project.
    Doc::SetModified(*f.window->Project(), false);
    const TktDivStyle before = f.Map().Div.Style;
    f.window->Prompts().Exec = [&](QDialog& d) {
      if (auto* dialog = qobject_cast<TfrmStyleDialog*>(&d)) {
        // The edit is made before Cancel so that a dialog writing its fields back whatever the
        // button would show up as a changed Div style.
        dialog->edOpacity->SetText(QStringLiteral("40"));
        dialog->bbCancel->click();
      }
      return d.result();
    };
    const qsizetype loads = f.crm().Loads.size();
    f.window->Action(QStringLiteral("acEditMapBackgroundStyle"))->trigger();
    QCOMPARE(f.Map().Div.Style, before);
    QVERIFY(!Doc::Modified(*f.window->Project()));
    QCOMPARE(f.crm().Loads.size(), loads);
  }

  void backgroundStyleOk() {
    TktEditorFixture f;
    f.OpenProject();
    f.window->Prompts().Exec = [&](QDialog& d) {
      if (auto* dialog = qobject_cast<TfrmStyleDialog*>(&d)) {
        dialog->edOpacity->SetText(QStringLiteral("40"));
        dialog->bbOK->click();
      }
      return d.result();
    };
    f.window->findChild<QToolButton*>(QStringLiteral("sbBackgroundShortCut"))->click();
    // The opacity box takes a percentage: the text "40" is expected to be stored as 0.4.
    QCOMPARE(f.Map().Div.Style.Opacity, 0.4);
  }

  void titleStyleIsSentToThePage() {
    TktEditorFixture f;
    f.OpenProject();
    f.window->Prompts().Exec = [&](QDialog& d) {
      if (auto* dialog = qobject_cast<TfrmStyleDialog*>(&d)) {
        // Combo index 8 is expected back as Anchor 9, one above the index.
        dialog->cboAnchor->setCurrentIndex(8);
        dialog->bbOK->click();
      }
      return d.result();
    };
    // Cleared so that the size check counts only the script sent by this click.
    f.crm().Scripts.clear();
    f.window->findChild<QToolButton*>(QStringLiteral("sbMapTitleStyle"))->click();
    QCOMPARE(f.Map().Map.MapTitle.Anchor, 9);
    QCOMPARE(f.crm().Scripts.size(), 1);
    QVERIFY(f.crm().Scripts.first().startsWith(QStringLiteral("zorvocustom.setMapTitle({\"usermap\":")));
    QVERIFY(f.crm().Scripts.first().contains(QStringLiteral("\"anchor\":9")));
  }

  void nothingOpensWithoutAProject() {
    TktEditorFixture f;
    int opened = 0;
    // The comma expression counts the call and then returns 0, which the caller takes as rejected.
    f.window->Prompts().Exec = [&](QDialog&) { return ++opened, 0; };
    f.window->findChild<QToolButton*>(QStringLiteral("sbMapTitleStyle"))->click();
    f.window->Action(QStringLiteral("acEditMapInfoboxStyle"))->trigger();
    // Both entry points are expected to open nothing while no project is open.
    QCOMPARE(opened, 0);
  }
};

QTEST_MAIN(TestStyleOpeners)
#include "test_style_openers.moc"
