// The listing parser on real listings, and the small rules of the upload (folders, ports, the
// page address).

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

#include "output/ftp_address.h"
#include "output/ftp_client.h"
#include "output/ftp_listing.h"

// These let gtest print QString and QStringList values as quoted text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{';
  for (const QString& s : l) *os << '"' << s.toStdString() << "\" ";
  *os << '}';
}

namespace {

// Ends in a slash so file names can be appended directly.
QString ListingDir() { return QStringLiteral(PF_SHARED_DATA_DIR "/ftp-listings/"); }

// Returns an empty array when the file cannot be opened.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A table cell holds a JSON string literal. Wrapping it in brackets makes a JSON array the parser
// accepts, and element 0 is the decoded string. Invalid input yields an empty string.
QString JsonString(const QString& quoted) {
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + quoted.toUtf8() + "]");
  return doc.array().at(0).toString();
}

// Every file of the collection, whatever it holds (listings, expectations, transcripts,
// configuration): the parser never crashes and never gives an entry without a name.
TEST(FtpListing, EveryFileOfTheCollectionParses) {
  // Walks subfolders too, so every file in the collection is fed to the parser, not only listings.
  QDirIterator it(ListingDir(), QDir::Files, QDirIterator::Subdirectories);
  int files = 0;
  while (it.hasNext()) {
    const QString path = it.next();
    ++files;
    const std::vector<TktFtpListEntry> entries = ParseFtpListing(ReadFile(path));
    bool filesStarted = false;
    for (const TktFtpListEntry& entry : entries) {
      EXPECT_FALSE(entry.Name.isEmpty()) << path.toStdString();
      EXPECT_NE(entry.Name, ".");
      EXPECT_NE(entry.Name, "..");
      EXPECT_EQ(entry.Name, entry.Name.trimmed()) << path.toStdString();
      EXPECT_FALSE(entry.RawName.contains('\n')) << path.toStdString();
      // Once a file has been seen, any later folder fails the check; this is how "folders first"
      // is tested.
      if (!entry.IsDirectory) filesStarted = true;
      EXPECT_FALSE(entry.IsDirectory && filesStarted) << "folders come first: " << path.toStdString();
    }
  }
  // More than 40 files must be found, so an empty or missing collection cannot pass silently.
  EXPECT_GT(files, 40);
}

// The four real servers listing the same tree.
TEST(FtpListing, RealServersGiveTheTreeTheyServe) {
  // name -> folder?, from the captured tree. Names are trimmed; a link shows with its target.
  const QMap<QString, bool> tree{
      {"leading-blank.txt", false},      {"big.bin", false},
      {"dangling-link -> /nonexistent", false}, {"link-to-plain -> plain.txt", false},
      {"name with  two blanks.txt", false}, {"old-file.txt", false},
      {"plain.txt", false},              {"sub dir", true},
      {"trailing-blank.txt", false},     {QString::fromUtf8("ünïcødé €.txt"), false},
      {"incoming", true},                {"made-by-quote", true},
      {"new dir", true},                 {"up.txt", false}};
  // The -a listings also contain the dot entries, which the parser drops; every remaining name
  // must still be in the tree.
  const QStringList listings{"real_proftpd-1.3.8_LIST.txt",  "real_proftpd-1.3.8_LIST-a.txt",
                             "real_pure-ftpd-1.0.50_LIST.txt", "real_pure-ftpd-1.0.50_LIST-a.txt",
                             "real_pyftpdlib-1.5.7_LIST.txt", "real_vsftpd-3.0.3_LIST.txt",
                             "real_vsftpd-3.0.3_LIST-a.txt"};
  for (const QString& name : listings) {
    SCOPED_TRACE(name.toStdString());
    const std::vector<TktFtpListEntry> entries = ParseFtpListing(ReadFile(ListingDir() + name));
    // At least 11 of the tree's 14 names must be found in each listing.
    EXPECT_GE(entries.size(), 11u);
    for (const TktFtpListEntry& entry : entries) {
      // This is an ASSERT so that the value lookup below is only made for a name the tree knows.
      ASSERT_TRUE(tree.contains(entry.Name)) << entry.Name.toStdString();
      EXPECT_EQ(entry.IsDirectory, tree.value(entry.Name)) << entry.Name.toStdString();
    }
  }
}

