// File › Import Overlays... and Export Overlays... in the real editor window: a spreadsheet of
// 5,000 booths comes in as one undo step (the side bar and the data file follow undo and redo),
// the dialog's mapping and its blocking of bad rows, and export -> import giving the same
// overlays.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUndoStack>

#include "dialogs/frm_import_overlays.h"
#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/overlay_data_commands.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/overlay_export.h"
#include "project/project_ops.h"
#include "shell/folders.h"

namespace {

// Writes the data file from the current document before reading it, so each snapshot reflects the
// state at that moment. An unreadable file yields a fixed placeholder instead of an empty array,
// so two failed reads are easy to spot in a comparison.
QByteArray DataFile(TktEditorFixture& f) {
  f.window->WriteDataFile();
  QFile file(PreviewDataFilePath(Folders(), *f.window->Project()));
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<no data file>");
  return file.readAll();
}

// Returns an empty path when the file cannot be opened or fewer bytes were written than given.
// Callers can check for the empty path, as the import test does before using it.
QString WriteFile(TktEditorFixture& f, const QString& name, const QByteArray& bytes) {
  const QString path = f.root.path() + QLatin1Char('/') + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
  return path;
}

// 5,000 booths on a 1000 x 500 picture, in ten halls, one of them drawn as a polygon.
QByteArray Booths() {
  // Semicolon-separated with a leading UTF-8 byte order mark and CRLF line ends. Each row quotes
  // an exhibitor that contains the separator, and a description that holds a line break and angle
  // brackets. Row 1234, for example, reads B1234, "Firma 1234; Stand", Halle 4, X 234, Y 123.
  QByteArray csv = "\xEF\xBB\xBF" "Booth;Exhibitor;Hall;X;Y;Website;Description\r\n";
  // i % 10 spreads the rows over halls Halle 0 to Halle 9. That is why the import later makes
  // exactly ten categories.
  for (int i = 1; i <= 5000; ++i) {
    csv += QStringLiteral("B%1;\"Firma %1; Stand\";Halle %2;%3;%4;https://example.org/%1;\"Zeile 1\nZeile <2>\"\r\n")
               .arg(i)
               .arg(i % 10)
               .arg(i % 1000)
               .arg((i / 10) % 500)
               .toUtf8();
  }
  return csv;
}

}  // namespace

class TestOverlayImport : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void fileMenuOffersBothCommands();
  void fiveThousandRowsAreOneUndoStep();
  void badRowsBlockTheImportUntilSkipped();
  void exportThenImportGivesTheSameOverlays();
};

// Each action is found by object name. Its presence in the File menu and its enabled state are
// checked with and without a project.
void TestOverlayImport::fileMenuOffersBothCommands() {
  TktEditorFixture f;
  auto* import = f.window->findChild<QAction*>(QStringLiteral("acFileImportOverlays"));
  auto* exportData = f.window->findChild<QAction*>(QStringLiteral("acFileExportOverlays"));
  QVERIFY(import && exportData);
  QMenu* file = f.window->menuBar()->findChild<QMenu*>(QStringLiteral("miFile"));
  QVERIFY(file);
  QVERIFY(file->actions().contains(import) && file->actions().contains(exportData));
  // Without a project there is nothing to import into or export.
  QMetaObject::invokeMethod(file, "aboutToShow");
  QVERIFY(!import->isEnabled() && !exportData->isEnabled());
  f.OpenProject(1000, 500);
  QMetaObject::invokeMethod(file, "aboutToShow");
  QVERIFY(import->isEnabled() && exportData->isEnabled());
  QVERIFY(!import->text().isEmpty() && !import->toolTip().isEmpty());
}

