// Keeps the shipped language files in step with the real windows: every window text of every
// shipped language must land on an existing control and property, every text a window shows
// has a German translation, and every window shows it.
//
// PF_DUMP_LANGUAGE=<file> writes the built-in texts of all windows below in language-file form,
// as the start for a new translation.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QFile>
#include <QMap>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "creation/frm_about.h"
#include "creation/frm_preferences.h"
#include "creation/frm_select_custom_map.h"
#include "creation/frm_shape_file_import.h"
#include "creation/frm_wizard.h"
#include "dialogs/frm_category_item.h"
#include "dialogs/frm_category_legend.h"
#include "dialogs/frm_import_overlays.h"
#include "dialogs/frm_infobox_wizard.h"
#include "dialogs/frm_marker_icon.h"
#include "dialogs/frm_pan_and_zoom.h"
#include "dialogs/frm_style_dialog.h"
#include "dialogs/infobox_small_dialogs.h"
#include "editor/frm_canvas_size.h"
#include "editor/frm_lat_lng.h"
#include "editor/frm_map_legend_import.h"
#include "editor/frm_progress.h"
#include "output/ui/frm_ftp_module.h"
#include "output/ui/frm_ftp_setting.h"
#include "output/ui/frm_ftp_small.h"
#include "editor_fixture.h"
#include "fake_browser_host.h"
#include "output/ui/frm_export_map_wizard.h"
#include "output/ui/frm_preview_reminder.h"
#include "output/ui/frm_publishing.h"
#include "output/ui/frm_capture_map_wizard.h"
#include "output/ui/frm_sharing.h"
#include "model/user_map.h"
#include "project/catalogues.h"
#include "shell/app_setting.h"
#include "shell/folders.h"
#include "shell/localization.h"
#include "shell/message_texts.h"
#include "shell/caption_texts.h"
#include "shell/qt_translations.h"
#include "editor/prompts.h"
#include "editor/side_bar.h"
#include <QListWidget>
#include <QKeySequence>
#include <QMenu>
#include <QAction>
#include <QMessageBox>
#include <QTimer>
#include "shell/ui/translate_window.h"

