// Which links clicked in the map page the editor hands to the desktop, read as a browser reads
// them: web, mail, telephone and FTP addresses and the project's own files open; other schemes
// and other local files are refused, with a word for the status bar either way.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "shell/link_rules.h"

namespace {

struct LinkRow {
  const char* name;
  QString link;
  bool open;
  QString target;  // expected target when opened; "@file" rows give a path below the temp folder
};

class LinkRules : public ::testing::Test {
 protected:
  // SetUp builds the tree that the rows name. A preview folder sits inside the root and holds
  // mapmedia/clip one.mp4 and zorvocustom.html. The file outside.txt sits at the root, one level
  // above the preview folder. canonicalPath resolves any symbolic links in the temporary path, so
  // expected targets built from m_root are in resolved form.
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    m_root = QDir(m_tmp.path()).canonicalPath();
    // m_preview keeps its trailing slash, so Expand can replace "@preview/" slash included:
    // "@preview/mapmedia" becomes "<root>/preview/mapmedia".
    m_preview = m_root + QStringLiteral("/preview/");
    QDir().mkpath(m_preview + QStringLiteral("mapmedia"));
    Write(m_preview + QStringLiteral("mapmedia/clip one.mp4"));
    Write(m_preview + QStringLiteral("zorvocustom.html"));
    Write(m_root + QStringLiteral("/outside.txt"));
    // By path, sneaky.txt lies inside the preview folder, but the link points to outside.txt above
    // it; the "link inside the project pointing out" row expects it to be refused.
    QFile::link(m_root + QStringLiteral("/outside.txt"), m_preview + QStringLiteral("mapmedia/sneaky.txt"));
  }
  // The files only need to exist, so one byte each is enough.
  static void Write(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  QString Expand(const QString& text) const {
    QString t = text;
    t.replace(QStringLiteral("@preview/"), m_preview);
    t.replace(QStringLiteral("@root/"), m_root + QLatin1Char('/'));
    return t;
  }

  QTemporaryDir m_tmp;
  QString m_root, m_preview;
};

TEST_F(LinkRules, OpensWhatTheUserMeantAndNothingElse) {
  // In the first media row, QUrl::fromLocalFile runs on the placeholder path before expansion, so
  // the space reaches the rule as %20 while the expected target stays the plain path.
  const QString media = QStringLiteral("@preview/mapmedia/clip one.mp4");
  const std::vector<LinkRow> rows = {
      // opened
      {"https", "https://example.com/a?b=1#c", true, "https://example.com/a?b=1#c"},
      {"scheme in capitals", "HTTP://Example.com/", true, "http://example.com/"},
      {"no scheme", "www.example.com", true, "http://www.example.com"},
      {"no scheme with a path", "www.example.com/page.html?x=1", true, "http://www.example.com/page.html?x=1"},
      {"host and port without scheme", "www.example.com:8080/x", true, "http://www.example.com:8080/x"},
      {"localhost and port", "localhost:3000", true, "http://localhost:3000"},
      {"scheme-relative", "//example.com/x", true, "http://example.com/x"},
      {"blanks around", "  https://example.com/  ", true, "https://example.com/"},
      {"tab inside the scheme", "ht\ttps://example.com/", true, "https://example.com/"},
      {"http without slashes", "http:example.com", true, "http://example.com"},
      {"blank in the path", "https://example.com/a b", true, "https://example.com/a%20b"},
      {"mail", "mailto:info@example.com?subject=Hi", true, "mailto:info@example.com?subject=Hi"},
      {"telephone", "tel:+49301234", true, "tel:+49301234"},
      {"ftp", "ftp://ftp.example.com/file.zip", true, "ftp://ftp.example.com/file.zip"},
      {"media file of the project as the page resolves it",
       QUrl::fromLocalFile(media).toString(QUrl::FullyEncoded), true, media},
      {"media file relative to the page", "mapmedia/clip one.mp4", true, media},
      {"media file relative, percent-encoded", "mapmedia/clip%20one.mp4", true, media},
      {"file URL on localhost", "file://localhost@preview/zorvocustom.html", true, "@preview/zorvocustom.html"},
      // refused
      {"script", "javascript:alert(1)", false, ""},
      {"script in mixed case", "JaVaScRiPt:alert(1)", false, ""},
      {"script after control characters", QStringLiteral("\x01\x1f javascript:alert(1)"), false, ""},
      {"script after a NUL", QString(QChar(0)) + QStringLiteral("javascript:alert(1)"), false, ""},
      {"script with a tab inside", "java\tscript:alert(1)", false, ""},
      {"script with a line feed inside", "java\nscript:alert(1)", false, ""},
      {"script with a carriage return inside", "java\rscript:alert(1)", false, ""},
      {"script with a tab before the colon", "javascript\t:alert(1)", false, ""},
      {"script that looks like a port", "javascript:1", false, ""},
      {"vbscript", "vbscript:msgbox(1)", false, ""},
      {"data", "data:text/html,<script>alert(1)</script>", false, ""},
      {"about", "about:blank", false, ""},
      {"browser settings", "chrome://settings", false, ""},
      {"network share", "smb://server/share", false, ""},
      {"local file outside the project", "file:///etc/passwd", false, ""},
      {"climbing out of the project", "file://@preview/../outside.txt", false, ""},
      {"climbing out, encoded", "file://@preview/%2E%2E/outside.txt", false, ""},
      {"link inside the project pointing out", "file://@preview/mapmedia/sneaky.txt", false, ""},
      {"file on another host", "file://server/share/a.txt", false, ""},
      {"missing file of the project", "file://@preview/mapmedia/gone.mp4", false, ""},
      {"the project folder itself", "file://@preview/mapmedia", false, ""},
      {"absolute path outside", "/etc/passwd", false, ""},
      {"relative path climbing out", "../outside.txt", false, ""},
      {"home folder", "~/.bashrc", false, ""},
      {"drive letter", "C:\\Windows\\notepad.exe", false, ""},
      {"blank", " \t ", false, ""},
      {"mail without address", "mailto:", false, ""},
      {"web address without host", "http://", false, ""},
  };
  for (const LinkRow& row : rows) {
    // The preview folder is the only project folder passed in, so only files below it, after
    // expansion, can open.
    const TktLinkDecision d = DecideLinkToOpen(Expand(row.link), {m_preview});
    // Streaming the decision's message means a failing row shows the reason the rule gave.
    EXPECT_EQ(d.Open, row.open) << row.name << ": " << d.Message.toStdString();
    // Every decision, opened or refused, must carry a message for the status bar.
    EXPECT_FALSE(d.Message.isEmpty()) << row.name;
    // Expected targets are expanded too, so file rows compare against absolute paths under the
    // canonical root.
    if (row.open)
      EXPECT_EQ(d.Target.toStdString(), Expand(row.target).toStdString()) << row.name;
    else
      EXPECT_TRUE(d.Target.isEmpty()) << row.name;
  }
}

// With an empty folder list, even an existing project file is refused, while a web address still
// opens: the file rule depends on the folders and the web rule does not.
TEST_F(LinkRules, WithoutProjectNoFileOpens) {
  EXPECT_FALSE(DecideLinkToOpen(QUrl::fromLocalFile(m_preview + "zorvocustom.html").toString(), {}).Open);
  EXPECT_TRUE(DecideLinkToOpen(QStringLiteral("www.example.com"), {}).Open);
}

}  // namespace
