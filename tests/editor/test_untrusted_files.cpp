// Names and numbers a project file from elsewhere may hold, and pictures that cannot be shown:
// replacing a picture deletes only a bare file of the working folder and never a file the
// document still uses, new ids never land on an existing entry, and a damaged picture changes
// nothing.
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <climits>

#include "creation/frm_select_custom_map.h"
#include "dialogs/frm_category_item.h"
#include "dialogs/frm_category_legend.h"
#include "dialogs/frm_style_dialog.h"
#include "editor/doc_access.h"
#include "editor/legend_keys.h"
#include "editor/legend_panel.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/item_list.h"
#include "model/user_map.h"
#include "project/project.h"
#include "shell/app_setting.h"
#include "shell/file_ops.h"

namespace {

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QPushButton* LoadButton(TktEditorFixture& f) { return f.window->findChild<QPushButton*>(QStringLiteral("sbLoadCustomImage")); }

// Runs the background style dialog: `pick` chosen with "Load an image" (or the picture deleted
// when empty), then OK.
void EditBackground(TktEditorFixture& f, const QString& pick) {
  f.prompts.exec = [pick](QDialog& dialog) {
    auto* style = qobject_cast<TfrmStyleDialog*>(&dialog);
    if (!style) return 0;
    style->PickPictureFile = [pick](QWidget*) { return pick; };
    if (pick.isEmpty())
      style->bbDeleteImageClick();
    else
      style->bbLoadImageClick();
    style->bbOKClick();
    return style->result();
  };
  f.window->acEditMapBackgroundStyleExecute();
  f.prompts.exec = nullptr;
}

}  // namespace

class TestUntrustedFiles : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void loadFromFileDeletesOnlyBareNames_data();
  void loadFromFileDeletesOnlyBareNames();
  void loadFromFileKeepsTheContainerPicture();
  void damagedPictureChangesNothing_data();
  void damagedPictureChangesNothing();
  void backgroundStyleKeepsOtherFiles_data();
  void backgroundStyleKeepsOtherFiles();
  void nextFreeId_data();
  void nextFreeId();
  void newIdsNeverOverwrite();
};

// The map's stored picture name (`src`) comes from the project file. The victim file lies where
// that name points; only the bare name of the working folder may go.
void TestUntrustedFiles::loadFromFileDeletesOnlyBareNames_data() {
  QTest::addColumn<QString>("src");     // %P: the preview folder, %R: the test's root
  QTest::addColumn<QString>("victim");  // the file the name points to
  QTest::addColumn<bool>("deleted");
  QTest::newRow("parent folders") << "../../victim.png" << "%P../../victim.png" << false;
  QTest::newRow("absolute path") << "%R/victim.png" << "%R/victim.png" << false;
  QTest::newRow("sub-folder") << "mapmedia/victim.png" << "%Pmapmedia/victim.png" << false;
  QTest::newRow("backslash") << "..\\victim.png" << "%P..\\victim.png" << false;
  QTest::newRow("bare name") << "victim.png" << "%Pvictim.png" << true;
}

void TestUntrustedFiles::loadFromFileDeletesOnlyBareNames() {
  QFETCH(QString, src);
  QFETCH(QString, victim);
  QFETCH(bool, deleted);
  TktEditorFixture f;
  f.OpenProject();
  const QString preview = Folders().PreviewFolder;
  const auto expand = [&](QString t) { return t.replace("%P", preview).replace("%R", f.root.path()); };
  const QString victimPath = QDir::cleanPath(expand(victim));
  QDir().mkpath(QFileInfo(victimPath).absolutePath());
  Write(victimPath, "the user's own file");
  f.Map().Map.Src = expand(src);
  f.prompts.picture = f.MakePicture(QStringLiteral("other.png"), 40, 30);
  LoadButton(f)->click();
  QVERIFY2(f.prompts.informed.isEmpty(), qPrintable(f.prompts.informed.join('\n')));
  QCOMPARE(f.Map().Map.Src, QStringLiteral("other.png"));
  QCOMPARE(f.Map().Map.Width, 40.0);
  QCOMPARE(QFile::exists(victimPath), !deleted);
  if (!deleted) QCOMPARE(Bytes(victimPath), QByteArray("the user's own file"));
  QVERIFY(QFile::exists(preview + QStringLiteral("other.png")));
  // No copy left half-way.
  QCOMPARE(QDir(preview).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden), QStringList());
}

