/*
 * Tests for TdsLocalization, which reads a language catalogue (Languages.xml) into an ordered list
 * and reads one Language.xml into dotted keys built from the element path. Each fixture writes its
 * XML into a temporary languages folder. The tests check how the catalogue orders entries and
 * skips empty or repeated ids, that a broken catalogue keeps the entries read before the error,
 * and how Item Id attributes become key parts. They also check that only CDATA text is stored,
 * that a failed load keeps the previous language, and that every language shipped in the source
 * tree loads.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "shell/localization.h"

// Google Test looks for a PrintTo for a value's type; this one prints QString values as quoted
// text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
void WriteFile(const QString& path, const QByteArray& data) {
  // Parent folders are created first, so per-language subfolders such as German/ exist before the
  // file is opened.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

class LocalizationTest : public ::testing::Test {
 protected:
  // m_folder ends in a slash; the catalogue test relies on this when it expects Folder to be
  // m_folder + "English/".
  void SetUp() override { m_folder = m_tmp.path() + QStringLiteral("/languages/"); }
  // Language writes <folder>/<id>/Language.xml with an XML declaration in front of the body and
  // returns the file's path.
  QString Language(const QString& id, const QByteArray& body) {
    const QString file = m_folder + id + QStringLiteral("/Language.xml");
    WriteFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
    return file;
  }
  QTemporaryDir m_tmp;
  QString m_folder;
};
}  // namespace

TEST_F(LocalizationTest, CatalogueListsLanguagesInFileOrder) {
  WriteFile(
      m_folder + "Languages.xml",
      "<Languages>"
      "<Language><Id>English</Id><Display><![CDATA[English]]></Display></Language>"
      "<Language><Id></Id><Display><![CDATA[no id: skipped]]></Display></Language>"
      "<Language><Id>Deutsch</Id><Display><![CDATA[Deutsch <de>]]></Display></Language>"
      "<Language><Id>Español</Id><Display>plain text is not a display name</Display></Language>"
      "<Language><Id>English</Id><Display><![CDATA[again]]></Display></Language>"
      "</Languages>");
  TdsLocalization engine;
  ASSERT_TRUE(engine.LoadCatalogue(m_folder));
  // Five entries give three: the one with an empty Id and the second "English" are both dropped.
  ASSERT_EQ(engine.Catalogue().size(), 3);
  const TLanguageInfo& en = engine.Catalogue()[0];
  EXPECT_EQ(en.LanguageId, QStringLiteral("English"));
  EXPECT_EQ(en.DisplayName, QStringLiteral("English"));  // a repeated id keeps its place
  // Folder and FileName are derived from the catalogue folder and the id, not read from the
  // catalogue file.
  EXPECT_EQ(en.Folder, m_folder + QStringLiteral("English/"));
  EXPECT_EQ(en.FileName, m_folder + QStringLiteral("English/Language.xml"));
  EXPECT_EQ(engine.Catalogue()[1].DisplayName, QStringLiteral("Deutsch <de>"));
  EXPECT_EQ(engine.Catalogue()[2].LanguageId, QStringLiteral("Español"));
  // A Display given as plain text instead of CDATA leaves the entry in the list with an empty
  // display name.
  EXPECT_EQ(engine.Catalogue()[2].DisplayName, QString());
  ASSERT_NE(engine.FindLanguage(QStringLiteral("Deutsch")), nullptr);
  EXPECT_EQ(engine.FindLanguage(QStringLiteral("deutsch")), nullptr);  // ids compare exactly
}

TEST_F(LocalizationTest, MissingOrBrokenCatalogue) {
  TdsLocalization engine;
  // No Languages.xml exists yet, and a missing catalogue counts as success with an empty list.
  EXPECT_TRUE(engine.LoadCatalogue(m_folder));
  EXPECT_TRUE(engine.Catalogue().isEmpty());
  // Broken after the first language: what was read before the error stays.
  WriteFile(m_folder + "Languages.xml",
            "<Languages><Language><Id>English</Id><Display><![CDATA[English]]></Display></Language>"
            "<Language><Id>German</Id><Display><![CDATA[Deutsch]]></Display></Languag>");
  // The closing tag "</Languag>" does not match, so German never completes; loading fails but
  // keeps English, and ErrorString is set.
  EXPECT_FALSE(engine.LoadCatalogue(m_folder));
  ASSERT_EQ(engine.Catalogue().size(), 1);
  EXPECT_FALSE(engine.ErrorString().isEmpty());
}

TEST_F(LocalizationTest, OnlyCdataCountsAndKeysFollowTheElementPath) {
  // Keys are the element names below Localization, joined by dots. In Messages, Filters and Paths,
  // an Item with a non-empty Id becomes "ItemId<n>". Under Application and Others it stays "Item".
  // Only CDATA text is stored, and it is kept unchanged.
  const QString file =
      Language("German",
               "<Localization Language=\"German\">\n"
               "  <Application>\n"
               "    <frmMain>\n"
               "      <Caption><![CDATA[Hauptfenster]]></Caption>\n"
               "      <miFile><Caption><![CDATA[&Datei]]></Caption><Hint>plain text: "
               "ignored</Hint></miFile>\n"
               "      <edTitle><Text><![CDATA[  Blanks & <markup> stay  ]]></Text></edTitle>\n"
               "      <Item Id=\"4\"><Caption><![CDATA[not a list: no ItemId]]></Caption></Item>\n"
               "    </frmMain>\n"
               "  </Application>\n"
               "  <Messages>\n"
               "    <Item Id=\"3\"><![CDATA[Nachricht drei]]></Item>\n"
               "    <Item Id=\"\"><![CDATA[empty id keeps the name]]></Item>\n"
               "    <Item Id=\"3\"><![CDATA[later equal key wins]]></Item>\n"
               "  </Messages>\n"
               "  <Filters><Item Id=\"1\"><![CDATA[Projekte (*.pf5)|*.pf5]]></Item></Filters>\n"
               "  <Paths><Item Id=\"2\"><![CDATA[Karten]]></Item></Paths>\n"
               "  <Strings><Item Id=\"10\"><![CDATA[Zehn]]></Item></Strings>\n"
               "  <Others><Item Id=\"5\"><![CDATA[x]]></Item></Others>\n"
               "</Localization>\n");
  TdsLocalization engine;
  ASSERT_TRUE(engine.LoadLanguage(file));
  // The current language id comes from the root element's Language attribute, not from the folder
  // name.
  EXPECT_EQ(engine.Current().LanguageId, QStringLiteral("German"));
  EXPECT_EQ(engine.Current().FileName, file);
  EXPECT_EQ(engine.Value("Application.frmMain.Caption"), QStringLiteral("Hauptfenster"));
  EXPECT_EQ(engine.Value("Application.frmMain.miFile.Caption"), QStringLiteral("&Datei"));
  // Hint holds plain text rather than CDATA, so no key is stored for it.
  EXPECT_FALSE(engine.Contains("Application.frmMain.miFile.Hint"));
  EXPECT_EQ(engine.Value("Application.frmMain.edTitle.Text"),
            QStringLiteral("  Blanks & <markup> stay  "));
  EXPECT_TRUE(engine.Contains("Application.frmMain.Item.Caption"));
  // Message(3, …) reads Messages.ItemId3; of the two equal keys the later value wins, and the
  // count below shows it keeps the first one's place.
  EXPECT_EQ(engine.Message(3, "default"), QStringLiteral("later equal key wins"));
  // An empty Id attribute adds nothing, so the key stays "Messages.Item".
  EXPECT_EQ(engine.Value("Messages.Item"), QStringLiteral("empty id keeps the name"));
  // A missing key returns the given default.
  EXPECT_EQ(engine.Message(4, "default"), QStringLiteral("default"));
  EXPECT_EQ(engine.Filter(1, "x"), QStringLiteral("Projekte (*.pf5)|*.pf5"));
  EXPECT_EQ(engine.Value("Paths.ItemId2"), QStringLiteral("Karten"));
  EXPECT_EQ(engine.String(10, "x"), QStringLiteral("Zehn"));
  EXPECT_EQ(engine.Value("Others.Item"), QStringLiteral("x"));
  // Messages.ItemId3 appears once, where it was first met.
  int count = 0;
  // Values is an ordered list of key/value pairs, so a duplicate would show up as a second pair.
  for (const auto& pair : engine.Values()) count += pair.first == QLatin1String("Messages.ItemId3");
  EXPECT_EQ(count, 1);
}

// Each row: a file that must not change the current language, and why.
TEST_F(LocalizationTest, BadFilesLeaveTheCurrentLanguageAlone) {
  // In every row the engine first loads this good file, which holds exactly one value.
  const QString good =
      Language("German",
               "<Localization Language=\"German\"><Messages><Item Id=\"1\"><![CDATA[Eins]]></Item>"
               "</Messages></Localization>");
  // write false means the bad file is removed and not recreated, which gives the missing-file
  // case.
  struct Row {
    const char* fault;
    QByteArray body;
    bool write;
  };
  const Row rows[] = {
      {"missing file", "", false},
      {"root is not Localization",
       "<Other Language=\"X\"><Messages><Item Id=\"1\"><![CDATA[no]]></Item></Messages></Other>",
       true},
      {"unclosed element half way",
       "<Localization Language=\"X\"><Messages><Item Id=\"1\"><![CDATA[no]]></Item>", true},
      {"mismatched tags",
       "<Localization Language=\"X\"><Messages><Item "
       "Id=\"1\"><![CDATA[no]]></Itm></Messages></Localization>",
       true},
      {"not XML at all", "\x01\x02 binary", true},
      {"empty file", "", true},
  };
  for (const Row& row : rows) {
    TdsLocalization engine;
    ASSERT_TRUE(engine.LoadLanguage(good));
    const QString bad = m_folder + QStringLiteral("Bad/Language.xml");
    // All rows share one bad path, so the earlier row's file is removed first and each row sees
    // only its own content.
    QFile::remove(bad);
    if (row.write) WriteFile(bad, row.body);
    EXPECT_FALSE(engine.LoadLanguage(bad)) << row.fault;
    EXPECT_EQ(engine.Current().LanguageId, QStringLiteral("German")) << row.fault;
    EXPECT_EQ(engine.Message(1, "?"), QStringLiteral("Eins")) << row.fault;
    // A size of 1 shows that nothing read from the bad file was merged in before the failure.
    EXPECT_EQ(engine.Values().size(), 1) << row.fault;
  }
}

TEST(LocalizationShipped, EveryInstalledLanguageReads) {
  // PF_SOURCE_DIR points this test at the language files in the source tree rather than at
  // temporary copies.
  const QString folder = QStringLiteral(PF_SOURCE_DIR "/data/content/languages/");
  TdsLocalization engine;
  ASSERT_TRUE(engine.LoadCatalogue(folder)) << engine.ErrorString().toStdString();
  // At least two languages must be installed, and English must come first in the catalogue.
  ASSERT_GE(engine.Catalogue().size(), 2);
  EXPECT_EQ(engine.Catalogue().front().LanguageId, QStringLiteral("English"));
  for (const TLanguageInfo& info : engine.Catalogue()) {
    EXPECT_TRUE(engine.LoadLanguage(info.FileName)) << engine.ErrorString().toStdString();
    // One engine loads every file in turn; each file's Language attribute must equal its catalogue
    // Id.
    EXPECT_EQ(engine.Current().LanguageId, info.LanguageId);
  }
}
