/*
 * Checks the shell's text helpers against tables of inputs and expected results: colour text and
 * packed values, hexadecimal reading, link clean-up, script file names, time-of-day project ids
 * and the folder table. Each table loop runs its rows under SCOPED_TRACE so a failure names its
 * row, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <QTime>

#include "shell/folders.h"
#include "shell/text_helpers.h"

TEST(Colors, TextAndValueRoundTrip) {
  // Each row gives one colour both as text and as channels, so reading, channel access, RGBColor
  // and writing are all checked against each other.
  struct Row { const char* name; QString text; int r, g, b; };
  const Row rows[] = {
      {"orange", "#FF8000", 255, 128, 0},
      {"black", "#000000", 0, 0, 0},
      {"white", "#FFFFFF", 255, 255, 255},
      {"blue-only", "#0000FF", 0, 0, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TColor c = TextToColor(row.text);
    EXPECT_EQ(ColorRed(c), row.r);
    EXPECT_EQ(ColorGreen(c), row.g);
    EXPECT_EQ(ColorBlue(c), row.b);
    EXPECT_EQ(c, RGBColor(row.r, row.g, row.b));
    EXPECT_EQ(ColorToText(c), row.text);
  }
}

TEST(Colors, ValueLayoutIsRedInLowByte) {
  // "#FF8000" puts 0xFF in bits 0..7 and 0x80 in bits 8..15, with nothing above.
  EXPECT_EQ(TextToColor(QStringLiteral("#FF8000")), 0x000080FFu);
  // The first character is not checked; lower case digits read too.
  EXPECT_EQ(TextToColor(QStringLiteral("xff8000")), 0x000080FFu);
  // Short or odd texts never crash; missing digits count as nothing.
  EXPECT_EQ(TextToColor(QStringLiteral("#F")), RGBColor(15, 0, 0));
  EXPECT_EQ(TextToColor(QString()), 0u);
}

TEST(HexToInt, DigitsAndPositions) {
  struct Row { const char* name; QString text; qint64 value; };
  // Characters that are not hex digits count as 0 but keep their position: "1g" is 1*16 + 0 = 16
  // and "1z0" is 1*256 = 256.
  const Row rows[] = {
      {"empty", "", 0},
      {"one-g-shifts", "1g", 16},
      {"upper", "FF", 255},
      {"lower", "ff", 255},
      {"mixed-junk", "1z0", 256},
      {"eight-digits", "FFFFFFFF", 0xFFFFFFFFLL},
      {"blank-takes-position", "1 ", 16},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HexToInt(row.text), row.value);
  }
}

TEST(Links, StorageAndEditingForms) {
  struct Row { const char* name; QString in, storage, editing; };
  const Row rows[] = {
      {"prompt-with-blanks", "  http://  ", "", "http://"},
      {"real-address", "http://example.org", "http://example.org", "http://example.org"},
      {"blanks", "   ", "", "http://"},
      {"trimmed", " https://a.b/c ", "https://a.b/c", "https://a.b/c"},
      {"prompt-https-kept", "https://", "https://", "https://"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LinkForStorage(row.in), row.storage);
    EXPECT_EQ(LinkForEditing(row.in), row.editing);
  }
}

TEST(ScriptNames, ProjectAndTemplateForms) {
  // The folder argument is joined as given, so it must end in '/'; the template forms also use the
  // id as a subfolder.
  EXPECT_EQ(DataFileName(1500), QStringLiteral("zorvocustomusermap_1500.js"));
  EXPECT_EQ(MapScriptPath(QStringLiteral("/p/"), 7), QStringLiteral("/p/zorvocustommap_7.js"));
  EXPECT_EQ(TemplateMapDataScriptPath(QStringLiteral("/i/maps/"), 0),
            QStringLiteral("/i/maps/0/zorvocustommapdata_0.js"));
  EXPECT_EQ(TemplateDataFilePath(QStringLiteral("/i/maps/"), 12),
            QStringLiteral("/i/maps/12/zorvocustomusermap_12.js"));
}

TEST(ProjectId, TimeOfDayInMilliseconds) {
  EXPECT_EQ(ProjectIdAt(QTime(0, 0, 1, 500)), 1500);
  // The last millisecond of the day: 24*3600*1000 - 1.
  EXPECT_EQ(ProjectIdAt(QTime(23, 59, 59, 999)), 86399999);
  const qint64 id = NewProjectId();
  EXPECT_GE(id, 0);
  EXPECT_LE(id, 86399999);
}

TEST(FolderTable, BuiltFromTwoRoots) {
  const TktFolders f = TktFolders::Build(QStringLiteral("/opt/pf"), QStringLiteral("/home/u/.local/share/"));
  // Build adds the missing '/' to the install root and appends "Plotforge/" to the user root,
  // which already ends in one.
  EXPECT_EQ(f.InstallFolder, QStringLiteral("/opt/pf/"));
  EXPECT_EQ(f.SystemFolder, QStringLiteral("/opt/pf/files/system/"));
  EXPECT_EQ(f.SamplesFolder, QStringLiteral("/opt/pf/files/system/samples/"));
  EXPECT_EQ(f.PreviewIconFolder, QStringLiteral("/home/u/.local/share/Plotforge/preview/mapicons/"));
  EXPECT_EQ(f.SavingMediaFolder, QStringLiteral("/home/u/.local/share/Plotforge/saving/mapmedia/"));
  EXPECT_EQ(f.ProjectStagingFolder, QStringLiteral("/home/u/.local/share/Plotforge/project/"));
  // No application-data folder: the user root becomes the relative "Plotforge/".
  EXPECT_EQ(TktFolders::Build(QStringLiteral("/opt/pf"), QString()).PreviewFolder,
            QStringLiteral("Plotforge/preview/"));
}