// The container box shows a picture of the same folder: Load From File neither deletes it with the
// map's picture nor overwrites it with a chosen picture of the same name.
void TestUntrustedFiles::loadFromFileKeepsTheContainerPicture() {
  TktEditorFixture f;
  f.OpenProject();
  const QString preview = Folders().PreviewFolder;
  const QString mapPicture = f.Map().Map.Src;
  const QByteArray mapBytes = Bytes(preview + mapPicture);
  QVERIFY(!mapBytes.isEmpty());
  // A foreign file in which both records name one file.
  f.Map().Div.Style.BackgroundImage = mapPicture;
  f.prompts.picture = f.MakePicture(QStringLiteral("first.png"), 40, 30);
  LoadButton(f)->click();
  QCOMPARE(f.Map().Map.Src, QStringLiteral("first.png"));
  QCOMPARE(Bytes(preview + mapPicture), mapBytes);

  // A chosen picture named like the container's picture is copied under a free name.
  Write(preview + QStringLiteral("box.png"), "container picture");
  f.Map().Div.Style.BackgroundImage = QStringLiteral("box.png");
  QDir().mkpath(f.root.path() + QStringLiteral("/elsewhere"));
  const QString chosen = f.root.path() + QStringLiteral("/elsewhere/box.png");
  QVERIFY(QFile::copy(f.MakePicture(QStringLiteral("second.png"), 50, 20), chosen));
  f.prompts.picture = chosen;
  LoadButton(f)->click();
  QCOMPARE(f.Map().Map.Src, QStringLiteral("box001.png"));
  QCOMPARE(f.Map().Map.Width, 50.0);
  QCOMPARE(Bytes(preview + QStringLiteral("box.png")), QByteArray("container picture"));
  QCOMPARE(Bytes(preview + QStringLiteral("box001.png")), Bytes(chosen));
  // The map's own earlier picture went.
  QVERIFY(!QFile::exists(preview + QStringLiteral("first.png")));
}

void TestUntrustedFiles::damagedPictureChangesNothing_data() {
  QTest::addColumn<QString>("picture");
  QTest::newRow("truncated PNG") << QStringLiteral(PF_SHARED_DATA_DIR "/images/png_truncated.png");
  QTest::newRow("truncated JPEG") << QStringLiteral(PF_SHARED_DATA_DIR "/images/jpeg_truncated.jpg");
  QTest::newRow("empty file") << QString();
}

void TestUntrustedFiles::damagedPictureChangesNothing() {
  QFETCH(QString, picture);
  TktEditorFixture f;
  f.OpenProject(64, 48);
  if (picture.isEmpty()) {
    picture = f.root.path() + QStringLiteral("/empty.png");
    Write(picture, QByteArray());
  }
  const QString preview = Folders().PreviewFolder;
  const QString src = f.Map().Map.Src;
  const QByteArray before = Bytes(preview + src);
  Doc::SetModified(*f.window->Project(), false);
  const int loads = f.crm().Loads.size();
  f.prompts.picture = picture;
  LoadButton(f)->click();
  // The New dialog's message, naming the file and the reason.
  const QString expected = UnusablePictureMessage(picture);
  QVERIFY(!expected.isEmpty());
  QCOMPARE(f.prompts.informed, QStringList{expected});
  QCOMPARE(f.Map().Map.Src, src);
  QCOMPARE(f.Map().Map.Width, 64.0);
  QCOMPARE(Bytes(preview + src), before);
  QVERIFY(!QFile::exists(preview + QFileInfo(picture).fileName()));
  QVERIFY(!Doc::Modified(*f.window->Project()));
  QCOMPARE(f.crm().Loads.size(), loads);
}

