// The Publish command of the main window with its folder chooser and result dialog, the result
// dialog's embed code and buttons, and Preview in Browser with its reminder.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "editor/doc_access.h"
#include "editor_fixture.h"
#include "output/ui/frm_preview_reminder.h"
#include "output/ui/frm_publishing.h"
#include "project/project.h"
#include "shell/text_helpers.h"
#include "shell/ui/browse_folder.h"

namespace {

// Returns an empty array when the file cannot be opened, so before-and-after comparisons still
// work on a missing file.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the window's modal dialogs were, by object name, with a look inside while they are up.
struct DialogLog {
  QStringList names;
  std::function<void(QDialog&)> inspect;
  // The returned closure captures this, so the log must outlive every dialog the window shows;
  // each call records the name, runs inspect and then always reports Accepted.
  std::function<int(QDialog&)> Exec() {
    return [this](QDialog& dialog) {
      names.append(dialog.objectName());
      if (inspect) inspect(dialog);
      return int(QDialog::Accepted);
    };
  }
};

QString CodeTemplate() { return QStringLiteral(PF_SOURCE_DIR "/runtime/templates/code.txt"); }

}  // namespace

class TestPublishWindow : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void cleanup() { SetFolderChooser({}); }
  void publishShowsResultDialogOnTheChosenFolder();
  void cancelledChooserChangesNothing();
  void chooserStartsAtPublishPathWhenItExists();
  void failedPublishSaysSoWithoutDialog();
  void folderOfOtherFilesIsAskedAbout();
  void embedCodeFollowsTheOptions();
  void copyToClipboardAndPreviews();
  void previewInBrowserRemindsUntilTurnedOff();
};

void TestPublishWindow::publishShowsResultDialogOnTheChosenFolder() {
  TktEditorFixture f;
  f.OpenProject();
  // The folder name holds a space, so paths with spaces are part of what is checked.
  const QString target = f.root.path() + QStringLiteral("/pub lished/");
  QString chooserTitle;
  // A folder picker only ever answers with a folder that exists.
  QDir().mkpath(target);
  // Records the title so that the prompt text can be checked after the run.
  SetFolderChooser([&](QWidget*, const QString& title, const QString&) {
    chooserTitle = title;
    return target;
  });
  DialogLog log;
  QString shownFolder;
  bool ftpOffered = false;
  // QVERIFY inside this lambda returns only from the lambda, so a failure is recorded while the
  // rest of the test still runs.
  log.inspect = [&](QDialog& d) {
    auto* publishing = qobject_cast<TfrmPublishing*>(&d);
    QVERIFY(publishing);
    shownFolder = publishing->PublishedFolder();
    ftpOffered = d.findChild<QPushButton*>(QStringLiteral("bbUpload"))->isEnabled() &&
                 d.findChild<QPushButton*>(QStringLiteral("bbFtpSetting"))->isEnabled();
    // The embed code must name the open project's id.
    QVERIFY(publishing->EmbedCode().contains(QString::number(Doc::ProjectId(*f.window->Project()))));
  };
  f.window->Prompts().Exec = log.Exec();
  // Cleared first, so the later check shows that publishing left the flag unset.
  Doc::SetModified(*f.window->Project(), false);
  f.window->Action(QStringLiteral("acFilePublish"))->trigger();

  QCOMPARE(chooserTitle, QStringLiteral("Please choose a folder to publish"));
  QCOMPARE(log.names, QStringList{QStringLiteral("frmPublishing")});
  QCOMPARE(shownFolder, target);
  QVERIFY(ftpOffered);
  QVERIFY(f.prompts.informed.isEmpty());
  QVERIFY(QFileInfo(target + QStringLiteral("zorvocustom.html")).isFile());
  // Only the plain page is written; no left variant.
  QVERIFY(!QFileInfo::exists(target + QStringLiteral("zorvocustom_left.html")));
  // Publishing changes nothing the user saves.
  QVERIFY(!Doc::Modified(*f.window->Project()));
  // The window is enabled again once the dialog has closed.
  QVERIFY(f.window->isEnabled());
}

void TestPublishWindow::cancelledChooserChangesNothing() {
  TktEditorFixture f;
  f.OpenProject();
  // An empty answer is how the chooser reports a cancel.
  SetFolderChooser([](QWidget*, const QString&, const QString&) { return QString(); });
  DialogLog log;
  f.window->Prompts().Exec = log.Exec();
  TktProject& project = *f.window->Project();
  Doc::SetModified(project, false);
  // The working copy's data file; it must stay byte-for-byte the same when publishing is
  // cancelled.
  const QString dataFile = Folders().PreviewFolder + DataFileName(project.ProjectId);
  const QByteArray before = ReadBytes(dataFile);
  f.window->acFilePublishExecute();
  QVERIFY(log.names.isEmpty());
  QVERIFY(!Doc::Modified(project));
  QCOMPARE(ReadBytes(dataFile), before);
}

