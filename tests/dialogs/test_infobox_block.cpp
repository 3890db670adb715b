// The infobox content block written and read byte for byte, and the description toolbar's
// text operations.
#include <QTest>

#include "dialogs/infobox_block.h"
#include "dialogs/infobox_edit.h"

// Registers TktInfoboxBlockItem with Qt's meta-type system so that it can be a QTest data column
// in the addColumn and QFETCH calls below.
Q_DECLARE_METATYPE(TktInfoboxBlockItem)

namespace {
// A layout-2 block with the picture left of the text. Reading it gives layout 2, text "Hello",
// picture photo.jpg and a size of 200 by 150. The text margin of 205px is that width plus 5.
// Writing the block must give this string back character for character.
const QString kWorkedExample = QStringLiteral(
    "<!--KTLOCK--><!--KTBLOCKS--><!--KTLAYOUT:2--><div style=\"clear:float\"><div "
    "style=\"float:left; padding: 0px 0px 5px 0px\"><!--KTIMAGES--><img style=\"float:left;padding: "
    "0px 5px 0px 0px\" src=\"%_BASE_%mapmedia/photo.jpg\" width=\"200\" height=\"150\" "
    "/><!--KTIMAGEE--><div style=\"margin-left:205px\"><!--KTTEXTS-->Hello<!--KTTEXTE--></div></div></"
    "div><!--KTBLOCKE-->");

// Builds an item field by field so that each data row fits on one line. The rows below pass layout
// codes 0 to 5 as plain ints.
TktInfoboxBlockItem Block(int layout, const QString& text, const QString& image, double w, double h) {
  TktInfoboxBlockItem b;
  b.Layout = layout;
  b.Text = text;
  b.Image = image;
  b.Width = w;
  b.Height = h;
  return b;
}
}  // namespace

