// What the infobox content editor writes: picture names made plain, every attribute it writes
// escaped (checked in the published page in headless Chromium), and a text the user did not
// touch written back exactly as it was.
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include "dialogs/frm_infobox_wizard.h"
#include "dialogs/infobox_block.h"
#include "dialogs/infobox_small_dialogs.h"
#include "dialogs/media_image.h"
#include "editor/setting_area.h"
#include "editor_fixture.h"
#include "model/user_map.h"
#include "output/publish.h"
#include "project/project.h"

namespace {

// A picture name that closes the src attribute and opens an event handler.
const QString kCraftedName = QStringLiteral("a\"onerror=\"alert(1)\"x=\".png");
const QString kSafeName = QStringLiteral("a_onerror__alert_1__x__.png");

// What the user types into the link and font dialogs: each tries to leave its attribute.
const QString kAddress = QStringLiteral("https://example.org/?q=\" onmouseover=\"alert(2)");
const QString kTarget = QStringLiteral("_x\" onclick=\"alert(3)");
const QString kFamily = QStringLiteral("\"Segoe UI\" onmouseover=\"alert(4)");

QString MakePng(const QString& folder, const QString& name) {
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  const QString path = folder + QLatin1Char('/') + name;
  return image.save(path, "PNG") ? path : QString();
}

// Plays the content editor: the crafted picture, the text selected and made a link and given a
// font family, then OK.
int PlayContentEditor(QDialog& dialog, const QString& picture) {
  auto* wizard = qobject_cast<TfrmInfoboxWizard*>(&dialog);
  if (!wizard) return 0;
  wizard->PickImageFile = [picture](QWidget*) { return picture; };
  wizard->ExecDialog = [](QDialog& small) {
    if (auto* link = qobject_cast<TfrmAddLink*>(&small)) {
      link->edLink->setText(kAddress);
      link->rbOther->setChecked(true);
      link->edTargetOther->setText(kTarget);
    } else if (auto* font = qobject_cast<TfrmFontFamily*>(&small)) {
      font->cboFont->setEditText(kFamily);
    } else {
      return int(QDialog::Rejected);
    }
    return int(QDialog::Accepted);
  };
  wizard->Inform = [](QWidget*, const QString& text) { QFAIL(qPrintable(text)); };
  wizard->rbLayouts[kLayoutImageText]->setChecked(true);
  wizard->sbImageBrowseClick();
  wizard->richeditText->setPlainText(QStringLiteral("Harbour"));
  for (const char* tool : {"sbLink", "sbFont"}) {
    wizard->richeditText->selectAll();
    wizard->ToolbarClick(QLatin1String(tool));
  }
  wizard->bbOKClick();
  return wizard->result();
}

}  // namespace

class TestInfoboxSafety : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void mediaNames_data();
  void mediaNames();
  void editorWritesEscapedAttributes();
  void imageNameRoundTrip_data();
  void imageNameRoundTrip();
  void untouchedTextKept_data();
  void untouchedTextKept();
  void untouchedTextKeptThroughThePanel();
  void craftedNameInertInThePublishedPage();
};

void TestInfoboxSafety::mediaNames_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("name");
  QTest::newRow("quotes and brackets") << kCraftedName << kSafeName;
  QTest::newRow("blanks") << "my holiday photo.png" << "my_holiday_photo.png";
  QTest::newRow("plain") << "Map-2_final.v2.PNG" << "Map-2_final.v2.PNG";
  QTest::newRow("letters of other scripts") << QString::fromUtf8("Übersicht_東京.jpg") << QString::fromUtf8("Übersicht_東京.jpg");
  QTest::newRow("markup characters") << "a<b>&'c;d%20.gif" << "a_b___c_d_20.gif";
  QTest::newRow("hidden file") << ".htaccess.png" << "_htaccess.png";
  QTest::newRow("outside the basic plane") << QString::fromUtf8("x\xF0\x9F\x98\x80.png") << "x__.png";
}

void TestInfoboxSafety::mediaNames() {
  QFETCH(QString, chosen);
  QFETCH(QString, name);
  QCOMPARE(MediaNameForChosenFile(QStringLiteral("/some/folder/") + chosen), name);
}

