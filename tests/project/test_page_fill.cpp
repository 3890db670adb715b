// Pages are filled from the installation's templates with the project's values.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "project/page_fill.h"
#include "project_test_util.h"

namespace {

TEST(HtmlEscape, OnlyTheFourCharacters) {
  EXPECT_EQ(HtmlEscape("A & B <C>"), "A &amp; B &lt;C&gt;");
  EXPECT_EQ(HtmlEscape("\"q\" 'a' &amp;"), "&quot;q&quot; 'a' &amp;amp;");
}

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
  EXPECT_EQ(QString::fromUtf8(ReadFileBytes(tmp.path() + "/index.html").mid(3)),
            "<title>A &amp; B &lt;C&gt;</title><meta content=\"say &quot;hi&quot;\">"
            "<a href=\"https://example.test/m/12/index.html\"><img src=\"https://example.test/m/12/"
            "mapmedia/share.png\" width=\"1200\" height=\"630\">");
  share.imagePath.clear();
  EXPECT_TRUE(FillSharePageFile(tmp.path() + "/s.html", tmp.path() + "/out2.html", 9, share, "b/"));
  EXPECT_TRUE(ReadFileBytes(tmp.path() + "/out2.html").endsWith("<img src=\"\" width=\"0\" height=\"0\">"));
}

}  // namespace
