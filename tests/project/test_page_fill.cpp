// Pages are filled from the installation's templates with the project's values.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "project/page_fill.h"
#include "project_test_util.h"

namespace {

// &, <, >, " and ' are escaped. An existing "&amp;" is escaped again, and non-ASCII characters and
// percent signs pass through unchanged.
TEST(HtmlEscape, OnlyTheFiveCharacters) {
  EXPECT_EQ(HtmlEscape("A & B <C>"), "A &amp; B &lt;C&gt;");
  // The apostrophe too: a value may stand in an attribute in single quotes.
  EXPECT_EQ(HtmlEscape("\"q\" 'a' &amp; \u00e9%20"), "&quot;q&quot; &#39;a&#39; &amp;amp; \u00e9%20");
}

// The map's title reaches the page's <title>, as text: a title can never add markup.
TEST(WithPageTitle, SetsTheFirstTitleElementEscaped) {
  // The cases cover an upper-case tag with attributes, only the first of two title elements, a
  // page without a title left unchanged, and an empty title giving an empty element.
  const struct {
    const char* html;
    const char* title;
    const char* expected;
  } cases[] = {
      {"<head><title></title></head>", "Harbour", "<head><title>Harbour</title></head>"},
      {"<head><title>Old</title></head>", "New", "<head><title>New</title></head>"},
      {"<TITLE lang=\"en\">x</TITLE>", "A & B", "<TITLE lang=\"en\">A &amp; B</TITLE>"},
      {"<title></title>", "</title><script>alert(1)</script>",
       "<title>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>"},
      {"<title></title><title></title>", "One", "<title>One</title><title></title>"},
      {"<head></head>", "No element", "<head></head>"},
      {"<title></title>", "", "<title></title>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithPageTitle(QString::fromUtf8(c.html), QString::fromUtf8(c.title)), QString::fromUtf8(c.expected)) << c.html;
}

// The address form keeps :, /, ?, &, = and # and any existing %20, but encodes spaces, quotes and
// angle brackets, and é as its UTF-8 bytes %C3%A9. The path form also turns a backslash into '/'
// and encodes %, # and ? (100% becomes 100%25).
TEST(PercentEncode, AddressesAndPaths) {
  EXPECT_EQ(PercentEncodeAddress("https://example.test/m/12/"), "https://example.test/m/12/");
  EXPECT_EQ(PercentEncodeAddress("https://h.test/a b/\"'<>\u00e9?x=1&y=%20#f"),
            "https://h.test/a%20b/%22%27%3C%3E%C3%A9?x=1&y=%20#f");
  EXPECT_EQ(PercentEncodePath("mapmedia/share.png"), "mapmedia/share.png");
  EXPECT_EQ(PercentEncodePath("map media\\100% #1?.png"), "map%20media/100%25%20%231%3F.png");
}

// A project file is outside input: whatever its share setting and whatever address the sharing
// service gives, the filled page has exactly the template's markup.
TEST(FillSharePage, HostileValuesStayInsideTheirAttributes) {
  // The real share template from the source tree.
  const QString templatePath = QStringLiteral(PF_SOURCE_DIR) + "/runtime/templates/zorvocustom_share.html";
  QTemporaryDir tmp;
  TktShareValues benign;
  benign.title = "Harbour";
  benign.description = "Walk";
  benign.imagePath = "mapmedia/share.png";
  benign.imageWidth = 1200;
  benign.imageHeight = 630;
  // The hostile values start as a copy of the benign ones, so only the four overridden values
  // differ.
  TktShareValues hostile = benign;
  hostile.title = "x'\"></title><script>alert(1)</script>";
  hostile.description = "' onmouseover='alert(2)";
  hostile.imagePath = "a\"><script>alert(3)</script><meta content='.png";
  const QString hostileBase = "https://h.test/'\"><script>alert(4)</script>/";
  ASSERT_TRUE(FillSharePageFile(templatePath, tmp.path() + "/good.html", 9, benign, "https://h.test/m/"));
  ASSERT_TRUE(FillSharePageFile(templatePath, tmp.path() + "/bad.html", 9, hostile, hostileBase));
  const QString good = QString::fromUtf8(ReadFileBytes(tmp.path() + "/good.html"));
  const QString bad = QString::fromUtf8(ReadFileBytes(tmp.path() + "/bad.html"));
  // Each markup character appears as often in the hostile page as in the benign one.
  for (const QChar c : {QChar('<'), QChar('>'), QChar('"'), QChar('\'')})
    EXPECT_EQ(bad.count(c), good.count(c)) << "markup character " << c.toLatin1() << " added";
  EXPECT_EQ(bad.count("<script"), good.count("<script"));
  // The image address is the base followed by the image path. The base keeps "(4)" while the path
  // encodes "(3)" as %283%29 and = as %3D, showing the two encodings side by side.
  EXPECT_TRUE(bad.contains("content=\"https://h.test/%27%22%3E%3Cscript%3Ealert(4)%3C/script%3E/"
                           "a%22%3E%3Cscript%3Ealert%283%29%3C/script%3E%3Cmeta%20content%3D%27.png\""))
      << bad.toStdString();
  // The description stays inside its attribute because every apostrophe becomes &#39;.
  EXPECT_TRUE(bad.contains("&#39; onmouseover=&#39;alert(2)")) << bad.toStdString();
}

// With no base given, %_BASE_% becomes empty. %_PROJECT_ID_% is replaced everywhere, the
// lower-case form is left alone, and the template's byte-order mark is not doubled.
TEST(FillPage, PlaceholdersReplacedAndWrittenWithOneBom) {
  QTemporaryDir tmp;
  WriteFile(tmp.path() + "/t.html",
            "\xEF\xBB\xBF<script src=\"%_BASE_%zorvocustomusermap_%_PROJECT_ID_%.js\"></script>"
            "%_PROJECT_ID_% \xC3\xA9 %_project_id_%");
  QString error;
  ASSERT_TRUE(FillPageFile(tmp.path() + "/t.html", tmp.path() + "/out.html", 5025001, &error));
  EXPECT_EQ(ReadFileBytes(tmp.path() + "/out.html"),
            QByteArray("\xEF\xBB\xBF<script src=\"zorvocustomusermap_5025001.js\"></script>"
                       "5025001 \xC3\xA9 %_project_id_%"));
  // A missing template returns false with a message.
  EXPECT_FALSE(FillPageFile(tmp.path() + "/missing.html", tmp.path() + "/out2.html", 1, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(FillSharePage, ShareValues) {
  QTemporaryDir tmp;
  WriteFile(tmp.path() + "/s.html",
            "<title>%_SHARE_TITLE_%</title><meta content=\"%_SHARE_DESC_%\">"
            "<a href=\"%_SHARE_URL_%\"><img src=\"%_SHARE_IMAGE_%\" width=\"%_SHARE_IMAGE_WIDTH_%\" "
            "height=\"%_SHARE_IMAGE_HEIGHT_%\">");
  TktShareValues share;
  share.title = "A & B <C>";
  share.description = "say \"hi\"";
  share.imagePath = "mapmedia/share.png";
  share.imageWidth = 1200;
  share.imageHeight = 630;
  ASSERT_TRUE(FillSharePageFile(tmp.path() + "/s.html", tmp.path() + "/index.html", 9,
                                share, "https://example.test/m/12/"));
  // mid(3) skips the byte-order mark at the start of the output. The share address is the base
  // followed by index.html.
  EXPECT_EQ(QString::fromUtf8(ReadFileBytes(tmp.path() + "/index.html").mid(3)),
            "<title>A &amp; B &lt;C&gt;</title><meta content=\"say &quot;hi&quot;\">"
            "<a href=\"https://example.test/m/12/index.html\"><img src=\"https://example.test/m/12/"
            "mapmedia/share.png\" width=\"1200\" height=\"630\">");
  share.imagePath.clear();
  EXPECT_TRUE(FillSharePageFile(tmp.path() + "/s.html", tmp.path() + "/out2.html", 9, share, "b/"));
  // An empty image path gives an empty src and a size of 0 x 0, even though 1200 x 630 was set.
  EXPECT_TRUE(ReadFileBytes(tmp.path() + "/out2.html").endsWith("<img src=\"\" width=\"0\" height=\"0\">"));
}

}  // namespace