// The dialog on its own: the crafted picture copied under a plain name, and every value the
// toolbar writes into an attribute escaped.
void TestInfoboxSafety::editorWritesEscapedAttributes() {
  QTemporaryDir root;
  const QString media = root.path() + QStringLiteral("/mapmedia/");
  QDir().mkpath(media);
  const QString picture = MakePng(root.path(), kCraftedName);
  QVERIFY(!picture.isEmpty());
  TfrmInfoboxWizard wizard(media);
  QCOMPARE(PlayContentEditor(wizard, picture), int(QDialog::Accepted));
  QCOMPARE(QDir(media).entryList(QDir::Files), QStringList{kSafeName});
  const QString html = wizard.Html();
  QVERIFY2(html.contains(QStringLiteral("src=\"%_BASE_%mapmedia/") + kSafeName + QLatin1Char('"')), qPrintable(html));
  QVERIFY2(html.contains(QStringLiteral("<a href=\"https://example.org/?q=&quot; onmouseover=&quot;alert(2)\" "
                                        "target=\"_x&quot; onclick=&quot;alert(3)\">")),
           qPrintable(html));
  QVERIFY2(html.contains(QStringLiteral("<span style=\"font-family:&quot;Segoe UI&quot; onmouseover=&quot;alert(4)\">")),
           qPrintable(html));
  // Read back, the block gives the picture's name as it is.
  TktInfoboxBlockItem block;
  block.FromHtml(html);
  QCOMPARE(block.Image, kSafeName);
}

// A picture name in a block from elsewhere is read as the attribute means it and written escaped.
void TestInfoboxSafety::imageNameRoundTrip_data() {
  QTest::addColumn<QString>("image");
  QTest::newRow("quote") << kCraftedName;
  QTest::newRow("entity-like text") << "a&amp;b&quot;.png";
  QTest::newRow("markup") << "<b>'x'</b>.gif";
}

void TestInfoboxSafety::imageNameRoundTrip() {
  QFETCH(QString, image);
  TktInfoboxBlockItem block;
  block.Layout = kLayoutImage;
  block.Image = image;
  block.Width = 30;
  block.Height = 20;
  const QString html = block.ToHtml();
  const qsizetype src = html.indexOf(QStringLiteral("src=\""));
  const QString value = html.mid(src + 5, html.indexOf(QLatin1Char('"'), src + 5) - src - 5);
  QVERIFY2(!value.contains(QLatin1Char('<')) && !value.contains(QLatin1Char('\'')), qPrintable(value));
  QCOMPARE(InfoboxAttributeText(value), InfoboxMediaPrefix() + image);
  TktInfoboxBlockItem back;
  back.FromHtml(html);
  QCOMPARE(back, block);
}

void TestInfoboxSafety::untouchedTextKept_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("no-break spaces") << QString::fromUtf8("10\xC2\xA0km to the\xC2\xA0harbour");
  QTest::newRow("line separator") << QString::fromUtf8("first\xE2\x80\xA8second");
  QTest::newRow("paragraph separator") << QString::fromUtf8("first\xE2\x80\xA9second");
  QTest::newRow("CR LF and CR") << "one\r\ntwo\rthree\nfour";
  QTest::newRow("tabs and trailing break") << "\tindented\n";
  QTest::newRow("all together") << QString::fromUtf8("a\xC2\xA0<b>b</b>\xE2\x80\xA8\r\n c");
}

// Open and OK without an edit gives back the very text; an edit elsewhere keeps the no-break
// spaces and line separators.
void TestInfoboxSafety::untouchedTextKept() {
  QFETCH(QString, text);
  QTemporaryDir root;
  TktInfoboxBlockItem block;
  block.Layout = kLayoutText;
  block.Text = text;
  const QString html = block.ToHtml();
  TfrmInfoboxWizard wizard(root.path() + QLatin1Char('/'));
  wizard.SetHtml(html);
  wizard.bbOKClick();
  QCOMPARE(wizard.Html(), html);

  // Bold around the first character: the rest stays as it was, apart from line breaks, which
  // the editor writes as "\n".
  wizard.SetHtml(html);
  QTextCursor cursor = wizard.richeditText->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(1, QTextCursor::KeepAnchor);
  wizard.richeditText->setTextCursor(cursor);
  wizard.ToolbarClick(QStringLiteral("sbBold"));
  QString expected = text;
  expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  expected.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
  expected = QStringLiteral("<strong>") + expected.left(1) + QStringLiteral("</strong>") + expected.mid(1);
  QCOMPARE(wizard.BlockFromControls().Text, expected);
}