namespace {
// name must equal the object name of the window that make builds (checked in
// everyKeyLandsOnARealControl). Each call to make builds a new window, owned by the caller.
struct WindowMaker {
  QString name;
  std::function<std::unique_ptr<QWidget>()> make;
};

// One settings object is shared by every window built here. As a function-local static it is
// created on first use and lives for the whole run.
TktAppSetting& Settings() {
  static TktAppSetting settings;
  return settings;
}

// The main windows' surroundings (folders, prompts, browser stand-ins), kept until the end.
std::vector<std::unique_ptr<TktEditorFixture>>& Fixtures() {
  // frmMain's window is moved out of its fixture, so the fixture itself is kept here to outlive
  // the window. cleanupTestCase clears the list.
  static std::vector<std::unique_ptr<TktEditorFixture>> fixtures;
  return fixtures;
}

// Every window and dialog of the program that carries texts.
QList<WindowMaker> Windows() {
  // The list is rebuilt on every call. Each entry builds its window with fixed, minimal arguments:
  // null parents, placeholder paths and URLs, empty models.
  QList<WindowMaker> windows = {
      {"frmAbout", [] { return std::make_unique<TfrmAbout>(); }},
      {"frmSelectCustomMap", [] { return std::make_unique<TfrmSelectCustomMap>(-1); }},
      {"frmShapeFileImport", [] { return std::make_unique<TfrmShapeFileImport>(); }},
      {"frmWizard", [] { return std::make_unique<TfrmWizard>(Settings()); }},
      {"frmPreferences", [] { return std::make_unique<TfrmPreferences>(Settings()); }},
      {"frmProgress", [] { return std::make_unique<TfrmProgress>(nullptr); }},
      {"frmCanvasSize",
       [] { return std::make_unique<TfrmCanvasSize>(nullptr, 800, 600, nullptr); }},
      {"frmLatLng", [] { return std::make_unique<TfrmLatLng>(nullptr, 56.25, 112.35); }},
      {"frmMapLegendImport", [] { return std::make_unique<TfrmMapLegendImport>(); }},
      {"frmImportOverlays",
       [] {
         // Column names and values come from the file: digits here, so that only our texts count.
         static const TktUserMap map;
         // The map is static so the reference the dialog receives stays valid after the lambda
         // returns.
         return std::make_unique<TfrmImportOverlays>(QStringLiteral("1.2"), ReadCsvTable("1,2\n3,4\n"), map, TktIconLookup());
       }},
      {"frmFtpSetting", [] { return std::make_unique<TfrmFtpSetting>(Settings()); }},
      {"frmFtpModule", [] { return std::make_unique<TfrmFtpModule>(TktFtpUploadRequest(), nullptr); }},
      {"frmPublishUrl", [] { return std::make_unique<TfrmPublishUrl>(); }},
      {"frmFtpCreateDirectory", [] { return std::make_unique<TfrmFtpCreateDirectory>(); }},
      {"frmFtpPassword", [] { return std::make_unique<TfrmFtpPassword>(); }},
      {"frmPublishing",
       [] {
         // The code file path depends on Folders(), so SetFolders in initTestCase must run before
         // this entry is built.
         return std::make_unique<TfrmPublishing>(Settings(), QStringLiteral("/tmp/published/"), 1, 0,
                                                 Folders().SystemFolder + QStringLiteral("code.txt"));
       }},
      {"frmPreviewReminder", [] { return std::make_unique<TfrmPreviewReminder>(Settings()); }},
      {"frmExportMapWizard",
       [] { return std::make_unique<TfrmExportMapWizard>(QUrl(QStringLiteral("about:blank")), 600, 400, 1); }},
      {"frmShareIntro", [] { return std::make_unique<TfrmShareIntro>(); }},
      {"frmCaptureMapWizard",
       [] {
         return std::make_unique<TfrmCaptureMapWizard>(QUrl(QStringLiteral("about:blank")),
                                                       ExportGeometry(320, 200, 1), QStringLiteral("/tmp/"));
       }},
      {"frmSharingSetting", [] { return std::make_unique<TfrmSharingSetting>(); }},
      {"frmSharing",
       [] {
         return std::make_unique<TfrmSharing>(1, QStringLiteral("http://127.0.0.1:8790/view/1/ab/"),
                                              Folders().SystemFolder + QStringLiteral("code.txt"));
       }},
      // The main window on a private folder table, with a stand-in for the browser.
      {"frmMain",
       [] {
         Fixtures().push_back(std::make_unique<TktEditorFixture>());
         // The window leaves the fixture through std::move. The fixture stays in Fixtures(), so
         // whatever the window relies on is kept alive.
         return std::unique_ptr<QWidget>(std::move(Fixtures().back()->window));
       }},
      {"frmInfoboxWizard", [] { return std::make_unique<TfrmInfoboxWizard>(QString()); }},
      {"frmFontSize", [] { return std::make_unique<TfrmFontSize>(); }},
      {"frmFontFamily", [] { return std::make_unique<TfrmFontFamily>(); }},
      {"frmAddLink", [] { return std::make_unique<TfrmAddLink>(); }},
      {"frmMarkerIcon",
       [] {
         // categories and hosts are static because the dialog is given references to them that
         // must outlive this lambda.
         static TktIconCategoryList categories;
         static TktFakeHosts hosts;
         return std::make_unique<TfrmMarkerIcon>(Settings(), categories, -1, hosts.Factory());
       }},
      {"frmCategoryItem",
       [] { return std::make_unique<TfrmCategoryItem>(TktCategoryLegend(), QSet<qint32>()); }},
      {"frmCategoryLegend", [] { return std::make_unique<TfrmCategoryLegend>(TktCategoryLegend(), Settings()); }},
      {"frmPanAndZoom",
       [] {
         // Static for the same reason: the dialog keeps a reference to the zoom setting.
         static TktZoomSetting zoom;
         return std::make_unique<TfrmPanAndZoom>(zoom, Settings());
       }},
  };
  // There is one style dialog per style member, named after the member's object name. member is
  // captured by value, so each lambda builds its own member's dialog.
  for (TktStyleMember member : StyleMembers())
    windows.append({QLatin1String(StyleMemberInfo(member).objectName), [member] {
                      return std::make_unique<TfrmStyleDialog>(member, TktStyleFields(), -1);
                    }});
  return windows;
}

// Texts that stay as they are in every language: names, numbers, signs, texts the program
// fills in.
bool NotTranslated(const QString& key, const QString& text) {
  // A text with no letter in any script (numbers, signs, punctuation) never needs a translation.
  static const QRegularExpression letter(QStringLiteral("\\p{L}"));
  if (!letter.match(text).hasMatch()) return true;
  // Units and the one- or two-letter captions of formatting buttons ("px", "B", "Aa").
  if (text.trimmed().size() <= 2) return true;
  // Font family names come from the system or are CSS font lists.
  if (key.startsWith(QLatin1String("Application.frmFontFamily.cboFont.Items."))) return true;
  // This covers font family drop-downs on any window, not just the font family dialog.
  if (key.contains(QLatin1String(".cboFontFamily.Items."))) return true;
  // These keys hold texts the program fills in at run time, such as product names, file names and
  // paths. The match is anchored, so the whole key must fit. For example,
  // "Application.frmSelectCustomMap.pnlThumb3.Hint" matches.
  static const QRegularExpression pattern(
      QStringLiteral("^Application\\.("
                     "frmMain\\.(Caption|lbMapSize\\.Caption)"
                     "|frmAbout\\.(lbProductName|lbVersion)\\.Caption"
                     "|frmSelectCustomMap\\.pnlThumb\\d+\\.Hint"
                     "|frmSelectCustomMap\\.lbFormat(JPEG|PNG|GIF)\\.Caption"
                     "|frmShapeFileImport\\.(lbWidthUnit|lbHeightUnit)\\.Caption"
                     "|frmWizard\\.lbVersion\\.Caption"
                     "|frmPublishing\\.(lbPublishFolder|lbFileMain|lbFileCore|lbFileUserMap|lbFileMap|lbFileMapData)\\.Caption"
                     "|frmPublishing\\.edFullPathEmbed\\.Text"
                     "|frmExportMapWizard\\.(bbJPEG|bbPNG|bbBMP)\\.Caption"
                     // the file's name, the count of rows, and the field choosers (filled per column
                     // from the program's own translated texts)
                     "|frmImportOverlays\\.(lbFileName|lbSummary)\\.Caption"
                     "|frmImportOverlays\\.cbField\\d+\\..*"
                     "|frmImportOverlays\\.tblPreview\\..*"
                     ")$"));
  // Returns true only for keys on this list. Every other text that has a letter and more than two
  // characters must be translated.
  return pattern.match(key).hasMatch();
}

// PF_SOURCE_DIR is a compile-time string, so the test reads the language files from the source
// tree, not from an installation.
QString LanguageFolder() { return QStringLiteral(PF_SOURCE_DIR "/data/content/languages/"); }

// Wraps a text in CDATA. Any "]]>" inside the text is split across two CDATA sections: "a]]>b"
// becomes "<![CDATA[a]]]]><![CDATA[>b]]>", which reads back as "a]]>b".
QString Cdata(const QString& text) {
  QString safe = text;
  safe.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
  return QStringLiteral("<![CDATA[") + safe + QStringLiteral("]]>");
}

// Nested elements from dotted keys, in the order of the keys.
QString ToXml(const QList<QPair<QString, QString>>& values, const QString& language) {
  // %1 fills the Language attribute of the root element.
  QString out =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Localization Language=\"%1\">\n")
          .arg(language);
  // open holds the element names currently open, outermost first.
  QStringList open;
  for (const auto& [key, value] : values) {
    // All parts but the last are nested elements, and the last part is the leaf that holds the
    // value. For example, "Application.frmAbout.lbA.Caption" opens Application, frmAbout and lbA,
    // then writes Caption.
    const QStringList parts = key.split(QLatin1Char('.'));
    const QStringList elements = parts.mid(0, parts.size() - 1);
    // same counts how many leading elements this key shares with the open ones. After
    // "...lbA.Caption", the key "Application.frmAbout.lbB.Caption" gives same = 2, so only lbA is
    // closed and lbB is opened. Only keys next to each other share elements.
    int same = 0;
    while (same < open.size() && same < elements.size() && open[same] == elements[same]) ++same;
    while (open.size() > same) {
      // Each level indents by two spaces, and a closing tag is indented like its opening tag.
      const QString indent(open.size() * 2, QLatin1Char(' '));
      out += indent + QStringLiteral("</") + open.takeLast() + QStringLiteral(">\n");
    }
    for (int i = same; i < elements.size(); ++i) {
      open << elements[i];
      out += QString(open.size() * 2, QLatin1Char(' ')) + QLatin1Char('<') + elements[i] +
             QStringLiteral(">\n");
    }
    // The leaf goes one level deeper than the innermost open element.
    out += QString((open.size() + 1) * 2, QLatin1Char(' ')) + QLatin1Char('<') + parts.last() +
           QLatin1Char('>') + Cdata(value) + QStringLiteral("</") + parts.last() +
           QStringLiteral(">\n");
  }
  // Closes whatever is still open after the last key, innermost first.
  while (!open.isEmpty()) {
    const QString indent(open.size() * 2, QLatin1Char(' '));
    out += indent + QStringLiteral("</") + open.takeLast() + QStringLiteral(">\n");
  }
  return out + QStringLiteral("</Localization>\n");
}
}  // namespace

