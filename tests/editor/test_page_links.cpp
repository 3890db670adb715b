// Links clicked in the map page reach the desktop only when they are web, mail, telephone or
// FTP addresses or files of the project, and the status bar says what happened either way.
// Also: the page message reader takes the first of two equal member names.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QStatusBar>
#include <QUrl>

#include "editor/page_message.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"

namespace {
// Wraps a popup event from the map object as compact JSON and feeds it through the fixture's
// console channel, the same path the page uses to report a clicked link.
void ClickLink(TktEditorFixture& f, const QString& url) {
  const QJsonObject message{{QStringLiteral("object"), QStringLiteral("map")},
                            {QStringLiteral("event"), QStringLiteral("popup")},
                            {QStringLiteral("url"), url}};
  f.crm().SendConsole(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}
}  // namespace

class TestPageLinks : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void linksOpenOrAreRefusedWithAWord_data();
  void linksOpenOrAreRefusedWithAWord();
  void firstOfEqualMembersCounts_data();
  void firstOfEqualMembersCounts();
  void duplicateIdSelectsTheFirst();
};

// Each row pairs a clicked link with what the desktop is expected to be asked to open. "@media"
// and "@mediafile" are placeholders the test fills in, because the project's media path is only
// known at run time.
void TestPageLinks::linksOpenOrAreRefusedWithAWord_data() {
  QTest::addColumn<QString>("link");
  QTest::addColumn<QString>("opened");  // empty: refused
  // A link with no scheme is expected to be opened as an http address.
  QTest::newRow("marker link without scheme") << "www.example.com" << "http://www.example.com";
  QTest::newRow("https") << "https://example.com/a" << "https://example.com/a";
  QTest::newRow("mail") << "mailto:info@example.com" << "mailto:info@example.com";
  QTest::newRow("telephone") << "tel:+49301234" << "tel:+49301234";
  QTest::newRow("ftp") << "ftp://ftp.example.com/a.zip" << "ftp://ftp.example.com/a.zip";
  QTest::newRow("media of the project") << "@media" << "@mediafile";
  QTest::newRow("script") << "javascript:alert(1)" << "";
  // A control character, mixed case and whitespace inside the scheme must not get a script link
  // past the check.
  QTest::newRow("script in disguise") << "\x01 jaVa\tscr\nipt:alert(1)" << "";
  QTest::newRow("local file elsewhere") << "file:///etc/passwd" << "";
  QTest::newRow("data") << "data:text/html,<b>x</b>" << "";
}

void TestPageLinks::linksOpenOrAreRefusedWithAWord() {
  QFETCH(QString, link);
  QFETCH(QString, opened);
  TktEditorFixture f(true);
  f.OpenProject();
  // Creates a real file in the project's media folder, so that the link points to an existing file
  // of the project.
  const QString media = Folders().MediaFolder + QStringLiteral("clip.mp4");
  {
    QFile file(media);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not really a film");
  }
  // The expectation uses the canonical path, so a symbolic link in the folder path does not break
  // the comparison; canonicalFilePath is empty if the file is missing.
  const QString realMedia = QFileInfo(media).canonicalFilePath();
  // The click carries a file URL, while the open request is expected as the resolved local path.
  link.replace(QStringLiteral("@media"), QUrl::fromLocalFile(media).toString());
  opened.replace(QStringLiteral("@mediafile"), realMedia);
  auto* status = f.window->findChild<QStatusBar*>(QStringLiteral("StatusBar"));
  QVERIFY(status);

  ClickLink(f, link);
  // At most one open request is recorded, and a refused link records none.
  QCOMPARE(f.prompts.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
  QVERIFY2(!status->currentMessage().isEmpty(), "the status bar says what happened");
  // Refused links are reported with a message starting "Not opened"; opened ones must not start
  // that way.
  QCOMPARE(status->currentMessage().startsWith(QStringLiteral("Not opened")), opened.isEmpty());
  QVERIFY(f.prompts.informed.isEmpty());  // no box in the way
  // Following or refusing a link never marks the project as changed.
  QVERIFY(!Doc::Modified(*f.window->Project()));
}

// Each text repeats a member name. In "first id of the wrong type" the first id is a string, so no
// id is expected, which shows the reader does not fall back to the later valid id. In "two urls"
// the script address comes second and is dropped.
void TestPageLinks::firstOfEqualMembersCounts_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("object");
  QTest::addColumn<int>("id");  // -1: missing
  QTest::addColumn<QString>("url");
  QTest::newRow("two ids") << R"({"object":"maprect","event":"click","id":3,"id":9})" << "maprect" << 3 << "";
  QTest::newRow("two objects") << R"({"object":"maprect","object":"marker","event":"click","id":1})" << "maprect" << 1
                               << "";
  QTest::newRow("first id of the wrong type") << R"({"object":"maprect","event":"click","id":"x","id":4})"
                                              << "maprect" << -1 << "";
  QTest::newRow("two urls") << R"({"object":"map","event":"popup","url":"https://a.example","url":"javascript:1"})"
                            << "map" << -1 << "https://a.example";
}

void TestPageLinks::firstOfEqualMembersCounts() {
  QFETCH(QString, text);
  QFETCH(QString, object);
  QFETCH(int, id);
  QFETCH(QString, url);
  const auto m = ParsePageMessage(text);
  QVERIFY(m);
  QCOMPARE(m->object, object);
  // An id of -1 in the table means the parsed message must carry no id at all.
  QCOMPARE(m->id.has_value(), id >= 0);
  if (id >= 0) QCOMPARE(*m->id, id);
  QCOMPARE(m->url.value_or(QString()), url);
}

// Two map rectangles are created with ids 1 and 2. The click then names id 2 before id 1, and row
// 1, the second entry of the list, must end up selected.
void TestPageLinks::duplicateIdSelectsTheFirst() {
  TktEditorFixture f(true);
  f.OpenProject();
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":1,"points":"1,1 2,2"})"));
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":2,"points":"1,1 2,2"})"));
  f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"click","id":2,"id":1})"));
  QCOMPARE(f.window->SideBar().List(TktKind::MapRect)->currentRow(), 1);
}

QTEST_MAIN(TestPageLinks)
#include "test_page_links.moc"