void TestPublishWindow::chooserStartsAtPublishPathWhenItExists() {
  TktEditorFixture f;
  f.OpenProject();
  QStringList starts;
  SetFolderChooser([&](QWidget*, const QString&, const QString& start) {
    starts.append(start);
    return QString();
  });
  f.window->Settings().Preference.PublishPath = f.root.path() + QStringLiteral("/");
  f.window->acFilePublishExecute();
  f.window->Settings().Preference.PublishPath = f.root.path() + QStringLiteral("/missing/");
  f.window->acFilePublishExecute();
  // The publish path is offered as the start only while it exists; otherwise the start is an empty
  // string.
  QCOMPARE(starts, (QStringList{f.root.path() + QStringLiteral("/"), QString()}));
}

// A folder with files no earlier publication wrote: a Yes/No question first; No writes nothing,
// Yes publishes and keeps the user's files; once published, no question any more.
void TestPublishWindow::folderOfOtherFilesIsAskedAbout() {
  TktEditorFixture f;
  f.OpenProject();
  const QString target = f.root.path() + QStringLiteral("/site/");
  QDir().mkpath(target);
  // A file that no publication wrote, which makes the folder count as holding other files.
  QFile own(target + QStringLiteral("index.html"));
  QVERIFY(own.open(QIODevice::WriteOnly));
  own.write("the user's own page");
  own.close();
  SetFolderChooser([&](QWidget*, const QString&, const QString&) { return target; });
  DialogLog log;
  f.window->Prompts().Exec = log.Exec();

  // The queued answer is used by the Yes/No prompt that this run must raise.
  f.prompts.answers = {QMessageBox::No};
  f.window->acFilePublishExecute();
  QCOMPARE(f.prompts.asked.size(), 1);
  QVERIFY(f.prompts.asked[0].startsWith(QStringLiteral("The folder ") + target));
  QVERIFY(f.prompts.asked[0].contains(QStringLiteral("Publish into it anyway?")));
  QVERIFY(log.names.isEmpty());
  QVERIFY(f.prompts.informed.isEmpty());
  // Hidden entries are listed too, so not even a hidden file may be left behind after No.
  QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList{QStringLiteral("index.html")});

  f.prompts.answers = {QMessageBox::Yes};
  f.window->acFilePublishExecute();
  QCOMPARE(f.prompts.asked.size(), 2);
  QCOMPARE(log.names, QStringList{QStringLiteral("frmPublishing")});
  QVERIFY(QFileInfo(target + QStringLiteral("zorvocustom.html")).isFile());
  // Publishing with Yes adds its files and leaves the user's page as it was.
  QCOMPARE(ReadBytes(target + QStringLiteral("index.html")), QByteArray("the user's own page"));

  // The folder now holds an earlier publication: no new question, but a second result dialog.
  f.window->acFilePublishExecute();
  QCOMPARE(f.prompts.asked.size(), 2);
  QCOMPARE(log.names.size(), 2);
}

void TestPublishWindow::failedPublishSaysSoWithoutDialog() {
  TktEditorFixture f;
  f.OpenProject();
  // An existing folder that cannot take a publication: one inside the working copy.
  const QString inside = Folders().PreviewFolder + QStringLiteral("mapmedia/");
  QDir().mkpath(inside);
  SetFolderChooser([&](QWidget*, const QString&, const QString&) { return inside; });
  DialogLog log;
  f.window->Prompts().Exec = log.Exec();
  f.window->acFilePublishExecute();
  QVERIFY(log.names.isEmpty());
  // The failure is reported by this single message, and no result dialog is shown.
  QCOMPARE(f.prompts.informed, QStringList{QStringLiteral("Unable to publish map!")});
  QVERIFY(!Doc::Modified(*f.window->Project()));  // nothing the user saves was changed
  // The working copy's data file still carries "editing".
  QVERIFY(ReadBytes(Folders().PreviewFolder + DataFileName(Doc::ProjectId(*f.window->Project())))
              .contains("\"editing\""));
}