// QtTest runs the private slots in the order they are declared. Each slot named X_data fills the
// rows that slot X runs once per row.
class TestLanguageFiles : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();
  void everyKeyLandsOnARealControl_data();
  void everyKeyLandsOnARealControl();
  void everyWindowIsChecked();
  void everyWindowTextHasAName();
  void everyLanguageCoversEveryWindowText_data();
  void everyLanguageCoversEveryWindowText();
  void everyLanguageHasEveryMessageText_data() { everyLanguageCoversEveryWindowText_data(); }
  void everyLanguageHasEveryMessageText();
  void messagesShowInTheCurrentLanguage_data();
  void messagesShowInTheCurrentLanguage();
  void messageBoxesShowTheTranslation();
  void everyWindowShowsGermanWhenShown_data();
  void everyWindowShowsGermanWhenShown();
  void englishNeedsNoWindowTexts();
  void everyLanguageHasEveryCaptionText_data() { everyLanguageCoversEveryWindowText_data(); }
  void everyLanguageHasEveryCaptionText();
  void captionsBuiltInCodeShowInGerman();
  void everyUndoStepHasAGermanText();
  void qtOwnTextsFollowTheLanguage();
  void cleanupTestCase() { Fixtures().clear(); }

 private:
  // Temporary user data folder for the folder table. It exists for the life of the test object.
  QTemporaryDir m_userData;
};

