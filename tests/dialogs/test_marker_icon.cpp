// The marker icon chooser with a stand-in browser: categories, the page it writes, the choice by
// console message, importing icons, and the marker tool that opens it.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "dialogs/frm_marker_icon.h"
#include "dialogs/marker_icon_page.h"
#include "editor_fixture.h"
#include "fake_browser_host.h"
#include "project/catalogues.h"

namespace {
// Creates or truncates the file and writes the bytes, which default to one "x". A failed open
// makes QVERIFY record the failure and return from this helper only, so the calling test goes on.
void Write(const QString& path, const QByteArray& bytes = "x") {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
// A file that cannot be opened reads as an empty string. A missing file then shows up as a failed
// comparison rather than an error.
QString Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Folders of a private installation with the real page template and a few icons.
struct Fixture {
  // Every folder below lives inside this temporary directory, so it is all removed when the
  // fixture goes out of scope.
  QTemporaryDir root;
  TktFolders folders;
  TktIconCategoryList catalogue;
  TktAppSetting settings;
  TktFakeHosts hosts;
  TktFakeBrowserHost* page = nullptr;
  // Passing false skips copying the page template, which lets a test see what the dialog does
  // without it.
  Fixture(bool withTemplate = true) {
    folders = TktFolders::Build(root.path() + "/install/", root.path() + "/user/");
    folders.CreateUserFolders();
    // The system and both icon folders are made explicitly, so the template and the preview icons
    // can be written into them.
    for (const QString& f : {folders.SystemFolder, folders.PreviewIconFolder, folders.InstallIconFolder})
      QDir().mkpath(f);
    SetFolders(folders);
    if (withTemplate)
      QFile::copy(QStringLiteral(PF_INSTALL_DIR "/files/system/markerlist.txt"), folders.SystemFolder + "markerlist.txt");
    // There are six preview files: three SVGs, two pictures whose extensions are in mixed case,
    // and one text file. The category tests use them to see which files each category lists.
    for (const char* name : {"icon001.svg", "icon002.svg", "mine.svg", "a.Png", "b.JPG", "notes.txt"})
      Write(folders.PreviewIconFolder + name);
    // Catalogue categories 1 and 2 list their icons as comma-separated names. The dialog shows
    // them below its three fixed rows, at rows 3 and 4.
    TktIconCategory& shapes = catalogue.GetOrAdd(1);
    shapes.Name = QStringLiteral("Shapes");
    shapes.Icons = QStringLiteral("icon001.svg,icon002.svg");
    TktIconCategory& more = catalogue.GetOrAdd(2);
    more.Name = QStringLiteral("More");
    more.Icons = QStringLiteral("icon002.svg");
  }
  std::unique_ptr<TfrmMarkerIcon> Make(int remembered) {
    // The factory keeps a raw pointer to the fake host it builds before passing ownership to the
    // dialog. Tests drive the fake browser through it, and the pointer is only valid while that
    // dialog exists.
    auto factory = [this](QWidget* parent, const QString& name) {
      auto host = std::make_unique<TktFakeBrowserHost>(parent, name);
      page = host.get();
      return std::unique_ptr<TktBrowserHost>(std::move(host));
    };
    return std::make_unique<TfrmMarkerIcon>(settings, catalogue, remembered, factory);
  }
  QString PageText() const { return Read(folders.UserDataFolder + "markerlist.htm"); }
};
}  // namespace

class TestMarkerIcon : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The first page is as wide as the browser once the window is shown, like every later page.
  void firstPageTakesTheShownWidth() {
    Fixture f;
    auto d = f.Make(-1);
    d->resize(900, 500);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    const int width = d->Browser().Widget()->width();
    QVERIFY(width > 200);
    QVERIFY2(f.PageText().contains(QStringLiteral("width: %1px;").arg(width - 10)), qPrintable(f.PageText().left(400)));
    d->listCategory->setCurrentRow(0);
    QVERIFY(f.PageText().contains(QStringLiteral("width: %1px;").arg(width - 10)));
  }

