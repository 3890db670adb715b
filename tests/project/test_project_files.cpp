// File-level rules of the working folder: the saved name, the data file that identifies a
// project, the packing rule for icons and media, and replacing a file without losing it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <unistd.h>

#include "project/project_files.h"
#include "project_test_util.h"

namespace {

// Each row maps a chosen path to the path that is saved. The suffix after the last dot of the file
// name becomes .pf5 in any letter case, and a name with no dot gets .pf5 added. So
// "/p/my.map.v2.txt" keeps "my.map.v2", and "/p.d/noext" shows that a dot in a folder name is not
// taken as the suffix.
TEST(ProjectFileTarget, AnyNameBecomesPf5) {
  const struct {
    const char* given;
    const char* saved;
  } rows[] = {{"/p/map.zip", "/p/map.pf5"},
              {"/p/map", "/p/map.pf5"},
              {"/p/map.pf5", "/p/map.pf5"},
              {"/p/my.map.v2.txt", "/p/my.map.v2.pf5"},
              {"/p/with space/city map.PF5", "/p/with space/city map.pf5"},
              {"/p.d/noext", "/p.d/noext.pf5"}};
  // The given path is streamed after a failure so the row that failed can be told apart from the
  // others.
  for (const auto& row : rows) EXPECT_EQ(ProjectFileTarget(row.given), QString(row.saved)) << row.given;
}

// Each row lists the files of a folder and the id expected from it, where 0 means no data file was
// found. A sign, a space, letters or an empty number all give 0. A 0 id is skipped, so the search
// goes on to 9. Names with the template script prefixes never count. With two data files the
// expected 555 is the name that sorts first, not the one written first.
TEST(FindDataFileId, TakesFirstWholeNumberAboveZero) {
  const struct {
    const char* fault;
    QStringList files;
    qint64 id;
  } rows[] = {
      {"single", {"zorvocustomusermap_123.js"}, 123},
      {"id_zero_is_no_data_file", {"zorvocustomusermap_0.js"}, 0},
      {"two_data_files_first_listed_wins", {"zorvocustomusermap_777.js", "zorvocustomusermap_555.js"}, 555},
      {"not_a_number", {"zorvocustomusermap_abc.js", "zorvocustomusermap_12x.js"}, 0},
      {"signed_or_spaced", {"zorvocustomusermap_-5.js", "zorvocustomusermap_+5.js", "zorvocustomusermap_ 5.js"}, 0},
      {"zero_then_real", {"zorvocustomusermap_0.js", "zorvocustomusermap_9.js"}, 9},
      {"template_scripts_ignored", {"zorvocustommap_5.js", "zorvocustommapdata_5.js"}, 0},
      {"empty_number", {"zorvocustomusermap_.js"}, 0},
  };
  for (const auto& row : rows) {
    // A fresh temporary folder for each row keeps the files of one row out of the next.
    QTemporaryDir tmp;
    for (const QString& f : row.files) WriteFile(tmp.path() + "/" + f, "x");
    EXPECT_EQ(FindDataFileId(tmp.path()), row.id) << row.fault;
  }
  // A new folder is used so the check sees only the directory entry and none of the files written
  // for the rows.
  QTemporaryDir tmp;
  QDir().mkpath(tmp.path() + "/zorvocustomusermap_44.js");  // a folder is not a data file
  EXPECT_EQ(FindDataFileId(tmp.path()), 0);
}

// Every outcome must leave the target holding either the new bytes or the old bytes, and never a
// mix or nothing.
TEST(ReplaceFileFrom, NewContentOrOldContentNeverNeither) {
  QTemporaryDir tmp;
  const QString target = tmp.path() + "/map.pf5";
  WriteFile(target, "old");
  WriteFile(tmp.path() + "/new.bin", "new");
  // ASSERT stops here if the plain replace fails, because every later step assumes the target
  // holds "new".
  ASSERT_TRUE(ReplaceFileFrom(tmp.path() + "/new.bin", target));
  EXPECT_EQ(ReadFileBytes(target), QByteArray("new"));
  // new.bin is still listed, so the source remains after a successful replace, and nothing else is
  // left beside the two files.
  EXPECT_EQ(TreeOf(tmp.path()), QStringList({"map.pf5", "new.bin"})) << "no .bak or temporary left";

  QString error;
  // A missing source fails, and the target keeps the bytes of the last good replace.
  EXPECT_FALSE(ReplaceFileFrom(tmp.path() + "/missing.bin", target, &error));
  EXPECT_EQ(ReadFileBytes(target), QByteArray("new"));

  // A folder that cannot be written keeps the previous file untouched.
  if (getuid() != 0) {
    // Without write permission on the folder no entry can be created or renamed in it. The check
    // is skipped for root, because permissions do not stop root.
    QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(ReplaceFileFrom(tmp.path() + "/new.bin", target, &error));
    // Write permission is restored before reading, so that QTemporaryDir can also delete the
    // folder at teardown.
    QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ReadFileBytes(target), QByteArray("new"));
  }
  // A target that is a folder is refused, the folder stays.
  QDir().mkpath(tmp.path() + "/dir.pf5/inner");
  // The target is a folder with content inside it; the call must refuse it and leave the folder in
  // place.
  EXPECT_FALSE(ReplaceFileFrom(tmp.path() + "/new.bin", tmp.path() + "/dir.pf5", &error));
  EXPECT_TRUE(QFileInfo(tmp.path() + "/dir.pf5/inner").isDir());
}

// Sorting the names makes the comparison independent of the order in which ProjectArchiveEntries
// returns its entries.
QStringList NamesOf(const std::vector<TktArchiveEntry>& entries) {
  QStringList names;
  for (const TktArchiveEntry& e : entries) names.append(e.name);
  names.sort();
  return names;
}