void TestLanguageFiles::initTestCase() {
  // Must come first: several windows read Folders() while they are being built.
  SetFolders(TktFolders::Build(QStringLiteral(PF_INSTALL_DIR), m_userData.path()));
  const QByteArray dump = qgetenv("PF_DUMP_LANGUAGE");
  // Without PF_DUMP_LANGUAGE the dump is skipped and the tests run as usual.
  if (dump.isEmpty()) return;
  QList<QPair<QString, QString>> all;
  QStringList unnamed;
  for (const WindowMaker& maker : Windows()) {
    std::unique_ptr<QWidget> window = maker.make();
    // Collects each window's key and text pairs in window order. Texts of controls without a name
    // go into unnamed.
    all += CollectWindowTexts(window.get(), &unnamed);
  }
  QFile out(QString::fromLocal8Bit(dump));
  QVERIFY(out.open(QIODevice::WriteOnly));
  // The dump is written as the English file, in the same nested form that ToXml gives a failure
  // report.
  out.write(ToXml(all, QStringLiteral("English")).toUtf8());
  for (const QString& text : unnamed) qInfo("unnamed: %s", qPrintable(text));
}

void TestLanguageFiles::everyKeyLandsOnARealControl_data() {
  QTest::addColumn<QString>("file");
  TdsLocalization engine;
  // The catalogue lists every shipped language. Each becomes a row named by its language id.
  QVERIFY2(engine.LoadCatalogue(LanguageFolder()), qPrintable(engine.ErrorString()));
  for (const TLanguageInfo& info : engine.Catalogue())
    QTest::newRow(qPrintable(info.LanguageId)) << info.FileName;
}

void TestLanguageFiles::everyKeyLandsOnARealControl() {
  QFETCH(QString, file);
  TdsLocalization engine;
  // Loads the single language file of this row into a private engine, so the program's current
  // language is not touched.
  QVERIFY2(engine.LoadLanguage(file), qPrintable(engine.ErrorString()));
  QStringList known;
  for (const WindowMaker& maker : Windows()) {
    // The prefix ends in a dot, so a key of "frmFontSizeX" does not count as belonging to
    // "frmFontSize".
    known << QStringLiteral("Application.") + maker.name + QLatin1Char('.');
    std::unique_ptr<QWidget> window = maker.make();
    // The key prefix is built from maker.name, so a name that differs from the real object name
    // would check the wrong keys.
    QCOMPARE(window->objectName(), maker.name);
    const QStringList skipped =
        TranslateWindow(window.get(), QStringLiteral("Application."), true, engine);
    QVERIFY2(skipped.isEmpty(), qPrintable(QStringLiteral("no such control or property: ") +
                                           skipped.join(QStringLiteral(", "))));
    // PF_SCREENSHOT_DIR=<folder> keeps a picture of each translated window, to look at.
    const QString shots = qEnvironmentVariable("PF_SCREENSHOT_DIR");
    // Screenshots are taken only when PF_SCREENSHOT_DIR is set. They are named
    // <language>_<window>.png.
    if (!shots.isEmpty()) {
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window.get()));
      window->grab().save(shots + QLatin1Char('/') + engine.Current().LanguageId +
                          QLatin1Char('_') + maker.name + QStringLiteral(".png"));
      window->hide();
    }
  }
  for (const auto& [key, value] : engine.Values()) {
    // Only window texts are checked here. Message and caption texts have their own tests.
    if (!key.startsWith(QLatin1String("Application."))) continue;
    bool windowKnown = false;
    for (const QString& prefix : known) windowKnown = windowKnown || key.startsWith(prefix);
    // A key under no known window prefix belongs to a window that is not in Windows() and does not
    // exist.
    QVERIFY2(windowKnown,
             qPrintable(QStringLiteral("text for a window that does not exist: ") + key));
  }
}

