/*
 * Tests the settings layer: TktAppSetting saving and loading an INI file through TktIniFile,
 * recent lists that check their entries against the disk, secret stores that keep the FTP password
 * out of the file, and the choice of settings file location. Before each test, the SettingsTest
 * fixture builds a folder table under a temporary root with SetFolders. Recent map and icon
 * entries are then checked against template and icon folders that the test creates itself. Most
 * tests either save one object and load a second from the same file to compare fields, or write
 * raw bytes and check what reading yields.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "shell/app_setting.h"
#include "shell/folders.h"
#include "shell/ini_file.h"
#include "shell/secret_store.h"

// gtest uses these overloads to print QString and QStringList values in failure messages as
// readable text, for example "abc" or {a, b}, rather than as raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace {
// Parent folders are created first, so nested names such as "Карты/первый.pf5" can be written.
// ASSERT_TRUE in a void helper returns only from the helper, so the calling test keeps running
// after a failed open.
void WriteFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// Returns an empty array when the file cannot be opened, so callers get no error and just see no
// text.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder table under a temporary root, so that recent maps and icons can be checked.
class SettingsTest : public ::testing::Test {
 protected:
  // m_root ends in a slash, so Path can append bare names. Both folder roots lie under the
  // temporary directory, and the template and icon folders are created so tests can add
  // sub-folders and files to them.
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    m_root = m_tmp.path() + QStringLiteral("/");
    SetFolders(
        TktFolders::Build(m_root + QStringLiteral("install"), m_root + QStringLiteral("data")));
    QDir().mkpath(Folders().TemplateFolder);
    QDir().mkpath(Folders().InstallIconFolder);
  }
  // Plain concatenation; this depends on the trailing slash that SetUp puts on m_root.
  QString Path(const QString& name) const { return m_root + name; }
  // Writes a one-byte file and returns its full path. Tests use it where a recent-project entry
  // must name an existing file, because entries for files that do not exist are dropped on
  // loading.
  QString Touch(const QString& name) {
    WriteFile(Path(name), "x");
    return Path(name);
  }

  // QTemporaryDir removes its directory when the fixture is destroyed, so each test starts from an
  // empty root.
  QTemporaryDir m_tmp;
  QString m_root;
};

// Holds the defaults shared by a new object and one loaded from a missing file. Language is
// checked separately because those two cases differ in it.
void ExpectDefaults(const TktAppSetting& s) {
  EXPECT_TRUE(s.Misc.CompressDataFile);
  EXPECT_TRUE(s.Preference.OpenPath.isEmpty());
  EXPECT_TRUE(s.Preference.SavePath.isEmpty());
  EXPECT_TRUE(s.Preference.PublishPath.isEmpty());
  EXPECT_TRUE(s.FtpSetting.FtpHost.isEmpty());
  EXPECT_TRUE(s.FtpSetting.FtpUser.isEmpty());
  EXPECT_TRUE(s.FtpSetting.FtpPass.isEmpty());
  EXPECT_TRUE(s.FtpSetting.FtpDir.isEmpty());
  // Port and mode are kept as texts, not numbers, so an empty port can be stored as is.
  EXPECT_EQ(s.FtpSetting.FtpPort, QStringLiteral("21"));
  EXPECT_EQ(s.FtpSetting.FtpMode, QStringLiteral("passive"));
  EXPECT_FALSE(s.FtpSetting.FtpTls);
  EXPECT_EQ(s.RecentProject.Items.Count(), 0);
  EXPECT_EQ(s.RecentlyUsedMap.Items.Count(), 0);
  EXPECT_EQ(s.RecentlyUsedIcon.Items.Count(), 0);
  EXPECT_EQ(s.MapColorTheme.ThemeIndex, -1);
  EXPECT_EQ(s.SelectMapTemplate.CategoryIndex, -1);
  EXPECT_TRUE(s.SelectMapTemplate.ThumbView);
  // All nine category-index settings share the default -1. The same nine, in the same order, are
  // set and checked in the save-and-load test.
  for (const TktCategoryIndexSetting* c :
       {&s.InfoboxStyle, &s.BackgroundStyle, &s.MarkerIcon, &s.MapLegendStyle,
        &s.CategoryLegendStyle, &s.MapTitleStyle, &s.MapLabelStyle, &s.MarkerLabelStyle,
        &s.SelectCustomMapTemplate})
    EXPECT_EQ(c->CategoryIndex, -1);
  EXPECT_TRUE(s.PreviewReminder.ShowReminder);
  // "FFFFFFFF" is the text that later tests treat as an unused custom colour slot.
  for (const QString& colour : s.CustomColor.Colors) EXPECT_EQ(colour, QStringLiteral("FFFFFFFF"));
  EXPECT_EQ(s.MainWindow.SettingHeight, 205);
}
}  // namespace

// Two ways to get the defaults: the constructor, and LoadFromFile on a file that does not exist,
// which still reports success.
TEST_F(SettingsTest, NewObjectAndMissingFileGiveTheDefaults) {
  TktAppSetting fresh;
  ExpectDefaults(fresh);
  // Only a new object has a language; a loaded one gets an empty value, as checked below.
  EXPECT_EQ(fresh.Language.Language, QStringLiteral("English"));

  TktAppSetting loaded;
  EXPECT_TRUE(loaded.LoadFromFile(Path(QStringLiteral("missing.ini"))));
  ExpectDefaults(loaded);
  // A missing Language key reads as empty text, so that no language is applied at start.
  EXPECT_TRUE(loaded.Language.Language.isEmpty());
}

TEST_F(SettingsTest, EveryValueSurvivesSaveAndLoad) {
  // Texts that trip INI writers: non-Latin folder names, separators, quotes, blanks at the
  // ends, comment marks, commas (QSettings would make a list of them) and "@Variant(".
  const QString weird = QStringLiteral("/home/Юрий/地图/Ünïcødé ; #1, 2=3 \"q\" %20 @Variant(x)");
  // Both project files must exist, or loading would drop them from the recent list.
  const QString project1 = Touch(QStringLiteral("Карты/первый.pf5"));
  const QString project2 = Touch(QStringLiteral("マップ/二番目, copy.pf5"));
  // The recent map entries must name sub-folders of the template folder, or loading drops them.
  QDir().mkpath(Folders().TemplateFolder + QStringLiteral("1001"));
  QDir().mkpath(Folders().TemplateFolder + QStringLiteral("1002"));
  // The icon must lie in the installation icon folder for its recent entry to survive loading.
  WriteFile(Folders().InstallIconFolder + QStringLiteral("pins/ä pin.svg"), "<svg/>");

  TktAppSetting s;
  s.Misc.CompressDataFile = false;
  s.Language.Language = QStringLiteral("German");
  s.Preference.OpenPath = weird;
  s.Preference.SavePath = QStringLiteral("  leading and trailing blanks  ");
  s.Preference.PublishPath = QStringLiteral("\"quoted\"");
  s.FtpSetting.FtpHost = QStringLiteral("ftp.example.org");
  s.FtpSetting.FtpUser = QStringLiteral("bär");
  s.FtpSetting.FtpDir = QStringLiteral("/www/карта");
  s.FtpSetting.FtpPort = QStringLiteral("2121");
  s.FtpSetting.FtpMode = QStringLiteral("active");
  s.FtpSetting.FtpTls = true;
  // Add puts the newest item first, so the expected order after loading is project2, then
  // project1.
  s.RecentProject.Items.Add(project1);
  s.RecentProject.Items.Add(project2);
  s.RecentlyUsedMap.Items.Add(QStringLiteral("1001"));
  s.RecentlyUsedMap.Items.Add(QStringLiteral("1002"));
  // AddIconPath removes the leading "mapicons/", so the stored item is "pins/ä pin.svg", matching
  // the file created under the icon folder.
  s.RecentlyUsedIcon.AddIconPath(QStringLiteral("mapicons/pins/ä pin.svg"));
  s.MapColorTheme.ThemeIndex = 3;
  s.SelectMapTemplate.CategoryIndex = 4;
  s.SelectMapTemplate.ThumbView = false;
  // n runs from 10 to 18 over the nine settings, so each gets its own value and a key written to
  // the wrong section would show.
  int n = 10;
  for (TktCategoryIndexSetting* c :
       {&s.InfoboxStyle, &s.BackgroundStyle, &s.MarkerIcon, &s.MapLegendStyle,
        &s.CategoryLegendStyle, &s.MapTitleStyle, &s.MapLabelStyle, &s.MarkerLabelStyle,
        &s.SelectCustomMapTemplate})
    c->CategoryIndex = n++;
  s.PreviewReminder.ShowReminder = false;
  // Slot 0 is set through the colour API, while slot 15 gets raw text; both forms must survive the
  // round trip.
  s.CustomColor.SetSlotColor(0, RGBColor(255, 128, 0));
  s.CustomColor.Colors[15] = QStringLiteral("00ABCDEF");
  s.MainWindow.SettingHeight = 333;

  // The folder name holds non-Latin letters and a blank and does not exist yet, so SaveToFile must
  // create it.
  const QString file = Path(QStringLiteral("Настройки 設定/Plotforge.ini"));
  ASSERT_TRUE(s.SaveToFile(file));
  TktAppSetting t;
  ASSERT_TRUE(t.LoadFromFile(file));
  EXPECT_FALSE(t.Misc.CompressDataFile);
  EXPECT_EQ(t.Language.Language, QStringLiteral("German"));
  EXPECT_EQ(t.Preference.OpenPath, weird);
  EXPECT_EQ(t.Preference.SavePath, s.Preference.SavePath);
  EXPECT_EQ(t.Preference.PublishPath, s.Preference.PublishPath);
  EXPECT_EQ(t.FtpSetting.FtpHost, s.FtpSetting.FtpHost);
  EXPECT_EQ(t.FtpSetting.FtpUser, s.FtpSetting.FtpUser);
  EXPECT_EQ(t.FtpSetting.FtpDir, s.FtpSetting.FtpDir);
  EXPECT_EQ(t.FtpSetting.FtpPort, QStringLiteral("2121"));
  EXPECT_EQ(t.FtpSetting.FtpMode, QStringLiteral("active"));
  EXPECT_TRUE(t.FtpSetting.FtpTls);
  EXPECT_EQ(t.RecentProject.Items.Items(), (QStringList{project2, project1}));
  EXPECT_EQ(t.RecentlyUsedMap.Items.Items(), (QStringList{"1002", "1001"}));
  EXPECT_EQ(t.RecentlyUsedIcon.Items.Items(), (QStringList{QStringLiteral("pins/ä pin.svg")}));
  EXPECT_EQ(t.MapColorTheme.ThemeIndex, 3);
  EXPECT_EQ(t.SelectMapTemplate.CategoryIndex, 4);
  EXPECT_FALSE(t.SelectMapTemplate.ThumbView);
  n = 10;
  for (const TktCategoryIndexSetting* c :
       {&t.InfoboxStyle, &t.BackgroundStyle, &t.MarkerIcon, &t.MapLegendStyle,
        &t.CategoryLegendStyle, &t.MapTitleStyle, &t.MapLabelStyle, &t.MarkerLabelStyle,
        &t.SelectCustomMapTemplate})
    EXPECT_EQ(c->CategoryIndex, n++);
  EXPECT_FALSE(t.PreviewReminder.ShowReminder);
  // SlotColor returns whether the slot holds a usable colour and writes it into the second
  // argument only then.
  TColor colour = 0;
  ASSERT_TRUE(t.CustomColor.SlotColor(0, colour));
  EXPECT_EQ(colour, RGBColor(255, 128, 0));
  EXPECT_EQ(t.CustomColor.Colors[15], QStringLiteral("00ABCDEF"));
  // Slot 1 still holds the default text, so SlotColor reports it as unused.
  EXPECT_FALSE(t.CustomColor.SlotColor(1, colour));  // unused slot
  EXPECT_EQ(t.MainWindow.SettingHeight, 333);

  // The file is UTF-8 text in the usual INI form, readable by people and other tools.
  const QString text = QString::fromUtf8(ReadFile(file));
  // Booleans are written as 0 or 1, and a section header is followed directly by its keys.
  EXPECT_TRUE(text.contains(QStringLiteral("[Misc]\nCompressDataFile=0\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("FtpUser=bär\n")));
  // A value with blanks at its ends is written in double quotes, because the reader trims unquoted
  // blanks, as the IniFile test shows.
  EXPECT_TRUE(text.contains(QStringLiteral("SavePath=\"  leading and trailing blanks  \"\n")));
}

// The file already holds a comment line, an unknown section and a stale recent entry, to show what
// a save keeps and what it replaces.
TEST_F(SettingsTest, SectionsComeInFixedOrderAndOthersAreKept) {
  const QString file = Path(QStringLiteral("Plotforge.ini"));
  WriteFile(file, "; written by hand\n[Other]\nkeep=me\n[RecentProject]\n9=/gone.pf5\n");
  TktAppSetting s;
  ASSERT_TRUE(s.SaveToFile(file));
  TktIniFile ini;
  ASSERT_TRUE(ini.Load(file));
  const QStringList expected = {// Empty recent lists leave no section behind.
                                "Other",
                                "Misc",
                                "Language",
                                "Preference",
                                "FtpSetting",
                                "MapColorTheme",
                                "SelectMapTemplate",
                                "InfoboxStyle",
                                "BackgroundStyle",
                                "MarkerIcon",
                                "MapLegendStyle",
                                "CategoryLegendStyle",
                                "MapTitleStyle",
                                "MapLabelStyle",
                                "MarkerLabelStyle",
                                "PreviewReminder",
                                "SelectCustomMapTemplate",
                                "CustomColor",
                                "ShareSetting",
                                "MainWindow"};
  // The unknown section keeps its place in front, and the known sections follow in the writer's
  // fixed order.
  EXPECT_EQ(ini.Sections(), expected);
  // Section and key lookups ignore letter case.
  EXPECT_EQ(ini.ReadString("other", "KEEP", QString()), QStringLiteral("me"));
  EXPECT_FALSE(ini.ValueExists("RecentProject", "9"));  // the section is rewritten whole
  // Text in front of the first section, such as a comment line, survives the save.
  EXPECT_TRUE(QString::fromUtf8(ReadFile(file)).startsWith(QStringLiteral("; written by hand\n")));
}

// Each row: a key with a value that cannot be read, and the key's default that must result.
TEST_F(SettingsTest, GarbageValuesGiveTheDefaultsKeyByKey) {
  const QString file = Path(QStringLiteral("Plotforge.ini"));
  // Each section holds one value the reader must reject or accept. Trailing bytes with no key must
  // not make the whole load fail.
  WriteFile(file,
            "[Misc]\nCompressDataFile=yes please\n"
            "[MapColorTheme]\nThemeIndex=12abc\n"
            "[SelectMapTemplate]\nCategoryIndex=99999999999999\nThumbView=\n"
            "[InfoboxStyle]\nCategoryIndex=0x10\n"
            "[BackgroundStyle]\nCategoryIndex= 7 \n"  // blanks around a number are fine
            "[MarkerIcon]\nCategoryIndex=3.5\n"
            "[PreviewReminder]\nShowReminder=0\n"  // a good value next to bad ones stays
            "[CustomColor]\nColorA=not a colour\nColorB=123456789\nColorC=00ff00\n"
            "[FtpSetting]\nFtpPort=\n"
            "[MainWindow]\nSettingHeight=tall\n"
            "\xff\xfe garbage bytes without a key\n");
  TktAppSetting s;
  ASSERT_TRUE(s.LoadFromFile(file));
  // "yes please" is not a boolean, so the default true stays.
  EXPECT_TRUE(s.Misc.CompressDataFile);
  // A number followed by letters is rejected, not read as 12.
  EXPECT_EQ(s.MapColorTheme.ThemeIndex, -1);
  // This value does not fit in an int, so the default is used instead of a wrapped number. An
  // empty ThumbView also keeps its default true.
  EXPECT_EQ(s.SelectMapTemplate.CategoryIndex, -1);
  EXPECT_TRUE(s.SelectMapTemplate.ThumbView);
  // Hexadecimal notation is not read, and neither is the decimal fraction below.
  EXPECT_EQ(s.InfoboxStyle.CategoryIndex, -1);
  EXPECT_EQ(s.BackgroundStyle.CategoryIndex, 7);
  EXPECT_EQ(s.MarkerIcon.CategoryIndex, -1);
  // The one readable value, ShowReminder=0, is applied even though its neighbours are rejected.
  EXPECT_FALSE(s.PreviewReminder.ShowReminder);
  // "tall" is no number, so the default height 205 stays.
  EXPECT_EQ(s.MainWindow.SettingHeight, 205);
  // Custom colours keep what the file says; only texts that are a colour fill a dialog slot.
  EXPECT_EQ(s.CustomColor.Colors[0], QStringLiteral("not a colour"));
  EXPECT_EQ(s.CustomColor.Colors[1], QStringLiteral("123456789"));
  EXPECT_EQ(s.CustomColor.Colors[2], QStringLiteral("00ff00"));
  EXPECT_EQ(s.CustomColor.Colors[3], QStringLiteral("FFFFFFFF"));  // missing key: unused
  TColor slot = 0;
  // "not a colour" and the nine-character "123456789" are kept as text but fill no slot.
  EXPECT_FALSE(s.CustomColor.SlotColor(0, slot));
  EXPECT_FALSE(s.CustomColor.SlotColor(1, slot));
  // Six hexadecimal digits are accepted: "00ff00" gives green at full strength.
  ASSERT_TRUE(s.CustomColor.SlotColor(2, slot));
  EXPECT_EQ(slot, RGBColor(0, 255, 0));
  // Saving writes back unreadable colour texts unchanged, so a load-and-save cycle loses nothing
  // the user typed.
  ASSERT_TRUE(s.SaveToFile(file));
  const QString saved = QString::fromUtf8(ReadFile(file));
  EXPECT_TRUE(saved.contains(QStringLiteral("ColorA=not a colour\n"))) << qPrintable(saved);
  EXPECT_TRUE(saved.contains(QStringLiteral("ColorC=00ff00\n"))) << qPrintable(saved);
  // An empty text is a value for text keys (the user cleared it).
  EXPECT_EQ(s.FtpSetting.FtpPort, QString());
  // FtpMode had no key in the file, so it keeps its default, unlike FtpPort, which had an empty
  // value.
  EXPECT_EQ(s.FtpSetting.FtpMode, QStringLiteral("passive"));
}

TEST_F(SettingsTest, FileWithoutCustomColorsGivesSixteenUnusedSlots) {
  const QString file = Path(QStringLiteral("Plotforge.ini"));
  WriteFile(file, "[Misc]\nCompressDataFile=1\n");
  TktAppSetting s;
  // A slot is changed before loading to show that loading resets all sixteen slots, not only those
  // named in the file.
  s.CustomColor.Colors[4] = QStringLiteral("123456");
  ASSERT_TRUE(s.LoadFromFile(file));
  for (const QString& colour : s.CustomColor.Colors) EXPECT_EQ(colour, QStringLiteral("FFFFFFFF"));
  // ToLines gives one "ColorX=" line per slot, lettered A to P.
  EXPECT_EQ(s.CustomColor.ToLines().size(), 16);
  EXPECT_EQ(s.CustomColor.ToLines().front(), QStringLiteral("ColorA=FFFFFFFF"));
  EXPECT_EQ(s.CustomColor.ToLines().back(), QStringLiteral("ColorP=FFFFFFFF"));
  // FromLines keeps at most eight characters of a value, so "00ABCDEF99" becomes "00ABCDEF".
  s.CustomColor.FromLines({QStringLiteral("ColorC=00ABCDEF99"), QStringLiteral("junk")});
  EXPECT_EQ(s.CustomColor.Colors[2], QStringLiteral("00ABCDEF"));  // up to 8 characters
}

TEST(RecentList, AddKeepsNewestFirstWithoutCaseDuplicates) {
  struct Row {
    const char* fault;
    QStringList adds;
    QStringList expected;
  };
  const Row rows[] = {
      {"same project saved twice is kept once at the front",
       {"/a.pf5", "/b.pf5", "/a.pf5"},
       {"/a.pf5", "/b.pf5"}},
      {"other letter case replaces the entry with the new form",
       {"/Maps/A.pf5", "/b.pf5", "/maps/a.PF5"},
       {"/maps/a.PF5", "/b.pf5"}},
      {"sixth project pushes the oldest out",
       {"/1", "/2", "/3", "/4", "/5", "/6"},
       {"/6", "/5", "/4", "/3", "/2"}},
      {"re-adding the newest changes nothing", {"/1", "/2", "/2"}, {"/2", "/1"}},
  };
  for (const Row& row : rows) {
    // Capacity 5: a sixth distinct add drops the oldest item. Matching ignores case, and a
    // repeated item moves to the front in its newest form.
    TktRecentList list(5);
    for (const QString& add : row.adds) list.Add(add);
    EXPECT_EQ(list.Items(), row.expected) << row.fault;
  }
}

TEST_F(SettingsTest, RecentProjectsDropDeletedFilesAndKeepOnlyTheirKeys) {
  const QString file = Path(QStringLiteral("Plotforge.ini"));
  QStringList projects;
  // Six existing files are added to a list that holds five, so p0 falls out and p5 to p1 are
  // saved.
  for (int i = 0; i < 6; ++i) projects << Touch(QStringLiteral("p%1.pf5").arg(i));
  TktAppSetting s;
  for (const QString& p : projects) s.RecentProject.Items.Add(p);
  ASSERT_TRUE(s.SaveToFile(file));
  TktIniFile ini;
  // The result of Load is not checked here; a missed load would show in the ValueExists checks.
  ini.Load(file);
  // Keys are numbered from 0, so five entries use keys 0 to 4 and key 5 never appears.
  EXPECT_TRUE(ini.ValueExists("RecentProject", "4"));
  EXPECT_FALSE(ini.ValueExists("RecentProject", "5"));

  // p4 is deleted between two runs: it is dropped and the later entries move up.
  QFile::remove(projects[4]);
  TktAppSetting t;
  ASSERT_TRUE(t.LoadFromFile(file));
  EXPECT_EQ(t.RecentProject.Items.Items(),
            (QStringList{projects[5], projects[3], projects[2], projects[1]}));
  ASSERT_TRUE(t.SaveToFile(file));
  ini.Load(file);
  // After p4 is dropped, four entries remain with keys 0 to 3, the fourth being p1. The section is
  // rewritten with no gap, so key 4 is gone.
  EXPECT_EQ(ini.ReadString("RecentProject", "3", QString()), projects[1]);
  EXPECT_FALSE(ini.ValueExists("RecentProject", "4"));
}

// Each row: what a hand-edited or old file holds in a recent list, and what is kept.
TEST_F(SettingsTest, RecentEntriesAreCheckedOnLoading) {
  const QString kept = Touch(QStringLiteral("kept.pf5"));
  QDir().mkpath(Folders().TemplateFolder + QStringLiteral("77"));
  WriteFile(Folders().InstallIconFolder + QStringLiteral("pin.png"), "x");
  const QString file = Path(QStringLiteral("Plotforge.ini"));
  // Projects: empty, blank, deleted, existing, and the existing path in upper case. Maps: a real
  // sub-folder, a missing one, the two dot names and a repeat. Icons: missing, padded with blanks,
  // and a case repeat.
  WriteFile(file, QStringLiteral("[RecentProject]\n0=\n1=   \n2=%1\n3=%2\n4=%3\n"
                                 "[RecentlyUsedMap]\n0=77\n1=78\n2=..\n3=.\n4=77\n"
                                 "[RecentlyUsedIcon]\n0=gone.png\n1= pin.png \n2=PIN.PNG\n")
                      .arg(Path(QStringLiteral("deleted.pf5")), kept, kept.toUpper())
                      .toUtf8());
  TktAppSetting s;
  ASSERT_TRUE(s.LoadFromFile(file));
  EXPECT_EQ(s.RecentProject.Items.Items(), QStringList{kept})
      << "blank, deleted and case duplicates dropped";
  EXPECT_EQ(s.RecentlyUsedMap.Items.Items(), QStringList{"77"}) << "only template sub-folders";
  // " pin.png " is trimmed before the icon folder is checked, and "PIN.PNG" then counts as a
  // repeat of it.
  EXPECT_EQ(s.RecentlyUsedIcon.Items.Items(), QStringList{"pin.png"})
      << "only icons in the installation icon folder";
}

// Each row: a file as another program may have written it, and the value read back.
TEST(IniFile, ReadsFilesOfOtherWriters) {
  struct Row {
    const char* fault;
    QByteArray bytes;
    QString expected;
  };
  // The u"" literal is copied as raw UTF-16 units after the byte-order mark. Subtracting 2 from
  // sizeof leaves out the terminating null unit.
  const QByteArray utf16 =
      QByteArray("\xFF\xFE", 2) +
      QByteArray(reinterpret_cast<const char*>(u"[Preference]\r\nOpenPath=C:\\Карты\r\n"),
                 int(sizeof(u"[Preference]\r\nOpenPath=C:\\Карты\r\n") - 2));
  // In the Latin-1 row, the byte \xFC is not valid UTF-8, so the reader must fall back to Latin-1
  // to get ü.
  const Row rows[] = {
      {"UTF-16 file with byte-order mark (Windows)", utf16, QStringLiteral("C:\\Карты")},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF[Preference]\nOpenPath=/ü\n", QStringLiteral("/ü")},
      {"Latin-1 bytes that are no UTF-8", "[Preference]\nOpenPath=/M\xFCnchen\n",
       QStringLiteral("/München")},
      {"section and key in other letter case", "[preference]\nOPENPATH=/x\n", QStringLiteral("/x")},
      {"first of two equal keys counts", "[Preference]\nOpenPath=/a\nOpenPath=/b\n",
       QStringLiteral("/a")},
      {"repeated section is one section", "[Preference]\nA=1\n[Misc]\n[Preference]\nOpenPath=/r\n",
       QStringLiteral("/r")},
      {"blanks around key and value", "[Preference]\n  OpenPath  =   /t  \r\n",
       QStringLiteral("/t")},
      {"equal signs inside the value", "[Preference]\nOpenPath=a=b=c\n", QStringLiteral("a=b=c")},
  };
  // Each row gets a new TktIniFile and its own temporary folder, so no row sees another row's
  // file.
  for (const Row& row : rows) {
    TktIniFile ini;
    ini.Parse(QString());
    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/x.ini");
    WriteFile(file, row.bytes);
    ASSERT_TRUE(ini.Load(file)) << row.fault;
    // The default "?" separates a key that was not found from one read with the wrong value.
    EXPECT_EQ(ini.ReadString("Preference", "OpenPath", QStringLiteral("?")), row.expected)
        << row.fault;
  }
}

TEST(IniFile, LineBreaksInValuesCannotBreakTheFile) {
  TktIniFile ini;
  // The value holds line breaks followed by a section header and a key line, which would become
  // real lines if written verbatim.
  ini.WriteString("A", "k", QStringLiteral("one\n[Injected]\nk2=v"));
  TktIniFile back;
  back.Parse(ini.ToText());
  EXPECT_EQ(back.Sections(), QStringList{"A"});
  // Line breaks are written as blanks, so the value stays on one line and no extra section
  // appears.
  EXPECT_EQ(back.ReadString("A", "k", QString()), QStringLiteral("one [Injected] k2=v"));
}

TEST(RecentIcons, PagePathLosesItsFolder) {
  TktRecentlyUsedIconSetting icons;
  icons.AddIconPath(QStringLiteral("mapicons/red/pin.svg"));
  icons.AddIconPath(QStringLiteral("blue.png"));
  // The prefix is removed in any letter case, so this add repeats "red/pin.svg" and moves it to
  // the front rather than adding an item.
  icons.AddIconPath(QStringLiteral("MAPICONS/red/pin.svg"));
  EXPECT_EQ(icons.Items.Items(), (QStringList{"red/pin.svg", "blue.png"}));
}

TEST_F(SettingsTest, PasswordGoesToTheSecretStoreNeverToTheFile) {
  const QString file = Path(QStringLiteral("Plotforge.ini"));
  std::shared_ptr<TktSecretStore> store = MakeMemorySecretStore();
  TktAppSetting s;
  s.SetSecretStore(store);
  // The password holds '=', ';' and a quote, so a written value would show; the checks below look
  // for neither the text nor the key name.
  s.FtpSetting.FtpPass = QStringLiteral("s3cret=;\"pass");
  ASSERT_TRUE(s.SaveToFile(file));
  EXPECT_FALSE(ReadFile(file).contains("s3cret"));
  EXPECT_FALSE(ReadFile(file).contains("FtpPass"));
  // A store that accepted the password means it is not held for this session only.
  EXPECT_FALSE(s.FtpPasswordSessionOnly());
  QString stored;
  // The password is filed under the key FtpPasswordKey gives, which lets a second object read it
  // back.
  ASSERT_EQ(store->Read(TktAppSetting::FtpPasswordKey(), stored), TktSecretStore::Result::Ok);
  EXPECT_EQ(stored, s.FtpSetting.FtpPass);

  TktAppSetting t;
  t.SetSecretStore(store);
  ASSERT_TRUE(t.LoadFromFile(file));
  EXPECT_EQ(t.FtpSetting.FtpPass, s.FtpSetting.FtpPass);
  // Clearing the password removes it from the store.
  t.FtpSetting.FtpPass.clear();
  ASSERT_TRUE(t.SaveToFile(file));
  // Saving an empty password removes the entry, so reading it reports NotFound rather than an
  // empty text.
  EXPECT_EQ(store->Read(TktAppSetting::FtpPasswordKey(), stored), TktSecretStore::Result::NotFound);
}

TEST_F(SettingsTest, PasswordInClearTextOfAnOlderFileMovesToTheStore) {
  const QString file = Path(QStringLiteral("Plotforge.ini"));
  // An older file holding FtpPass as plain text.
  WriteFile(file, "[FtpSetting]\nFtpHost=h\nFtpPass=old secret\n");
  std::shared_ptr<TktSecretStore> store = MakeMemorySecretStore();
  TktAppSetting s;
  s.SetSecretStore(store);
  ASSERT_TRUE(s.LoadFromFile(file));
  EXPECT_EQ(s.FtpSetting.FtpPass, QStringLiteral("old secret"));
  // The password read from the file is written to the store on the next save, and the rewritten
  // file no longer holds it.
  ASSERT_TRUE(s.SaveToFile(file));
  EXPECT_FALSE(ReadFile(file).contains("old secret"));
  QString stored;
  EXPECT_EQ(store->Read(TktAppSetting::FtpPasswordKey(), stored), TktSecretStore::Result::Ok);
  EXPECT_EQ(stored, QStringLiteral("old secret"));
}

TEST_F(SettingsTest, WithoutSecretStoreThePasswordLastsForTheSessionOnly) {
  const QString file = Path(QStringLiteral("Plotforge.ini"));
  TktAppSetting s;  // no store by default
  s.SetSecretStore(MakeSessionOnlySecretStore());
  s.FtpSetting.FtpPass = QStringLiteral("typed");
  ASSERT_TRUE(s.SaveToFile(file));
  EXPECT_TRUE(s.FtpPasswordSessionOnly());
  // The password stays in the field after saving, so the session can still use it.
  EXPECT_EQ(s.FtpSetting.FtpPass, QStringLiteral("typed"));  // still usable in this run
  EXPECT_FALSE(ReadFile(file).contains("typed"));
  TktAppSetting t;
  // t has no store set, yet it also reports session-only and gets no password back.
  ASSERT_TRUE(t.LoadFromFile(file));
  EXPECT_TRUE(t.FtpPasswordSessionOnly());
  EXPECT_TRUE(t.FtpSetting.FtpPass.isEmpty());
}

// The desktop store with no session bus to talk to: it must answer "unavailable" (not hang,
// not fall back to a clear-text file).
TEST_F(SettingsTest, DesktopStoreWithoutSessionBusIsSessionOnly) {
  // The session bus address points to a socket path that does not exist, so any connection attempt
  // fails. qputenv changes the environment for the rest of the process.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/plotforge-test-bus");
  const QString file = Path(QStringLiteral("Plotforge.ini"));
  TktAppSetting s;
  s.SetSecretStore(MakeDesktopSecretStore());
  ASSERT_TRUE(s.LoadFromFile(file));
  EXPECT_TRUE(s.FtpPasswordSessionOnly());
  s.FtpSetting.FtpPass = QStringLiteral("typed");
  ASSERT_TRUE(s.SaveToFile(file));
  EXPECT_TRUE(s.FtpPasswordSessionOnly());
  EXPECT_FALSE(ReadFile(file).contains("typed"));
  QDir dir(m_root);
  // No file other than the settings file appears in the root, so the password was not written to a
  // file of its own.
  EXPECT_EQ(dir.entryList(QDir::Files), QStringList{"Plotforge.ini"});
}

TEST_F(SettingsTest, UnwritableInstallationFolderUsesTheUserConfigFolder) {
  // A writable installation folder holds the file itself.
  QDir().mkpath(Path(QStringLiteral("install")));
  // The first argument is the installation folder and the second the user configuration folder.
  TktSettingsLocation here =
      ResolveSettingsLocation(Path(QStringLiteral("install")), Path(QStringLiteral("config")));
  // A writable installation folder holds the file directly, with no fallback and no first-use
  // notice.
  EXPECT_EQ(here.FileName, Path(QStringLiteral("install/Plotforge.ini")));
  EXPECT_FALSE(here.Fallback);
  EXPECT_FALSE(here.FirstUse);

  // A folder that cannot be written (here: one below a plain file, so that it holds even for
  // root) sends the file to the configuration folder, and the first use is announced once.
  const QString blocked = Touch(QStringLiteral("plain-file")) + QStringLiteral("/opt/plotforge/");
  TktSettingsLocation there = ResolveSettingsLocation(blocked, Path(QStringLiteral("config/Ω")));
  // The fallback adds a sub-folder and the file name under the configuration folder, keeping its
  // non-Latin name.
  EXPECT_EQ(there.FileName, Path(QStringLiteral("config/Ω/Plotforge/Plotforge.ini")));
  EXPECT_TRUE(there.Fallback);
  // No file exists there yet, so this counts as first use and Notice names the file.
  EXPECT_TRUE(there.FirstUse);
  EXPECT_TRUE(there.Notice().contains(QStringLiteral("Plotforge.ini")));
  TktAppSetting s;
  s.Preference.OpenPath = QStringLiteral("/kept");
  ASSERT_TRUE(s.SaveToFile(there.FileName));
  TktSettingsLocation again = ResolveSettingsLocation(blocked, Path(QStringLiteral("config/Ω")));
  EXPECT_TRUE(again.Fallback);
  // Once a file has been saved at the fallback path, resolving again still falls back but no
  // longer reports first use.
  EXPECT_FALSE(again.FirstUse);
  TktAppSetting t;
  ASSERT_TRUE(t.LoadFromFile(again.FileName));
  EXPECT_EQ(t.Preference.OpenPath, QStringLiteral("/kept"));
}

TEST_F(SettingsTest, SaveThatCannotWriteSaysSoAndKeepsTheOldFile) {
  const QString file = Path(QStringLiteral("Plotforge.ini"));
  TktAppSetting s;
  s.Preference.OpenPath = QStringLiteral("/first");
  ASSERT_TRUE(s.SaveToFile(file));
  // A path below a plain file cannot be created, so SaveToFile returns false rather than failing
  // silently.
  EXPECT_FALSE(s.SaveToFile(Touch(QStringLiteral("plain")) + QStringLiteral("/Plotforge.ini")));
  TktAppSetting t;
  ASSERT_TRUE(t.LoadFromFile(file));
  // The failed save to the other path left the first file untouched.
  EXPECT_EQ(t.Preference.OpenPath, QStringLiteral("/first"));
}

int main(int argc, char** argv) {
  // The desktop secret store answers through the event loop.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // RUN_ALL_TESTS returns nonzero when any test fails, which becomes the exit status. app stays
  // alive until it returns.
  return RUN_ALL_TESTS();
}
