// Copy, cut and paste of overlays through the system clipboard: between two projects with an
// infobox picture, after the source is gone, and with foreign or damaged clipboard contents.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QUndoStack>

#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/overlay_clipboard.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/data_file.h"
#include "model/user_map.h"
#include "project/project.h"
#include "shell/folders.h"

namespace {

// An 8×6 PNG in one colour; different colours give different bytes, so a file's contents show
// which picture ended up where.
QByteArray Picture(const QColor& color) {
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  // Parent folders are made first. A failing QVERIFY returns only from this helper, and the test
  // itself goes on.
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  // Returns empty bytes when the file cannot be opened, so a comparison with expected contents
  // fails instead of crashing.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A rectangle 7 with a style, a link and an infobox that shows mapmedia/photo.png.
void MakeRectangle(TktEditorFixture& f, const QByteArray& photo) {
  // The rectangle arrives the way the page reports a new drawing. Its fields are then set in one
  // undoable edit, which also sends the item to the page, and it is selected so copy and cut act
  // on it.
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":7,"points":"10,20 30,40"})"));
  WriteFile(Folders().PreviewFolder + QStringLiteral("mapmedia/photo.png"), photo);
  f.window->Edits().Apply(
      QStringLiteral("Edit Rectangle"),
      [](TktUserMap& map) {
        TktMapRectItem* r = map.Map.MapRects.FindById(7);
        r->Name = QStringLiteral("Hall");
        r->Fill = 0x3366CC;
        r->FillOpacity = 0.25;
        r->Link = QStringLiteral("https://example.org/hall");
        // The infobox points at the picture through the %_BASE_% prefix; the tests below show that
        // copying carries this file along.
        r->Infobox = QStringLiteral("<p>Hall</p><img src=\"%_BASE_%mapmedia/photo.png\">");
        return true;
      },
      TktPageUpdate::SendItem(TktKind::MapRect, 7));
  f.window->SelectEntries(TktKind::MapRect, {7});
}

}  // namespace

class TestClipboard : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void pasteIntoAnotherProjectWithItsPicture();
  void pasteAfterTheSourceWasDeleted();
  void foreignClipboardPastesNothing_data();
  void foreignClipboardPastesNothing();
  void cutAndPasteIsTwoStepsAndComesBackInPlace();
  void pictureNameTakenGetsANewName();
  void severalItemsCopiedTogether();
  void severalItemsDuplicatedAsOneStep();
};

void TestClipboard::pasteIntoAnotherProjectWithItsPicture() {
  TktEditorFixture f(true);
  f.OpenProject();
  const QByteArray photo = Picture(Qt::red);
  MakeRectangle(f, photo);
  TfrmMain& w = *f.window;
  w.acEditCopyExecute();
  // Copy puts both the overlay format and plain text on the clipboard; the plain text is the
  // overlay's name.
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  QVERIFY(mime->hasFormat(QLatin1String(kOverlayMimeType)));
  QCOMPARE(mime->text(), QStringLiteral("Hall"));
  const TktMapRectItem original = *f.Map().Map.MapRects.FindById(7);

  // The first project is closed (its working copy emptied) and another one made.
  f.prompts.answers.push_back(QMessageBox::No);
  w.acFileCloseExecute();
  // Closing removed the picture, so the file found after pasting can only come from the clipboard.
  QVERIFY(!QFile::exists(Folders().PreviewFolder + QStringLiteral("mapmedia/photo.png")));
  f.OpenProject(200, 100);
  QVERIFY(w.Action(QStringLiteral("acEditPaste"))->isEnabled());
  w.acEditPasteExecute();

  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 1);
  const TktMapRectItem& pasted = f.Map().Map.MapRects.Item(0);
  QCOMPARE(pasted.Id, 1);  // a new id in this project
  QCOMPARE(pasted.Name, QStringLiteral("Hall"));
  QCOMPARE(pasted.Fill, original.Fill);
  QCOMPARE(pasted.FillOpacity, original.FillOpacity);
  QCOMPARE(pasted.Style, original.Style);
  QCOMPARE(pasted.Link, original.Link);
  QCOMPARE(pasted.Infobox, original.Infobox);
  // The pasted rectangle is placed away from the original's points.
  QVERIFY(pasted.Points != original.Points);  // moved aside
  QCOMPARE(ReadFile(Folders().PreviewFolder + QStringLiteral("mapmedia/photo.png")), photo);
  QCOMPARE(w.SideBar().List(TktKind::MapRect)->count(), 1);
  QCOMPARE(w.SelectedIds(TktKind::MapRect), QList<qint32>{1});
  // The paste sends exactly one setMapRects script to the page, and nothing is reported to the
  // user.
  QVERIFY(f.crm().Scripts.filter(QStringLiteral("zorvocustom.setMapRects(")).size() == 1);
  QVERIFY(f.prompts.informed.isEmpty());
  // One step: undo takes the paste away again.
  w.acEditUndoExecute();
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 0);
}

