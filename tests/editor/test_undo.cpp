// Undo and redo through the one change road, with the fake browser playing the page: the data
// file comes back byte for byte, the page is told item by item, the modified flag follows the
// saved state, and the history keeps its bounds.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUndoStack>

#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/page_calls.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/data_file.h"
#include "model/user_map.h"
#include "project/project.h"
#include "project/project_ops.h"
#include "shell/file_ops.h"
#include "shell/folders.h"
#include "shell/text_helpers.h"

namespace {

// Object words of the five shape kinds as the page sends them; RandomEdit picks one with
// r.bounded(5), so that bound has to match the array's length.
const char* const kShapeWords[] = {"mappath", "mappoly", "maprect", "mapcurve", "mapcircle"};

// Writes the preview data file from the current document and reads it back, so two calls compare
// document states byte for byte; if the file cannot be opened, a fixed marker text is returned
// instead of stopping the test.
QByteArray DataFile(TktEditorFixture& f) {
  f.window->WriteDataFile();
  QFile file(PreviewDataFilePath(Folders(), *f.window->Project()));
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<no data file>");
  return file.readAll();
}

// The side bar lists show the document's lists: same ids, same order, same names.
QString ListsDiffer(TktEditorFixture& f) {
  // Returns an empty text when every overlay kind's side bar list matches the document, otherwise
  // a description of the first mismatch found.
  TfrmMain& w = *f.window;
  for (const TktKindInfo& info : OverlayKinds()) {
    QListWidget* list = w.SideBar().List(info.kind);
    const int count = Doc::Count(f.Map(), info.kind);
    // The counts are compared first, so the row loop below never reads past the end of the list.
    if (list->count() != count) return QStringLiteral("%1: %2 entries, %3 items").arg(info.word).arg(list->count()).arg(count);
    for (int i = 0; i < count; ++i) {
      const qint32 id = Doc::IdAt(f.Map(), info.kind, i);
      const TktOverlayObject tag = TktSideBar::Tag(list->item(i));
      // A row matches only when both its tag id and its shown text agree with the document's id
      // and name at that position, which also checks the order.
      if (tag.id != id || list->item(i)->text() != Doc::Name(f.Map(), info.kind, id))
        return QStringLiteral("%1 row %2").arg(info.word).arg(i);
    }
  }
  return QString();
}

QString Points(QRandomGenerator& r) {
  QStringList p;
  const int n = 2 + int(r.bounded(4));
  for (int i = 0; i < n; ++i) p << QStringLiteral("%1,%2").arg(r.bounded(160) - 80).arg(r.bounded(340) - 170);
  return p.join(QLatin1Char(' '));
}

// Ids of a kind, as the page would pick them for new overlays.
qint32 PageId(QRandomGenerator& r) { return 1 + qint32(r.bounded(100000)); }

// One document entry, identified by kind and id, as AnyItem picks it.
struct Existing {
  TktKind kind;
  qint32 id;
};

// Gathers every entry of every overlay kind except legends, then picks one with equal chance;
// returns nothing on an empty document so the caller can skip that edit.
std::optional<Existing> AnyItem(TktEditorFixture& f, QRandomGenerator& r, bool shapesOnly = false) {
  QList<Existing> all;
  for (const TktKindInfo& info : OverlayKinds()) {
    // With shapesOnly, positioned kinds are left out, so only entries with point lists remain.
    if (info.kind == TktKind::MapLegend || (shapesOnly && IsPositioned(info.kind))) continue;
    for (int i = 0; i < Doc::Count(f.Map(), info.kind); ++i) all.append({info.kind, Doc::IdAt(f.Map(), info.kind, i)});
  }
  if (all.isEmpty()) return std::nullopt;
  return all[int(r.bounded(all.size()))];
}

}  // namespace

