/*
 * Qt Test suite for the widget side of localization. It checks how SetProperty maps language-file
 * property paths such as Caption, Hint, TextHint and Items.String<n> onto Qt controls, and how
 * TranslateWindow applies an engine's Application.<window>. keys to one window. It also covers
 * TranslateWhenShown, and TLanguageMenu building entries from a catalogue, applying the remembered
 * language, switching on click and storing the choice in the settings. Further tests check that
 * texts collected from a window translate back through a generated language file, and that custom
 * colours pass to and from QColorDialog. TestWindow supplies one control of each addressed kind,
 * and MakeLanguages and LanguageXml write the files; one test uses the global Localization()
 * engine and clears it afterwards.
 */
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "shell/app_setting.h"
#include "shell/localization.h"
#include "shell/ui/custom_colors.h"
#include "shell/ui/language_menu.h"
#include "shell/ui/translate_window.h"

namespace {
void WriteFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // QVERIFY in a void helper records the failure if the file cannot be created.
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// A window with one control of each kind that the language files address.
struct TestWindow {
  // Only the window is held by unique_ptr; every other control is a Qt child and is deleted with
  // it.
  std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
  QMenu* miFile;
  QMenu* miLanguage;
  QAction* acFileSave;
  QLabel* lbTitle;
  QPushButton* bbLocate;
  QGroupBox* gbStyle;
  QComboBox* cboTarget;
  QListWidget* listKinds;
  QTabWidget* pcPages;
  QWidget* tsGeneral;
  QTreeWidget* tvFiles;
  QLineEdit* edTitle;
  QDialog* frmOther;
  QLabel* otherTitle;

  // Object names are what language keys address, and the texts set here are the built-in English
  // that later tests expect back after switching.
  TestWindow() {
    window->setObjectName("frmTest");
    window->setWindowTitle("Test window");
    miFile = window->menuBar()->addMenu("File");
    miFile->setObjectName("miFile");
    acFileSave = miFile->addAction("Save");
    acFileSave->setObjectName("acFileSave");
    miLanguage = window->menuBar()->addMenu("Language");
    miLanguage->setObjectName("miLanguage");
    auto* central = new QWidget(window.get());
    auto* layout = new QVBoxLayout(central);
    lbTitle = new QLabel("Title", central);
    lbTitle->setObjectName("lbTitle");
    bbLocate = new QPushButton("Locate", central);
    bbLocate->setObjectName("bbLocate");
    gbStyle = new QGroupBox("Style", central);
    gbStyle->setObjectName("gbStyle");
    // Although it sits inside gbStyle, paths name it directly after the window, as
    // "cboTarget.Items.String2", so lookup must search all descendants.
    cboTarget = new QComboBox(gbStyle);  // nested deeper than the window's own children
    cboTarget->setObjectName("cboTarget");
    cboTarget->addItems({"zero", "one", "two", "three", "four"});
    // Index 2 is selected so every test can check that changing item texts leaves the selection
    // where it was.
    cboTarget->setCurrentIndex(2);
    listKinds = new QListWidget(central);
    listKinds->setObjectName("listKinds");
    listKinds->addItems({"Marker", "Label"});
    pcPages = new QTabWidget(central);
    pcPages->setObjectName("pcPages");
    // Created without a parent; addTab reparents it into the tab widget, which then owns it.
    tsGeneral = new QWidget;
    tsGeneral->setObjectName("tsGeneral");
    pcPages->addTab(tsGeneral, "General");
    tvFiles = new QTreeWidget(central);
    tvFiles->setObjectName("tvFiles");
    tvFiles->setHeaderLabels({"Name", "Size"});
    edTitle = new QLineEdit(central);
    edTitle->setObjectName("edTitle");
    for (QWidget* w : {static_cast<QWidget*>(lbTitle), static_cast<QWidget*>(bbLocate),
                       static_cast<QWidget*>(gbStyle), static_cast<QWidget*>(listKinds),
                       static_cast<QWidget*>(pcPages), static_cast<QWidget*>(tvFiles),
                       static_cast<QWidget*>(edTitle)})
      layout->addWidget(w);
    window->setCentralWidget(central);
    // A dialog owned by the window has its own texts under its own name.
    frmOther = new QDialog(window.get());
    frmOther->setObjectName("frmOther");
    otherTitle = new QLabel("Other title", frmOther);
    otherTitle->setObjectName("lbTitle");
  }
};

// The result is a Localization root with the given Language attribute and an Application element,
// so every key it yields starts with "Application.".
QByteArray LanguageXml(const QByteArray& language, const QByteArray& application) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Localization Language=\"" + language +
         "\"><Application>" + application + "</Application></Localization>\n";
}
}  // namespace