void TestClipboard::pasteAfterTheSourceWasDeleted() {
  TktEditorFixture f(true);
  f.OpenProject();
  MakeRectangle(f, Picture(Qt::green));
  TfrmMain& w = *f.window;
  w.acEditCopyExecute();
  // Yes confirms the deletion question.
  f.prompts.answers.push_back(QMessageBox::Yes);
  w.DeleteSelected(TktKind::MapRect);
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 0);
  w.acEditPasteExecute();
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 1);
  QCOMPARE(f.Map().Map.MapRects.Item(0).Name, QStringLiteral("Hall"));
  QCOMPARE(f.Map().Map.MapRects.Item(0).Id, 1);
}

void TestClipboard::foreignClipboardPastesNothing_data() {
  // Every row must paste nothing and ask nothing, except the last row. There the marker is pasted
  // and only the file with a path leading out of the project is dropped.
  QTest::addColumn<QString>("format");
  QTest::addColumn<QByteArray>("data");
  QTest::newRow("plain text") << "text/plain" << QByteArray("Hall\nRectangle 7");
  QTest::newRow("our type, not JSON") << QString::fromLatin1(kOverlayMimeType) << QByteArray("\x01\x02garbage");
  QTest::newRow("our type, no overlays") << QString::fromLatin1(kOverlayMimeType)
                                         << QByteArray(R"({"plotforge":1,"map":{},"files":{}})");
  QTest::newRow("our type, wrong member types") << QString::fromLatin1(kOverlayMimeType)
                                                << QByteArray(R"({"plotforge":1,"map":{"maprect":{"x":{}}}})");
  QTest::newRow("our type, file outside the project")
      << QString::fromLatin1(kOverlayMimeType)
      << QByteArray(R"({"plotforge":1,"map":{"marker":{"3":{"name":"M"}}},"files":{"../../evil.txt":"aGk="}})");
}

void TestClipboard::foreignClipboardPastesNothing() {
  QFETCH(QString, format);
  QFETCH(QByteArray, data);
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  // setMimeData gives the clipboard ownership of this object.
  auto* mime = new QMimeData;
  mime->setData(format, data);
  QGuiApplication::clipboard()->setMimeData(mime);
  // The saved form of the document before the paste, compared afterwards to show that nothing
  // changed.
  const QByteArray before = DataFileBytes(f.Map(), true);
  w.acEditPasteExecute();
  QVERIFY(f.prompts.informed.isEmpty());
  QVERIFY(f.prompts.asked.isEmpty());
  if (QTest::currentDataTag() == QByteArray("our type, file outside the project")) {
    // The overlay is fine; the file that would land outside the project is dropped.
    QCOMPARE(Doc::Count(f.Map(), TktKind::Marker), 1);
    QVERIFY(!QFile::exists(QDir(Folders().PreviewFolder).absoluteFilePath(QStringLiteral("../../evil.txt"))));
    return;
  }
  QCOMPARE(DataFileBytes(f.Map(), true), before);
  // A rejected paste also leaves no step to undo.
  QVERIFY(!w.Edits().CanUndo());
}