// Each test builds its own fixture and opens a fresh project, so no undo history carries from one
// test to the next.
class TestUndo : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void randomEditsUndoAndRedoByteForByte();
  void cleanStateFollowsSave_data();
  void cleanStateFollowsSave();
  void typingInOneFieldIsOneStep();
  void severalItemsDeletedAsOneStep();
  void stepBoundDropsOldest();
  void byteBoundDropsOldest();
  void editMenuNamesTheStep();
  void mapViewIsNotAStep();
  void replacedBackgroundComesBack_data();
  void replacedBackgroundComesBack();
  void updatedMapScriptComesBack();
  void restoredEntryIsScrolledIntoView();
};

// One edit of a random kind; returns its name for failure messages, or an empty text when
// nothing could be done (no item to work on).
static QString RandomEdit(TktEditorFixture& f, QRandomGenerator& r) {
  TfrmMain& w = *f.window;
  // The project's id, needed by the page script call of the title edit in case 7.
  const qint64 usermap = Doc::ProjectId(*w.Project());
  // Eleven outcomes: 0 and 1 both add an overlay, so a new overlay comes about two times in
  // eleven, while each other edit comes once in eleven; the default case is 10, the cut.
  switch (r.bounded(11)) {
    case 0:
    case 1: {  // a new overlay drawn in the page
      const qint32 id = PageId(r);
      // One time in three a positioned item (marker or label) with x and y; otherwise a shape with
      // a point list.
      if (r.bounded(3) == 0) {
        const char* word = r.bounded(2) ? "marker" : "maplabel";
        // The page reports through console messages whose event is "new" followed by the object
        // word, for example "newmarker".
        f.crm().SendConsole(QStringLiteral(R"({"object":"%1","event":"new%1","id":%2,"x":%3,"y":%4})")
                                .arg(QLatin1String(word)).arg(id).arg(r.bounded(300) - 150).arg(r.bounded(150) - 75));
        return QStringLiteral("new %1").arg(QLatin1String(word));
      }
      const char* word = kShapeWords[r.bounded(5)];
      f.crm().SendConsole(QStringLiteral(R"({"object":"%1","event":"new%1","id":%2,"points":"%3"})")
                              .arg(QLatin1String(word)).arg(id).arg(Points(r)));
      return QStringLiteral("new %1").arg(QLatin1String(word));
    }
    case 2: {  // moved or reshaped in the page
      const auto item = AnyItem(f, r);
      // An empty text tells the caller nothing was done; it draws again without recording a step.
      if (!item) return {};
      const TktKindInfo& info = KindInfo(item->kind);
      // Positioned kinds move by x and y, all other kinds get a new point list.
      if (IsPositioned(item->kind))
        f.crm().SendConsole(QStringLiteral(R"({"object":"%1","event":"poschange","id":%2,"x":%3,"y":%4})")
                                .arg(QLatin1String(info.word)).arg(item->id).arg(r.bounded(300) - 150).arg(r.bounded(150) - 75));
      else
        f.crm().SendConsole(QStringLiteral(R"({"object":"%1","event":"poschange","id":%2,"points":"%3"})")
                                .arg(QLatin1String(info.word)).arg(item->id).arg(Points(r)));
      return QStringLiteral("move");
    }
    case 3: {  // renamed in the panel
      const auto item = AnyItem(f, r);
      if (!item) return {};
      // Selecting first puts this entry into the panel, so setting the name field renames that
      // entry.
      w.SelectEntries(item->kind, {item->id});
      w.SettingArea().Panel(item->kind).edName->setText(QStringLiteral("Name %1").arg(r.bounded(1000)));
      return QStringLiteral("rename");
    }
    case 4: {  // one deleted
      const auto item = AnyItem(f, r);
      if (!item) return {};
      w.SelectEntries(item->kind, {item->id});
      // The answer is queued before the call, for the confirmation that the delete asks.
      f.prompts.answers.push_back(QMessageBox::Yes);
      w.DeleteSelected(item->kind);
      return QStringLiteral("delete one");
    }
    case 5: {  // several deleted at once
      const auto item = AnyItem(f, r);
      // At least two entries are needed so that "several" means more than one: every other index
      // is taken, for example five entries give indices 0, 2 and 4.
      if (!item || Doc::Count(f.Map(), item->kind) < 2) return {};
      QList<qint32> ids;
      for (int i = 0; i < Doc::Count(f.Map(), item->kind); i += 2) ids << Doc::IdAt(f.Map(), item->kind, i);
      w.SelectEntries(item->kind, ids);
      f.prompts.answers.push_back(QMessageBox::Yes);
      w.acEditDeleteExecute();
      return QStringLiteral("delete several");
    }
    case 6: {  // all of a kind deleted
      // Two times in three this case does nothing, which keeps whole-kind deletes rare and leaves
      // items for later edits.
      if (r.bounded(3) != 0) return {};
      const auto item = AnyItem(f, r);
      if (!item) return {};
      f.prompts.answers.push_back(QMessageBox::Yes);
      w.DeleteAll(item->kind);
      return QStringLiteral("delete all");
    }
    case 7: {  // the map's title: a script call, no reload
      const QString title = QStringLiteral("Title %1").arg(r.bounded(1000));
      // Apply gets the step name, a change that sets the title and yields true through the comma
      // expression, and a script-call page update instead of a reload.
      w.Edits().Apply(
          QStringLiteral("Map title"), [&](TktUserMap& map) { return map.Map.MapTitle.Text = title, true; },
          TktPageUpdate::Script(PageCalls::SetRecord("setMapTitle", usermap, QString())));
      return QStringLiteral("title");
    }
    case 8: {  // map settings the page takes only by a reload
      // One of three map settings: the home view through getlatlng, the maximum zoom through
      // getmaxzoom, or the background colour through the colour picker.
      switch (r.bounded(3)) {
        case 0:
          f.crm().SendConsole(QStringLiteral(R"({"object":"map","event":"getlatlng","zoom":%1,"x":%2,"y":%3})")
                                  .arg(1 + r.bounded(5)).arg(r.bounded(100)).arg(r.bounded(50)));
          return QStringLiteral("home view");
        case 1:
          f.crm().SendConsole(QStringLiteral(R"({"object":"map","event":"getmaxzoom","zoom":%1,"prezoom":1})")
                                  .arg(2 + r.bounded(10)));
          return QStringLiteral("max zoom");
        default:
          // bounded(256) gives 0..255 for each colour channel.
          w.colorpickBackgroundChange(QColor(int(r.bounded(256)), int(r.bounded(256)), int(r.bounded(256))));
          return QStringLiteral("background");
      }
    }
    case 9: {  // copied and pasted
      const auto item = AnyItem(f, r);
      if (!item) return {};
      w.SelectEntries(item->kind, {item->id});
      // Copy and paste together must make exactly one undo step, which the caller checks.
      w.acEditCopyExecute();
      w.acEditPasteExecute();
      return QStringLiteral("paste");
    }
    default: {  // cut
      // Cut is only tried on shapes, so positioned kinds are passed over.
      const auto item = AnyItem(f, r, true);
      if (!item) return {};
      w.SelectEntries(item->kind, {item->id});
      w.acEditCutExecute();
      return QStringLiteral("cut");
    }
  }
}