  // With a remembered index of -1 or 9, which is past the five rows, the dialog opens row 3, the
  // first catalogue category. "All icons" lists every preview file in sorted order, the text file
  // included. "Custom" lists only the pictures that no catalogue category names, whatever the case
  // of their extension.
  void categoriesAndTheirIcons_data() {
    QTest::addColumn<int>("remembered");
    QTest::addColumn<int>("opens");
    QTest::addColumn<QStringList>("icons");
    QTest::newRow("none remembered: first catalogue category") << -1 << 3 << QStringList{"icon001.svg", "icon002.svg"};
    QTest::newRow("beyond the list") << 9 << 3 << QStringList{"icon001.svg", "icon002.svg"};
    QTest::newRow("all icons") << 0 << 0 << QStringList{"a.Png", "b.JPG", "icon001.svg", "icon002.svg", "mine.svg", "notes.txt"};
    QTest::newRow("recent, empty") << 1 << 1 << QStringList{};
    QTest::newRow("custom: own pictures in any case, not stock icons") << 2 << 2 << QStringList{"a.Png", "b.JPG", "mine.svg"};
    QTest::newRow("second catalogue category") << 4 << 4 << QStringList{"icon002.svg"};
  }
  void categoriesAndTheirIcons() {
    QFETCH(int, remembered);
    QFETCH(int, opens);
    QFETCH(QStringList, icons);
    Fixture f;
    auto d = f.Make(remembered);
    QCOMPARE(d->windowTitle(), QStringLiteral("Select Icon"));
    // The list has five rows: "( All Icons )", the recent and custom rows, then the two catalogue
    // categories in order.
    QCOMPARE(d->listCategory->count(), 5);
    QCOMPARE(d->listCategory->item(0)->text(), QStringLiteral("( All Icons )"));
    QCOMPARE(d->listCategory->item(3)->text(), QStringLiteral("Shapes"));
    QCOMPARE(d->CategoryIndex(), opens);
    QCOMPARE(d->ShownIcons(), icons);
    // The browser's last load must be the page just written, given as a local file URL.
    QCOMPARE(f.page->Loads.last(), QUrl::fromLocalFile(f.folders.UserDataFolder + "markerlist.htm"));
    const QString page = f.PageText();
    QFile raw(f.folders.UserDataFolder + "markerlist.htm");
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QCOMPARE(raw.read(3), QByteArray("\xEF\xBB\xBF"));  // UTF-8 with a byte-order mark
    // The page has exactly one list item per shown icon, so the empty recent row gives none.
    QCOMPARE(page.count(QStringLiteral("<li ")), icons.size());
    // Each icon is one exact line ending in CR LF. Its id is the file name and its image source is
    // the preview file's fully encoded URL.
    for (const QString& icon : icons)
      QVERIFY(page.contains(QStringLiteral("<li id=\"%1\" onclick=\"testAction(this.id);\"><div><img src=\"%2\"/></div></li>\r\n")
                                .arg(icon, QUrl::fromLocalFile(f.folders.PreviewIconFolder + icon).toString(QUrl::FullyEncoded))));
    // No placeholder of the "%_...%" form may survive the substitution into the template.
    QVERIFY(!page.contains(QStringLiteral("%_")));
  }

  // "a.Png" was added after "icon002.svg" but is shown first, so the recent row lists the last
  // added icon first.
  void recentIconsInTheirOrder() {
    Fixture f;
    f.settings.RecentlyUsedIcon.Items.Add(QStringLiteral("icon002.svg"));
    f.settings.RecentlyUsedIcon.Items.Add(QStringLiteral("a.Png"));
    auto d = f.Make(1);
    QCOMPARE(d->ShownIcons(), (QStringList{"a.Png", "icon002.svg"}));
  }

  // The dialog is on the custom row. "icon001.svg" is not on that page, so its message leaves the
  // result at 0. "b.JPG" is on the page, so it accepts the dialog, becomes the choice and keeps
  // category index 2.
  void aClickChoosesAndCloses() {
    Fixture f;
    auto d = f.Make(-1);
    d->listCategory->setCurrentRow(2);
    f.page->SendConsole(QStringLiteral("icon001.svg"));  // not on this page: dropped
    QCOMPARE(d->result(), 0);
    f.page->SendConsole(QStringLiteral("b.JPG"));
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(d->ChosenIcon(), QStringLiteral("b.JPG"));
    QCOMPARE(d->CategoryIndex(), 2);
  }