// The background style dialog replaces the container's picture only: the map's own picture and
// files outside the folder stay whatever the record or the chosen file is called.
void TestUntrustedFiles::backgroundStyleKeepsOtherFiles_data() {
  QTest::addColumn<QString>("stored");  // the container's picture before; %M: the map's picture
  QTest::addColumn<QString>("chosen");  // name of the chosen picture; empty: deleted; %M likewise
  QTest::addColumn<QString>("expected");
  QTest::newRow("chosen named like the map's picture") << "" << "%M" << "%B001.png";
  QTest::newRow("record names the map's picture") << "%M" << "new.png" << "new.png";
  QTest::newRow("record names the map's picture, deleted") << "%M" << "" << "";
  QTest::newRow("record names a file outside") << "../../victim.png" << "new.png" << "new.png";
  QTest::newRow("own picture replaced by one of its name") << "own.png" << "own.png" << "own.png";
}

void TestUntrustedFiles::backgroundStyleKeepsOtherFiles() {
  QFETCH(QString, stored);
  QFETCH(QString, chosen);
  QFETCH(QString, expected);
  TktEditorFixture f;
  f.OpenProject();
  const QString preview = Folders().PreviewFolder;
  const QString mapPicture = f.Map().Map.Src;
  const auto expand = [&](QString t) {
    return t.replace("%M", mapPicture).replace("%B", QFileInfo(mapPicture).completeBaseName());
  };
  const QByteArray mapBytes = Bytes(preview + mapPicture);
  const QString victim = QDir::cleanPath(preview + QStringLiteral("../../victim.png"));
  Write(victim, "the user's own file");
  Write(preview + QStringLiteral("own.png"), "old container picture");
  // Another file of the folder that happens to carry the outside file's name.
  Write(preview + QStringLiteral("victim.png"), "another file");
  f.Map().Div.Style.BackgroundImage = expand(stored);
  QString pick;
  if (!chosen.isEmpty()) {
    QDir().mkpath(f.root.path() + QStringLiteral("/chosen"));
    pick = f.root.path() + QStringLiteral("/chosen/") + expand(chosen);
    Write(pick, "chosen picture");
  }
  EditBackground(f, pick);
  QCOMPARE(f.Map().Div.Style.BackgroundImage, expand(expected));
  if (!expected.isEmpty()) QCOMPARE(Bytes(preview + expand(expected)), QByteArray("chosen picture"));
  QCOMPARE(Bytes(preview + mapPicture), mapBytes);
  QCOMPARE(Bytes(victim), QByteArray("the user's own file"));
  QCOMPARE(Bytes(preview + QStringLiteral("victim.png")), QByteArray("another file"));
  QCOMPARE(f.Map().Map.Src, mapPicture);
  // The container's own earlier picture is replaced or gone, never left beside the new one.
  if (stored == QLatin1String("own.png") && expected != QLatin1String("own.png"))
    QVERIFY(!QFile::exists(preview + QStringLiteral("own.png")));
  QCOMPARE(QDir(preview).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden), QStringList());
}

void TestUntrustedFiles::nextFreeId_data() {
  QTest::addColumn<QList<int>>("ids");
  QTest::addColumn<int>("next");
  QTest::newRow("empty") << QList<int>{} << 1;
  QTest::newRow("largest plus one") << QList<int>{3, 12, 7} << 13;
  QTest::newRow("not positive") << QList<int>{-5, 0} << 1;
  QTest::newRow("largest id taken") << QList<int>{INT_MAX} << 1;
  QTest::newRow("first gap") << QList<int>{1, 2, INT_MAX, 4} << 3;
  QTest::newRow("no gap below") << QList<int>{2, 1, INT_MAX, 3, -1} << 4;
}

void TestUntrustedFiles::nextFreeId() {
  QFETCH(QList<int>, ids);
  QFETCH(int, next);
  QCOMPARE(NextFreeId(std::vector<int>(ids.begin(), ids.end())), next);
}