void TestUndo::randomEditsUndoAndRedoByteForByte() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  // A fixed seed gives the same sequence of edits on every run, so a failure can be repeated.
  QRandomGenerator r(20261213);
  // files[0] holds the starting state and files[i] the state after the i-th recorded edit;
  // kinds[i] names that edit for messages.
  QList<QByteArray> files{DataFile(f)};
  QStringList kinds{QStringLiteral("start")};
  // Ends when files holds 61 entries, that is after 60 recorded edits.
  while (files.size() <= 60) {
    const int before = w.Edits().UndoStack().index();
    const QString what = RandomEdit(f, r);
    // Edits that found nothing to work on are not recorded and do not count toward the 60.
    if (what.isEmpty()) continue;
    // Every recorded edit must add exactly one step to the undo stack.
    QCOMPARE(w.Edits().UndoStack().index(), before + 1);
    QVERIFY2(ListsDiffer(f).isEmpty(), qPrintable(what + QStringLiteral(": ") + ListsDiffer(f)));
    files << DataFile(f);
    kinds << what;
  }
  const QStringList snapshotKinds{QStringLiteral("title"), QStringLiteral("home view"), QStringLiteral("max zoom"),
                                  QStringLiteral("background")};
  // Undoes from the newest step to the oldest; after undoing step i the data file must equal
  // files[i - 1].
  for (int i = files.size() - 1; i > 0; --i) {
    const int loads = f.crm().Loads.size();
    // The script log is cleared so the filters below only see calls made by this undo.
    f.crm().Scripts.clear();
    w.acEditUndoExecute();
    QVERIFY2(DataFile(f) == files[i - 1], qPrintable(QStringLiteral("undo of %1 (step %2)").arg(kinds[i]).arg(i)));
    QVERIFY2(ListsDiffer(f).isEmpty(), qPrintable(kinds[i] + QStringLiteral(": ") + ListsDiffer(f)));
    // A title undo must not reload the page and must make exactly one title call.
    if (kinds[i] == QLatin1String("title")) {
      QCOMPARE(f.crm().Loads.size(), loads);
      QVERIFY(f.crm().Scripts.filter(QStringLiteral("zorvocustom.setMapTitle(")).size() == 1);
    } else if (!snapshotKinds.contains(kinds[i])) {
      QVERIFY2(f.crm().Loads.size() == loads, qPrintable(kinds[i]));
      const QStringList itemCalls = f.crm().Scripts.filter(QRegularExpression(QStringLiteral("^zorvocustom\\.(set|del)Map|^zorvocustom\\.(set|del)Markers")));
      QVERIFY2(!itemCalls.isEmpty(), qPrintable(kinds[i]));
    }
  }
  // After all 60 undos the history is empty and the project is back to its opened, unmodified
  // state.
  QVERIFY(!w.Edits().CanUndo());
  QVERIFY(!Doc::Modified(*w.Project()));
  // Redoes forward in the same order, checking each state against the recorded bytes.
  for (int i = 1; i < files.size(); ++i) {
    const int loads = f.crm().Loads.size();
    w.acEditRedoExecute();
    QVERIFY2(DataFile(f) == files[i], qPrintable(QStringLiteral("redo of %1 (step %2)").arg(kinds[i]).arg(i)));
    QVERIFY2(ListsDiffer(f).isEmpty(), qPrintable(kinds[i] + QStringLiteral(": ") + ListsDiffer(f)));
    if (!snapshotKinds.contains(kinds[i])) QVERIFY2(f.crm().Loads.size() == loads, qPrintable(kinds[i]));
  }
  // Redoing every step leaves the project modified again.
  QVERIFY(Doc::Modified(*w.Project()));
}

