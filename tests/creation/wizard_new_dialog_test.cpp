// The New dialog, driven as a user would: clicks on thumbnails and the category list, and file
// choices given by a stand-in chooser.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include "shell/folders.h"
#include "wizard_test_support.h"

using namespace wizard_test;

// Each test builds its own TfrmSelectCustomMap and finds thumbnails by tag number through Thumb,
// so the tags used here must match the dialog's sample table.
class NewDialogTest : public QObject {
  Q_OBJECT
 private:
  QTemporaryDir m_root;
  QString m_samples;

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(m_root.isValid());
    // The returned sample folder ends with a separator, since the tests append bare file names
    // such as world-map.pf5 to it; the installed samples decide which thumbnails are enabled.
    m_samples = UseFoldersWithSomeSamples(m_root.path());
  }

  // A stored category outside 0 to 3, including -1 for never chosen and 4 for one past the last,
  // falls back to the first category.
  void newDialogSelectsStoredCategory_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("selected");
    QTest::newRow("never-chosen") << -1 << 0;
    QTest::newRow("beyond-the-four-categories") << 7 << 0;
    QTest::newRow("one-past-the-last") << 4 << 0;
    QTest::newRow("negative-garbage") << -9 << 0;
    QTest::newRow("last-category") << 3 << 3;
    QTest::newRow("territory-map") << 2 << 2;
  }
  void newDialogSelectsStoredCategory() {
    QFETCH(int, stored);
    QFETCH(int, selected);
    TfrmSelectCustomMap dialog(stored);
    // Visibility is only meaningful once the dialog has been shown and exposed.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.CategoryIndex(), selected);
    // Exactly one of the four panels may be visible, the one at the selected index.
    const char* panels[] = {"pnlExhibition", "pnlFloorPlan", "pnlTerritoryMap", "pnlDiagram"};
    for (int i = 0; i < 4; ++i)
      QCOMPARE(dialog.findChild<QWidget*>(QString::fromLatin1(panels[i]))->isVisible(),
               i == selected);
  }

  void clickingACategoryShowsOnlyItsSamples() {
    TfrmSelectCustomMap dialog(0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listCategory"));
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(1)->text(), QStringLiteral("FloorPlan"));
    // List rows are 24 pixels high; the click goes to the centre of row 1 in viewport coordinates,
    // which selects FloorPlan.
    QCOMPARE(list->visualItemRect(list->item(1)).height(), 24);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    QCOMPARE(dialog.CategoryIndex(), 1);
    // Tag 7 belongs to FloorPlan and tag 1 does not, so only the first is shown.
    QVERIFY(Thumb(&dialog, 7)->isVisible());
    QVERIFY(!Thumb(&dialog, 1)->isVisible());
    // Within a category the thumbnails stand left to right in the order of the sample table.
    const int x4 = Thumb(&dialog, 4)->mapTo(&dialog, QPoint()).x();
    const int x7 = Thumb(&dialog, 7)->mapTo(&dialog, QPoint()).x();
    const int x3 = Thumb(&dialog, 3)->mapTo(&dialog, QPoint()).x();
    QVERIFY(x4 < x7 && x7 < x3);
    Grab(&dialog, QStringLiteral("new_dialog_floorplan"));
  }

  // The thumbnail under the pointer turns blue; the one it left goes back to normal.
  void thumbnailUnderPointerTurnsBlue() {
    TfrmSelectCustomMap dialog(1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QAbstractButton* sample = Thumb(&dialog, 7);
    QAbstractButton* picture = Thumb(&dialog, 5);
    // Samples the card four pixels in from the left at half height; it counts as blue when the
    // blue channel exceeds red by more than 15, which a grey or white fill does not.
    auto isBlue = [](QWidget* w) {
      // the card's fill beside the picture
      const QColor c = w->grab().toImage().pixelColor(4, w->height() / 2);
      return c.blue() > c.red() + 15;
    };
    QVERIFY(!isBlue(sample));
    QTest::mouseMove(sample, sample->rect().center());
    // Hover state changes only once the move events have been processed, so the check polls until
    // the button reports the pointer.
    QTRY_VERIFY(sample->underMouse());
    QVERIFY(isBlue(sample));
    QVERIFY(!isBlue(picture));
    QTest::mouseMove(picture, picture->rect().center());
    QTRY_VERIFY(picture->underMouse());
    QVERIFY(isBlue(picture));
    QVERIFY(!isBlue(sample));
    // A disabled thumbnail (sample not installed) never lights up.
    QAbstractButton* missing = Thumb(&dialog, 4);
    QTest::mouseMove(missing, missing->rect().center());
    // Waiting until the picture thumbnail has lost the pointer shows that the move onto the
    // disabled one has taken effect before its colour is read.
    QTRY_VERIFY(!picture->underMouse());
    QVERIFY(!isBlue(missing));
  }

  // The installed flag follows which samples UseFoldersWithSomeSamples put in place: world-map and
  // office-floor-plan are present, the other two are not.
  void sampleThumbnails_data() {
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("installed");
    QTest::newRow("installed-territory-sample") << 2 << 9 << "world-map.pf5" << true;
    QTest::newRow("installed-floorplan-sample") << 1 << 7 << "office-floor-plan-map.pf5" << true;
    QTest::newRow("missing-sample-is-disabled") << 0 << 1 << "exhibition-trade-show-map.pf5"
                                                << false;
    QTest::newRow("missing-diagram-sample") << 3 << 12 << "dynamic-flow-chart.pf5" << false;
  }
  void sampleThumbnails() {
    QFETCH(int, category);
    QFETCH(int, tag);
    QFETCH(QString, file);
    QFETCH(bool, installed);
    TfrmSelectCustomMap dialog(category);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QAbstractButton* thumb = Thumb(&dialog, tag);
    QVERIFY(thumb);
    QCOMPARE(thumb->property("Tag").toInt(), tag);
    QCOMPARE(thumb->isEnabled(), installed);
    // A click on a disabled thumbnail does nothing, so the dialog stays open with no choice; an
    // enabled one accepts the dialog and opens the sample.
    QTest::mouseClick(thumb, Qt::LeftButton);
    if (installed) {
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
      QVERIFY(!dialog.isVisible());
      QCOMPARE(dialog.Choice().Kind, TktStartKind::Open);
      QCOMPARE(dialog.Choice().ProjectPath, m_samples + file);
    } else {
      QVERIFY(dialog.isVisible());
      QCOMPARE(dialog.Choice().Kind, TktStartKind::Nothing);
    }
  }

  // An empty answer means the file dialog was cancelled, which must leave the New dialog open.
  void pictureChoice_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("answer");
    QTest::newRow("browse-button") << "bbLoadCustom" << "/pictures/floor.png";
    QTest::newRow("picture-thumbnail") << "pnlThumb5" << "/pictures/floor.jpg";
    QTest::newRow("folder-with-spaces") << "bbLoadCustom" << "/my pictures/site plan.gif";
    QTest::newRow("cancelled-file-dialog-keeps-dialog-open") << "bbLoadCustom" << "";
  }
  void pictureChoiceFromTheKeyboard() {
    ScriptedChooser chooser;
    chooser.answers << QStringLiteral("/pictures/plan.png");
    TfrmSelectCustomMap dialog(-1);
    dialog.SetFileChooser(chooser.Fn());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Thumb(&dialog, 5)->setFocus();
    // Return on the focused picture thumbnail must act like a click; the check polls until the
    // dialog has hidden.
    QTest::keyClick(Thumb(&dialog, 5), Qt::Key_Return);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Choice().PicturePath, QStringLiteral("/pictures/plan.png"));
  }

  void pictureChoice() {
    QFETCH(QString, control);
    QFETCH(QString, answer);
    ScriptedChooser chooser;
    chooser.answers << answer;
    TfrmSelectCustomMap dialog(-1);
    dialog.SetFileChooser(chooser.Fn());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<QAbstractButton*>(control), Qt::LeftButton);
    // Exactly one file dialog is opened, and its filter must offer gif, jpg and png.
    QCOMPARE(chooser.filters.size(), 1);
    for (const char* pattern : {"*.gif", "*.jpg", "*.png"})
      QVERIFY2(chooser.filters[0].contains(QLatin1String(pattern)), pattern);
    if (answer.isEmpty()) {
      QVERIFY(dialog.isVisible());
      QCOMPARE(dialog.Choice().Kind, TktStartKind::Nothing);
      return;
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Choice().Kind, TktStartKind::NewFromPicture);
    QCOMPARE(dialog.Choice().MapId, 0);
    QCOMPARE(dialog.Choice().PicturePath, answer);
    QVERIFY(dialog.Choice().ProjectPath.isEmpty());
  }

  void shapefileEntryWithoutImportIsDisabled() {
    TfrmSelectCustomMap dialog(-1);
    // An empty runner disables both shapefile entries, the browse button and thumbnail 6.
    dialog.SetShapeFileRunner({});
    QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("bbLoadShapeFile"))->isEnabled());
    QVERIFY(!Thumb(&dialog, 6)->isEnabled());
  }

  // A shapefile chosen in the New dialog goes through the real import dialog and converter;
  // the rendered picture becomes the new project's picture.
  void shapefileThroughTheImportDialog() {
    // The global folders are saved and restored right after the click, before any check, so a
    // failing check that returns early cannot leave later tests on the temporary user folder.
    const TktFolders saved = Folders();
    QTemporaryDir user;
    SetFolders(TktFolders::Build(QStringLiteral(PF_INSTALL_DIR), user.path()));
    Folders().CreateUserFolders();
    const QString rendered = Folders().UserDataFolder + QStringLiteral("ShapeFile.png");
    ScriptedChooser chooser;
    chooser.answers << QStringLiteral(PF_SHARED_DATA_DIR "/shapefiles/ccw_outer_rings_no_fields.shp");
    TfrmSelectCustomMap dialog(-1);
    dialog.SetFileChooser(chooser.Fn());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QAbstractButton* browse =
        dialog.findChild<QAbstractButton*>(QStringLiteral("bbLoadShapeFile"));
    QVERIFY(browse->isEnabled());
    bool sawImport = false;
    // The click below blocks in the import dialog's modal loop; this queued call runs inside that
    // loop, checks that the active modal widget is the import dialog, renders and presses OK,
    // allowing up to a minute for the real converter.
    QTimer::singleShot(0, this, [&] {
      QWidget* import = QApplication::activeModalWidget();
      if (!import || import->objectName() != QStringLiteral("frmShapeFileImport")) return;
      sawImport = true;
      auto* ok = import->findChild<QPushButton*>(QStringLiteral("bbOK"));
      QTest::mouseClick(import->findChild<QPushButton*>(QStringLiteral("bbGenerate")),
                        Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 60000);
      Grab(import, QStringLiteral("shapefile_import_from_new_dialog"));
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(browse, Qt::LeftButton);
    SetFolders(saved);
    QVERIFY(sawImport);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Choice().Kind, TktStartKind::NewFromPicture);
    QCOMPARE(dialog.Choice().PicturePath, rendered);
    // The size fields were left alone, so the picture has the default 640 by 480.
    QCOMPARE(QImage(rendered).size(), QSize(640, 480));
  }

  void shapefileChoice_data() {
    QTest::addColumn<QString>("shapeFile");
    QTest::addColumn<QString>("rendered");
    QTest::addColumn<bool>("runnerCalled");
    QTest::newRow("rendered-picture-becomes-the-new-project") << "/gis/regions.shp"
                                                             << "/data/ShapeFile.png" << true;
    QTest::newRow("import-dialog-cancelled-keeps-dialog-open") << "/gis/regions.shp" << ""
                                                              << true;
    // With the file dialog cancelled, the runner must never be called, whatever it would return.
    QTest::newRow("file-dialog-cancelled-skips-import") << "" << "/data/ShapeFile.png" << false;
  }
  void shapefileChoice() {
    QFETCH(QString, shapeFile);
    QFETCH(QString, rendered);
    QFETCH(bool, runnerCalled);
    ScriptedChooser chooser;
    chooser.answers << shapeFile;
    QStringList runs;
    TfrmSelectCustomMap dialog(-1);
    dialog.SetFileChooser(chooser.Fn());
    // Records each shapefile it is given and returns the row's picture path; an empty return means
    // the import dialog was cancelled.
    dialog.SetShapeFileRunner([&](QWidget*, const QString& shp) {
      runs << shp;
      return rendered;
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("bbLoadShapeFile")),
                      Qt::LeftButton);
    // value(0) gives an empty string when no filter was recorded, so the check fails instead of
    // reading past the end of the list.
    QVERIFY(chooser.filters.value(0).contains(QLatin1String("*.shp")));
    QCOMPARE(runs.size(), runnerCalled ? 1 : 0);
    if (runnerCalled) QCOMPARE(runs[0], shapeFile);
    // The dialog closes only when a shapefile was chosen and a picture came back from the runner.
    const bool chosen = runnerCalled && !rendered.isEmpty();
    QCOMPARE(dialog.isVisible(), !chosen);
    if (chosen) {
      QCOMPARE(dialog.Choice().Kind, TktStartKind::NewFromPicture);
      QCOMPARE(dialog.Choice().PicturePath, rendered);
    } else {
      QCOMPARE(dialog.Choice().Kind, TktStartKind::Nothing);
    }
  }

  void closeGivesNoChoiceButKeepsCategory() {
    TfrmSelectCustomMap dialog(2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listCategory"));
    // Changing the row must update CategoryIndex even though the dialog is then closed with
    // Cancel.
    list->setCurrentRow(3);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("bbCancel")),
                      Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.Choice().Kind, TktStartKind::Nothing);
    QCOMPARE(dialog.CategoryIndex(), 3);
  }

  void translatesItselfWhenShown() {
    QTemporaryDir folder;
    // The translation is applied while the dialog is shown; clearing the loaded language
    // afterwards proves the texts were taken at show time and are not looked up later.
    QVERIFY(LoadTestLanguage(
        folder.path(),
        {{QStringLiteral("Application.frmSelectCustomMap.Caption"), QStringLiteral("Neues Bild")},
         {QStringLiteral("Application.frmSelectCustomMap.bbCancel.Caption"),
          QStringLiteral("Schließen")},
         {QStringLiteral("Application.frmSelectCustomMap.lbCategory.Caption"),
          QStringLiteral("Kategorie:")},
         {QStringLiteral("Application.frmSelectCustomMap.listCategory.Items.String1"),
          QStringLiteral("Grundriss")}}));
    TfrmSelectCustomMap dialog(3);
    dialog.show();
    Localization().Clear();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Neues Bild"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("bbCancel"))->text(),
             QStringLiteral("Schließen"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lbCategory"))->text(),
             QStringLiteral("Kategorie:"));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listCategory"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Grundriss"));
    // Translating the list items must not move the stored category selection.
    QCOMPARE(dialog.CategoryIndex(), 3);
  }

  void showingAgainClearsTheLastChoice() {
    ScriptedChooser chooser;
    chooser.answers << QStringLiteral("/p/a.png");
    TfrmSelectCustomMap dialog(-1);
    dialog.SetFileChooser(chooser.Fn());
    dialog.show();
    QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("bbLoadCustom")),
                      Qt::LeftButton);
    QCOMPARE(dialog.Choice().Kind, TktStartKind::NewFromPicture);
    // Showing the dialog again resets the choice to Nothing, so an earlier result cannot be read
    // as a new one.
    dialog.show();
    QCOMPARE(dialog.Choice().Kind, TktStartKind::Nothing);
  }

};

// QTEST_MAIN creates the application and runs the tests; the .moc include builds the meta code for
// the class declared in this file.
QTEST_MAIN(NewDialogTest)
#include "wizard_new_dialog_test.moc"