// Every window of the program is in the table above: a window whose object name appears in the
// sources but not here would never have its texts checked.
void TestLanguageFiles::everyWindowIsChecked() {
  QSet<QString> checked;
  for (const WindowMaker& maker : Windows()) checked.insert(maker.name);
  // Finds each quoted object name of the form "frmXxx" in the sources, wherever it appears.
  static const QRegularExpression windowName(QStringLiteral("\"(frm[A-Z][A-Za-z0-9]*)\""));
  QMap<QString, QString> unchecked;  // window name -> a file naming it
  QDirIterator it(QStringLiteral(PF_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                  QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (auto m = windowName.globalMatch(text); m.hasNext();) {
      const QString name = m.next().captured(1);
      // QMap::insert replaces an earlier entry, so the report names the last file seen with that
      // window name.
      if (!checked.contains(name)) unchecked.insert(name, it.fileName());
    }
  }
  QStringList names;
  for (auto u = unchecked.cbegin(); u != unchecked.cend(); ++u) names << u.key() + QStringLiteral(" (") + u.value() + QLatin1Char(')');
  QVERIFY2(unchecked.isEmpty(), qPrintable(QStringLiteral("windows missing from the language test: ") +
                                           names.join(QStringLiteral(", "))));
}

// Translation finds controls by object name: a control that shows words but has no name can
// never be translated.
void TestLanguageFiles::everyWindowTextHasAName() {
  static const QRegularExpression letter(QStringLiteral("\\p{L}"));
  QStringList unnamedTexts;
  for (const WindowMaker& maker : Windows()) {
    std::unique_ptr<QWidget> window = maker.make();
    QStringList unnamed;
    CollectWindowTexts(window.get(), &unnamed);
    for (const QString& entry : unnamed) {
      // Each entry is "<something>: <text>". The part after the first ": " is the control's text.
      const QString text = entry.section(QStringLiteral(": "), 1);
      // Uses the same rule as NotTranslated: a text needs a name only if it has a letter and more
      // than two characters.
      if (letter.match(text).hasMatch() && text.trimmed().size() > 2) unnamedTexts << maker.name + QStringLiteral(": ") + entry;
    }
  }
  QVERIFY2(unnamedTexts.isEmpty(), qPrintable(QStringLiteral("texts of controls without a name:\n") +
                                              unnamedTexts.join(QLatin1Char('\n'))));
}

// Every shipped language but the built-in English has a text for every window text; a missing
// one is a fault, and the failure lists what to add, in language-file form.
void TestLanguageFiles::everyLanguageCoversEveryWindowText_data() {
  QTest::addColumn<QString>("file");
  TdsLocalization engine;
  QVERIFY2(engine.LoadCatalogue(LanguageFolder()), qPrintable(engine.ErrorString()));
  bool german = false;
  for (const TLanguageInfo& info : engine.Catalogue()) {
    german = german || info.LanguageId == QLatin1String("German");
    // English is skipped because its texts are the built-in ones. German is only recorded here,
    // and its absence fails the test.
    if (info.LanguageId != QLatin1String("English")) QTest::newRow(qPrintable(info.LanguageId)) << info.FileName;
  }
  QVERIFY2(german, "German is shipped");
}

void TestLanguageFiles::everyLanguageCoversEveryWindowText() {
  QFETCH(QString, file);
  TdsLocalization engine;
  QVERIFY2(engine.LoadLanguage(file), qPrintable(engine.ErrorString()));
  QList<QPair<QString, QString>> missing;
  for (const WindowMaker& maker : Windows()) {
    std::unique_ptr<QWidget> window = maker.make();
    for (const auto& pair : CollectWindowTexts(window.get()))
      if (!engine.Contains(pair.first) && !NotTranslated(pair.first, pair.second)) missing << pair;
  }
  // The report is written as a language file, so the missing entries can be pasted in and
  // translated.
  QVERIFY2(missing.isEmpty(), qPrintable(engine.Current().LanguageId + QStringLiteral(" texts missing:\n") +
                                         ToXml(missing, engine.Current().LanguageId)));
}

// Every message text has a translation with the same placeholders, and the file names no
// message that the program does not have.
void TestLanguageFiles::everyLanguageHasEveryMessageText() {
  QFETCH(QString, file);
  TdsLocalization engine;
  QVERIFY2(engine.LoadLanguage(file), qPrintable(engine.ErrorString()));
  static const QRegularExpression placeholder(QStringLiteral("%\\d"));
  // The placeholders are sorted, so a translation may reorder them. "%2 of %1" and "%1 ... %2"
  // both give [%1, %2], but a missing or duplicated placeholder fails the comparison.
  const auto placeholders = [](const QString& text) {
    QStringList found;
    for (auto m = placeholder.globalMatch(text); m.hasNext();) found << m.next().captured(0);
    found.sort();
    return found;
  };
  QSet<QString> known;
  for (const TktMessageText& t : MessageTexts()) {
    const QString key = QStringLiteral("MessageTexts.") + QLatin1String(t.key);
    known.insert(key);
    QVERIFY2(engine.Contains(key), qPrintable(QStringLiteral("no text for ") + key));
    QCOMPARE(placeholders(engine.Value(key)), placeholders(QString::fromUtf8(t.english)));
  }
  // The reverse check: every MessageTexts key in the file must be one the program defines.
  for (const auto& [key, value] : engine.Values())
    if (key.startsWith(QLatin1String("MessageTexts.")))
      QVERIFY2(known.contains(key), qPrintable(QStringLiteral("text for a message that does not exist: ") + key));
}

void TestLanguageFiles::messagesShowInTheCurrentLanguage_data() {
  QTest::addColumn<QString>("english");
  QTest::addColumn<QString>("german");
  // Each row pairs an English message as the program builds it with what German must show,
  // including values filled into the text.
  QTest::newRow("plain") << QStringLiteral("Project does not exist!") << QStringLiteral("Das Projekt existiert nicht!");
  QTest::newRow("values-in-their-places")
      << QStringLiteral("Unable to write /tmp/map (1).png (No space left on device).")
      << QStringLiteral("/tmp/map (1).png konnte nicht geschrieben werden (No space left on device).");
  QTest::newRow("a-value-that-looks-like-a-placeholder")
      << QStringLiteral("Are you sure you want to delete the %2 selected items?")
      << QStringLiteral("Sollen die %2 ausgewählten Elemente wirklich gelöscht werden?");
  QTest::newRow("lines-each-translated")
      << QStringLiteral("Unable to publish map!\n\nThese files could not be written:\nmapmedia/a.png\n... and 3 more")
      << QStringLiteral("Die Karte konnte nicht veröffentlicht werden!\n\nDiese Dateien konnten nicht geschrieben werden:\n"
                        "mapmedia/a.png\n... und 3 weitere");
  QTest::newRow("line-break-inside-a-message")
      << QStringLiteral("Unable to save the settings to\n/root/.config/Plotforge.ini")
      << QStringLiteral("Die Einstellungen konnten nicht gespeichert werden in\n/root/.config/Plotforge.ini");
  // A text with no translation is shown unchanged.
  QTest::newRow("unknown-text-stays") << QStringLiteral("disk full") << QStringLiteral("disk full");
}

void TestLanguageFiles::messagesShowInTheCurrentLanguage() {
  QFETCH(QString, english);
  QFETCH(QString, german);
  // The destructor clears the global language even when a QCOMPARE returns early, so later tests
  // start in built-in English.
  struct Restore {
    ~Restore() { Localization().Clear(); }
  } restore;
  // Before any language is loaded, the message comes back unchanged.
  QCOMPARE(TranslatedMessage(english), english);  // the built-in language
  QVERIFY(Localization().LoadLanguage(LanguageFolder() + QStringLiteral("German/Language.xml")));
  QCOMPARE(TranslatedMessage(english), german);
}

// The main window's message box, as the user sees it under German.
void TestLanguageFiles::messageBoxesShowTheTranslation() {
  struct Restore {
    ~Restore() { Localization().Clear(); }
  } restore;
  QVERIFY(Localization().LoadLanguage(LanguageFolder() + QStringLiteral("German/Language.xml")));
  QString shown;
  // The callback runs from the next event loop, which the blocking Inform call must enter for the
  // test to finish. It copies the text of any visible message box and accepts the box so the call
  // can return.
  QTimer::singleShot(0, [&shown] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        shown = box->text();
        box->accept();
      }
  });
  TktPrompts::Interactive().Inform(nullptr, QStringLiteral("Unable to save project!"));
  QCOMPARE(shown, QStringLiteral("Das Projekt konnte nicht gespeichert werden!"));
}