void TestUndo::cleanStateFollowsSave_data() {
  // Each letter of the script is one action, run in order.
  QTest::addColumn<QString>("script");  // e: edit, s: save, u: undo, r: redo
  QTest::addColumn<bool>("modified");
  // A save before any edit puts the saved state at the start, so undoing the one edit returns to
  // it.
  QTest::newRow("save, edit, undo: not modified") << "seu" << false;
  QTest::newRow("edit, save, undo: modified") << "esu" << true;
  // Traced: edit, save (the saved state is after step one), undo (before it, modified), redo (back
  // to the saved state), so not modified.
  QTest::newRow("edit, save, undo, redo: not modified") << "esur" << false;
  QTest::newRow("edit, undo: not modified") << "eu" << false;
  QTest::newRow("edit, edit, save, undo, undo, redo, redo: not modified") << "eesuurr" << false;
  // The new edit after the undo discards the redo branch that held the saved state, so it can
  // never be reached again.
  QTest::newRow("edit, save, undo, edit: modified for good") << "esueu" << true;
}

void TestUndo::cleanStateFollowsSave() {
  QFETCH(QString, script);
  QFETCH(bool, modified);
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  // Ids start at 1 and rise, so each edit adds a distinct rectangle.
  int id = 1;
  for (const QChar c : script) {
    switch (c.toLatin1()) {
      case 'e':
        f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":%1,"points":"1,2 3,4"})").arg(id++));
        break;
      case 's':
        // A file name is queued because the save asks where to write.
        f.prompts.saveNames.push_back(f.root.path() + QStringLiteral("/saved.pf5"));
        w.acFileSaveExecute();
        QVERIFY(!Doc::Modified(*w.Project()));
        break;
      case 'u': w.acEditUndoExecute(); break;
      case 'r': w.acEditRedoExecute(); break;
    }
  }
  QCOMPARE(Doc::Modified(*w.Project()), modified);
}