void TestOverlayImport::fiveThousandRowsAreOneUndoStep() {
  TktEditorFixture f;
  f.OpenProject(1000, 500);
  // An overlay drawn before the import stays as it is.
  QVERIFY(f.window->Edits().Apply(QStringLiteral("Add"), [](TktUserMap& map) {
    TktMarkerItem& m = map.Map.Markers.GetOrAdd(77);
    m.Name = QStringLiteral("B1");
    return true;
  }, TktPageUpdate::SendItem(TktKind::Marker, 77)));
  // The data-file snapshot and the undo count taken here are compared after undo and redo.
  const QByteArray before = DataFile(f);
  const int stepsBefore = f.window->Edits().UndoStack().count();
  const QString path = WriteFile(f, QStringLiteral("booths.csv"), Booths());
  QVERIFY(!path.isEmpty());

  // Set inside the handler. It proves that the import dialog was really shown, rather than the
  // import running without it.
  bool seen = false;
  f.prompts.exec = [&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmImportOverlays&>(d);
    seen = true;
    // Guessed from the headers: booth number as label text, exhibitor as name, and so on.
    const std::vector<TktImportField> want = {TktImportField::Label, TktImportField::Name, TktImportField::Ignore,
                                              TktImportField::X, TktImportField::Y, TktImportField::Link,
                                              TktImportField::Infobox};
    // Returning 0 rejects the dialog, so ImportOverlaysFromFile fails and the QVERIFY below stops
    // the test. The expected order follows the header columns Booth, Exhibitor, Hall, X, Y,
    // Website, Description.
    if (dialog.Mapping().columns != want) return 0;
    // The hall becomes the category, chosen in the column's field box.
    QComboBox* hall = dialog.FieldBox(2);
    hall->setCurrentIndex(hall->findData(int(TktImportField::Category)));
    // The preview shows kPreviewRows plus one row, not all 5,000 rows.
    if (dialog.tblPreview->rowCount() != 1 + TfrmImportOverlays::kPreviewRows) return 0;
    if (!dialog.bbImport->isEnabled()) return 0;
    dialog.bbImport->click();
    return dialog.result();
  };
  QVERIFY(ImportOverlaysFromFile(*f.window, path));
  QVERIFY(seen);

  TktUserMap& map = f.Map();
  // 5,000 imported markers plus marker 77 from before.
  QCOMPARE(map.Map.Markers.Count(), 5001);
  QCOMPARE(map.Map.Markers.Item(0).Id, 77);
  QCOMPARE(QString(map.Map.Markers.Item(0).Name), QStringLiteral("B1"));
  const TktMarkerItem& last = map.Map.Markers.Item(5000);
  // New ids follow the largest id already in use, 77. The 5,000th booth therefore gets 5077.
  QCOMPARE(last.Id, 5000 + 77);
  // The semicolon inside the quoted field stays part of the name and does not split the row.
  QCOMPARE(QString(last.Name), QStringLiteral("Firma 5000; Stand"));
  QCOMPARE(QString(last.Label.Text), QStringLiteral("B5000"));
  // The line break becomes <br>, the angle brackets are escaped, and the text is wrapped in a
  // paragraph.
  QCOMPARE(QString(last.Infobox), QStringLiteral("<p>Zeile 1<br>Zeile &lt;2&gt;</p>"));
  QCOMPARE(map.Map.CategoryLegend.CategoryItems.Count(), 10);
  QCOMPARE(f.window->SideBar().List(TktKind::Marker)->count(), 5001);
  QVERIFY(Doc::Modified(*f.window->Project()));

  // One step for the whole import: undo takes every row back, redo brings every row again.
  QCOMPARE(f.window->Edits().UndoStack().count(), stepsBefore + 1);
  const QByteArray after = DataFile(f);
  f.window->Edits().Undo();
  QCOMPARE(map.Map.Markers.Count(), 1);
  QCOMPARE(map.Map.CategoryLegend.CategoryItems.Count(), 0);
  QCOMPARE(f.window->SideBar().List(TktKind::Marker)->count(), 1);
  // After undo the data file matches the snapshot byte for byte. After redo it matches the
  // post-import copy.
  QCOMPARE(DataFile(f), before);
  f.window->Edits().Redo();
  QCOMPARE(map.Map.Markers.Count(), 5001);
  QCOMPARE(f.window->SideBar().List(TktKind::Marker)->count(), 5001);
  QCOMPARE(DataFile(f), after);
}