class TestLocalizationUi : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void setProperty_data();
  void setProperty();
  void nameIsNeverChanged();
  void translateWindowUsesOnlyItsOwnKeys();
  void dialogIsTranslatedWhenShown();
  void languageMenuAppliesTheSettingsLanguage();
  void languageMenuWithOneLanguageAppliesIt();
  void languageMenuWithoutMatchKeepsEnglish();
  void languageMenuClickSwitchesAndRemembers();
  void switchingBackGivesTheBuiltInTexts();
  void malformedLanguageLeavesTheWindowInEnglish();
  void missingCatalogueDisablesTheMenu();
  void collectedTextsTranslateBack();
  void customColorsAreSharedWithTheColorDialog();
};

// Each row: a property path below the window, a value, whether it is taken, and what to read
// back to see it.
void TestLocalizationUi::setProperty_data() {
  // taken is SetProperty's expected return value, and probe selects which accessor setProperty
  // reads back.
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("taken");
  QTest::addColumn<QString>("probe");
  QTest::addColumn<QString>("expected");
  // A path without a control part addresses the window itself; for a window, Caption is its title.
  QTest::newRow("window caption is its title") << "Caption" << true << "window"
                                               << "NEW";
  QTest::newRow("menu caption is its title") << "miFile.Caption" << true << "miFile"
                                             << "NEW";
  QTest::newRow("action caption is its text") << "acFileSave.Caption" << true << "acFileSave"
                                              << "NEW";
  QTest::newRow("label caption is its text") << "lbTitle.Caption" << true << "lbTitle"
                                             << "NEW";
  QTest::newRow("button caption is its text") << "bbLocate.Caption" << true << "bbLocate"
                                              << "NEW";
  QTest::newRow("group box caption is its title") << "gbStyle.Caption" << true << "gbStyle"
                                                  << "NEW";
  QTest::newRow("tab page caption is its tab text") << "tsGeneral.Caption" << true << "tsGeneral"
                                                    << "NEW";
  QTest::newRow("hint is the tool tip") << "bbLocate.Hint" << true << "bbLocate.tip"
                                        << "NEW";
  QTest::newRow("action hint is its tool tip") << "acFileSave.Hint" << true << "acFileSave.tip"
                                               << "NEW";
  QTest::newRow("edit text hint is the placeholder")
      << "edTitle.TextHint" << true << "edTitle.placeholder"
      << "NEW";
  // String<n> counts from zero, so String2 is the third item, "two".
  QTest::newRow("combo item 2 is the third item")
      << "cboTarget.Items.String2" << true << "cboTarget.2"
      << "NEW";
  // Index 9 lies beyond the five items, so nothing is set; the "all" probe joins every item to
  // prove the list is unchanged.
  QTest::newRow("combo item 9 of five changes nothing")
      << "cboTarget.Items.String9" << false << "cboTarget.all"
      << "zero one two three four";
  QTest::newRow("combo negative item changes nothing")
      << "cboTarget.Items.String-1" << false << "cboTarget.all"
      << "zero one two three four";
  QTest::newRow("list box item") << "listKinds.Items.String1" << true << "listKinds.1"
                                 << "NEW";
  QTest::newRow("tree column caption") << "tvFiles.Columns.String1" << true << "tvFiles.1"
                                       << "NEW";
  // Both control names and property names match without regard to case.
  QTest::newRow("names compare without case") << "LBTITLE.caption" << true << "lbTitle"
                                              << "NEW";
  QTest::newRow("unknown control is skipped") << "lbNothing.Caption" << false << "lbTitle"
                                              << "Title";
  QTest::newRow("unknown property is skipped") << "lbTitle.Colour" << false << "lbTitle"
                                               << "Title";
  QTest::newRow("empty path part is skipped") << "lbTitle..Caption" << false << "lbTitle"
                                              << "Title";
  // wordWrap is a bool, and a text value is not turned into it.
  QTest::newRow("a non-text property is not converted") << "lbTitle.wordWrap" << false << "lbTitle"
                                                        << "Title";
  // Besides the language-file names, Qt's own property names such as text are accepted.
  QTest::newRow("Qt text property by name") << "edTitle.text" << true << "edTitle"
                                            << "NEW";
}