void TestPublishWindow::embedCodeFollowsTheOptions() {
  TktAppSetting settings;
  // The folder is given without a trailing slash; PublishedFolder adds one.
  TfrmPublishing dialog(settings, QStringLiteral("/tmp/site"), 777, 0, CodeTemplate());
  auto* full = dialog.findChild<QCheckBox*>(QStringLiteral("cbFullPathEmbed"));
  auto* address = dialog.findChild<QLineEdit*>(QStringLiteral("edFullPathEmbed"));
  auto* responsive = dialog.findChild<QCheckBox*>(QStringLiteral("cbResponsiveMap"));
  QVERIFY(full && address && responsive);
  QCOMPARE(dialog.PublishedFolder(), QStringLiteral("/tmp/site/"));
  // By default the full path is off and the address box disabled, so script sources stay relative.
  QVERIFY(!full->isChecked() && !responsive->isChecked() && !address->isEnabled());
  QVERIFY(dialog.EmbedCode().contains(QStringLiteral("src=\"zorvocustomcore.js\"")));
  QVERIFY(dialog.EmbedCode().contains(QStringLiteral("zorvocustomusermap_777.js")));
  QVERIFY(dialog.EmbedCode().contains(QStringLiteral("data-responsive=\"false\"")));

  address->setText(QStringLiteral("https://maps.example.org/harbour"));
  // Text in the disabled box has no effect on the code.
  QVERIFY2(!dialog.EmbedCode().contains(QStringLiteral("example.org")), "ignored while the box is clear");
  full->click();
  QVERIFY(address->isEnabled());
  // "harbour" gains one slash, and the "bay/" entered next is not doubled.
  QVERIFY(dialog.EmbedCode().contains(QStringLiteral("src=\"https://maps.example.org/harbour/zorvocustomcore.js\"")));
  address->setText(QStringLiteral("https://maps.example.org/bay/"));
  QVERIFY(dialog.EmbedCode().contains(QStringLiteral("src=\"https://maps.example.org/bay/zorvocustomcore.js\"")));
  responsive->click();
  QVERIFY(dialog.EmbedCode().contains(QStringLiteral("data-responsive=\"true\"")));
  full->click();
  QVERIFY(!address->isEnabled());
  QVERIFY(dialog.EmbedCode().contains(QStringLiteral("src=\"zorvocustomcore.js\"")));
  // The code box keeps its cursor at the start after an update.
  QCOMPARE(dialog.findChild<QPlainTextEdit*>(QStringLiteral("mmoEmbedScript"))->textCursor().position(), 0);

  // A template that cannot be read gives an empty embed code.
  TfrmPublishing noTemplate(settings, QStringLiteral("/tmp/site/"), 1, 0, QStringLiteral("/no/code.txt"));
  QVERIFY(noTemplate.EmbedCode().isEmpty());
}

void TestPublishWindow::copyToClipboardAndPreviews() {
  TktAppSetting settings;
  // The project id 5 and map number 31 show up in the file labels below.
  TfrmPublishing dialog(settings, QStringLiteral("/srv/my map/"), 5, 31, CodeTemplate());
  QStringList opened;
  // Records targets instead of opening them, so the order of the three openings can be compared.
  dialog.OpenTarget = [&opened](const QString& t) { opened.append(t); };
  dialog.findChild<QPushButton*>(QStringLiteral("btnCopyClipboard"))->click();
  QCOMPARE(QApplication::clipboard()->text(), dialog.EmbedCode());
  dialog.findChild<QPushButton*>(QStringLiteral("bbPreview"))->click();
  dialog.findChild<QPushButton*>(QStringLiteral("bbPreviewResponsive"))->click();
  dialog.lbPublishFolderClick();
  QCOMPARE(opened, (QStringList{QStringLiteral("/srv/my map/zorvocustom.html"),
                                QStringLiteral("/srv/my map/zorvocustom_responsive.html"),
                                QStringLiteral("/srv/my map/")}));
  QLabel* userMap = dialog.findChild<QLabel*>(QStringLiteral("lbFileUserMap"));
  QLabel* map = dialog.findChild<QLabel*>(QStringLiteral("lbFileMap"));
  QCOMPARE(userMap->text(), QStringLiteral("- zorvocustomusermap_5.js"));
  QCOMPARE(map->text(), QStringLiteral("- zorvocustommap_31.js"));
  // Every file written is named, the map template's data script too.
  QLabel* mapData = dialog.findChild<QLabel*>(QStringLiteral("lbFileMapData"));
  QVERIFY(mapData);
  QCOMPARE(mapData->text(), QStringLiteral("- zorvocustommapdata_31.js"));
}

// One trigger shows the reminder, and ticking cbDisable turns it off.
void TestPublishWindow::previewInBrowserRemindsUntilTurnedOff() {
  TktEditorFixture f;
  f.OpenProject();
  QStringList opened;
  f.window->Prompts().OpenExternal = [&opened](const QString& t) { opened.append(t); };
  DialogLog log;
  log.inspect = [](QDialog& d) {
    QVERIFY(qobject_cast<TfrmPreviewReminder*>(&d));
    // Ticked before accept, so ShowReminder is cleared once the dialog closes.
    d.findChild<QCheckBox*>(QStringLiteral("cbDisable"))->setChecked(true);
    d.accept();
  };
  f.window->Prompts().Exec = log.Exec();
  QVERIFY(f.window->Settings().PreviewReminder.ShowReminder);
  f.window->Action(QStringLiteral("acViewPreviewInBrowser"))->trigger();
  // The second trigger shows no dialog, yet it still opens the page.
  f.window->Action(QStringLiteral("acViewPreviewInBrowser"))->trigger();
  QCOMPARE(log.names, QStringList{QStringLiteral("frmPreviewReminder")});
  QVERIFY(!f.window->Settings().PreviewReminder.ShowReminder);
  const QString page = Folders().PreviewFolder + QStringLiteral("zorvocustom.html");
  // The preview page opens on both triggers, reminder or not.
  QCOMPARE(opened, (QStringList{page, page}));
}

QTEST_MAIN(TestPublishWindow)
#include "test_publish_window.moc"