void TestClipboard::cutAndPasteIsTwoStepsAndComesBackInPlace() {
  TktEditorFixture f(true);
  f.OpenProject();
  MakeRectangle(f, Picture(Qt::blue));
  TfrmMain& w = *f.window;
  // Cut and paste are two undo steps. Unlike a paste after copy, this paste lands on the original
  // points. Undoing twice brings back the cut rectangle with its old id 7.
  const QString points = f.Map().Map.MapRects.FindById(7)->Points;
  w.acEditCutExecute();
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 0);
  w.acEditPasteExecute();
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 1);
  QCOMPARE(f.Map().Map.MapRects.Item(0).Points, points);
  w.acEditUndoExecute();
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 0);
  w.acEditUndoExecute();
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 1);
  QCOMPARE(f.Map().Map.MapRects.Item(0).Id, 7);
}

void TestClipboard::pictureNameTakenGetsANewName() {
  TktEditorFixture f(true);
  f.OpenProject();
  const QByteArray red = Picture(Qt::red);
  MakeRectangle(f, red);
  TfrmMain& w = *f.window;
  w.acEditCopyExecute();
  // Another picture of the same name arrives in the project meanwhile.
  const QByteArray yellow = Picture(Qt::yellow);
  // The yellow picture takes the name photo.png. The pasted red one is then stored as photo_2.png,
  // and the pasted infobox is rewritten to match it.
  WriteFile(Folders().PreviewFolder + QStringLiteral("mapmedia/photo.png"), yellow);
  w.acEditPasteExecute();
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 2);
  const TktMapRectItem& pasted = f.Map().Map.MapRects.Item(1);
  QVERIFY2(pasted.Infobox.toString().contains(QStringLiteral("%_BASE_%mapmedia/photo_2.png")), qPrintable(pasted.Infobox));
  QCOMPARE(ReadFile(Folders().PreviewFolder + QStringLiteral("mapmedia/photo_2.png")), red);
  QCOMPARE(ReadFile(Folders().PreviewFolder + QStringLiteral("mapmedia/photo.png")), yellow);
}

void TestClipboard::severalItemsCopiedTogether() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  for (int id : {2, 4, 6})
    f.crm().SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":%1,"x":1,"y":2})").arg(id));
  w.SelectEntries(TktKind::Marker, {2, 6});
  w.acEditCopyExecute();
  // With several items, the plain text lists their names, one per line.
  QCOMPARE(QGuiApplication::clipboard()->mimeData()->text(), QStringLiteral("Marker 2\nMarker 6"));
  const int before = w.Edits().UndoStack().index();
  w.acEditPasteExecute();
  // Pasting two markers is a single undo step. They get ids 7 and 8, the next ones after the
  // highest id, 6, and the pasted copies are selected.
  QCOMPARE(w.Edits().UndoStack().index(), before + 1);
  QCOMPARE(Doc::Count(f.Map(), TktKind::Marker), 5);
  QCOMPARE(w.SelectedIds(TktKind::Marker), (QList<qint32>{7, 8}));
  // A second paste lands further away than the first.
  w.acEditPasteExecute();
  // The second paste gets ids 9 and 10. Its offset from x 1 is larger than the first paste's.
  const double x1 = f.Map().Map.Markers.FindById(7)->X, x2 = f.Map().Map.Markers.FindById(9)->X;
  QVERIFY(x1 > 1 && x2 > x1);
}

void TestClipboard::severalItemsDuplicatedAsOneStep() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  for (int id : {3, 5, 12})
    f.crm().SendConsole(
        QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":%1,"points":"10,20 30,40"})").arg(id));
  w.SelectEntries(TktKind::MapRect, {3, 12});
  const int before = w.Edits().UndoStack().index();
  // Duplicating two rectangles is one undo step and gives ids 13 and 14, after the highest id, 12.
  // Each copy keeps its source's points, so 14 matches 12, and one undo removes both copies.
  w.sbDuplicateClick(TktKind::MapRect);
  QCOMPARE(w.Edits().UndoStack().index(), before + 1);
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 5);
  QCOMPARE(w.SelectedIds(TktKind::MapRect), (QList<qint32>{13, 14}));
  QCOMPARE(f.Map().Map.MapRects.FindById(14)->Points, f.Map().Map.MapRects.FindById(12)->Points);
  w.acEditUndoExecute();
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapRect), 3);
}

QTEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
