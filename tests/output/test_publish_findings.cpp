// What the publish window adds for visitors: the pre-publish check's findings, each with a
// "Select" that closes the window and selects what it names in the editor; the embed code's
// optional start address; and the overlay panel's address with its copy button.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "editor/doc_access.h"
#include "editor/panel_builder.h"
#include "editor/setting_area.h"
#include "editor_fixture.h"
#include "output/ui/frm_publishing.h"
#include "shell/ui/browse_folder.h"

namespace {

// The embed-code template from the source tree, which the dialog fills in.
QString CodeTemplate() { return QStringLiteral(PF_SOURCE_DIR "/runtime/templates/code.txt"); }

// Two markers drawn on the page (2 and 3); marker 2's link would run script.
struct FindingsFixture : TktEditorFixture {
  // The project must be open before the console messages, which stand in for the page drawing
  // markers 2 and 3 at the given coordinates.
  FindingsFixture() {
    OpenProject();
    crm().SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":2,"y":10,"x":20})"));
    crm().SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":3,"y":-10,"x":-20})"));
    // Set directly on the document, so the only finding it adds is the link finding for marker 2.
    Map().Map.Markers.FindById(2)->Link = QStringLiteral("javascript:alert(1)");
  }
};

}  // namespace

class TestPublishFindings : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Clears the folder stub so that one test's chooser never answers for the next test.
  void cleanup() { SetFolderChooser({}); }
  void findingsListedAndSelectGoesToTheOverlay();
  void embedCodeTakesOnlyAnAddressOfThePage();
  void panelShowsTheOverlaysAddress();
};

void TestPublishFindings::findingsListedAndSelectGoesToTheOverlay() {
  FindingsFixture f;
  const QString target = f.root.path() + QStringLiteral("/published/");
  // The chooser stub answers with this folder, so it has to exist first.
  QDir().mkpath(target);
  SetFolderChooser([&](QWidget*, const QString&, const QString&) { return target; });
  // Marker 3 starts out selected, so the later selection of marker 2 can only come from Select.
  f.window->SelectEntries(TktKind::Marker, {3});
  QStringList rows;
  bool selectEnabledAtFirst = true;
  QString said;
  // Runs while the modal result dialog is up: it records the rows and the check label, picks the
  // marker-2 link row, clicks Select and returns whatever result Select left on the dialog.
  f.window->Prompts().Exec = [&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>(QStringLiteral("lstFindings"));
    auto* select = d.findChild<QPushButton*>(QStringLiteral("bbSelectFinding"));
    said = d.findChild<QLabel*>(QStringLiteral("lbCheckResult"))->text();
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    // Read before any row is current; Select should be disabled until then.
    selectEnabledAtFirst = select->isEnabled();
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text().startsWith(QStringLiteral("link marker-2"))) list->setCurrentRow(i);
    select->click();
    return d.result();
  };
  f.window->Action(QStringLiteral("acFilePublish"))->trigger();
  QVERIFY2(rows.contains(QStringLiteral("link marker-2 \"Marker 2\": link \"javascript:alert(1)\"")), qPrintable(rows.join('\n')));
  // The check label begins with the number of findings.
  QVERIFY(said.startsWith(QString::number(rows.size())));
  QVERIFY(!selectEnabledAtFirst);
  // Published all the same, and the finding's overlay is selected in the editor.
  QVERIFY(QFileInfo(target + QStringLiteral("zorvocustom.html")).isFile());
  QCOMPARE(f.window->SelectedIds(TktKind::Marker), QList<qint32>{2});
}

void TestPublishFindings::embedCodeTakesOnlyAnAddressOfThePage() {
  TktEditorFixture f;
  f.OpenProject();
  // The project id 42 goes into the embed code; the template path is the real one, so the code is
  // built exactly as it is when publishing.
  TfrmPublishing dialog(f.window->Settings(), QStringLiteral("/tmp/published/"), 42, 0, CodeTemplate());
  auto* start = dialog.findChild<QLineEdit*>(QStringLiteral("edStartAt"));
  QVERIFY(start);
  QVERIFY(!dialog.EmbedCode().contains(QStringLiteral("data-start")));
  // Accepted: a kind and id with an optional leading # and trimmed spaces, optionally followed by
  // a view of three numbers. Rejected: legends, a missing id, quotes or markup, inner spaces, and
  // a view that is not numeric.
  const struct {
    const char* typed;
    const char* attribute;  // nullptr: not taken
  } cases[] = {
      {"marker-12", "data-start=\"marker-12\""},
      {"#mappoly-7", "data-start=\"mappoly-7\""},
      {" maprect-3&view=3/10.5/-20 ", "data-start=\"maprect-3&view=3/10.5/-20\""},
      {"view=2/0/0", "data-start=\"view=2/0/0\""},
      {"maplegend-1", nullptr},
      {"marker-", nullptr},
      {"marker-1\"><script>alert(1)</script>", nullptr},
      {"marker-1 onload=x", nullptr},
      {"view=a/b/c", nullptr},
  };
  for (const auto& c : cases) {
    start->setText(QLatin1String(c.typed));
    const QString code = dialog.EmbedCode();
    if (c.attribute) QVERIFY2(code.contains(QLatin1String(c.attribute)), c.typed);
    else QVERIFY2(!code.contains(QStringLiteral("data-start")), c.typed);
    // Whatever was typed, script text never reaches the embed code.
    QVERIFY2(!code.contains(QStringLiteral("<script>alert")), c.typed);
  }
  // An emptied box drops the attribute again.
  start->clear();
  QVERIFY(!dialog.EmbedCode().contains(QStringLiteral("data-start")));
}

void TestPublishFindings::panelShowsTheOverlaysAddress() {
  FindingsFixture f;
  f.window->SelectEntries(TktKind::Marker, {3});
  TktKindPanel& panel = f.window->SettingArea().Panel(TktKind::Marker);
  QVERIFY(panel.edAddress && panel.sbCopyAddress);
  // The address is the published page name, a #, and the overlay's kind and id.
  QCOMPARE(panel.edAddress->text(), QStringLiteral("zorvocustom.html#marker-3"));
  QVERIFY(panel.edAddress->isReadOnly());
  QVERIFY(!panel.sbCopyAddress->text().isEmpty());
  // The copy button puts exactly the shown address on the clipboard.
  panel.sbCopyAddress->click();
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("zorvocustom.html#marker-3"));
  // Legends are boxes beside the map: no address.
  QVERIFY(!f.window->SettingArea().Panel(TktKind::MapLegend).edAddress);
}

QTEST_MAIN(TestPublishFindings)
#include "test_publish_findings.moc"