void TestLocalizationUi::setProperty() {
  QFETCH(QString, path);
  QFETCH(bool, taken);
  QFETCH(QString, probe);
  QFETCH(QString, expected);
  TestWindow t;
  // true lets the path reach child controls; with false, only the object's own properties are set,
  // as nameIsNeverChanged shows.
  QCOMPARE(SetProperty(t.window.get(), path, true, QStringLiteral("NEW")), taken);
  QString actual;
  if (probe == "window")
    actual = t.window->windowTitle();
  else if (probe == "miFile")
    actual = t.miFile->title();
  else if (probe == "acFileSave")
    actual = t.acFileSave->text();
  else if (probe == "acFileSave.tip")
    actual = t.acFileSave->toolTip();
  else if (probe == "lbTitle")
    actual = t.lbTitle->text();
  else if (probe == "bbLocate")
    actual = t.bbLocate->text();
  else if (probe == "bbLocate.tip")
    actual = t.bbLocate->toolTip();
  else if (probe == "gbStyle")
    actual = t.gbStyle->title();
  else if (probe == "tsGeneral")
    actual = t.pcPages->tabText(0);
  else if (probe == "edTitle")
    actual = t.edTitle->text();
  else if (probe == "edTitle.placeholder")
    actual = t.edTitle->placeholderText();
  else if (probe == "cboTarget.2")
    actual = t.cboTarget->itemText(2);
  else if (probe == "listKinds.1")
    actual = t.listKinds->item(1)->text();
  else if (probe == "tvFiles.1")
    actual = t.tvFiles->headerItem()->text(1);
  else if (probe == "cboTarget.all") {
    QStringList items;
    for (int i = 0; i < t.cboTarget->count(); ++i) items << t.cboTarget->itemText(i);
    actual = items.join(' ');
  }
  QCOMPARE(actual, expected);
  // A changed combo item never moves the selection.
  QCOMPARE(t.cboTarget->currentIndex(), 2);
  // The dialog's label of the same name stays untouched in every row.
  QCOMPARE(t.otherTitle->text(), QStringLiteral("Other title"));
}

void TestLocalizationUi::nameIsNeverChanged() {
  TestWindow t;
  // Renaming is refused in every form, for the window as well as for a control, through both Name
  // and objectName.
  QVERIFY(!SetProperty(t.window.get(), "Name", true, "frmRenamed"));
  QVERIFY(!SetProperty(t.window.get(), "lbTitle.Name", true, "lbRenamed"));
  QVERIFY(!SetProperty(t.window.get(), "lbTitle.objectName", true, "lbRenamed"));
  QCOMPARE(t.window->objectName(), QStringLiteral("frmTest"));
  QCOMPARE(t.lbTitle->objectName(), QStringLiteral("lbTitle"));
  // The application's texts never reach window captions.
  QVERIFY(SetProperty(qApp, "Title", false, "Titel"));
  QVERIFY(SetProperty(qApp, "Hint", false, "Hinweis"));
  QVERIFY(!SetProperty(qApp, "Name", false, "x"));
  // applicationDisplayName still equals the plain application name, so the Title set on qApp did
  // not become the display name.
  QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
  // Not recursive: only the window's own properties.
  QVERIFY(!SetProperty(t.window.get(), "lbTitle.Caption", false, "x"));
  QCOMPARE(t.lbTitle->text(), QStringLiteral("Title"));
}

