// A share that the service stored only in part, or not at all, is never shown as done: the
// window lists what failed, says the share is incomplete and offers to send it again; the
// dialog with the links appears only when every file was stored. Against the real sharing
// service on a free loopback port, with a file size limit that refuses some or all files.
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <thread>

#include "editor_fixture.h"
#include "output/share.h"
#include "output/ui/frm_sharing.h"
#include "project/project.h"
#include "share_server.h"
#include "share_store.h"

namespace {

// The sharing service on a free loopback port, refusing files larger than `maxFileBytes`.
class LimitedShareService {
 public:
  LimitedShareService(const QString& dataDir, std::uint64_t maxFileBytes)
      : m_store(dataDir.toStdString(), Limits(maxFileBytes)) {
    share::ServerOptions options;
    options.port = 0;
    m_server = std::make_unique<share::Server>(m_store, options);
    m_port = m_server->Bind();
    m_thread = std::thread([this] { m_server->Run(); });
  }
  ~LimitedShareService() {
    m_server->Stop();
    m_thread.join();
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

 private:
  static share::Limits Limits(std::uint64_t maxFileBytes) {
    share::Limits limits;
    limits.maxFileBytes = maxFileBytes;
    return limits;
  }
  share::Store m_store;
  std::unique_ptr<share::Server> m_server;
  std::thread m_thread;
  int m_port = 0;
};

}  // namespace

class TestShareIncomplete : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void incompleteShareIsNeverShownAsDone_data();
  void incompleteShareIsNeverShownAsDone();
};

void TestShareIncomplete::incompleteShareIsNeverShownAsDone_data() {
  QTest::addColumn<quint64>("maxFileBytes");
  QTest::addColumn<bool>("nothingStored");
  QTest::addColumn<int>("retries");
  // One byte: every file is refused.
  QTest::newRow("nothing stored") << quint64(1) << true << 0;
  // The page runtime is larger than this; the pages and the picture pass.
  QTest::newRow("some files refused, retried twice") << quint64(20000) << false << 2;
}

void TestShareIncomplete::incompleteShareIsNeverShownAsDone() {
  QFETCH(quint64, maxFileBytes);
  QFETCH(bool, nothingStored);
  QFETCH(int, retries);
  TktEditorFixture f;
  f.OpenProject();
  LimitedShareService service(f.root.path() + QStringLiteral("/service"), maxFileBytes);
  f.window->Settings().ShareSetting.ShareServiceUrl = service.Url();
  QStringList shown;
  f.window->Prompts().Exec = [&shown](QDialog& dialog) {
    shown.append(dialog.objectName());
    if (qobject_cast<TfrmShareIntro*>(&dialog) || qobject_cast<TfrmSharingSetting*>(&dialog))
      return int(QDialog::Accepted);
    return int(QDialog::Rejected);
  };
  for (int i = 0; i < retries; ++i) f.prompts.answers.push_back(QMessageBox::Retry);
  f.prompts.answers.push_back(QMessageBox::Cancel);

  f.window->acFileSharingExecute();

  // No links for an incomplete share, and each attempt asked again.
  QCOMPARE(shown, (QStringList{"frmShareIntro", "frmSharingSetting"}));
  QCOMPARE(f.prompts.asked.size(), retries + 1);
  QVERIFY2(f.prompts.informed.isEmpty(), qPrintable(f.prompts.informed.join('\n')));
  const QRegularExpression head(QStringLiteral("^The share is incomplete: (\\d+) of (\\d+) files were not stored\\.$"));
  for (const QString& text : f.prompts.asked) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QRegularExpressionMatch m = head.match(lines.first());
    QVERIFY2(m.hasMatch(), qPrintable(text));
    const int failed = m.captured(1).toInt(), total = m.captured(2).toInt();
    QVERIFY(failed > 0);
    QVERIFY2((failed == total) == nothingStored, qPrintable(text));
    // Then the failed files by name with the service's reason (ten at most), a blank line and
    // the question.
    QCOMPARE(lines.last(), QStringLiteral("Do you want to try again?"));
    QCOMPARE(lines[lines.size() - 2], QString());
    const QStringList listed = lines.mid(1, lines.size() - 3);
    QCOMPARE(listed.size(), failed > 10 ? 11 : failed);
    for (int i = 0; i < std::min(failed, 10); ++i)
      QVERIFY2(listed[i].contains(QStringLiteral(": ")) && !listed[i].startsWith(QLatin1Char(':')), qPrintable(listed[i]));
    if (failed > 10) QCOMPARE(listed.last(), QStringLiteral("... and %1 more").arg(failed - 10));
    // The page runtime is too large in both cases.
    QVERIFY2(nothingStored || text.contains(QStringLiteral("zorvocustomcore.js: ")), qPrintable(text));
  }
}

QTEST_MAIN(TestShareIncomplete)
#include "test_share_incomplete.moc"