// The lines whose fields other projects' tests assert: the same kind and name here, with the
// differences this reading has on purpose.
TEST(FtpListing, AssertedLinesOfOtherParsers) {
  // A line where this parser is expected to give a different result from the other project's
  // table. An empty name means the line must give no entry.
  struct Difference {
    const char* file;
    int line;
    const char* name;  // what this parser gives; empty: no entry
    bool folder;
    const char* why;
  };
  const Difference differences[] = {
      {"mixed_cyberduck", 3, "", false, "a DOS line in a listing whose first line is Unix style"},
      {"mixed_jlaffaye-ftp_valid", 13, "", false, "DOS lines after a Unix first line"},
      {"mixed_jlaffaye-ftp_valid", 14, "", false, "DOS lines after a Unix first line"},
      {"mixed_jlaffaye-ftp_valid", 15, "", false, "DOS lines after a Unix first line"},
      {"mixed_jlaffaye-ftp_valid", 12, "", false, "DOS lines after a Unix first line"},
  };
  const QStringList bases{"dos_commons-net_valid", "mixed_cyberduck", "mixed_jlaffaye-ftp_valid",
                          "unix_commons-net_asserted"};
  for (const QString& base : bases) {
    // The style is detected from the first line only and then applied to every line. This is why
    // DOS lines after a Unix first line give no entry.
    const QList<QByteArray> lines = SplitFtpListingLines(ReadFile(ListingDir() + base + ".txt"));
    ASSERT_FALSE(lines.isEmpty());
    const TktFtpListingStyle style = DetectFtpListingStyle(lines.first());
    const QStringList rows = QString::fromUtf8(ReadFile(ListingDir() + base + ".expected.tsv")).split('\n', Qt::SkipEmptyParts);
    const QStringList header = rows.first().split('\t');
    // Columns are found by header name, so their order in the table does not matter. linkColumn is
    // -1 when a table has no link column.
    const int lineColumn = int(header.indexOf("line")), typeColumn = int(header.indexOf("type"));
    const int nameColumn = int(header.indexOf("name(JSON)")), linkColumn = int(header.indexOf("link_target(JSON)"));
    for (const QString& row : rows.mid(1)) {
      const QStringList cells = row.split('\t');
      // Table line numbers count from 1, hence the index lineNumber - 1 below.
      const int lineNumber = cells[lineColumn].toInt();
      SCOPED_TRACE((base + ":" + QString::number(lineNumber)).toStdString());
      ASSERT_LE(lineNumber, lines.size());
      // The parser trims names and shows links as "name -> target", so the expected name is built
      // the same way.
      QString name = JsonString(cells[nameColumn]).trimmed();
      const QString type = cells[typeColumn];
      if (type == "link" && linkColumn >= 0) name += " -> " + JsonString(cells[linkColumn]);
      bool folder = type == "dir";
      for (const Difference& d : differences) {
        if (base == d.file && lineNumber == d.line) {
          name = QString::fromUtf8(d.name);
          folder = d.folder;
        }
      }
      TktFtpListEntry entry;
      const bool parsed = ParseFtpListingLine(lines[lineNumber - 1], style, entry);
      // An empty expected name means the line must not parse.
      if (name.isEmpty()) {
        EXPECT_FALSE(parsed) << entry.Name.toStdString();
        continue;
      }
      EXPECT_TRUE(parsed);
      // The name and kind are not checked after a failed parse, where the entry's fields are not
      // meaningful.
      if (!parsed) continue;
      EXPECT_EQ(entry.Name, name);
      EXPECT_EQ(entry.IsDirectory, folder);
    }
  }
}