void TestLocalizationUi::translateWindowUsesOnlyItsOwnKeys() {
  QTemporaryDir tmp;
  const QString file = tmp.path() + "/Language.xml";
  WriteFile(
      file,
      LanguageXml(
          "German",
          "<frmTest><Name><![CDATA[frmRenamed]]></Name>"
          "<Caption><![CDATA[Testfenster]]></Caption>"
          "<lbTitle><Caption><![CDATA[Titel]]></Caption></lbTitle>"
          "<bbLocate><Caption>plain text is no value</Caption></bbLocate>"
          "<cboTarget><Items><String2><![CDATA[zwei]]></String2>"
          "<String9><![CDATA[neun]]></String9></Items></cboTarget></frmTest>"
          "<frmTestMore><Caption><![CDATA[wrong window]]></Caption></frmTestMore>"
          "<frmOther><lbTitle><Caption><![CDATA[Anderer Titel]]></Caption></lbTitle></frmOther>"));
  TdsLocalization engine;
  QVERIFY(engine.LoadLanguage(file));
  TestWindow t;
  // With the prefix "Application.", only keys under Application.frmTest. apply; frmTestMore shares
  // the beginning but is a different window, so its caption is not used.
  TranslateWindow(t.window.get(), "Application.", true, engine);
  QCOMPARE(t.window->objectName(), QStringLiteral("frmTest"));
  QCOMPARE(t.window->windowTitle(), QStringLiteral("Testfenster"));
  QCOMPARE(t.lbTitle->text(), QStringLiteral("Titel"));
  // The Caption given as plain text was never stored, so the button keeps its built-in text.
  QCOMPARE(t.bbLocate->text(), QStringLiteral("Locate"));
  // String9 is out of range and is skipped, so the combo box still holds five items.
  QCOMPARE(t.cboTarget->itemText(2), QStringLiteral("zwei"));
  QCOMPARE(t.cboTarget->count(), 5);
  QCOMPARE(t.cboTarget->currentIndex(), 2);
  // The dialog is a separate window with its own keys, so translating frmTest leaves its label
  // alone.
  QCOMPARE(t.otherTitle->text(), QStringLiteral("Other title"));
  TranslateWindow(t.frmOther, "Application.", true, engine);
  QCOMPARE(t.otherTitle->text(), QStringLiteral("Anderer Titel"));
  // Translating the dialog in turn leaves the main window's label of the same name as it was.
  QCOMPARE(t.lbTitle->text(), QStringLiteral("Titel"));
}

void TestLocalizationUi::dialogIsTranslatedWhenShown() {
  QTemporaryDir tmp;
  const QString file = tmp.path() + "/Language.xml";
  WriteFile(file,
            LanguageXml("German",
                        "<frmOther><Caption><![CDATA[Dialog]]></Caption>"
                        "<lbTitle><Caption><![CDATA[Titel]]></Caption></lbTitle></frmOther>"));
  // TranslateWhenShown works with the global Localization() engine, so the language is loaded
  // there rather than into a local engine.
  QVERIFY(Localization().LoadLanguage(file));
  TestWindow t;
  TranslateWhenShown(t.frmOther);
  // Nothing changes while the dialog is hidden; translation waits until it is shown.
  QCOMPARE(t.otherTitle->text(), QStringLiteral("Other title"));
  t.frmOther->show();
  QCOMPARE(t.frmOther->windowTitle(), QStringLiteral("Dialog"));
  QCOMPARE(t.otherTitle->text(), QStringLiteral("Titel"));
  t.frmOther->hide();
  // Clearing the global engine keeps this language from leaking into later tests.
  Localization().Clear();
}