class TestInfoboxBlock : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Reads the worked example, checks every field, then writes it again. Comparing against the same
  // constant pins the whole output format, including spacing inside the style attributes.
  void workedExampleReadsAndWritesBack() {
    TktInfoboxBlockItem b;
    b.FromHtml(kWorkedExample);
    QCOMPARE(b.Layout, 2);
    QCOMPARE(b.Text, QStringLiteral("Hello"));
    QCOMPARE(b.Image, QStringLiteral("photo.jpg"));
    QCOMPARE(b.Width, 200.0);
    QCOMPARE(b.Height, 150.0);
    QCOMPARE(b.ToHtml(), kWorkedExample);
  }

  // Each row pairs an item with the exact HTML it must write. Layout 0 drops the picture and
  // layout 1 drops the text. Layout 3 puts the picture on the right with a margin of width plus 5,
  // and 10.5 + 5 gives 15.5, so fractions survive. Layouts 4 and 5 stack the two parts. A block
  // with neither part, or lacking the part its layout needs, shrinks to the bare lock marker.
  void writes_data() {
    QTest::addColumn<TktInfoboxBlockItem>("block");
    QTest::addColumn<QString>("html");
    // Shared prefix of lock, block-start and layout markers; %1 is the layout code.
    const QString head = QStringLiteral("<!--KTLOCK--><!--KTBLOCKS--><!--KTLAYOUT:%1-->");
    // The picture part; %1 is the img style, which is empty for the image-only and stacked
    // layouts.
    const QString img = QStringLiteral("<!--KTIMAGES--><img style=\"%1\" src=\"%_BASE_%mapmedia/p.png\" width=\"10.5\" height=\"20\" /><!--KTIMAGEE-->");
    // Outer wrapper written by the side-by-side layouts 0 to 3, but not by 4 and 5.
    const QString side = QStringLiteral("<div style=\"clear:float\"><div style=\"float:left; padding: 0px 0px 5px 0px\">");
    QTest::newRow("text only writes no image") << Block(0, "T", "p.png", 10.5, 20)
        << head.arg(0) + side + "<!--KTTEXTS-->T<!--KTTEXTE--></div></div><!--KTBLOCKE-->";
    QTest::newRow("image only writes no text") << Block(1, "T", "p.png", 10.5, 20)
        << head.arg(1) + side + img.arg("") + "</div></div><!--KTBLOCKE-->";
    QTest::newRow("image right, fraction kept") << Block(3, "T", "p.png", 10.5, 20)
        << head.arg(3) + side + img.arg("float:right;padding: 0px 0px 0px 5px") +
               "<div style=\"margin-right:15.5px\"><!--KTTEXTS-->T<!--KTTEXTE--></div></div></div><!--KTBLOCKE-->";
    QTest::newRow("image above text") << Block(4, "T", "p.png", 10.5, 20)
        << head.arg(4) + "<div style=\"clear:float\">" + img.arg("") +
               "<div><div><!--KTTEXTS-->T<!--KTTEXTE--></div></div></div><!--KTBLOCKE-->";
    QTest::newRow("text above image") << Block(5, "T", "p.png", 10.5, 20)
        << head.arg(5) + "<div style=\"clear:float\"><div><div><!--KTTEXTS-->T<!--KTTEXTE--></div></div>" +
               img.arg("") + "</div><!--KTBLOCKE-->";
    // Without a picture, layout 2 still writes its text div, with a margin of 0 + 5 = 5px.
    QTest::newRow("free html wrapped opens as image-left text") << Block(2, "abc", "", 0, 0)
        << head.arg(2) + side + "<div style=\"margin-left:5px\"><!--KTTEXTS-->abc<!--KTTEXTE--></div></div></div><!--KTBLOCKE-->";
    // Text made only of blanks and a line break, and a picture name of one blank, both count as
    // absent despite the 100 by 100 size.
    QTest::newRow("neither text nor image") << Block(2, "  \n", " ", 100, 100) << "<!--KTLOCK-->";
    QTest::newRow("image only without image") << Block(1, "T", "", 0, 0) << "<!--KTLOCK-->";
    QTest::newRow("text only without text") << Block(0, "", "p.png", 1, 1) << "<!--KTLOCK-->";
  }
  void writes() {
    QFETCH(TktInfoboxBlockItem, block);
    QFETCH(QString, html);
    QCOMPARE(block.ToHtml(), html);
  }

  // For every code below kInfoboxLayoutCount, reading the written HTML must return the layout and
  // whatever parts that layout writes. The text holds markup and a line break to show that both
  // pass through unchanged. Writing the read item again must match the first output.
  void everyLayoutReadsBackItsOwnOutput() {
    for (int layout = 0; layout < kInfoboxLayoutCount; ++layout) {
      const TktInfoboxBlockItem b = Block(layout, "<b>x</b>\ny", "a_b001.gif", 33, 44);
      TktInfoboxBlockItem read;
      read.FromHtml(b.ToHtml());
      QCOMPARE(read.Layout, layout);
      // kLayoutImage writes no text and kLayoutText writes no picture, so only the parts that were
      // written are compared.
      if (layout != kLayoutImage) QCOMPARE(read.Text, b.Text);
      if (layout != kLayoutText) {
        QCOMPARE(read.Image, b.Image);
        QCOMPARE(read.Width, 33.0);
        QCOMPARE(read.Height, 44.0);
      }
      QCOMPARE(read.ToHtml(), b.ToHtml());
    }
  }

  // Reading defaults to layout 2 with every other field empty when there are no markers or when
  // the end marker comes before the start. Markers match in lower case too. With two layout
  // markers, 4 written before 1, the result is 1, so order in the text does not decide. A width of
  // "wide" reads as 0 while the height still reads as 7, and the picture name loses its media
  // prefix.
  void reads_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<TktInfoboxBlockItem>("expected");
    QTest::newRow("no markers: an empty layout-2 block") << "<p>abc</p>" << Block(2, "", "", 0, 0);
    QTest::newRow("end before start: nothing found")
        << "<!--KTBLOCKE--><!--KTLAYOUT:0--><!--KTBLOCKS-->" << Block(2, "", "", 0, 0);
    QTest::newRow("lower-case markers are found")
        << "<!--ktlock--><!--ktblocks--><!--ktlayout:5--><!--kttexts-->hi<!--kttexte--><!--ktblocke-->"
        << Block(5, "hi", "", 0, 0);
    QTest::newRow("the first layout code present wins")
        << "<!--KTBLOCKS--><!--KTLAYOUT:4--><!--KTLAYOUT:1--><!--KTBLOCKE-->" << Block(1, "", "", 0, 0);
    QTest::newRow("a width that is no number stays 0")
        << "<!--KTBLOCKS--><!--KTIMAGES--><img style=\"\" src=\"%_BASE_%mapmedia/q.png\" width=\"wide\" "
           "height=\"7\" /><!--KTIMAGEE--><!--KTBLOCKE-->"
        << Block(2, "", "q.png", 0, 7);
    // Text wrapped by WrapAsInfoboxBlock reads back as a layout-2 block holding that text.
    QTest::newRow("wrapped free html") << WrapAsInfoboxBlock("abc") << Block(2, "abc", "", 0, 0);
  }
  // Compares field by field, so a failure names the field that differs.
  void reads() {
    QFETCH(QString, html);
    QFETCH(TktInfoboxBlockItem, expected);
    TktInfoboxBlockItem b;
    b.FromHtml(html);
    QCOMPARE(b.Layout, expected.Layout);
    QCOMPARE(b.Text, expected.Text);
    QCOMPARE(b.Image, expected.Image);
    QCOMPARE(b.Width, expected.Width);
    QCOMPARE(b.Height, expected.Height);
  }

  // A string that already is a block passes through unchanged. Other text only gets the lock,
  // block, layout-2 and text markers around it, without the div wrappers that ToHtml writes.
  void wrapKeepsBlocksAsTheyAre() {
    QCOMPARE(WrapAsInfoboxBlock(kWorkedExample), kWorkedExample);
    QCOMPARE(WrapAsInfoboxBlock("x"),
             QStringLiteral("<!--KTLOCK--><!--KTBLOCKS--><!--KTLAYOUT:2--><!--KTTEXTS-->x<!--KTTEXTE--><!--KTBLOCKE-->"));
  }

  // --- the description toolbar
  void boldWithoutSelectionLeavesCaretBetweenTags() {
    // Caret at 1 with nothing selected: both tags go in at 1, and the caret ends at 1 + 8 = 9,
    // after "<strong>" and before "</strong>".
    TktTextSelection e{QStringLiteral("ab"), 1, 0};
    WrapSelection(e, QStringLiteral("<strong>"), QStringLiteral("</strong>"));
    QCOMPARE(e.Text, QStringLiteral("a<strong></strong>b"));
    QCOMPARE(e.Start, 9);
    QCOMPARE(e.Length, 0);
  }
  void wrapKeepsTheWrappedTextSelected() {
    // Selection "hello" at 4, length 5. After wrapping, Start and Length still cover "hello"
    // inside the span. A second wrap with an empty closing text puts "<br/>" just before that
    // selection, inside the span.
    TktTextSelection e{QStringLiteral("say hello"), 4, 5};
    WrapSelection(e, QStringLiteral("<span style=\"color:#FF0000\">"), QStringLiteral("</span>"));
    QCOMPARE(e.Text, QStringLiteral("say <span style=\"color:#FF0000\">hello</span>"));
    QCOMPARE(e.Text.mid(e.Start, e.Length), QStringLiteral("hello"));
    WrapSelection(e, QStringLiteral("<br/>"), QString());
    QCOMPARE(e.Text, QStringLiteral("say <span style=\"color:#FF0000\"><br/>hello</span>"));
  }

  // In each row the nearest tag before the caret is removed together with its closing tag, and the
  // caret moves left by what was removed ahead of it. For "<u><em>x</em></u>" with the caret at 8,
  // just after x, "<em>" and "</em>" go and the caret becomes 8 - 4 = 4. The 28-character span tag
  // closes as "</SPAN>", so the caret goes from 29 to 1. With no closing tag, or no tag before the
  // caret, nothing changes.
  void removeFormatting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");
    QTest::newRow("bold x, caret before its closing tag") << "<strong>x</strong>" << 9 << "x" << 1;
    QTest::newRow("right after a line break") << "a<br/>b" << 6 << "ab" << 1;
    QTest::newRow("span with style closes by its name")
        << "<span style=\"color:#000000\">x</SPAN>!" << 29 << "x!" << 1;
    QTest::newRow("no closing tag: nothing") << "<em>x" << 5 << "<em>x" << 5;
    QTest::newRow("no tag before the caret") << "x<b>y</b>" << 1 << "x<b>y</b>" << 1;
    QTest::newRow("nearest tag: the inner one") << "<u><em>x</em></u>" << 8 << "<u>x</u>" << 4;
  }
  // RemoveFormatting must report true exactly when the text changed, which is why its result is
  // compared with after != text.
  void removeFormatting() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);
    TktTextSelection e{text, caret, 0};
    QCOMPARE(RemoveFormatting(e), after != text);
    QCOMPARE(e.Text, after);
    QCOMPARE(e.Start, caretAfter);
  }
  // Toolbar bold followed by the clear-tag step, as a user would do them. Moving Start past the
  // selection leaves the caret at 9, which the removal turns back into 1.
  void removeFormattingAfterToolbarBold() {
    TktTextSelection e{QStringLiteral("x"), 0, 1};
    WrapSelection(e, QStringLiteral("<strong>"), QStringLiteral("</strong>"));
    e.Start += e.Length;  // caret between x and the closing tag
    e.Length = 0;
    QVERIFY(RemoveFormatting(e));
    QCOMPARE(e.Text, QStringLiteral("x"));
    QCOMPARE(e.Start, 1);
  }

  // Each selected line becomes an li element, and the line breaks between items are kept. A
  // selection that ends with its line break keeps that break before "</ul>" and leaves the
  // following text outside the list. With no selection, an empty list with one empty item goes in
  // at the caret.
  void unorderedList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("after");
    QTest::newRow("two lines") << "a\nb" << 0 << 3 << "<ul><li>a</li>\n<li>b</li></ul>";
    QTest::newRow("selection ending with its line break") << "a\nb\nc" << 0 << 4 << "<ul><li>a</li>\n<li>b</li>\n</ul>c";
    QTest::newRow("no selection") << "xy" << 1 << 0 << "x<ul>\n<li></li>\n</ul>y";
  }
  void unorderedList() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, after);
    TktTextSelection e{text, start, length};
    MakeUnorderedList(e);
    QCOMPARE(e.Text, after);
  }
};

// These tests create no widgets, so QTEST_GUILESS_MAIN runs them under a QCoreApplication.
QTEST_GUILESS_MAIN(TestInfoboxBlock)
#include "test_infobox_block.moc"