// Every window translates itself when it is shown: under German, no text that the German file
// translates is left in English.
void TestLanguageFiles::everyWindowShowsGermanWhenShown_data() {
  QTest::addColumn<int>("index");
  const QList<WindowMaker> windows = Windows();
  // Rows carry an index into Windows(), because the maker lambdas cannot be put into test data.
  for (int i = 0; i < windows.size(); ++i) QTest::newRow(qPrintable(windows[i].name)) << i;
}

void TestLanguageFiles::everyWindowShowsGermanWhenShown() {
  QFETCH(int, index);
  // This is the program-wide engine that windows translate themselves from when shown, not a
  // private one.
  TdsLocalization& engine = Localization();
  QVERIFY(engine.LoadLanguage(LanguageFolder() + QStringLiteral("German/Language.xml")));
  struct Restore {
    ~Restore() { Localization().Clear(); }
  } restore;
  // The window is built after German is loaded. The check is on what it shows once shown, not on
  // what it holds when built.
  std::unique_ptr<QWidget> window = Windows()[index].make();
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  QStringList english;
  for (const auto& [key, shown] : CollectWindowTexts(window.get()))
    if (engine.Contains(key) && shown != engine.Value(key)) english << key + QStringLiteral(" = ") + shown;
  window->hide();
  QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("left untranslated:\n") + english.join(QLatin1Char('\n'))));
}

// The built-in texts are English; the English file must not fight them with stale copies.
void TestLanguageFiles::englishNeedsNoWindowTexts() {
  TdsLocalization engine;
  QVERIFY(engine.LoadLanguage(LanguageFolder() + QStringLiteral("English/Language.xml")));
  // Any Application.* key in the English file would override the built-in text of a window.
  for (const auto& pair : engine.Values())
    QVERIFY2(!pair.first.startsWith(QLatin1String("Application.")), qPrintable(pair.first));
}