  // The page builder is called directly, with a template made only of the placeholder and a width
  // of 100. The quote and angle brackets in the file name must come out as HTML entities, both in
  // the id and everywhere else.
  void namesAreEscapedInThePage() {
    const QString page = BuildMarkerListPage(QStringLiteral("%_ICON_LIST_%"), 100, {QStringLiteral("x\"><script>.png")},
                                             QStringLiteral("/tmp/i/"));
    QVERIFY(!page.contains(QStringLiteral("<script>")));
    QVERIFY(page.contains(QStringLiteral("id=\"x&quot;&gt;&lt;script&gt;.png\"")));
  }

  // Without the template nothing is loaded into the browser and no page file is written.
  void missingTemplateLeavesThePage() {
    Fixture f(false);
    auto d = f.Make(-1);
    QVERIFY(f.page->Loads.isEmpty());
    QVERIFY(!QFile::exists(f.folders.UserDataFolder + "markerlist.htm"));
  }

  // "new.png" already exists in the install folder with the content "old". After the import both
  // icon folders must hold the new bytes of both files, so existing names are overwritten. The
  // message counts the 2 files.
  void importCopiesIntoBothIconFolders() {
    Fixture f;
    auto d = f.Make(2);
    Write(f.root.path() + "/new.png", "png bytes");
    Write(f.root.path() + "/Other.JPG", "jpg bytes");
    Write(f.folders.InstallIconFolder + "new.png", "old");
    QStringList told;
    // Both hooks are replaced so the test needs no real file dialog or message box. The message
    // text is collected for comparison instead.
    d->PickIconFiles = [&](QWidget*) { return QStringList{f.root.path() + "/new.png", f.root.path() + "/Other.JPG"}; };
    d->Inform = [&](QWidget*, const QString& text) { told << text; };
    const qsizetype loads = f.page->Loads.size();
    d->bbImportIcons->click();
    QCOMPARE(told, QStringList{"2 icon(s) added to [Custom Icons] category!"});
    for (const QString& folder : {f.folders.InstallIconFolder, f.folders.PreviewIconFolder}) {
      QCOMPARE(Read(folder + "new.png"), QStringLiteral("png bytes"));
      QCOMPARE(Read(folder + "Other.JPG"), QStringLiteral("jpg bytes"));
    }
    // The page shown before the import is not rebuilt, and the dialog is enabled again once the
    // import is done.
    QCOMPARE(f.page->Loads.size(), loads);  // the page shown is not rebuilt
    QVERIFY(d->isEnabled());
  }

  // The marker tool is selected in edit mode with every prompt routed through Exec. Any dialog
  // other than the chooser returns 0. The chooser picks its first shown icon through the fake
  // console and returns the result that choice produced.
  void markerToolOpensTheChooser() {
    TktEditorFixture f;
    f.OpenProject();
    f.window->sbEditModeClick();
    int opened = 0;
    f.window->Prompts().Exec = [&](QDialog& d) {
      auto* chooser = qobject_cast<TfrmMarkerIcon*>(&d);
      if (!chooser) return 0;
      ++opened;
      const QStringList shown = chooser->ShownIcons();
      // An empty list returns 0 before first() is used, so the later checks fail instead of the
      // test crashing.
      if (shown.isEmpty()) return 0;
      static_cast<TktFakeBrowserHost&>(chooser->Browser()).SendConsole(shown.first());
      return d.result();
    };
    f.window->SelectTool(QStringLiteral("marker"));
    QCOMPARE(opened, 1);
    // The chosen icon is stored with the 9-character prefix "mapicons/", and mid(9) strips it to
    // get the bare file name.
    QVERIFY2(f.window->NewMarkerIcon.startsWith(QStringLiteral("mapicons/")), qPrintable(f.window->NewMarkerIcon));
    const QString name = f.window->NewMarkerIcon.mid(9);
    QCOMPARE(f.window->Settings().RecentlyUsedIcon.Items.Item(0), name);
    // The chooser opened on row 3, the first catalogue category, and that row is saved as the
    // remembered index.
    QCOMPARE(f.window->Settings().MarkerIcon.CategoryIndex, 3);
    // Opening the tool a second time picks the same icon again, and the recent list must still
    // hold that name only once.
    f.window->SelectTool(QStringLiteral("marker"));
    QCOMPARE(f.window->Settings().RecentlyUsedIcon.Items.Items().count(name), 1);
  }
};

QTEST_MAIN(TestMarkerIcon)
#include "test_marker_icon.moc"