// The same through the window: the panel hands the stored infobox to the editor and takes its
// result back; the document keeps the text byte for byte.
void TestInfoboxSafety::untouchedTextKeptThroughThePanel() {
  TktEditorFixture f;
  f.OpenProject();
  f.crm().SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":2,"y":10,"x":20})"));
  TktKindPanel& p = f.window->SettingArea().Panel(TktKind::Marker);
  TktInfoboxBlockItem block;
  block.Layout = kLayoutText;
  block.Text = QString::fromUtf8("Pier\xC2\xA0" "7\xE2\x80\xA8open\r\ndaily");
  const QString stored = block.ToHtml();
  f.window->SetInfoboxFromEditor(TktKind::Marker, stored);
  QCOMPARE(f.Map().Map.Markers.FindById(2)->Infobox, stored);
  int shown = 0;
  f.prompts.exec = [&shown](QDialog& dialog) {
    auto* wizard = qobject_cast<TfrmInfoboxWizard*>(&dialog);
    if (!wizard) return 0;
    ++shown;
    wizard->bbOKClick();
    return wizard->result();
  };
  p.bbInfoBoxEdit->click();
  QCOMPARE(shown, 1);
  QCOMPARE(f.Map().Map.Markers.FindById(2)->Infobox, stored);
  // A change of another field of the panel writes the infobox unchanged too.
  p.edName->setText(QStringLiteral("Pier"));
  QCOMPARE(f.Map().Map.Markers.FindById(2)->Name, QStringLiteral("Pier"));
  QCOMPARE(f.Map().Map.Markers.FindById(2)->Infobox, stored);
}

// The whole way: the crafted picture and attribute texts through the content editor, the project
// published, the page opened in headless Chromium and the marker's infobox shown.
void TestInfoboxSafety::craftedNameInertInThePublishedPage() {
  const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
  if (node.isEmpty() || !QFile::exists(QStringLiteral("/usr/bin/chromium")))
    QFAIL("node and Debian's chromium are needed (scripts/install-deps.sh)");
  TktEditorFixture f;
  f.OpenProject(400, 300);
  f.crm().SendConsole(QStringLiteral(R"({"object":"marker","event":"newmarker","id":2,"y":0,"x":0})"));
  const QString picture = MakePng(f.root.path(), kCraftedName);
  QVERIFY(!picture.isEmpty());
  f.prompts.exec = [&picture](QDialog& dialog) { return PlayContentEditor(dialog, picture); };
  f.window->SettingArea().Panel(TktKind::Marker).bbInfoBoxEdit->click();
  const QString infobox = f.Map().Map.Markers.FindById(2)->Infobox;
  QVERIFY2(infobox.contains(kSafeName), qPrintable(infobox));

  const QString target = f.root.path() + QStringLiteral("/published/");
  const TktPublishResult published = PublishProject(Folders(), *f.window->Project(), target);
  QVERIFY2(published.ok, qPrintable(published.message + published.failedFiles.join(',')));
  QVERIFY(QFile::exists(target + QStringLiteral("mapmedia/") + kSafeName));

  QProcess run;
  run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  run.start(node, {QStringLiteral(PF_SOURCE_DIR "/tests/dialogs/infobox_inert.mjs"),
                   QUrl::fromLocalFile(target + QStringLiteral("zorvocustom.html")).toString(), QStringLiteral("2")});
  QVERIFY(run.waitForFinished(180000));
  const QByteArray out = run.readAllStandardOutput();
  QVERIFY2(run.exitCode() == 0, out.constData());
  const QJsonObject report = QJsonDocument::fromJson(out.trimmed().split('\n').last()).object();
  QVERIFY2(!report.isEmpty(), out.constData());
  QCOMPARE(report.value(QStringLiteral("dialogs")).toArray(), QJsonArray());
  QCOMPARE(report.value(QStringLiteral("handlers")).toArray(), QJsonArray());
  QCOMPARE(report.value(QStringLiteral("errors")).toArray(), QJsonArray());
  // The picture is the one copied in, and it is shown.
  const QJsonArray pictures = report.value(QStringLiteral("pictures")).toArray();
  QCOMPARE(pictures.size(), 1);
  QVERIFY2(pictures[0].toObject().value(QStringLiteral("src")).toString().endsWith(QStringLiteral("mapmedia/") + kSafeName),
           out.constData());
  QVERIFY2(pictures[0].toObject().value(QStringLiteral("loaded")).toBool(), out.constData());
  // The typed values arrive as the values of their attributes.
  const QJsonArray links = report.value(QStringLiteral("links")).toArray();
  QCOMPARE(links.size(), 1);
  QCOMPARE(links[0].toObject().value(QStringLiteral("href")).toString(), kAddress);
  QCOMPARE(links[0].toObject().value(QStringLiteral("target")).toString(), kTarget);
}

QTEST_MAIN(TestInfoboxSafety)
#include "test_infobox_safety.moc"