TEST(FtpListing, StyleAndFieldRules) {
  struct Case {
    const char* name;
    QByteArray listing;
    // The entries in the order the parser returns them, which puts folders before files.
    QStringList expected;  // "d:name" or "f:name", in order
  };
  const Case cases[] = {
      {"unix folder and file, folders first",
       "-rw-r--r--   1 u g  5 Dec 12 20:56 a.txt\r\ndrwxr-xr-x   2 u g  4096 Dec 12 20:56 www\r\n",
       {"d:www", "f:a.txt"}},
      {"unix dot entries dropped",
       "drwxr-xr-x 4 0 0 4096 Dec 12 20:56 .\ndrwxr-xr-x 4 0 0 4096 Dec 12 20:56 ..\n-rw-r--r-- 1 0 0 1 Dec 12 20:56 x\n",
       {"f:x"}},
      {"unix 'total' line names nothing", "total 14\r\ndrwxr-sr-x   2 45854    200   512 May  4  2000 chemeng\r\n",
       {"d:chemeng"}},
      {"no r, w or x in the first ten characters: DOS",
       "12-05-96  05:03PM       <DIR>          absoft2\r\n05-20-97  03:31PM                  681 .bash_history\r\n",
       {"d:absoft2", "f:.bash_history"}},
      {"DOS columns 25-29 and 40 on",
       "12-03-96  06:38AM       <DIR>          123 abc xyz\r\n", {"d:123 abc xyz"}},
      {"DOS four-digit year keeps the whole name",
       "10-19-2012  03:13PM       <DIR>          SYNCDEST\r\n", {"d:SYNCDEST"}},
      {"DOS wide size keeps the whole name",
       "05-22-97  12:08AM                  5000000000 10 years and under\r\n", {"f:10 years and under"}},
      {"DOS line of another form: fixed columns",
       "--------  --:--         <DIR>          odd one\r\n", {"d:odd one"}},
      {"DOS empty folder answer", "total 0\r\n", {}},
      {"bare LF line ends", "drwxr-xr-x 2 u g 1 Jan 1 2000 a\n-rw-r--r-- 1 u g 1 Jan 1 2000 b", {"d:a", "f:b"}},
      {"quoted group field",
       "-rw-r--r-- 1 ftp \"my group\" 7 Jan 22 2001 x.zip\r\n", {"f:x.zip"}},
      {"empty answer", "", {}},
  };
  // Each case gives the whole listing to ParseFtpListing and compares kinds and names in order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList got;
    for (const TktFtpListEntry& e : ParseFtpListing(c.listing))
      got << (e.IsDirectory ? "d:" : "f:") + e.Name;
    EXPECT_EQ(got, c.expected);
  }
}

