// The Share command of the main window, driven through its dialogs, against the real sharing
// service on a free loopback port.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <thread>

#include "editor_fixture.h"
#include "output/share.h"
#include "output/ui/frm_sharing.h"
#include "project/project.h"
#include "live_share_service.h"
#include "shell/file_ops.h"

namespace {

// What the scripted dialogs saw and answered.
struct ShareDialogs {
  // acceptIntro and acceptSetting choose the answers to the first two dialogs; setting one to
  // false makes the command stop at that dialog.
  bool acceptIntro = true;
  bool acceptSetting = true;
  // The default title contains double quotes, so the Title checks show the text is stored
  // unchanged.
  QString title = QStringLiteral("Hall \"B\"");
  QStringList shown;
  QString link, responsiveLink, embed, httpsLink, intro;

  // Stands in for the window's dialog runner. It records each dialog's object name in call order
  // and answers by dialog type. The result dialog, and any other dialog, gets Rejected after its
  // links are read.
  int Exec(QDialog& dialog) {
    shown.append(dialog.objectName());
    if (qobject_cast<TfrmShareIntro*>(&dialog)) return acceptIntro ? QDialog::Accepted : QDialog::Rejected;
    if (auto* setting = qobject_cast<TfrmSharingSetting*>(&dialog)) {
      setting->findChild<QLineEdit*>(QStringLiteral("edTitle"))->setText(title);
      // The intro text is read while the setting dialog is open, for the network-name checks later
      // on.
      intro = setting->findChild<QLabel*>(QStringLiteral("lbIntro"))->text();
      return acceptSetting ? QDialog::Accepted : QDialog::Rejected;
    }
    if (auto* result = qobject_cast<TfrmSharing*>(&dialog)) {
      link = result->Link();
      responsiveLink = result->ResponsiveLink();
      embed = result->EmbedCode();
      // Link is read again after SetHttps(true), so httpsLink is the same dialog's link with HTTPS
      // turned on.
      result->SetHttps(true);
      httpsLink = result->Link();
    }
    return QDialog::Rejected;
  }
};

}  // namespace

class TestShareCommand : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void sharesAndShowsTheViewLinks();
  void cancelledIntroChangesNothing();
  void serviceDownSaysSoAndKeepsTheTexts();
};

void TestShareCommand::sharesAndShowsTheViewLinks() {
  TktEditorFixture f;
  f.OpenProject();
  LiveShareService service(f.root.path() + QStringLiteral("/service"));
  f.window->Settings().ShareSetting.ShareServiceUrl = service.Url();
  ShareDialogs dialogs;
  f.window->Prompts().Exec = [&](QDialog& d) { return dialogs.Exec(d); };
  f.window->acFileSharingExecute();
  // All three dialogs must appear, in this order, for a successful share.
  QCOMPARE(dialogs.shown, (QStringList{"frmShareIntro", "frmSharingSetting", "frmSharing"}));
  QVERIFY2(f.prompts.informed.isEmpty(), qPrintable(f.prompts.informed.join(';')));
  QVERIFY(dialogs.link.startsWith(service.Url() + "/view/"));
  QVERIFY(dialogs.link.endsWith("/zorvocustom.html"));
  QVERIFY(dialogs.responsiveLink.endsWith("/zorvocustom_responsive.html"));
  // Removing the page name leaves the shared folder's address. For example,
  // "…/view/X/zorvocustom.html" gives "…/view/X/", which the embed code must contain.
  const QString base = dialogs.link.chopped(QStringLiteral("zorvocustom.html").size());
  QVERIFY2(dialogs.embed.contains(base), qPrintable(dialogs.embed));
  QVERIFY(dialogs.httpsLink.startsWith("https://127.0.0.1:"));
  QCOMPARE(f.Map().ShareSetting.Title, QStringLiteral("Hall \"B\""));
  QVERIFY(f.window->Project()->Modified);
  // The sharing folder must be emptied once the command ends.
  QVERIFY(IsFolderEmpty(Folders().SharingFolder));

  // The setting's intro names the networks the shared page has buttons for (no closed ones).
  QFile page(QStringLiteral(PF_INSTALL_DIR "/files/system/zorvocustom_share.html"));
  QVERIFY(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  // The first group captures a share button's visible text, which the intro must name.
  static const QRegularExpression button(QStringLiteral("<a class=\"zc-share-[a-z]+\"[^>]*>([^<]+)</a>"));
  int buttons = 0;
  for (const QRegularExpressionMatch& m : button.globalMatch(html)) {
    ++buttons;
    QVERIFY2(dialogs.intro.contains(m.captured(1), Qt::CaseInsensitive), qPrintable(m.captured(1) + ": " + dialogs.intro));
  }
  // The page must have at least four buttons, so the loop above really checked names.
  QVERIFY(buttons >= 4);
  QVERIFY2(!dialogs.intro.contains(QStringLiteral("google"), Qt::CaseInsensitive), qPrintable(dialogs.intro));
}

void TestShareCommand::cancelledIntroChangesNothing() {
  TktEditorFixture f;
  f.OpenProject();
  // Modified is cleared first, so the check below shows that cancelling set nothing.
  f.window->Project()->Modified = false;
  ShareDialogs dialogs;
  dialogs.acceptIntro = false;
  f.window->Prompts().Exec = [&](QDialog& d) { return dialogs.Exec(d); };
  f.window->acFileSharingExecute();
  QCOMPARE(dialogs.shown, QStringList{"frmShareIntro"});
  QVERIFY(!f.window->Project()->Modified);
}

void TestShareCommand::serviceDownSaysSoAndKeepsTheTexts() {
  TktEditorFixture f;
  f.OpenProject();
  // Modified is cleared so the check below shows the title was stored even though the upload
  // failed.
  f.window->Project()->Modified = false;
  // Nothing listens on the discard port of this machine.
  f.window->Settings().ShareSetting.ShareServiceUrl = QStringLiteral("http://127.0.0.1:9");
  ShareDialogs dialogs;
  f.window->Prompts().Exec = [&](QDialog& d) { return dialogs.Exec(d); };
  f.window->acFileSharingExecute();
  // The failed upload must produce only the no-server message.
  QCOMPARE(f.prompts.informed, QStringList{ShareMessages::NoServer});
  QCOMPARE(f.Map().ShareSetting.Title, QStringLiteral("Hall \"B\""));
  QVERIFY(f.window->Project()->Modified);
  // The result dialog is never shown when the service cannot be reached.
  QCOMPARE(dialogs.shown, (QStringList{"frmShareIntro", "frmSharingSetting"}));
}

QTEST_MAIN(TestShareCommand)
#include "test_share_command.moc"
