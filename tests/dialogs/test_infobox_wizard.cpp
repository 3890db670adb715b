// The infobox content editor as the user drives it: layouts, pictures into the media folder,
// the toolbar and OK.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "dialogs/frm_infobox_wizard.h"
#include "dialogs/infobox_small_dialogs.h"

namespace {
// Path of a test picture under the shared data folder. PF_SHARED_DATA_DIR is a string literal set
// by the build and joined to the rest at compile time.
QString SharedImage(const QString& name) { return QStringLiteral(PF_SHARED_DATA_DIR "/images/") + name; }

// Each test gets a temporary folder with a mapmedia subfolder, passed with a trailing slash as the
// dialog's media folder. Inform is replaced so that messages are collected in informed instead of
// being shown. The dialog is destroyed before dir removes the folder, because members are
// destroyed in reverse order of declaration.
struct Fixture {
  QTemporaryDir dir;
  QString media;
  std::unique_ptr<TfrmInfoboxWizard> dialog;
  QStringList informed;
  explicit Fixture(const QString& html) {
    media = dir.filePath(QStringLiteral("mapmedia")) + QLatin1Char('/');
    QDir().mkpath(media);
    dialog = std::make_unique<TfrmInfoboxWizard>(media);
    dialog->Inform = [this](QWidget*, const QString& text) { informed << text; };
    dialog->SetHtml(html);
  }
  // Clicks the real OK button and returns the HTML only if the dialog accepted. Otherwise it
  // returns a marker text, so that a refusal shows up plainly in QCOMPARE output.
  QString Ok() {
    dialog->bbOK->click();
    return dialog->result() == QDialog::Accepted ? dialog->Html() : QStringLiteral("<not accepted>");
  }
  // Finds toolbar buttons by object name; a name that matches no button gives nullptr.
  QToolButton* Tool(const char* name) { return dialog->findChild<QToolButton*>(QLatin1String(name)); }
  // Puts the anchor at position and the cursor at position + length, so length 0 is a bare caret
  // and a positive length selects forward.
  void SetCaret(int position, int length = 0) {
    QTextCursor c = dialog->richeditText->textCursor();
    c.setPosition(position);
    c.setPosition(position + length, QTextCursor::KeepAnchor);
    dialog->richeditText->setTextCursor(c);
  }
};
}  // namespace