void TestOverlayImport::badRowsBlockTheImportUntilSkipped() {
  TktEditorFixture f;
  f.OpenProject(1000, 500);
  const QString path = WriteFile(f, QStringLiteral("bad.csv"), "name,x,y,fill\nA,1,2,\nB,1,abc,\nC,3,4,blurple\nD,5,6,#FF0000\n");
  QStringList problems;
  // Starts true, so the test fails if the handler never runs.
  bool enabledWithErrors = true;
  f.prompts.exec = [&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmImportOverlays&>(d);
    problems = dialog.memProblems->toPlainText().split(QLatin1Char('\n'));
    enabledWithErrors = dialog.bbImport->isEnabled();
    // The first click on the disabled button must not accept. If it did, the handler returns
    // Accepted at once and the marker count below no longer matches.
    dialog.bbImport->click();  // does nothing while disabled
    if (dialog.result() == QDialog::Accepted) return int(QDialog::Accepted);
    // Ticking the skip box is what lets the same button accept.
    dialog.cbSkipBadRows->setChecked(true);
    dialog.bbImport->click();
    return dialog.result();
  };
  QVERIFY(ImportOverlaysFromFile(*f.window, path));
  QVERIFY(!enabledWithErrors);
  QCOMPARE(problems, (QStringList{QStringLiteral("line 3: y 'abc' is not a number"),
                                  QStringLiteral("line 4: fill 'blurple' is not a colour (#RRGGBB)")}));
  QCOMPARE(f.Map().Map.Markers.Count(), 2);
  QCOMPARE(QString(f.Map().Map.Markers.Item(1).Name), QStringLiteral("D"));

  // A cancelled dialog changes nothing; a file that is no table says why.
  const QByteArray data = DataFile(f);
  // With no handler installed, the dialog ends without being accepted and the import reports
  // failure.
  f.prompts.exec = nullptr;
  QVERIFY(!ImportOverlaysFromFile(*f.window, path));
  QCOMPARE(DataFile(f), data);
  // A truncated GeoJSON file is read but cannot be parsed. It gets its own message, different from
  // the one for a missing file.
  const QString broken = WriteFile(f, QStringLiteral("broken.geojson"), "{\"type\":\"FeatureCollection\",\"features\":[");
  QVERIFY(!ImportOverlaysFromFile(*f.window, broken));
  QVERIFY(!f.prompts.informed.isEmpty());
  QVERIFY(f.prompts.informed.last().contains(QLatin1String("cannot be imported")));
  QVERIFY(!ImportOverlaysFromFile(*f.window, f.root.path() + QStringLiteral("/missing.csv")));
  QVERIFY(f.prompts.informed.last().contains(QLatin1String("cannot be read")));
  QCOMPARE(DataFile(f), data);
}

void TestOverlayImport::exportThenImportGivesTheSameOverlays() {
  TktEditorFixture f;
  f.OpenProject(1000, 500);
  QVERIFY(f.window->Edits().Apply(QStringLiteral("Add"), [](TktUserMap& map) {
    TktMarkerItem& m = map.Map.Markers.GetOrAdd(12);
    // The values chosen (a comma in the name, fractional and negative coordinates, an infobox and
    // a fill opacity) must all survive the export and import unchanged.
    m.Name = QStringLiteral("Eingang, Nord");
    m.X = 10.5;
    m.Y = -3.25;
    m.Infobox = QStringLiteral("<p>Hallo</p>");
    TktMapPolyItem& p = map.Map.MapPolys.GetOrAdd(4);
    p.Name = QStringLiteral("Halle");
    p.Points = QStringLiteral("1,1 1,5 5,5");
    p.FillOpacity = 0.8;
    return true;
  }, TktPageUpdate::Reload()));
  const QString geo = f.root.path() + QStringLiteral("/all.geojson");
  QVERIFY(ExportOverlaysToFile(*f.window, geo));
  // A copy is taken before the overlays are cleared, since f.Map() changes afterwards.
  TktUserMap source = f.Map();
  QVERIFY(f.window->Edits().Apply(QStringLiteral("Clear"), [](TktUserMap& map) {
    map.Map.Markers.Clear();
    map.Map.MapPolys.Clear();
    return true;
  }, TktPageUpdate::Reload()));
  f.prompts.exec = [](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmImportOverlays&>(d);
    dialog.bbImport->click();
    return dialog.result();
  };
  QVERIFY(ImportOverlaysFromFile(*f.window, geo));
  QCOMPARE(f.Map().Map.Markers.Count(), 1);
  TktMarkerItem expected = source.Map.Markers.Item(0);
  // Imported into an empty map, the overlays are numbered from 1. Apart from the id, the items
  // must compare equal to the originals.
  expected.Id = 1;
  QVERIFY(f.Map().Map.Markers.Item(0) == expected);
  TktMapPolyItem poly = source.Map.MapPolys.Item(0);
  poly.Id = 1;
  QVERIFY(f.Map().Map.MapPolys.Item(0) == poly);
  QString error;
  // Exporting into a folder that does not exist fails and tells the user why.
  QVERIFY(!ExportOverlaysToFile(*f.window, f.root.path() + QStringLiteral("/no/such/folder/a.csv")));
  QVERIFY(f.prompts.informed.last().contains(QLatin1String("cannot be written")));
}

QTEST_MAIN(TestOverlayImport)
#include "test_overlay_import.moc"