namespace {
// A language folder with the given languages; each file renames the File menu.
QString MakeLanguages(const QTemporaryDir& tmp,
                      const QList<QPair<QByteArray, QByteArray>>& languages) {
  // Each language gets a catalogue entry with the display name "<id> display". A file is written
  // only when the menu text is not empty. Each file renames miFile and sets the window caption to
  // "caption <id>".
  const QString folder = tmp.path() + "/languages/";
  QByteArray catalogue = "<Languages>";
  for (const auto& [id, menuText] : languages) {
    catalogue +=
        "<Language><Id>" + id + "</Id><Display><![CDATA[" + id + " display]]></Display></Language>";
    if (!menuText.isEmpty())
      WriteFile(folder + id + "/Language.xml",
                LanguageXml(id, "<frmTest><miFile><Caption><![CDATA[" + menuText +
                                    "]]></Caption></miFile><Caption><![CDATA[caption " + id +
                                    "]]></Caption></frmTest>"));
  }
  WriteFile(folder + "Languages.xml", catalogue + "</Languages>");
  return folder;
}
}  // namespace

// The settings name German, so Build checks the German entry, applies its texts, emits
// languageChanged once, and leaves the window enabled.
void TestLocalizationUi::languageMenuAppliesTheSettingsLanguage() {
  QTemporaryDir tmp;
  const QString folder = MakeLanguages(tmp, {{"English", "File"}, {"German", "Datei"}});
  TestWindow t;
  TktAppSetting settings;
  settings.Language.Language = "German";
  TdsLocalization engine;
  TLanguageMenu menu(t.miLanguage, t.window.get(), settings, engine);
  QSignalSpy changed(&menu, &TLanguageMenu::languageChanged);
  menu.Build(folder);
  QCOMPARE(menu.Entries().size(), 2);
  QCOMPARE(menu.Entries()[0]->text(), QStringLiteral("English display"));
  QVERIFY(t.miLanguage->isEnabled());
  QVERIFY(menu.Entries()[1]->isChecked());
  QVERIFY(!menu.Entries()[0]->isChecked());
  QCOMPARE(t.miFile->title(), QStringLiteral("Datei"));
  QCOMPARE(changed.count(), 1);
  QVERIFY(t.window->isEnabled());
}

// French is not in the catalogue; with only one language present, that language is applied and
// written back into the settings.
void TestLocalizationUi::languageMenuWithOneLanguageAppliesIt() {
  QTemporaryDir tmp;
  const QString folder = MakeLanguages(tmp, {{"German", "Datei"}});
  TestWindow t;
  TktAppSetting settings;
  settings.Language.Language = "French";
  TdsLocalization engine;
  TLanguageMenu menu(t.miLanguage, t.window.get(), settings, engine);
  menu.Build(folder);
  QCOMPARE(t.miFile->title(), QStringLiteral("Datei"));
  QCOMPARE(settings.Language.Language, QStringLiteral("German"));
  QVERIFY(menu.Entries()[0]->isChecked());
}

// With no language in the settings and more than one available, nothing is loaded. The English
// file's "File!" never appears, no entry is checked and no signal is sent.
void TestLocalizationUi::languageMenuWithoutMatchKeepsEnglish() {
  QTemporaryDir tmp;
  const QString folder = MakeLanguages(tmp, {{"English", "File!"}, {"German", "Datei"}});
  TestWindow t;
  TktAppSetting settings;
  settings.Language.Language = "";  // no Language key in the file
  TdsLocalization engine;
  TLanguageMenu menu(t.miLanguage, t.window.get(), settings, engine);
  QSignalSpy changed(&menu, &TLanguageMenu::languageChanged);
  menu.Build(folder);
  QCOMPARE(t.miFile->title(), QStringLiteral("File"));
  QVERIFY(!menu.Entries()[0]->isChecked());
  QVERIFY(!menu.Entries()[1]->isChecked());
  QCOMPARE(changed.count(), 0);
}