void TestUndo::typingInOneFieldIsOneStep() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":7,"points":"1,2 3,4"})"));
  QLineEdit* name = w.SettingArea().Panel(TktKind::MapRect).edName;
  // Key clicks only reach a focused field, so the window is activated and the test waits until the
  // focus has arrived.
  QApplication::setActiveWindow(&w);
  name->setFocus();
  QVERIFY(QTest::qWaitFor([&] { return name->hasFocus(); }));
  const int before = w.Edits().UndoStack().index();
  // Four keystrokes, appended to the existing name, must make one step.
  QTest::keyClicks(name, QStringLiteral(" big"));
  QCOMPARE(Doc::Name(f.Map(), TktKind::MapRect, 7), QStringLiteral("Rectangle 7 big"));
  QCOMPARE(w.Edits().UndoStack().index(), before + 1);
  // Leaving the field ends the step: the next typing is a step of its own.
  w.SideBar().List(TktKind::MapRect)->setFocus();
  // Coming back after the focus moved away starts a new step.
  name->setFocus();
  QTest::keyClicks(name, QStringLiteral("!"));
  QCOMPARE(w.Edits().UndoStack().index(), before + 2);
  // Focus is taken away so the second typing step is closed before the undo runs.
  name->clearFocus();
  w.acEditUndoExecute();
  QCOMPARE(Doc::Name(f.Map(), TktKind::MapRect, 7), QStringLiteral("Rectangle 7 big"));
  w.acEditUndoExecute();
  QCOMPARE(Doc::Name(f.Map(), TktKind::MapRect, 7), QStringLiteral("Rectangle 7"));
  // The undo must also update the side bar entry and the panel's name field, not just the
  // document.
  QCOMPARE(w.SideBar().EntryOfId(TktKind::MapRect, 7)->text(), QStringLiteral("Rectangle 7"));
  QCOMPARE(name->text(), QStringLiteral("Rectangle 7"));
  w.acEditRedoExecute();
  QCOMPARE(Doc::Name(f.Map(), TktKind::MapRect, 7), QStringLiteral("Rectangle 7 big"));
}

void TestUndo::severalItemsDeletedAsOneStep() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  for (int id : {3, 5, 8, 13})
    f.crm().SendConsole(QStringLiteral(R"({"object":"mappoly","event":"newmappoly","id":%1,"points":"1,2 3,4 5,1"})").arg(id));
  const QByteArray full = DataFile(f);
  // Picked as a user does: a click, then Ctrl+clicks.
  w.OpenBlock(5);
  QListWidget* list = w.SideBar().List(TktKind::MapPoly);
  // Clicks the centre of the row's rectangle in viewport coordinates, as a mouse would.
  auto click = [&](int row, Qt::KeyboardModifiers mods) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->item(row)).center());
  };
  // Rows 0, 2 and 3 of ids 3, 5, 8 and 13 select 3, 8 and 13.
  click(0, Qt::NoModifier);
  click(2, Qt::ControlModifier);
  click(3, Qt::ControlModifier);
  QCOMPARE(w.SelectedIds(TktKind::MapPoly), (QList<qint32>{3, 8, 13}));
  // Lets queued events run so the selection reaches the page before the script log is read.
  QCoreApplication::processEvents();
  // The page is asked to show all three selected.
  QVERIFY2(f.crm().Scripts.last().contains(QStringLiteral("\"ids\":[3,8,13]")), qPrintable(f.crm().Scripts.last()));
  f.prompts.answers.push_back(QMessageBox::Yes);
  const int before = w.Edits().UndoStack().index();
  w.acEditDeleteExecute();
  QCOMPARE(w.Edits().UndoStack().index(), before + 1);
  // Only id 5 is left of the four.
  QCOMPARE(Doc::Count(f.Map(), TktKind::MapPoly), 1);
  const int loads = f.crm().Loads.size();
  f.crm().Scripts.clear();
  w.acEditUndoExecute();
  QCOMPARE(DataFile(f), full);
  QCOMPARE(f.crm().Loads.size(), loads);
  // One set call per restored polygon, three in all, and no reload.
  QCOMPARE(f.crm().Scripts.filter(QStringLiteral("zorvocustom.setMapPolys(")).size(), 3);
  QVERIFY(ListsDiffer(f).isEmpty());
  // The undo restores the selection as well as the items.
  QCOMPARE(w.SelectedIds(TktKind::MapPoly), (QList<qint32>{3, 8, 13}));
}