// A foreign file holds the largest id in each list: the new entry takes the first free id and
// the existing one is left as it was.
void TestUntrustedFiles::newIdsNeverOverwrite() {
  TktEditorFixture f;
  f.OpenProject();
  TfrmMain& w = *f.window;
  f.prompts.exec = [](QDialog&) { return int(QDialog::Rejected); };

  // "Add Legends".
  f.Map().Map.MapLegends.GetOrAdd(INT_MAX).Name = QStringLiteral("Foreign legend");
  w.findChild<QToolButton*>(QStringLiteral("sbMapLegend"))->click();
  QCOMPARE(f.Map().Map.MapLegends.Count(), 2);
  QCOMPARE(f.Map().Map.MapLegends.FindById(INT_MAX)->Name, QStringLiteral("Foreign legend"));
  QVERIFY(f.Map().Map.MapLegends.FindById(1));
  QCOMPARE(f.Map().Map.MapLegends.FindById(1)->Name, QStringLiteral("Legend 1"));

  // A key of that legend.
  f.Map().Map.MapLegends.FindById(1)->Items.GetOrAdd(INT_MAX).Text = QStringLiteral("Foreign key");
  w.SettingArea().LegendPanel().sbMapLegendItemAdd->click();
  const auto& keys = f.Map().Map.MapLegends.FindById(1)->Items;
  QCOMPARE(keys.Count(), 3);
  QCOMPARE(keys.FindById(INT_MAX)->Text, QStringLiteral("Foreign key"));
  QVERIFY(keys.FindById(2));

  // Keys generated from the overlays' colours, one new id each.
  {
    TktMapLegendItem legend(7);
    legend.Items.GetOrAdd(1).Text = QStringLiteral("Title");
    legend.Items.GetOrAdd(INT_MAX).Text = QStringLiteral("Foreign key");
    TktMap map;
    for (int i = 1; i <= 3; ++i) map.MapRects.GetOrAdd(i).Fill = TColor(0x101010 * i);
    QCOMPARE(LegendKeys::GenerateKeys(legend, map, LegendKeys::TktKeySource::FillColors), 3);
    QCOMPARE(legend.Items.Count(), 5);
    QCOMPARE(legend.Items.FindById(INT_MAX)->Text, QStringLiteral("Foreign key"));
    for (int id : {2, 3, 4}) QVERIFY2(legend.Items.FindById(id), qPrintable(QString::number(id)));
  }

  // A duplicate.
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":2,"points":"10,10 10,20 20,20 20,10"})"));
  TktMapRectItem& rect = f.Map().Map.MapRects.GetOrAdd(INT_MAX);
  rect.Name = QStringLiteral("Foreign rectangle");
  rect.Points = QStringLiteral("1,1 1,2 2,2 2,1");
  w.sbDuplicateClick(TktKind::MapRect);
  QCOMPARE(f.Map().Map.MapRects.Count(), 3);
  QCOMPARE(f.Map().Map.MapRects.FindById(INT_MAX)->Points, QStringLiteral("1,1 1,2 2,2 2,1"));
  QVERIFY(f.Map().Map.MapRects.FindById(1));
  QCOMPARE(f.Map().Map.MapRects.FindById(1)->Points, QStringLiteral("10,10 10,20 20,20 20,10"));

  // Categories and the category legend's entries.
  TktCategoryLegend categories;
  categories.CategoryItems.GetOrAdd(INT_MAX).Name = QStringLiteral("Foreign category");
  {
    TfrmCategoryItem dialog(categories, {});
    dialog.sbItemAdd->click();
    QListWidget* list = dialog.findChild<QListWidget*>(QStringLiteral("listCategory"));
    QVERIFY(list);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->data(Qt::UserRole).toInt(), 1);
    QCOMPARE(list->item(0)->data(Qt::UserRole).toInt(), INT_MAX);
  }
  categories.Items.GetOrAdd(INT_MAX).Text = QStringLiteral("Foreign entry");
  {
    TfrmCategoryLegend dialog(categories, w.Settings());
    dialog.Ask = [](QWidget*, const QString&, QMessageBox::StandardButtons) { return QMessageBox::No; };
    QListWidget* list = dialog.findChild<QListWidget*>(QStringLiteral("listCategoryLegend"));
    QVERIFY(list);
    const int before = list->count();
    dialog.sbItemAdd->click();
    QCOMPARE(list->count(), before + 1);
    QCOMPARE(TfrmCategoryLegend::Tag(list->item(list->count() - 1)).id, 1);
  }
}

QTEST_MAIN(TestUntrustedFiles)
#include "test_untrusted_files.moc"