void TestLocalizationUi::languageMenuClickSwitchesAndRemembers() {
  QTemporaryDir tmp;
  // "Missing" is listed but has no file: clicking it does nothing.
  const QString folder =
      MakeLanguages(tmp, {{"English", "File"}, {"German", "Datei"}, {"Missing", ""}});
  TestWindow t;
  TktAppSetting settings;
  settings.Language.Language = "English";
  TdsLocalization engine;
  TLanguageMenu menu(t.miLanguage, t.window.get(), settings, engine);
  QSignalSpy changed(&menu, &TLanguageMenu::languageChanged);
  menu.Build(folder);
  menu.Entries()[1]->trigger();
  QCOMPARE(t.miFile->title(), QStringLiteral("Datei"));
  QCOMPARE(t.window->windowTitle(), QStringLiteral("caption German"));
  QCOMPARE(settings.Language.Language, QStringLiteral("German"));
  QVERIFY(menu.Entries()[1]->isChecked());
  // The count is two: one signal from Build applying English, one from the click.
  QCOMPARE(changed.count(), 2);

  // The catalogue lists Missing, but it has no file, so its load fails: settings, check marks and
  // signal count all stay as they were.
  menu.Entries()[2]->trigger();
  QCOMPARE(settings.Language.Language, QStringLiteral("German"));
  QVERIFY(menu.Entries()[1]->isChecked());
  QVERIFY(!menu.Entries()[2]->isChecked());
  QCOMPARE(changed.count(), 2);

  menu.Entries()[0]->trigger();
  QCOMPARE(t.miFile->title(), QStringLiteral("File"));
  QCOMPARE(settings.Language.Language, QStringLiteral("English"));
}

// The English file holds no window texts: what German changed must still come back.
void TestLocalizationUi::switchingBackGivesTheBuiltInTexts() {
  QTemporaryDir tmp;
  const QString folder = MakeLanguages(tmp, {{"English", "File"}, {"German", "Datei"}});
  // The English file is overwritten with an empty Application element, so the "File" that comes
  // back must come from the texts the window had before its first translation.
  WriteFile(folder + "English/Language.xml", LanguageXml("English", ""));
  TestWindow t;
  TktAppSetting settings;
  settings.Language.Language = "German";
  TdsLocalization engine;
  TLanguageMenu menu(t.miLanguage, t.window.get(), settings, engine);
  menu.Build(folder);
  QCOMPARE(t.miFile->title(), QStringLiteral("Datei"));
  QCOMPARE(t.window->windowTitle(), QStringLiteral("caption German"));
  t.lbTitle->setText("changed by the program");  // not named by any language: left alone
  menu.Entries()[0]->trigger();
  QCOMPARE(t.miFile->title(), QStringLiteral("File"));
  QCOMPARE(t.window->windowTitle(), QStringLiteral("Test window"));
  QCOMPARE(t.lbTitle->text(), QStringLiteral("changed by the program"));
  QCOMPARE(settings.Language.Language, QStringLiteral("English"));
}