void TestUndo::stepBoundDropsOldest() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  // A bound of five steps; the byte bound is set large enough not to drop anything here.
  w.Edits().SetLimits(5, 64ll * 1024 * 1024);
  for (int id = 1; id <= 8; ++id)
    f.crm().SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":%1,"x":1,"y":2})").arg(id));
  int undone = 0;
  while (w.Edits().CanUndo()) {
    w.acEditUndoExecute();
    ++undone;
  }
  QCOMPARE(undone, 5);
  QCOMPARE(Doc::Count(f.Map(), TktKind::Marker), 3);
  // The saved state was among the dropped steps: the project stays modified.
  QVERIFY(Doc::Modified(*w.Project()));
}

void TestUndo::byteBoundDropsOldest() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  // Each marker adds two steps, an add and an infobox edit of over 20000 characters, 24 in all;
  // the step bound of 200 is far above that, so only the byte bound can drop steps.
  const QString longText(20000, QLatin1Char('x'));
  w.Edits().SetLimits(200, 400000);
  for (int id = 1; id <= 12; ++id) {
    f.crm().SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":%1,"x":1,"y":2})").arg(id));
    w.Edits().Apply(QStringLiteral("Edit Marker"),
                    [&](TktUserMap& map) { return map.Map.Markers.FindById(id)->Infobox = longText + QString::number(id), true; },
                    TktPageUpdate::SendItem(TktKind::Marker, id));
  }
  // The recorded size stays within the bound after every drop.
  QVERIFY2(w.Edits().RecordedBytes() <= 400000, qPrintable(QString::number(w.Edits().RecordedBytes())));
  const QByteArray now = DataFile(f);
  int undone = 0;
  while (w.Edits().CanUndo()) {
    w.acEditUndoExecute();
    ++undone;
  }
  // Some steps survive and at least one of the 24 was dropped.
  QVERIFY(undone > 0 && undone < 24);
  while (w.Edits().CanRedo()) w.acEditRedoExecute();
  QCOMPARE(DataFile(f), now);
}

void TestUndo::editMenuNamesTheStep() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  QAction* undo = w.Action(QStringLiteral("acEditUndo"));
  QAction* redo = w.Action(QStringLiteral("acEditRedo"));
  // With an empty history the undo action is disabled and its text carries no step name.
  QVERIFY(!undo->isEnabled());
  QCOMPARE(undo->text(), QStringLiteral("Undo"));
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":7,"points":"1,2 3,4"})"));
  QVERIFY(undo->isEnabled());
  // The action text names the step that undo would reverse.
  QCOMPARE(undo->text(), QStringLiteral("Undo Add Rectangle"));
  QVERIFY(w.Action(QStringLiteral("acEditCopy"))->isEnabled());
  QVERIFY(w.Action(QStringLiteral("acEditCut"))->isEnabled());
  QVERIFY(w.Action(QStringLiteral("acEditDelete"))->isEnabled());
  // PF_SCREENSHOT_DIR=<folder> keeps a picture of the Edit menu, to look at.
  const QString shots = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  // The menu picture is only taken when the environment variable names a folder.
  if (!shots.isEmpty()) {
    QMenu* edit = w.findChild<QMenu*>(QStringLiteral("miEdit"));
    edit->popup(w.mapToGlobal(QPoint(40, 40)));
    // The menu must be shown on screen before it can be grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    edit->grab().save(shots + QStringLiteral("/edit_menu.png"));
    edit->close();
  }
  // Triggering the action runs the same undo as the menu entry.
  undo->trigger();
  QCOMPARE(redo->text(), QStringLiteral("Redo Add Rectangle"));
  QVERIFY(!Doc::Exists(f.Map(), TktKind::MapRect, 7));
  const QList<QKeySequence> redoKeys = redo->shortcuts();
  QVERIFY(redoKeys.contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
  QVERIFY(redoKeys.contains(QKeySequence(QStringLiteral("Ctrl+Y"))));
  QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
  // Closing the file clears the history, so both actions are disabled.
  w.acFileCloseExecute();
  QVERIFY(!undo->isEnabled());
  QVERIFY(!redo->isEnabled());
}