// The sizes of files as the listings give them: the size check after an upload reads them when
// a server has no SIZE. Folders have none.
TEST(FtpListing, FileSizesAsTheLinesGiveThem) {
  // Lines other parsers' tests assert, by line number.
  for (const QString base : {"dos_commons-net_valid", "unix_commons-net_asserted"}) {
    const QList<QByteArray> lines = SplitFtpListingLines(ReadFile(ListingDir() + base + ".txt"));
    ASSERT_FALSE(lines.isEmpty());
    const TktFtpListingStyle style = DetectFtpListingStyle(lines.first());
    const QStringList rows = QString::fromUtf8(ReadFile(ListingDir() + base + ".expected.tsv")).split('\n', Qt::SkipEmptyParts);
    const QStringList header = rows.first().split('\t');
    const int lineColumn = int(header.indexOf("line")), typeColumn = int(header.indexOf("type"));
    const int sizeColumn = int(header.indexOf("size"));
    int checked = 0;
    for (const QString& row : rows.mid(1)) {
      const QStringList cells = row.split('\t');
      SCOPED_TRACE((base + ":" + cells[lineColumn]).toStdString());
      TktFtpListEntry entry;
      ASSERT_TRUE(ParseFtpListingLine(lines[cells[lineColumn].toInt() - 1], style, entry));
      if (cells[typeColumn] == "dir") {
        // Folders carry a size of -1.
        EXPECT_EQ(entry.Size, -1);
      } else {
        EXPECT_EQ(entry.Size, cells[sizeColumn].toLongLong());
        ++checked;
      }
    }
    // At least 3 file sizes must have been checked per table, so an empty table cannot pass.
    EXPECT_GT(checked, 2);
  }
  // The real servers' listings of one tree.
  QMap<QString, qint64> sizes;
  // The header row is skipped. In the cells, 0 is the name as JSON, 1 is the kind and 2 is the
  // size; only files are kept, keyed by their trimmed name.
  for (const QString& row : QString::fromUtf8(ReadFile(ListingDir() + "real_LIST.expected.tsv")).split('\n', Qt::SkipEmptyParts).mid(1)) {
    const QStringList cells = row.split('\t');
    if (cells[1] == "file") sizes.insert(JsonString(cells[0]).trimmed(), cells[2].toLongLong());
  }
  // Guards against an empty or unreadable table, which would make the checks below pass without
  // checking anything.
  ASSERT_TRUE(sizes.contains("big.bin"));
  for (const QString name : {"real_proftpd-1.3.8_LIST.txt", "real_pure-ftpd-1.0.50_LIST.txt",
                             "real_pyftpdlib-1.5.7_LIST.txt", "real_vsftpd-3.0.3_LIST.txt"}) {
    SCOPED_TRACE(name.toStdString());
    int checked = 0;
    for (const TktFtpListEntry& entry : ParseFtpListing(ReadFile(ListingDir() + name))) {
      if (entry.IsDirectory) {
        EXPECT_EQ(entry.Size, -1) << entry.Name.toStdString();
      } else if (sizes.contains(entry.Name)) {
        EXPECT_EQ(entry.Size, sizes.value(entry.Name)) << entry.Name.toStdString();
        ++checked;
      }
    }
    // At least 6 files with a known size must be checked in each listing.
    EXPECT_GE(checked, 6);
  }
  // Lines of other forms.
  struct Case {
    // A size field that is not a number gives -1, as a folder does; the line still parses.
    const char* name;
    QByteArray line;
    TktFtpListingStyle style;
    qint64 size;
  } cases[] = {
      {"owner with a blank", "-rw-r--r-- 1 ftp my group 5840 Jan 22 2001 x.csv", TktFtpListingStyle::Unix, 5840},
      {"no group column", "-rw-r--r-- 1 owner 77 Dec 12 20:56 y.txt", TktFtpListingStyle::Unix, 77},
      {"size not a number", "-rw-r--r-- 1 u g many Dec 12 20:56 z.txt", TktFtpListingStyle::Unix, -1},
      {"DOS file", "05-20-97  03:31PM                  681 .bash_history", TktFtpListingStyle::Dos, 681},
      {"DOS folder", "12-05-96  05:03PM       <DIR>          absoft2", TktFtpListingStyle::Dos, -1},
  };
  for (const Case& c : cases) {
    TktFtpListEntry entry;
    ASSERT_TRUE(ParseFtpListingLine(c.line, c.style, entry)) << c.name;
    EXPECT_EQ(entry.Size, c.size) << c.name;
  }
}

// A Japanese IIS listing in Shift-JIS: bytes 0x85 are no line breaks, and the raw name bytes
// stay available for the commands that name the entry.
TEST(FtpListing, ShiftJisNamesStayWhole) {
  // This is a binary file, so the test works on raw bytes with no text decoding.
  const QByteArray data = ReadFile(ListingDir() + "dos_commons-net_NET516_shift-jis.bin");
  const std::vector<TktFtpListEntry> entries = ParseFtpListing(data);
  ASSERT_EQ(entries.size(), 16u);
  EXPECT_TRUE(entries[0].IsDirectory);
  EXPECT_EQ(entries[0].Name, "aspnet_client");
  // The raw name bytes must appear unchanged in the listing, so commands can send them back as the
  // server wrote them.
  for (const TktFtpListEntry& e : entries) EXPECT_TRUE(data.contains(e.RawName)) << e.Name.toStdString();
}

// Dot entries are dropped, and a path is reduced to its last part.
TEST(FtpListing, NameListDropsDotsAndPaths) {
  EXPECT_EQ(ParseFtpNameList(".\r\n..\r\nsub dir\r\n/abs/x.txt\r\nplain.txt\r\n"),
            (QList<QByteArray>{"sub dir", "x.txt", "plain.txt"}));
}

TEST(FtpRules, RemoteFolder) {
  // An empty folder becomes the root. Backslashes become slashes, and leading and trailing slashes
  // are added when missing.
  EXPECT_EQ(NormaliseRemoteFolder(""), "/");
  EXPECT_EQ(NormaliseRemoteFolder("htdocs"), "/htdocs/");
  EXPECT_EQ(NormaliseRemoteFolder("\\www\\maps"), "/www/maps/");
  EXPECT_EQ(NormaliseRemoteFolder("/public_html/"), "/public_html/");
}