// Builds a preview folder holding the data file for id 7, a background picture, icons with three
// zero-padded digits such as icon001.svg, and an empty mapmedia folder. It returns the path with a
// trailing slash so callers can append names.
QString MakeWorkingFolder(const QTemporaryDir& tmp, int icons) {
  const QString work = tmp.path() + "/preview/";
  WriteFile(work + "zorvocustomusermap_7.js", "doc");
  WriteFile(work + "background.png", "png");
  for (int i = 1; i <= icons; ++i)
    WriteFile(work + QString("mapicons/icon%1.svg").arg(i, 3, 10, QChar('0')), "<svg/>");
  QDir().mkpath(work + "mapmedia");
  return work;
}

// Of 300 icons only the referenced ones that exist are packed. The duplicate icon017 appears once,
// the backslash in icon100 is taken like a slash, and missing.svg is dropped because no such file
// exists. Folder entries end in "/".
TEST(ProjectArchiveEntries, OnlyIconsInUseArePacked) {
  QTemporaryDir tmp;
  const QString work = MakeWorkingFolder(tmp, 300);
  TktProjectReferences refs;
  refs.hasMarker = true;
  refs.iconPaths = {"mapicons/icon017.svg", "mapicons/icon017.svg", "mapicons\\icon100.svg",
                    "mapicons/icon300.svg", "mapicons/missing.svg"};
  EXPECT_EQ(NamesOf(ProjectArchiveEntries(work, refs)),
            QStringList({"background.png", "mapicons/", "mapicons/icon017.svg", "mapicons/icon100.svg",
                         "mapicons/icon300.svg", "mapmedia/", "zorvocustomusermap_7.js"}));
}

// This folder has no mapicons folder on disk, yet setting hasMarker still adds an empty
// "mapicons/" entry. Without it only the data file is packed.
TEST(ProjectArchiveEntries, IconFolderKeptEmptyOnlyForMarkers) {
  QTemporaryDir tmp;
  const QString work = tmp.path() + "/preview/";
  WriteFile(work + "zorvocustomusermap_7.js", "doc");
  TktProjectReferences refs;
  EXPECT_EQ(NamesOf(ProjectArchiveEntries(work, refs)), QStringList({"zorvocustomusermap_7.js"}));
  refs.hasMarker = true;
  EXPECT_EQ(NamesOf(ProjectArchiveEntries(work, refs)),
            QStringList({"mapicons/", "zorvocustomusermap_7.js"}));
}

// Paths with "..", absolute paths and paths that climb out through mapicons must not bring in a
// file outside the working folder. Each entry's disk path is checked.
TEST(ProjectArchiveEntries, ReferencesThatClimbOutAreIgnored) {
  QTemporaryDir tmp;
  const QString work = MakeWorkingFolder(tmp, 2);
  WriteFile(tmp.path() + "/secret.txt", "secret");
  TktProjectReferences refs;
  refs.iconPaths = {"../secret.txt", "/etc/passwd", "mapicons/../../secret.txt"};
  refs.shareImagePath = "../secret.txt";
  for (const TktArchiveEntry& e : ProjectArchiveEntries(work, refs))
    EXPECT_FALSE(e.diskPath.contains("secret")) << e.name.toStdString();
}

// Media come from img references in infobox HTML, matched without regard to case in both the
// placeholder and the file name, and from the share picture path. The packed name keeps the case
// on disk, "Photo One.JPG". unused.png and the nested old/nested.png stay out.
TEST(ProjectArchiveEntries, MediaByInfoboxReferenceAndSharePicture) {
  QTemporaryDir tmp;
  const QString work = MakeWorkingFolder(tmp, 0);
  WriteFile(work + "mapmedia/Photo One.JPG", "1");
  WriteFile(work + "mapmedia/unused.png", "2");
  WriteFile(work + "mapmedia/share.png", "3");
  WriteFile(work + "mapmedia/lower.png", "4");
  WriteFile(work + "mapmedia/old/nested.png", "5");
  TktProjectReferences refs;
  refs.infoboxHtmls = {"<p>no media</p>",
                       // other letter case in both the placeholder and the file name
                       "<img src=\"%_base_%MAPMEDIA/photo one.jpg\">",
                       "<img src=\"%_BASE_%mapmedia/lower.png\">"};
  refs.shareImagePath = "mapmedia/share.png";
  EXPECT_EQ(NamesOf(ProjectArchiveEntries(work, refs)),
            QStringList({"background.png", "mapmedia/", "mapmedia/Photo One.JPG",
                         "mapmedia/lower.png", "mapmedia/share.png", "zorvocustomusermap_7.js"}));
}

// a.txt is overwritten with the source content, sub/b.txt is added and the existing sub/c.txt is
// kept. So subfolders are merged rather than replaced, and src ends up empty.
TEST(MoveFolderContents, ReplacesAndMerges) {
  QTemporaryDir tmp;
  WriteFile(tmp.path() + "/src/a.txt", "new a");
  WriteFile(tmp.path() + "/src/sub/b.txt", "new b");
  WriteFile(tmp.path() + "/dst/a.txt", "old a");
  WriteFile(tmp.path() + "/dst/sub/c.txt", "old c");
  ASSERT_TRUE(MoveFolderContents(tmp.path() + "/src", tmp.path() + "/dst"));
  EXPECT_EQ(TreeOf(tmp.path() + "/dst"), QStringList({"a.txt", "sub/", "sub/b.txt", "sub/c.txt"}));
  EXPECT_EQ(ReadFileBytes(tmp.path() + "/dst/a.txt"), QByteArray("new a"));
  EXPECT_TRUE(TreeOf(tmp.path() + "/src").isEmpty());
}

}  // namespace