void TestUndo::mapViewIsNotAStep() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  // A map poschange carrying a zoom only moves the view; it must neither make a step nor mark the
  // project modified.
  f.crm().SendConsole(QStringLiteral(R"({"object":"map","event":"poschange","zoom":3,"x":1,"y":2})"));
  QVERIFY(!w.Edits().CanUndo());
  QVERIFY(!Doc::Modified(*w.Project()));
}

// An unreadable file and an empty file both give an empty array.
static QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
// True only when the file opened and every byte was written.
static bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void TestUndo::replacedBackgroundComesBack_data() {
  // With the same name the new picture replaces the old one at the same path instead of leaving it
  // beside.
  QTest::addColumn<bool>("sameName");
  QTest::newRow("another name") << false;
  QTest::newRow("the same name") << true;
}

// A new background picture deletes the old file from the working folder; undo must put that
// file back (and redo the new one), or the undone map shows no picture.
void TestUndo::replacedBackgroundComesBack() {
  QFETCH(bool, sameName);
  TktEditorFixture f(true);
  f.OpenProject(64, 48);
  TfrmMain& w = *f.window;
  const QString preview = Folders().PreviewFolder;
  const QString oldName = f.Map().Map.Src;
  const QByteArray oldBytes = FileBytes(preview + oldName);
  // The old picture has to exist in the working folder for the undo check to mean anything.
  QVERIFY(!oldBytes.isEmpty());
  const QByteArray before = DataFile(f);

  // The new picture lies outside the working folder, so loading it copies it in.
  QDir(f.root.path()).mkpath(QStringLiteral("elsewhere"));
  const QString newName = sameName ? oldName : QStringLiteral("other.png");
  f.prompts.picture = f.MakePicture(QStringLiteral("elsewhere/") + newName, 320, 200);
  const QByteArray newBytes = FileBytes(f.prompts.picture);
  w.findChild<QPushButton*>(QStringLiteral("sbLoadCustomImage"))->click();
  QCOMPARE(FileBytes(preview + newName), newBytes);
  const QByteArray after = DataFile(f);
  QVERIFY(w.Edits().CanUndo());

  const int loads = f.crm().Loads.size();
  w.acEditUndoExecute();
  QCOMPARE(FileBytes(preview + oldName), oldBytes);
  // With distinct names the new file must be gone; with the same name the path is shared, so only
  // its bytes are checked.
  if (!sameName) QVERIFY(!QFile::exists(preview + newName));
  QCOMPARE(DataFile(f), before);
  // A background change is undone by reloading the page.
  QVERIFY(f.crm().Loads.size() > loads);
  QVERIFY(!Doc::Modified(*w.Project()));

  w.acEditRedoExecute();
  QCOMPARE(FileBytes(preview + newName), newBytes);
  // After redo the old file is gone again when the names differ.
  if (!sameName) QVERIFY(!QFile::exists(preview + oldName));
  QCOMPARE(DataFile(f), after);
}