void TestLocalizationUi::malformedLanguageLeavesTheWindowInEnglish() {
  QTemporaryDir tmp;
  const QString folder = MakeLanguages(tmp, {{"English", "File"}, {"German", "Datei"}});
  // The German file breaks after its first value.
  WriteFile(folder + "German/Language.xml",
            "<Localization Language=\"German\"><Application><frmTest><miFile><Caption>"
            "<![CDATA[Datei]]></Caption></miFile><lbTitle><Caption><![CDATA[Titel]]></Caption>"
            "</frmTest></Application></Localization>");
  TestWindow t;
  TktAppSetting settings;
  settings.Language.Language = "German";
  TdsLocalization engine;
  TLanguageMenu menu(t.miLanguage, t.window.get(), settings, engine);
  QStringList reports;
  // ReportError is a callback member; the lambda collects every message so the test can count
  // them.
  menu.ReportError = [&](const QString& message) { reports << message; };
  menu.Build(folder);
  QCOMPARE(reports.size(), 1);
  QVERIFY2(reports[0].contains("line"), qPrintable(reports[0]));
  // Datei was read before the error but was not applied, so a failed load changes no text at all.
  QCOMPARE(t.miFile->title(), QStringLiteral("File"));
  QCOMPARE(t.lbTitle->text(), QStringLiteral("Title"));
  QVERIFY(!menu.Entries()[1]->isChecked());
  QVERIFY(engine.Values().isEmpty());  // nothing half-read lingers for the next dialog
  QVERIFY(t.window->isEnabled());
  // Neither a disabled window nor a busy cursor is left behind after the failure.
  QVERIFY(!QApplication::overrideCursor());
  // English still works from the menu.
  menu.Entries()[0]->trigger();
  QVERIFY(menu.Entries()[0]->isChecked());
  QCOMPARE(settings.Language.Language, QStringLiteral("English"));
}

void TestLocalizationUi::missingCatalogueDisablesTheMenu() {
  QTemporaryDir tmp;
  TestWindow t;
  TktAppSetting settings;
  TdsLocalization engine;
  TLanguageMenu menu(t.miLanguage, t.window.get(), settings, engine);
  // A folder without Languages.xml gives no entries and a disabled menu, and the texts are not
  // touched.
  menu.Build(tmp.path() + "/nothing/");
  QVERIFY(menu.Entries().isEmpty());
  QVERIFY(!t.miLanguage->isEnabled());
  QCOMPARE(t.miFile->title(), QStringLiteral("File"));
}

