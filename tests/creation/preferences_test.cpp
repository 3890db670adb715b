// The Preferences dialog: the three default folders, shown from and stored into the settings.

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "creation/frm_preferences.h"
#include "shell/app_setting.h"
#include "shell/ui/browse_folder.h"

namespace {
template <typename T>
T* child(QWidget& w, const QString& name) {
  // qFatal ends the whole run instead of failing one test, so a missing control never leads to a
  // null dereference below.
  T* c = w.findChild<T*>(name);
  if (!c) qFatal("no control %s", qPrintable(name));
  return c;
}
}  // namespace

class PreferencesTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void showsTheSettingsOnItsOnePage() {
    TktAppSetting settings;
    settings.Preference.OpenPath = QStringLiteral("/srv/open/");
    settings.Preference.SavePath = QStringLiteral("/srv/save/");
    settings.Preference.PublishPath = QStringLiteral("/srv/publish/");
    TfrmPreferences dialog(settings);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
    auto* list = child<QListWidget>(dialog, QStringLiteral("listCategory"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Default Path Setting"));
    QCOMPARE(child<QLabel>(dialog, QStringLiteral("lbPageCaption"))->text(), QStringLiteral("Default Path Setting"));
    // Each row's name builds three object names: "ed" for the field, "lb" for its label and "bb"
    // for its browse button.
    const struct {
      const char* name;
      const char* caption;
      QString value;
    } rows[] = {{"OpenPath", "Default Open Project Location:", QStringLiteral("/srv/open/")},
                {"SavePath", "Default Save Project Location:", QStringLiteral("/srv/save/")},
                {"PublishPath", "Default Publish Location:", QStringLiteral("/srv/publish/")}};
    for (const auto& row : rows) {
      const QString name = QString::fromLatin1(row.name);
      auto* field = child<QLineEdit>(dialog, QStringLiteral("ed") + name);
      QCOMPARE(field->text(), row.value);
      QVERIFY(field->isReadOnly());
      // The field is read-only and disabled, so only the browse button can change it; the
      // placeholder says so.
      QVERIFY(!field->isEnabled());
      QVERIFY(field->placeholderText().contains(QStringLiteral("\"...\"")));  // says how to choose
      QCOMPARE(child<QLabel>(dialog, QStringLiteral("lb") + name)->text(), QString::fromLatin1(row.caption));
      QVERIFY(child<QToolButton>(dialog, QStringLiteral("bb") + name)->isEnabled());
    }
  }

  void okStoresEveryFolderWithAFinalSeparator_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("afterOk");
    // An empty value stays empty with no separator added, and a value ending in a backslash keeps
    // it, with no slash appended.
    QTest::newRow("empty keeps the default folder") << QString() << QString();
    QTest::newRow("final separator added") << "/srv/maps" << "/srv/maps/";
    QTest::newRow("final separator kept") << "/srv/maps/" << "/srv/maps/";
    QTest::newRow("stored backslash kept") << "D:\\Maps\\" << "D:\\Maps\\";
  }
  void okStoresEveryFolderWithAFinalSeparator() {
    QFETCH(QString, stored);
    QFETCH(QString, afterOk);
    TktAppSetting settings;
    // The same value goes into all three folders, so one row checks each of them.
    settings.Preference.OpenPath = settings.Preference.SavePath = settings.Preference.PublishPath = stored;
    TfrmPreferences dialog(settings);
    child<QPushButton>(dialog, QStringLiteral("bbOK"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings.Preference.OpenPath, afterOk);
    QCOMPARE(settings.Preference.SavePath, afterOk);
    QCOMPARE(settings.Preference.PublishPath, afterOk);
  }

  void browsingPutsTheChosenFolderWithASeparator() {
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("published"));
    QVERIFY(QDir().mkpath(chosen));
    TktAppSetting settings;
    settings.Preference.PublishPath = dir.path() + QLatin1Char('/');
    TfrmPreferences dialog(settings);

    QString startedAt, prompt;
    // SetFolderChooser replaces the folder dialog with this lambda, which records the title and
    // the starting folder and returns a folder without a final separator.
    SetFolderChooser([&](QWidget*, const QString& title, const QString& start) {
      startedAt = start;
      prompt = title;
      return chosen;  // no final separator
    });
    child<QToolButton>(dialog, QStringLiteral("bbPublishPath"))->click();
    // Absolute paths are compared so that the starting folder's trailing slash does not matter.
    QCOMPARE(QDir(startedAt).absolutePath(), QDir(dir.path()).absolutePath());
    QCOMPARE(prompt, QStringLiteral("Please select the default publish path"));
    QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("edPublishPath"))->text(), chosen + QLatin1Char('/'));
    // The field is updated at once, but the settings change only when OK is pressed.
    QCOMPARE(settings.Preference.PublishPath, dir.path() + QLatin1Char('/'));  // not before OK

    // Cancelling the chooser leaves the field.
    SetFolderChooser([](QWidget*, const QString&, const QString&) { return QString(); });
    child<QToolButton>(dialog, QStringLiteral("bbPublishPath"))->click();
    QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("edPublishPath"))->text(), chosen + QLatin1Char('/'));

    child<QPushButton>(dialog, QStringLiteral("bbOK"))->click();
    QCOMPARE(settings.Preference.PublishPath, chosen + QLatin1Char('/'));
  }

  // Runs after every test function; it drops the chooser, whose lambda captures locals of a test
  // that has ended.
  void cleanup() { SetFolderChooser({}); }

  void cancelStoresNothing() {
    QTemporaryDir dir;
    TktAppSetting settings;
    settings.Preference.OpenPath = QStringLiteral("/srv/open");
    TfrmPreferences dialog(settings);
    SetFolderChooser([&](QWidget*, const QString&, const QString&) { return dir.path(); });
    child<QToolButton>(dialog, QStringLiteral("bbOpenPath"))->click();
    QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("edOpenPath"))->text(), dir.path() + QLatin1Char('/'));
    child<QPushButton>(dialog, QStringLiteral("bbCancel"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Cancel leaves the settings as given, without the separator that OK would have added and
    // without the browsed folder.
    QCOMPARE(settings.Preference.OpenPath, QStringLiteral("/srv/open"));
    QVERIFY(settings.Preference.SavePath.isEmpty());
  }

  // The page names the file the settings are written to: the program's folder for a copy run
  // from where it was built, the user's configuration folder for an installed one (and for a
  // program folder that cannot be written).
  void showsTheFileTheSettingsAreWrittenTo_data() {
    // Each row says whether the marker file exists, whether the program folder is made read-only,
    // and in which folder the settings file is expected.
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<bool>("inProgramFolder");
    QTest::newRow("run from the build folder") << false << false << true;
    QTest::newRow("installed") << true << false << false;
    QTest::newRow("program folder not writable") << false << true << false;
  }
  void showsTheFileTheSettingsAreWrittenTo() {
    QFETCH(bool, installed);
    QFETCH(bool, readOnlyFolder);
    QFETCH(bool, inProgramFolder);
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program")) + QLatin1Char('/');
    const QString config = root.filePath(QStringLiteral("config")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(program));
    if (installed) {
      // The marker file in the program folder marks the copy as installed, which sends the
      // settings to the user's configuration folder.
      QFile marker(program + QLatin1String(kPerUserSettingsMarker));
      QVERIFY(marker.open(QIODevice::WriteOnly));
    }
    if (readOnlyFolder)
      QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const TktSettingsLocation where = ResolveSettingsLocation(program, config);
    // A user who can still write there, such as root, gets the program folder anyway; write
    // permission is restored first so the temporary folder can be removed.
    if (readOnlyFolder && where.FileName.startsWith(program)) {
      QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      QSKIP("the program folder stays writable for this user (root)");
    }
    TktAppSetting settings;
    settings.SetFileName(where.FileName);
    TfrmPreferences dialog(settings);
    auto* field = child<QLineEdit>(dialog, QStringLiteral("edSettingsFile"));
    const QString shown = field->text();
    QCOMPARE(shown, QDir::toNativeSeparators(where.FileName));
    QCOMPARE(QFileInfo(shown).absolutePath() + QLatin1Char('/'),
             inProgramFolder ? program : config + QStringLiteral("Plotforge/"));
    QCOMPARE(QFileInfo(shown).fileName(), QStringLiteral("Plotforge.ini"));
    QVERIFY(field->isReadOnly());
    // Unlike the path fields, this field stays enabled so its text can be selected and copied.
    QVERIFY(field->isEnabled());  // the path can be selected and copied
    auto* label = child<QLabel>(dialog, QStringLiteral("lbSettingsFile"));
    QCOMPARE(label->buddy(), field);
    QCOMPARE(label->text(), QStringLiteral("Settings are saved in:"));
    QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(field);
    QVERIFY(acc);
    // Qt takes the accessible name of the field from its buddy label's text.
    QCOMPARE(acc->text(QAccessible::Name), QStringLiteral("Settings are saved in:"));

    // Saving writes exactly that file.
    QVERIFY(!QFileInfo::exists(shown));
    QVERIFY(settings.Save());
    QVERIFY(QFileInfo::exists(shown));
    // Write permission is given back so the temporary folder can delete its contents.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
};

QTEST_MAIN(PreferencesTest)
#include "preferences_test.moc"