// Update Map replaces the project's copy of the map script with the template's; undo puts the
// project's own copy back and reloads the page.
void TestUndo::updatedMapScriptComesBack() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  const qint64 templateId = w.Project()->TemplateMapId;
  // The project's own copy lives in the preview folder and the template's copy in the template
  // folder, both found by the template's id.
  const QString own = MapScriptPath(Folders().PreviewFolder, templateId);
  const QString fresh = TemplateMapScriptPath(IncludeBackslash(Folders().TemplateFolder), templateId);
  // The template's folder may not exist yet, so it is created first.
  QVERIFY(QDir().mkpath(QFileInfo(fresh).path()));
  // Leftovers are removed so both files start from the contents written below.
  QFile::remove(own);
  QFile::remove(fresh);
  QVERIFY(WriteBytes(own, "// the project's own script\n"));
  QVERIFY(WriteBytes(fresh, "// the template's newer script\n"));

  w.acFileUpdateMapExecute();
  // value(0) yields an empty text when nothing was shown, so the comparison fails instead of
  // reading out of range.
  QCOMPARE(f.prompts.informed.value(0), QStringLiteral("Updated successfully!"));
  QCOMPARE(FileBytes(own), QByteArray("// the template's newer script\n"));
  QVERIFY(w.Edits().CanUndo());

  const int loads = f.crm().Loads.size();
  w.acEditUndoExecute();
  QCOMPARE(FileBytes(own), QByteArray("// the project's own script\n"));
  QVERIFY(f.crm().Loads.size() > loads);
  // The undo returns to the opened state, so the project is not modified.
  QVERIFY(!Doc::Modified(*w.Project()));
  w.acEditRedoExecute();
  QCOMPARE(FileBytes(own), QByteArray("// the template's newer script\n"));
  QVERIFY(Doc::Modified(*w.Project()));
}

// An undo shows what it put back: the side bar scrolls back to the entry, even when the user had
// scrolled the list away from the (still selected) entry.
void TestUndo::restoredEntryIsScrolledIntoView() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  // Eighty rectangles make the list longer than its viewport, which the check further down relies
  // on.
  for (int id = 1; id <= 80; ++id)
    f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":%1,"points":"1,2 3,4"})").arg(id));
  QListWidget* list = w.SideBar().List(TktKind::MapRect);
  // An entry counts as in view when its rectangle meets the visible part of the viewport; a
  // missing entry never does.
  const auto inView = [&](qint32 id) {
    QListWidgetItem* entry = w.SideBar().EntryOfId(TktKind::MapRect, id);
    return entry && list->viewport()->rect().intersects(list->visualItemRect(entry));
  };
  w.SelectEntries(TktKind::MapRect, {2});
  // The rename is the step the undo below reverses, with entry 2 still selected.
  w.SettingArea().Panel(TktKind::MapRect).edName->setText(QStringLiteral("Gate"));
  QCoreApplication::processEvents();
  QVERIFY(inView(2));
  list->scrollToBottom();
  QCoreApplication::processEvents();
  // Without scrolling the entry out of view, the later check would prove nothing.
  QVERIFY2(!inView(2), "the list is too short to scroll the entry away");
  w.acEditUndoExecute();
  QCOMPARE(w.SideBar().EntryOfId(TktKind::MapRect, 2)->text(), QStringLiteral("Rectangle 2"));
  // The scroll may happen after queued events, so the check polls until it holds or times out.
  QTRY_VERIFY(inView(2));
  QCOMPARE(w.SelectedIds(TktKind::MapRect), QList<qint32>{2});
  // Redo of a rename further down the list scrolls there.
  w.SelectEntries(TktKind::MapRect, {79});
  w.SettingArea().Panel(TktKind::MapRect).edName->setText(QStringLiteral("Quay"));
  w.acEditUndoExecute();
  QCoreApplication::processEvents();
  list->scrollToTop();
  QCoreApplication::processEvents();
  QVERIFY(!inView(79));
  w.acEditRedoExecute();
  QCOMPARE(w.SideBar().EntryOfId(TktKind::MapRect, 79)->text(), QStringLiteral("Quay"));
  QTRY_VERIFY(inView(79));
}

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