// The texts the program puts together in code have a translation with the same placeholders, and
// the file names none that the program does not have.
void TestLanguageFiles::everyLanguageHasEveryCaptionText() {
  QFETCH(QString, file);
  TdsLocalization engine;
  QVERIFY2(engine.LoadLanguage(file), qPrintable(engine.ErrorString()));
  // Same placeholder rule as for message texts, applied to the texts the program builds in code.
  static const QRegularExpression placeholder(QStringLiteral("%\\d"));
  const auto placeholders = [](const QString& text) {
    QStringList found;
    for (auto m = placeholder.globalMatch(text); m.hasNext();) found << m.next().captured(0);
    found.sort();
    return found;
  };
  QSet<QString> known;
  for (const TktCaptionText& t : CaptionTexts()) {
    const QString key = QStringLiteral("CaptionTexts.") + QLatin1String(t.key);
    known.insert(key);
    QVERIFY2(engine.Contains(key), qPrintable(QStringLiteral("no text for ") + key));
    QCOMPARE(placeholders(engine.Value(key)), placeholders(QString::fromUtf8(t.english)));
  }
  // Rejects CaptionTexts keys that the program does not define.
  for (const auto& [key, value] : engine.Values())
    if (key.startsWith(QLatin1String("CaptionTexts.")))
      QVERIFY2(known.contains(key), qPrintable(QStringLiteral("text for a caption that does not exist: ") + key));
}

namespace {
// Where a shown text still carries one of the English texts built in code: a name inside it
// ("Custom Image #0") or, for a text with values, the whole of it ("800 x 600 pixels").
QString EnglishLeft(const QString& shown) {
  // Returns the first English caption found in shown, or an empty string when none is found.
  for (const TktCaptionText& t : CaptionTexts()) {
    const QString english = QString::fromUtf8(t.english);
    // CaptionText gives the text in the current language. When it equals the English text, the
    // shown text cannot tell the two apart, so that caption is skipped.
    if (CaptionText(t.key) == english) continue;  // the same word in both languages
    if (!english.contains(QLatin1Char('%'))) {
      // The English text must stand as a whole word run: "Custom Image" is found in "Custom Image
      // #0", but not in "Custom Images", where a word character follows.
      const QRegularExpression word(QStringLiteral("(^|\\W)") + QRegularExpression::escape(english) + QStringLiteral("($|\\W)"));
      if (word.match(shown).hasMatch()) return english;
      continue;
    }
    QString pattern = QRegularExpression::escape(english);
    pattern.replace(QRegularExpression(QStringLiteral("%\\d")), QStringLiteral(".*"));
    if (QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(shown).hasMatch()) return english;
  }
  return {};
}
}  // namespace

// The main window under German with a project open and every panel filled: no text the program
// put together in code is left in English (title, header, sizes, drop-down entries, legend keys).
void TestLanguageFiles::captionsBuiltInCodeShowInGerman() {
  struct Restore {
    ~Restore() {
      // Resets both the program's language and Qt's own translations, which the language setting
      // of the window changes.
      Localization().Clear();
      ApplyQtTranslations(QStringLiteral("English"));
    }
  } restore;
  TktEditorFixture f;
  TfrmMain& w = *f.window;
  w.Settings().Language.Language = QStringLiteral("German");
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QCOMPARE(Localization().Current().LanguageId, QStringLiteral("German"));
  f.OpenProject();
  QStringList problems;
  // look gathers every named text of the window, its title and the entries of each overlay kind's
  // side bar list. when tags each problem with the step at which it was seen.
  const auto look = [&](const QString& when) {
    QList<QPair<QString, QString>> shown = CollectWindowTexts(&w);
    shown.append({QStringLiteral("window title"), w.windowTitle()});
    for (const TktKindInfo& k : OverlayKinds())
      for (int i = 0; i < w.SideBar().List(k.kind)->count(); ++i)
        shown.append({QStringLiteral("list entry"), w.SideBar().List(k.kind)->item(i)->text()});
    for (const auto& [key, text] : shown) {
      const QString english = EnglishLeft(text);
      if (!english.isEmpty()) problems << when + QStringLiteral(": ") + key + QStringLiteral(" = ") + text;
      // A translated text that a later change of the window put back (a tool bar button whose
      // action was enabled). Undo and Redo name the step ("Rückgängig: ..."); a name field's tip is
      // the name itself.
      else if (Localization().Contains(key) && text != Localization().Value(key) &&
               !key.endsWith(QLatin1String("Undo.Caption")) && !key.endsWith(QLatin1String("Redo.Caption")) &&
               !key.endsWith(QLatin1String("Name.Hint")))
        problems << when + QStringLiteral(": ") + key + QStringLiteral(" = ") + text;
    }
  };
  look(QStringLiteral("new project"));
  // Each console message creates one overlay of a different kind, so every kind gets its side bar
  // entry and captions.
  const QStringList added = {
      R"({"object":"marker","event":"newmarker","id":1,"x":1,"y":2})",
      R"({"object":"maplabel","event":"newmaplabel","id":1,"x":1,"y":2})",
      R"({"object":"mappath","event":"newmappath","id":1,"points":"1,1 2,2"})",
      R"({"object":"mappoly","event":"newmappoly","id":1,"points":"1,1 2,2 3,1"})",
      R"({"object":"maprect","event":"newmaprect","id":1,"points":"1,1 1,2 2,2 2,1"})",
      R"({"object":"mapcurve","event":"newmapcurve","id":1,"points":"1,1 2,2"})",
      R"({"object":"mapcircle","event":"newmapcircle","id":1,"points":"1,1 2,2"})",
  };
  for (const QString& message : added) {
    f.crm().SendConsole(message);
    // Splitting at '"' makes section 3 the object value, so the first message is tagged "marker".
    look(message.section(QLatin1Char('"'), 3, 3));
  }
  // The legend and the map properties dialog add more texts built in code. Each is checked right
  // after it appears.
  w.sbMapLegendClick();
  look(QStringLiteral("new legend"));
  w.acEditMapPropertiesExecute();
  look(QStringLiteral("map properties"));
  QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("English left:\n") + problems.join(QLatin1Char('\n'))));
}

