// Share › Capture Image from Map through the real windows: the Sharing Setting window open and
// modal, its capture button clicked, the capture window's own Capture button clicked with the
// real embedded browser drawing the map. The picture must reach the share.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include "dialogs/frm_infobox_wizard.h"
#include "editor/frm_canvas_size.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "output/ui/frm_preview_reminder.h"
#include "shell/ui/language_menu.h"
#include "model/user_map.h"
#include "output/share.h"
#include "output/ui/frm_capture_map_wizard.h"
#include "output/ui/frm_sharing.h"

class TestShareCaptureWebEngine : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void captureWorksFromTheOpenSharingWindow();
  // With PF_SCREENSHOT_DIR set: the main window, its panel and dialogs in English and German at
  // the two window sizes, for looking at them.
  void screenshotsWhenAsked();
};

namespace {
void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void ShootDialog(QDialog& dialog, const QString& file) {
  dialog.show();
  Settle(600);
  dialog.grab().save(file);
  dialog.hide();
}
}  // namespace

void TestShareCaptureWebEngine::screenshotsWhenAsked() {
  const QString folder = qEnvironmentVariable("PF_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  TktEditorFixture f(true, true);
  TfrmMain& w = *f.window;
  QSignalSpy loads(&w.MapBrowser(), &TktBrowserHost::MainFrameLoadEnd);
  f.OpenProject(900, 600);
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  w.findChild<QLineEdit*>(QStringLiteral("edMapTitle"))->setText(QStringLiteral("Harbour walk"));
  const QString picture = f.MakePicture(QStringLiteral("photo.png"), 200, 150);
  auto* languages = w.findChild<TLanguageMenu*>();
  QVERIFY(languages);
  for (const QString& language : {QStringLiteral("English"), QStringLiteral("German")}) {
    for (int i = 0; i < languages->Entries().size(); ++i)
      if (languages->Entries()[i]->text().contains(language == QLatin1String("German") ? QStringLiteral("Deutsch")
                                                                                         : QStringLiteral("English")))
        languages->Choose(i);
    for (const QSize size : {QSize(1150, 732), QSize(1366, 768)}) {
      w.resize(size);
      Settle(1500);
      const QString tag = language + QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
      w.grab().save(folder + QStringLiteral("/main-") + tag + QStringLiteral(".png"));
    }
    w.OpenBlock(1);  // the marker block and its panel
    Settle(500);
    w.grab().save(folder + QStringLiteral("/panel-") + language + QStringLiteral(".png"));
    w.OpenBlock(0);
    TfrmCanvasSize size(&w, 600, 500, [](const QString&) {});
    ShootDialog(size, folder + QStringLiteral("/publish-size-") + language + QStringLiteral(".png"));
    TfrmInfoboxWizard infobox(Folders().MediaFolder, &w);
    infobox.PickImageFile = [&](QWidget*) { return picture; };
    infobox.sbImageBrowse->click();
    ShootDialog(infobox, folder + QStringLiteral("/infobox-") + language + QStringLiteral(".png"));
    TfrmPreviewReminder reminder(w.Settings(), &w);
    ShootDialog(reminder, folder + QStringLiteral("/reminder-") + language + QStringLiteral(".png"));
    TfrmSharingSetting sharing(&w);
    sharing.Load(QStringLiteral("Harbour walk"), QString(), QString(), 0, 0);
    ShootDialog(sharing, folder + QStringLiteral("/sharing-") + language + QStringLiteral(".png"));
  }
}

void TestShareCaptureWebEngine::captureWorksFromTheOpenSharingWindow() {
  TktEditorFixture f(true, true);
  TfrmMain& w = *f.window;
  QSignalSpy loads(&w.MapBrowser(), &TktBrowserHost::MainFrameLoadEnd);
  f.OpenProject(320, 240);
  QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 60000);
  // Nothing listens on the discard port: the upload fails after the windows are done.
  w.Settings().ShareSetting.ShareServiceUrl = QStringLiteral("http://127.0.0.1:9");

  QPointer<QDialog> setting;
  // Compared as addresses: both windows are gone when the command returns.
  const void* settingWindow = nullptr;
  const void* captureParent = nullptr;
  bool captureWasActiveModal = false;
  bool settingStillOpenAfterCapture = false;
  // A window that never answers would hold the test forever: after a generous while every
  // modal window is closed and the test fails below.
  bool gaveUp = false;
  QTimer rescue;
  rescue.setSingleShot(true);
  connect(&rescue, &QTimer::timeout, [&] {
    gaveUp = true;
    while (QWidget* modal = QApplication::activeModalWidget())
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject(); else break;
  });
  rescue.start(180000);

  w.Prompts().Exec = [&](QDialog& dialog) -> int {
    if (qobject_cast<TfrmShareIntro*>(&dialog)) return QDialog::Accepted;
    if (auto* capture = qobject_cast<TfrmCaptureMapWizard*>(&dialog)) {
      captureParent = capture->parentWidget();
      QTimer::singleShot(0, capture, [&, capture] {
        QVERIFY(QTest::qWaitForWindowExposed(capture));
        captureWasActiveModal = QApplication::activeModalWidget() == capture;
        // The user's click, delivered as the window system would: a blocked window drops it.
        QTest::mouseClick(capture->findChild<QPushButton*>(QStringLiteral("bbCapture")), Qt::LeftButton);
      });
      return capture->exec();
    }
    if (auto* sharing = qobject_cast<TfrmSharingSetting*>(&dialog)) {
      setting = sharing;
      settingWindow = static_cast<QWidget*>(sharing);
      QTimer::singleShot(0, sharing, [&, sharing] {
        QVERIFY(QTest::qWaitForWindowExposed(sharing));
        QTest::mouseClick(sharing->findChild<QToolButton*>(QStringLiteral("sbCapture")), Qt::LeftButton);
        settingStillOpenAfterCapture = sharing->isVisible();
        sharing->accept();
      });
      return sharing->exec();
    }
    return QDialog::Rejected;
  };
  w.acFileSharingExecute();
  rescue.stop();

  QVERIFY2(!gaveUp, qPrintable(f.prompts.informed.join(QLatin1Char('|'))));
  QVERIFY2(w.Project(), qPrintable(f.prompts.informed.join(QLatin1Char('|'))));
  QVERIFY(setting.isNull() || !setting->isVisible());
  QVERIFY(settingWindow);
  QCOMPARE(captureParent, settingWindow);
  QVERIFY(captureWasActiveModal);
  QVERIFY(settingStillOpenAfterCapture);
  // The share holds the captured picture, at the publish size.
  const TktShareSetting& share = f.Map().ShareSetting;
  QVERIFY2(!share.ImagePath.isEmpty(), "no picture reached the share");
  const QString picture = Folders().PreviewFolder + share.ImagePath;
  QVERIFY2(QFileInfo::exists(picture), qPrintable(picture));
  QVERIFY(QImageReader(picture).size().isValid());
  QCOMPARE(QSize(share.Width, share.Height), QImageReader(picture).size());
  QCOMPARE(f.prompts.informed, QStringList{ShareMessages::NoServer});
}

QTEST_MAIN(TestShareCaptureWebEngine)
#include "test_share_capture_webengine.moc"