// What the collector lists for a window is exactly what a language file can change in it.
void TestLocalizationUi::collectedTextsTranslateBack() {
  TestWindow t;
  // Tool tips and a placeholder are set because the collector lists Hint and TextHint keys only
  // for texts that are not empty.
  t.bbLocate->setToolTip("Find the place");
  t.acFileSave->setToolTip("Save the project");
  t.edTitle->setPlaceholderText("Map title");
  // The label has no object name, so no key can address it; it is reported in untranslatable as
  // "<class>: <text>".
  auto* unnamed = new QLabel("I have no name", t.window->centralWidget());
  Q_UNUSED(unnamed);
  QStringList untranslatable;
  // The result is an ordered list of pairs of full key and current text.
  const auto texts = CollectWindowTexts(t.window.get(), &untranslatable);
  QStringList keys;
  for (const auto& pair : texts) keys << pair.first;
  // String4 is the last of the five combo items; String1 is the second list item and the second
  // tree column.
  for (const char* expected :
       {"Application.frmTest.Caption", "Application.frmTest.miFile.Caption",
        "Application.frmTest.acFileSave.Caption", "Application.frmTest.acFileSave.Hint",
        "Application.frmTest.bbLocate.Hint", "Application.frmTest.gbStyle.Caption",
        "Application.frmTest.cboTarget.Items.String4",
        "Application.frmTest.listKinds.Items.String1", "Application.frmTest.tsGeneral.Caption",
        "Application.frmTest.tvFiles.Columns.String1", "Application.frmTest.edTitle.TextHint"})
    QVERIFY2(keys.contains(expected), expected);
  QVERIFY(!keys.contains("Application.frmTest.lbTitle.Hint"));  // no tool tip, no key
  QVERIFY(!keys.contains("Application.frmTest.miLanguage.Hint"));
  // The dialog belongs to another window and is left out, both its key and its text.
  for (const QString& key : keys)
    QVERIFY2(!key.contains("frmOther") && !key.contains("Other title"), qPrintable(key));
  QVERIFY(untranslatable.contains("QLabel: I have no name"));

  // This rebuilds a language file from the collected pairs. The parts after "Application" become
  // nested elements, so "Application.frmTest.miFile.Caption" with "File" becomes
  // <frmTest><miFile><Caption><![CDATA[X File]]></Caption></miFile></frmTest>.
  QByteArray body;
  for (const auto& [key, value] : texts) {
    const QStringList parts = key.split('.');
    QByteArray open, close;
    for (const QString& part : parts.mid(1)) {
      open += "<" + part.toUtf8() + ">";
      close = "</" + part.toUtf8() + ">" + close;
    }
    body += open + "<![CDATA[X " + value.toUtf8() + "]]>" + close + "\n";
  }
  QTemporaryDir tmp;
  WriteFile(tmp.path() + "/Language.xml", LanguageXml("Test", body));
  TdsLocalization engine;
  QVERIFY2(engine.LoadLanguage(tmp.path() + "/Language.xml"), qPrintable(engine.ErrorString()));
  // Every collected key yields exactly one value, so none is lost or duplicated on the way.
  QCOMPARE(engine.Values().size(), texts.size());
  // A fresh window with the same tool tips and placeholder shows the file by itself restores every
  // collected text, with "X " added in front.
  TestWindow fresh;
  fresh.bbLocate->setToolTip("Find the place");
  fresh.acFileSave->setToolTip("Save the project");
  fresh.edTitle->setPlaceholderText("Map title");
  // For a file made from the window's own texts, TranslateWindow must return an empty list.
  QCOMPARE(TranslateWindow(fresh.window.get(), "Application.", true, engine), QStringList());
  QCOMPARE(fresh.miFile->title(), QStringLiteral("X File"));
  QCOMPARE(fresh.pcPages->tabText(0), QStringLiteral("X General"));
  QCOMPARE(fresh.tvFiles->headerItem()->text(1), QStringLiteral("X Size"));
  QCOMPARE(fresh.edTitle->placeholderText(), QStringLiteral("X Map title"));
}

void TestLocalizationUi::customColorsAreSharedWithTheColorDialog() {
  // Settings slots and QColorDialog's process-wide custom colours are copied in both directions.
  // After the round trip, an unused slot keeps its "FFFFFFFF" text and a white chosen on purpose
  // keeps "FFFFFF", so the two stay distinct.
  TktCustomColorSetting colors;
  colors.SetSlotColor(0, RGBColor(255, 128, 0));
  colors.Colors[2] = "FFFFFF";  // white chosen on purpose
  ApplyCustomColorsToDialog(colors);
  QCOMPARE(QColorDialog::customColor(0), QColor(255, 128, 0));
  QCOMPARE(QColorDialog::customColor(1), QColor(Qt::white));
  // The user changes slot 3 in some colour dialog.
  QColorDialog::setCustomColor(3, QColor(1, 2, 3));
  // Reading back takes in the change the user made to slot 3 in the dialog, while the other slots
  // keep their texts.
  StoreCustomColorsFromDialog(colors);
  QCOMPARE(colors.Colors[1], QStringLiteral("FFFFFFFF"));  // untouched unused slot stays unused
  QCOMPARE(colors.Colors[2], QStringLiteral("FFFFFF"));
  TColor value = 0;
  QVERIFY(colors.SlotColor(3, value));
  QCOMPARE(value, RGBColor(1, 2, 3));
  QVERIFY(colors.SlotColor(0, value));
  QCOMPARE(value, RGBColor(255, 128, 0));
}

// QTEST_MAIN creates the application and runs each private slot as a test; the class is declared
// in this file, so its moc output is included here.
QTEST_MAIN(TestLocalizationUi)
#include "test_localization_ui.moc"