// Every undo step the code names (Edit › Undo shows it) has a German text: the whole label, or its
// verb with the kind it names.
void TestLanguageFiles::everyUndoStepHasAGermanText() {
  TdsLocalization engine;
  QVERIFY(engine.LoadLanguage(LanguageFolder() + QStringLiteral("German/Language.xml")));
  // The key keeps only ASCII letters and digits: "Move marker" becomes "Editing.Steps.Movemarker".
  const auto key = [](const QString& text) {
    QString k;
    for (QChar c : text)
      if (c.unicode() < 128 && c.isLetterOrNumber()) k += c;
    return QStringLiteral("Editing.Steps.") + k;
  };
  // Takes the string literal passed as the first or second argument of an Apply... call, as the
  // second argument of a Group ...( call, or assigned with "label = ".
  static const QRegularExpression named(QStringLiteral(
      "(?:\\bApply\\w*\\(\\s*(?:[^,()]*,\\s*)?|Group \\w+\\([^,]*,\\s*|label = )QStringLiteral\\(\"([^\"]+)\"\\)"));
  QSet<QString> labels;
  QDirIterator it(QStringLiteral(PF_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (auto m = named.globalMatch(text); m.hasNext();) labels.insert(m.next().captured(1));
  }
  // The floor of more than 20 labels keeps a pattern that stops matching from passing with nothing
  // checked.
  QVERIFY2(labels.size() > 20, qPrintable(QString::number(labels.size())));
  QStringList missing;
  for (const QString& label : labels) {
    if (label == QLatin1String("Map view")) continue;  // moves the editing view only: never an undo step
    if (label.contains(QLatin1String("%1"))) {
      // For a label with %1, the verb before " %1" must translate to a text that also holds %1:
      // "Delete %1" looks up "Editing.Steps.Delete".
      const QString verb = key(label.section(QStringLiteral(" %1"), 0, 0));
      if (!engine.Value(verb).contains(QLatin1String("%1"))) missing << label;
      continue;
    }
    bool found = engine.Contains(key(label));
    // The label is split at each blank in turn. "Add marker" passes if "Editing.Steps.Add" holds
    // %1 and "Editing.Kinds.marker" exists. mid(14) drops the 14 characters of "Editing.Steps.".
    for (int blank = label.indexOf(QLatin1Char(' ')); !found && blank > 0; blank = label.indexOf(QLatin1Char(' '), blank + 1))
      found = engine.Value(key(label.left(blank))).contains(QLatin1String("%1")) &&
              engine.Contains(QStringLiteral("Editing.Kinds.") + key(label.mid(blank + 1)).mid(14));
    if (!found) missing << label;
  }
  missing.sort();
  QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("undo steps without a German text: ") + missing.join(QStringLiteral(", "))));
}

// Qt's own texts follow the language chosen in the menu: the Delete key reads "Entf" in German.
void TestLanguageFiles::qtOwnTextsFollowTheLanguage() {
  struct Restore {
    ~Restore() {
      Localization().Clear();
      ApplyQtTranslations(QStringLiteral("English"));
    }
  } restore;
  const QKeySequence del(QStringLiteral("Del"));
  // Before German is chosen, Qt names the key in English.
  QCOMPARE(del.toString(QKeySequence::NativeText), QStringLiteral("Del"));
  TktEditorFixture f;
  TfrmMain& w = *f.window;
  w.Settings().Language.Language = QStringLiteral("German");
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // Showing the window under German also loads Qt's German texts, which changes how shortcuts are
  // written.
  QCOMPARE(del.toString(QKeySequence::NativeText), QStringLiteral("Entf"));
  QCOMPARE(w.Action(QStringLiteral("acEditDelete"))->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Entf"));
  // Back to English, back to Qt's English.
  QMenu* menu = w.findChild<QMenu*>(QStringLiteral("miLanguage"));
  QVERIFY(menu);
  // Picks English through the menu, the same way a user would, not by calling the language code
  // directly.
  for (QAction* a : menu->actions())
    if (a->text() == QLatin1String("English")) a->trigger();
  QCOMPARE(del.toString(QKeySequence::NativeText), QStringLiteral("Del"));
}

// QTEST_MAIN creates the application object and runs the slots above. The moc include below is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLanguageFiles)
#include "test_language_files.moc"