TEST(FtpRules, PortsAndHosts) {
  // A non-number gives the default 21. Without the second argument, an out-of-range number is kept
  // (70000); with it, 0 and 70000 give 21.
  EXPECT_EQ(FtpPortNumber("2121"), 2121);
  EXPECT_EQ(FtpPortNumber("abc"), 21);
  EXPECT_EQ(FtpPortNumber("70000"), 70000);
  EXPECT_EQ(FtpPortNumber("70000", true), 21);
  EXPECT_EQ(FtpPortNumber("0", true), 21);
  // An empty string means the port is accepted. Non-numbers and out-of-range numbers get different
  // messages, and 0 and 65536 both fail, so the accepted range is 1 to 65535.
  EXPECT_EQ(CheckFtpPort("21"), "");
  EXPECT_EQ(CheckFtpPort("2x"), "This is not a valid ftp port number");
  EXPECT_EQ(CheckFtpPort(""), "This is not a valid ftp port number");
  EXPECT_EQ(CheckFtpPort("0"), "The ftp port should be a number in between 1 - 65535");
  EXPECT_EQ(CheckFtpPort("65536"), "The ftp port should be a number in between 1 - 65535");
  // The scheme check ignores letter case.
  EXPECT_EQ(CheckFtpHost("ftp.example.org"), "");
  EXPECT_EQ(CheckFtpHost("HTTP://example.org"), "Please do not fill in any http:// or ftp:// in Ftp Host");
  EXPECT_EQ(CheckFtpHost("Ftp://example.org"), "Please do not fill in any http:// or ftp:// in Ftp Host");
}

TEST(FtpRules, PageAddress) {
  const QString def = TktPublishAddress::Default("example.org", "/maps/", "zorvocustom.html");
  EXPECT_EQ(def, "http://example.org/maps/zorvocustom.html");
  struct Case {
    const char* name;
    const char* typed;
    const char* expected;
  } cases[] = {
      {"empty gives the default", "", "http://example.org/maps/zorvocustom.html"},
      {"bare scheme gives the default", "http://", "http://example.org/maps/zorvocustom.html"},
      {"typed folder gets a final slash", "http://www.example.org/maps", "http://www.example.org/maps/"},
      {"typed folder with slash stays", "http://www.example.org/maps/", "http://www.example.org/maps/"},
      {"typed file name stays", "http://www.example.org/maps/index.html", "http://www.example.org/maps/index.html"},
  };
  // An empty or scheme-only entry gives the default. A typed folder gets a final slash, and a
  // typed file name is kept.
  for (const Case& c : cases) EXPECT_EQ(TktPublishAddress::Resolve(c.typed, def), c.expected) << c.name;
}

TEST(FtpRules, AddressWithoutLoginDirectory) {
  // The login directory is removed from the front of the path whether or not it ends in a slash.
  EXPECT_EQ(TktPublishAddress::WithoutLoginDirectory("http://h/home/bob/public_html/zorvocustom.html", "/home/bob"),
            "http://h/public_html/zorvocustom.html");
  EXPECT_EQ(TktPublishAddress::WithoutLoginDirectory("http://h/home/bob/zorvocustom.html", "/home/bob/"),
            "http://h/zorvocustom.html");
  // The usual login directory "/" takes nothing away.
  EXPECT_EQ(TktPublishAddress::WithoutLoginDirectory("http://h/maps/zorvocustom.html", "/"),
            "http://h/maps/zorvocustom.html");
  // Only a whole leading folder counts.
  EXPECT_EQ(TktPublishAddress::WithoutLoginDirectory("http://h/homework/x.html", "/home"), "http://h/homework/x.html");
}

TEST(FtpRules, PwdReply) {
  QByteArray dir;
  // Inside the quotes, a doubled quote stands for one quote; the reply fails when it has no quoted
  // path.
  ASSERT_TRUE(ParsePwdReply("257 \"/a \"\"b\"\"\" is the current directory.", dir));
  EXPECT_EQ(dir, "/a \"b\"");
  EXPECT_FALSE(ParsePwdReply("257 no quotes", dir));
}

}  // namespace