class TestInfoboxWizard : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The media folder is empty, so photo.jpg does not exist. Its name is still shown and written
  // back, the width shows 0 and resizing is off. Delete stays on because a name is present. OK
  // must return the input unchanged.
  void blockWithMissingPictureKeepsItsName() {
    const QString example = QStringLiteral(
        "<!--KTLOCK--><!--KTBLOCKS--><!--KTLAYOUT:2--><div style=\"clear:float\"><div style=\"float:left; "
        "padding: 0px 0px 5px 0px\"><!--KTIMAGES--><img style=\"float:left;padding: 0px 5px 0px 0px\" "
        "src=\"%_BASE_%mapmedia/photo.jpg\" width=\"200\" height=\"150\" /><!--KTIMAGEE--><div "
        "style=\"margin-left:205px\"><!--KTTEXTS-->Hello<!--KTTEXTE--></div></div></div><!--KTBLOCKE-->");
    Fixture f(example);
    QVERIFY(f.dialog->rbLayouts[kLayoutImageText]->isChecked());
    QCOMPARE(f.dialog->richeditText->toPlainText(), QStringLiteral("Hello"));
    QCOMPARE(f.dialog->edImagePath->text(), QStringLiteral("photo.jpg"));
    QCOMPARE(f.dialog->edWidth->text(), QStringLiteral("0"));
    QVERIFY(!f.dialog->bbResize->isEnabled());
    QVERIFY(f.dialog->sbImageDelete->isEnabled());
    QCOMPARE(f.Ok(), example);
  }

  // Wrapped free text opens in the image-text layout without a picture, so delete is off. OK
  // writes the text div with the 5px margin of a zero-width picture.
  void freeHtmlOpensAsImageLeftText() {
    Fixture f(WrapAsInfoboxBlock(QStringLiteral("abc")));
    QVERIFY(f.dialog->rbLayouts[kLayoutImageText]->isChecked());
    QVERIFY(!f.dialog->sbImageDelete->isEnabled());
    QVERIFY(f.Ok().contains(QStringLiteral("<div style=\"margin-left:5px\"><!--KTTEXTS-->abc<!--KTTEXTE--></div>")));
  }

  // The bare lock marker is the empty block, and OK writes it back as just that.
  void emptyBlockStaysTheMarker() {
    Fixture f(QStringLiteral("<!--KTLOCK-->"));
    QCOMPARE(f.Ok(), QStringLiteral("<!--KTLOCK-->"));
  }

  // The blank in "a b.png" becomes an underscore. Picking the same file again finds a_b.png taken
  // and uses a_b001.png. The shared picture is 32 by 32, which fills the size fields and enables
  // resize and delete.
  void picturesGoIntoTheMediaFolderUnderFreeNames() {
    Fixture f(QStringLiteral("<!--KTLOCK-->"));
    const QString source = f.dir.filePath(QStringLiteral("a b.png"));
    QVERIFY(QFile::copy(SharedImage(QStringLiteral("png_palette_trns.png")), source));
    f.dialog->PickImageFile = [&](QWidget*) { return source; };
    f.dialog->sbImageBrowse->click();
    QCOMPARE(f.dialog->edImagePath->text(), QStringLiteral("a_b.png"));
    f.dialog->sbImageBrowse->click();
    QCOMPARE(f.dialog->edImagePath->text(), QStringLiteral("a_b001.png"));
    QCOMPARE(f.dialog->edWidth->text(), QStringLiteral("32"));
    QCOMPARE(f.dialog->edNewHeight->text(), QStringLiteral("32"));
    QVERIFY(f.dialog->bbResize->isEnabled());
    QVERIFY(f.dialog->sbImageDelete->isEnabled());

    // Resizing a_b001.png tries a_b.png, a_b001.png, then writes a_b002.png.
    f.dialog->edNewWidth->setText(QStringLiteral("64"));
    f.dialog->edNewHeight->setText(QString());  // not a number: the current height
    f.dialog->bbResize->click();
    // A resize writes a new file under the next free name, and the file it came from stays in the
    // media folder.
    QCOMPARE(f.dialog->edImagePath->text(), QStringLiteral("a_b002.png"));
    QCOMPARE(f.dialog->edWidth->text(), QStringLiteral("64"));
    QCOMPARE(f.dialog->edHeight->text(), QStringLiteral("32"));
    QVERIFY(QFile::exists(f.media + "a_b001.png"));

    // The written block points at the resized copy with its new size, and no message was shown at
    // any step.
    const QString html = f.Ok();
    QVERIFY(html.contains(QStringLiteral("src=\"%_BASE_%mapmedia/a_b002.png\" width=\"64\" height=\"32\"")));
    QVERIFY(f.informed.isEmpty());
  }

  // Typing one side of the new size gives the other side of the same proportions, unless the
  // lock is opened.
  void resizeKeepsProportionsUnlessUnlocked_data() {
    // The picture is 200 by 150. Width 100 with the lock gives 100 * 150 / 200 = 75. Height 30
    // gives 30 * 200 / 150 = 40. Width 1 gives 0.75, which ends as 1 rather than 0. Without the
    // lock, the height stays at 150.
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("typeWidth");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QSize>("result");
    QTest::newRow("locked, width 100") << true << true << QStringLiteral("100") << QSize(100, 75);
    QTest::newRow("locked, height 30") << true << false << QStringLiteral("30") << QSize(40, 30);
    QTest::newRow("locked, width 1 keeps a height of 1") << true << true << QStringLiteral("1") << QSize(1, 1);
    QTest::newRow("unlocked, width 100 squashes on purpose") << false << true << QStringLiteral("100") << QSize(100, 150);
  }

  // Selects the field and types with keyClicks, so the typed text replaces the old value as a
  // user's typing would. The result is checked both in the size fields and in the file written to
  // the media folder.
  void resizeKeepsProportionsUnlessUnlocked() {
    QFETCH(bool, locked);
    QFETCH(bool, typeWidth);
    QFETCH(QString, typed);
    QFETCH(QSize, result);
    Fixture f(QStringLiteral("<!--KTLOCK-->"));
    const QString source = f.dir.filePath(QStringLiteral("wide.png"));
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(source));
    f.dialog->PickImageFile = [&](QWidget*) { return source; };
    f.dialog->sbImageBrowse->click();
    QVERIFY(f.dialog->cbKeepProportions->isEnabled());
    QVERIFY(f.dialog->cbKeepProportions->isChecked());  // the default
    if (!locked) f.dialog->cbKeepProportions->click();
    QLineEdit* edit = typeWidth ? f.dialog->edNewWidth : f.dialog->edNewHeight;
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    f.dialog->bbResize->click();
    QCOMPARE(QSize(f.dialog->edWidth->text().toInt(), f.dialog->edHeight->text().toInt()), result);
    QCOMPARE(QImage(f.media + f.dialog->edImagePath->text()).size(), result);
    QVERIFY(f.informed.isEmpty());
  }

  // The file ends in .png but is not a readable picture. The dialog gives exactly one message,
  // shows no name and copies nothing into the media folder.
  void aFileThatIsNoPictureIsRefused() {
    Fixture f(QStringLiteral("<!--KTLOCK-->"));
    const QString source = f.dir.filePath(QStringLiteral("broken.png"));
    QVERIFY(QFile::copy(SharedImage(QStringLiteral("png_huge_chunk_length.png")), source));
    f.dialog->PickImageFile = [&](QWidget*) { return source; };
    f.dialog->sbImageBrowse->click();
    QCOMPARE(f.informed.size(), 1);
    QVERIFY(f.dialog->edImagePath->text().isEmpty());
    QVERIFY(QDir(f.media).isEmpty());
  }

  // The block says 1 by 1, yet the width shows 200, so the shown size is taken from t.gif in the
  // media folder. Delete clears the name and disables delete and resize but leaves the file on
  // disk. The image layout then has no picture, so OK writes the bare marker.
  void deletingThePictureKeepsTheFile() {
    Fixture f(QStringLiteral("<!--KTLOCK-->"));
    QVERIFY(QFile::copy(SharedImage(QStringLiteral("gif_transparent.gif")), f.media + "t.gif"));
    f.dialog->SetHtml(TktInfoboxBlockItem{kLayoutImage, QString(), QStringLiteral("t.gif"), 1, 1}.ToHtml());
    QCOMPARE(f.dialog->edWidth->text(), QStringLiteral("200"));
    f.dialog->sbImageDelete->click();
    QVERIFY(f.dialog->edImagePath->text().isEmpty());
    QVERIFY(!f.dialog->sbImageDelete->isEnabled());
    QVERIFY(!f.dialog->bbResize->isEnabled());
    QVERIFY(QFile::exists(f.media + "t.gif"));
    QCOMPARE(f.Ok(), QStringLiteral("<!--KTLOCK-->"));
  }

  // Clicking a layout's picture checks its radio button. The image layout disables the text and
  // toolbar but keeps browse. Its block leaves out the text and keeps the width of 200 read from
  // the file. In the text layout, browse is off while delete stays on because a name is still set,
  // and the picture is left out of the output.
  void layoutsDecideWhatIsWrittenAndEnabled() {
    Fixture f(QStringLiteral("<!--KTLOCK-->"));
    QVERIFY(QFile::copy(SharedImage(QStringLiteral("gif_transparent.gif")), f.media + "t.gif"));
    f.dialog->SetHtml(TktInfoboxBlockItem{kLayoutImageText, QStringLiteral("words"), QStringLiteral("t.gif"), 1, 1}.ToHtml());
    f.dialog->imgLayouts[kLayoutImage]->click();
    QVERIFY(f.dialog->rbLayouts[kLayoutImage]->isChecked());
    QVERIFY(!f.dialog->richeditText->isEnabled());
    QVERIFY(!f.Tool("sbBold")->isEnabled());
    QVERIFY(f.dialog->sbImageBrowse->isEnabled());
    TktInfoboxBlockItem b = f.dialog->BlockFromControls();
    QVERIFY(!b.ToHtml().contains(QStringLiteral("words")));
    QVERIFY(b.ToHtml().contains(QStringLiteral("width=\"200\"")));

    f.dialog->rbLayouts[kLayoutText]->click();
    QVERIFY(f.dialog->richeditText->isEnabled());
    QVERIFY(!f.dialog->sbImageBrowse->isEnabled());
    QVERIFY(f.dialog->sbImageDelete->isEnabled());
    QVERIFY(!f.Ok().contains(QStringLiteral("t.gif")));
  }

  // The same as WrapSelection without a selection, driven through the toolbar button: the caret
  // goes from 1 to 9.
  void boldWithoutSelectionPutsTheCaretBetweenTheTags() {
    Fixture f(WrapAsInfoboxBlock(QStringLiteral("ab")));
    f.SetCaret(1);
    f.Tool("sbBold")->click();
    QCOMPARE(f.dialog->richeditText->toPlainText(), QStringLiteral("a<strong></strong>b"));
    QCOMPARE(f.dialog->richeditText->textCursor().position(), 9);
  }

  // After bold, caret 9 sits between x and "</strong>"; clearing gives "x" with the caret at 1.
  // The line break then goes in at 1, caret 6 is right after "<br/>", and clearing removes it.
  void removeFormattingUndoesToolbarBoldAndLineBreak() {
    Fixture f(WrapAsInfoboxBlock(QStringLiteral("x")));
    f.SetCaret(0, 1);
    f.Tool("sbBold")->click();
    QCOMPARE(f.dialog->richeditText->toPlainText(), QStringLiteral("<strong>x</strong>"));
    f.SetCaret(9);
    f.Tool("sbClearTag")->click();
    QCOMPARE(f.dialog->richeditText->toPlainText(), QStringLiteral("x"));
    QCOMPARE(f.dialog->richeditText->textCursor().position(), 1);
    f.Tool("sbBR")->click();
    QCOMPARE(f.dialog->richeditText->toPlainText(), QStringLiteral("x<br/>"));
    f.SetCaret(6);
    f.Tool("sbClearTag")->click();
    QCOMPARE(f.dialog->richeditText->toPlainText(), QStringLiteral("x"));
  }

  // The text before '+' names the toolbar button, "popup" picks the popup target and "cancel"
  // makes the small dialog refuse. A same-window link writes an empty target and a popup writes
  // "_blank". The size dialog is accepted untouched, so its start value 12 is used. The colour is
  // written as upper-case #RRGGBB.
  void smallDialogsWrapWhatWasTyped_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");
    QTest::newRow("same window: empty target") << "sbLink" << "<a href=\"http://a.example/\" target=\"\">x</a>";
    QTest::newRow("popup window") << "sbLink+popup" << "<a href=\"http://a.example/\" target=\"_blank\">x</a>";
    QTest::newRow("font size as typed") << "sbSize" << "<span style=\"font-size:12px\">x</span>";
    QTest::newRow("font family as typed") << "sbFont" << "<span style=\"font-family:Tahoma\">x</span>";
    QTest::newRow("colour") << "sbColor" << "<span style=\"color:#12AB0F\">x</span>";
    QTest::newRow("cancel inserts nothing") << "sbSize+cancel" << "x";
  }
  // ExecDialog replaces running each small dialog: it fills the link and font family dialogs and
  // returns Accepted or Rejected. PickFontColor always reports the fixed colour. The x is selected
  // first, so each accepted dialog wraps it.
  void smallDialogsWrapWhatWasTyped() {
    QFETCH(QString, button);
    QFETCH(QString, expected);
    Fixture f(WrapAsInfoboxBlock(QStringLiteral("x")));
    f.dialog->ExecDialog = [&](QDialog& d) {
      if (auto* link = qobject_cast<TfrmAddLink*>(&d)) {
        link->edLink->setText(QStringLiteral("http://a.example/"));
        if (button.endsWith("popup")) link->rbPopup->setChecked(true);
      }
      if (auto* family = qobject_cast<TfrmFontFamily*>(&d)) family->cboFont->setEditText(QStringLiteral("Tahoma"));
      return button.endsWith("cancel") ? int(QDialog::Rejected) : int(QDialog::Accepted);
    };
    f.dialog->PickFontColor = [](QWidget*, QColor& c) {
      c = QColor(0x12, 0xAB, 0x0F);
      return true;
    };
    f.SetCaret(0, 1);
    f.Tool(qPrintable(button.section('+', 0, 0)))->click();
    QCOMPARE(f.dialog->richeditText->toPlainText(), expected);
  }

  // The dialog must be shown and exposed before key events reach the text edit. Escape pressed
  // inside the description rejects the whole dialog.
  void escapeInTheDescriptionCancels() {
    Fixture f(WrapAsInfoboxBlock(QStringLiteral("x")));
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    f.dialog->richeditText->setFocus();
    QTest::keyClick(f.dialog->richeditText, Qt::Key_Escape);
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
  }

  // Built on their own, the size dialog starts at "12" and the family dialog starts empty with
  // eight entries. The link dialog starts with the same-window choice and the target field off;
  // after "other" is chosen, Target returns the typed text.
  void smallDialogsStartAsDescribed() {
    TfrmFontSize size;
    QCOMPARE(size.SizeText(), QStringLiteral("12"));
    TfrmFontFamily family;
    QCOMPARE(family.FamilyText(), QString());
    QCOMPARE(family.cboFont->count(), 8);
    TfrmAddLink link;
    QVERIFY(link.rbSame->isChecked());
    QVERIFY(!link.edTargetOther->isEnabled());
    link.rbOther->setChecked(true);
    link.edTargetOther->setText(QStringLiteral("frame2"));
    QCOMPARE(link.Target(), QStringLiteral("frame2"));
  }
};

// These tests create widgets, so QTEST_MAIN runs them under a full application.
QTEST_MAIN(TestInfoboxWizard)
#include "test_infobox_wizard.moc"
