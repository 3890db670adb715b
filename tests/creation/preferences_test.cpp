// The Preferences dialog: the three default folders, shown from and stored into the settings.

#include <QDir>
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
      QVERIFY(!field->isEnabled());
      QVERIFY(field->placeholderText().contains(QStringLiteral("\"...\"")));  // says how to choose
      QCOMPARE(child<QLabel>(dialog, QStringLiteral("lb") + name)->text(), QString::fromLatin1(row.caption));
      QVERIFY(child<QToolButton>(dialog, QStringLiteral("bb") + name)->isEnabled());
    }
  }

  void okStoresEveryFolderWithAFinalSeparator_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("afterOk");
    QTest::newRow("empty keeps the default folder") << QString() << QString();
    QTest::newRow("final separator added") << "/srv/maps" << "/srv/maps/";
    QTest::newRow("final separator kept") << "/srv/maps/" << "/srv/maps/";
    QTest::newRow("stored backslash kept") << "D:\\Maps\\" << "D:\\Maps\\";
  }
  void okStoresEveryFolderWithAFinalSeparator() {
    QFETCH(QString, stored);
    QFETCH(QString, afterOk);
    TktAppSetting settings;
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
    SetFolderChooser([&](QWidget*, const QString& title, const QString& start) {
      startedAt = start;
      prompt = title;
      return chosen;  // no final separator
    });
    child<QToolButton>(dialog, QStringLiteral("bbPublishPath"))->click();
    QCOMPARE(QDir(startedAt).absolutePath(), QDir(dir.path()).absolutePath());
    QCOMPARE(prompt, QStringLiteral("Please select the default publish path"));
    QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("edPublishPath"))->text(), chosen + QLatin1Char('/'));
    QCOMPARE(settings.Preference.PublishPath, dir.path() + QLatin1Char('/'));  // not before OK

    // Cancelling the chooser leaves the field.
    SetFolderChooser([](QWidget*, const QString&, const QString&) { return QString(); });
    child<QToolButton>(dialog, QStringLiteral("bbPublishPath"))->click();
    QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("edPublishPath"))->text(), chosen + QLatin1Char('/'));

    child<QPushButton>(dialog, QStringLiteral("bbOK"))->click();
    QCOMPARE(settings.Preference.PublishPath, chosen + QLatin1Char('/'));
  }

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
    QCOMPARE(settings.Preference.OpenPath, QStringLiteral("/srv/open"));
    QVERIFY(settings.Preference.SavePath.isEmpty());
  }
};

QTEST_MAIN(PreferencesTest)
#include "preferences_test.moc"
