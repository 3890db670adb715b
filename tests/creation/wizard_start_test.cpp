// The start wizard, driven as a user would: the recent-project buttons, Open, Escape, and the
// New dialog run from it.
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "creation/frm_wizard.h"
#include "shell/app_setting.h"
#include "shell/folders.h"
#include "shell/product.h"
#include "wizard_test_support.h"

using namespace wizard_test;

// Each test builds a TfrmWizard from a fresh TktAppSetting, so recent projects, open path and
// category come only from what the test puts in.
class StartWizardTest : public QObject {
  Q_OBJECT
 private:
  QTemporaryDir m_root;
  QString m_samples;

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(m_root.isValid());
    m_samples = UseFoldersWithSomeSamples(m_root.path());
  }

  void wizardRecentProjects_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("three-leave-four-and-five-empty") << 3;
    QTest::newRow("five") << 5;
  }
  void wizardRecentProjects() {
    QFETCH(int, count);
    TktAppSetting settings;
    QStringList paths;
    // Paths are added from the highest number down and prepended to the list, so for a count of 3
    // the list reads plan1, plan2, plan3, and button n must show entry n - 1, with plan1, the last
    // one added, on button 1.
    for (int i = count; i >= 1; --i) {
      const QString path = m_root.filePath(QStringLiteral("projects %1/plan%1.pf5").arg(i));
      Touch(path);
      settings.RecentProject.Items.Add(path);
      paths.prepend(path);
    }
    TfrmWizard wizard(settings);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    for (int n = 1; n <= TfrmWizard::RecentButtonCount; ++n) {
      auto* b = wizard.findChild<QToolButton*>(QStringLiteral("sbProject%1").arg(n));
      QVERIFY(b);
      if (n <= count) {
        QVERIFY(b->isEnabled());
        QCOMPARE(b->text(), QFileInfo(paths[n - 1]).fileName());
        // Converting back from native separators lets the tooltip match the Qt-style path on every
        // platform.
        QCOMPARE(QDir::fromNativeSeparators(b->toolTip()), paths[n - 1]);
      } else {
        QVERIFY(!b->isEnabled());
        QVERIFY(b->text().isEmpty());
        QVERIFY(b->toolTip().isEmpty());
      }
    }
    QCOMPARE(wizard.findChild<QLabel*>(QStringLiteral("lbNoRecent"))->isVisible(), count == 0);
    Grab(&wizard, QStringLiteral("wizard_recent_%1").arg(count));
    // Button 2 can only be clicked when at least two projects were listed.
    if (count < 2) return;
    QTest::mouseClick(wizard.findChild<QToolButton*>(QStringLiteral("sbProject2")),
                      Qt::LeftButton);
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(wizard.Choice().Kind, TktStartKind::Open);
    QCOMPARE(wizard.Choice().ProjectPath, paths[1]);
  }

  void wizardHeaderNamesProgramAndVersion() {
    TktAppSetting settings;
    TfrmWizard wizard(settings);
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Wizard"));
    QCOMPARE(wizard.findChild<QLabel*>(QStringLiteral("lbVersion"))->text(),
             Product::ShortName() + QStringLiteral(" v") + Product::Version());
    QCOMPARE(wizard.Choice().Kind, TktStartKind::Nothing);
  }

  void wizardTranslatesItselfWhenShown() {
    QTemporaryDir folder;
    QVERIFY(LoadTestLanguage(
        folder.path(),
        {{QStringLiteral("Application.frmWizard.Caption"), QStringLiteral("Assistent")},
         {QStringLiteral("Application.frmWizard.sbCreate.Caption"),
          QStringLiteral("Neues interaktives Bild")},
         {QStringLiteral("Application.frmWizard.sbCreate.Description"),
          QStringLiteral("Aus einem Bild")},
         {QStringLiteral("Application.frmWizard.sbOpen.Hint"), QStringLiteral("Projekt laden")}}));
    TktAppSetting settings;
    TfrmWizard wizard(settings);
    wizard.show();
    // Clearing the language after show proves the texts were applied when the wizard was shown.
    Localization().Clear();
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Assistent"));
    QCOMPARE(wizard.findChild<QAbstractButton*>(QStringLiteral("sbCreate"))->text(),
             QStringLiteral("Neues interaktives Bild"));
    QCOMPARE(wizard.findChild<QAbstractButton*>(QStringLiteral("sbCreate"))
                 ->property("Description")
                 .toString(),
             QStringLiteral("Aus einem Bild"));
    QCOMPARE(wizard.findChild<QAbstractButton*>(QStringLiteral("sbOpen"))->toolTip(),
             QStringLiteral("Projekt laden"));
  }

  // The guide that Help opens ships with the installation.
  void helpPageIsInstalled() {
    const TktFolders saved = Folders();
    // The help page is looked up in the real installation; the button state is read before the
    // folders are restored, and the checks come after, so a failure cannot leave the folders
    // changed.
    SetFolders(TktFolders::Build(QStringLiteral(PF_INSTALL_DIR), m_root.path()));
    const QString address = HelpPageAddress();
    TktAppSetting settings;
    TfrmWizard wizard(settings);
    const bool enabled = wizard.findChild<QWidget*>(QStringLiteral("sbContactUs"))->isEnabled();
    SetFolders(saved);
    QVERIFY(!address.isEmpty());
    QVERIFY(address.endsWith(QStringLiteral("help/index.html")));
    QVERIFY(enabled);
  }

  // Only an existing folder becomes the chooser's start folder; a missing folder, a file or an
  // empty value leaves it empty.
  void wizardOpenStartsInOpenPath_data() {
    QTest::addColumn<QString>("openPath");
    QTest::addColumn<bool>("used");
    QTest::newRow("existing-folder") << m_root.path() << true;
    QTest::newRow("missing-folder-ignored") << m_root.filePath(QStringLiteral("gone")) << false;
    QTest::newRow("a-file-is-no-folder") << m_samples + QStringLiteral("world-map.pf5") << false;
    QTest::newRow("empty") << QString() << false;
  }
  void wizardOpenStartsInOpenPath() {
    QFETCH(QString, openPath);
    QFETCH(bool, used);
    TktAppSetting settings;
    settings.Preference.OpenPath = openPath;
    ScriptedChooser chooser;
    chooser.answers << QStringLiteral("/work/site.pf5");
    TfrmWizard wizard(settings);
    wizard.SetFileChooser(chooser.Fn());
    wizard.show();
    QTest::mouseClick(wizard.findChild<QAbstractButton*>(QStringLiteral("sbOpen")),
                      Qt::LeftButton);
    // value(0) is empty when the chooser recorded no start folder, matching the rows that expect
    // none.
    QCOMPARE(chooser.startFolders.value(0), used ? openPath : QString());
    QVERIFY(chooser.filters.value(0).contains(QLatin1String("*.pf5")));
    QCOMPARE(chooser.suffixes.value(0), QStringLiteral("pf5"));
    QCOMPARE(wizard.Choice().Kind, TktStartKind::Open);
    QCOMPARE(wizard.Choice().ProjectPath, QStringLiteral("/work/site.pf5"));
  }

  void wizardOpenCancelledStaysOpen() {
    TktAppSetting settings;
    // No answer is queued, so Open ends without a path and the wizard must stay open with no
    // choice.
    ScriptedChooser chooser;
    TfrmWizard wizard(settings);
    wizard.SetFileChooser(chooser.Fn());
    wizard.show();
    QTest::mouseClick(wizard.findChild<QAbstractButton*>(QStringLiteral("sbOpen")),
                      Qt::LeftButton);
    QVERIFY(wizard.isVisible());
    QCOMPARE(wizard.Choice().Kind, TktStartKind::Nothing);
  }

  void wizardEscapeClosesWithoutChoice() {
    TktAppSetting settings;
    TfrmWizard wizard(settings);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    wizard.findChild<QAbstractButton*>(QStringLiteral("sbCreate"))->setFocus();
    // Escape is sent to the focused widget, so it must reach the wizard from inside one of its
    // buttons.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    QCOMPARE(wizard.Choice().Kind, TktStartKind::Nothing);
  }

  // The New dialog opened from the wizard: its choice becomes the wizard's, and the category
  // it ended on is stored in the settings whatever the result.
  void wizardCreateRunsNewDialog_data() {
    QTest::addColumn<bool>("chooseSample");
    QTest::newRow("sample-chosen") << true;
    QTest::newRow("new-dialog-closed") << false;
  }
  void wizardCreateRunsNewDialog() {
    QFETCH(bool, chooseSample);
    TktAppSetting settings;
    // The stored 7 is out of range, so the New dialog opens on category 0; the row set to 2 inside
    // it must be written back to the settings whether a sample is chosen or the dialog is
    // rejected.
    settings.SelectCustomMapTemplate.CategoryIndex = 7;
    TfrmWizard wizard(settings);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    bool sawNewDialog = false;
    // The click below blocks in the New dialog's modal loop; this queued call runs inside it, and
    // thumbnail 9 is the installed world map sample in category 2.
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<TfrmSelectCustomMap*>(QApplication::activeModalWidget());
      if (!dialog) return;
      sawNewDialog = true;
      Grab(dialog, QStringLiteral("new_dialog_from_wizard"));
      QCOMPARE(dialog->CategoryIndex(), 0);
      dialog->findChild<QListWidget*>(QStringLiteral("listCategory"))->setCurrentRow(2);
      if (chooseSample)
        QTest::mouseClick(Thumb(dialog, 9), Qt::LeftButton);
      else
        dialog->reject();
    });
    QTest::mouseClick(wizard.findChild<QAbstractButton*>(QStringLiteral("sbCreate")),
                      Qt::LeftButton);
    QVERIFY(sawNewDialog);
    QCOMPARE(settings.SelectCustomMapTemplate.CategoryIndex, 2);
    QCOMPARE(wizard.isVisible(), !chooseSample);
    if (chooseSample) {
      QCOMPARE(wizard.Choice().Kind, TktStartKind::Open);
      QCOMPARE(wizard.Choice().ProjectPath, m_samples + QStringLiteral("world-map.pf5"));
    } else {
      QCOMPARE(wizard.Choice().Kind, TktStartKind::Nothing);
    }
  }
};

// QTEST_MAIN creates the application and runs each private slot as a test; the .moc include
// supplies the meta code for the class in this file.
QTEST_MAIN(StartWizardTest)
#include "wizard_start_test.moc"
