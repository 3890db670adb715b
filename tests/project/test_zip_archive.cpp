// Project files are ZIP archives that other tools must read, and archives from anywhere must
// unpack only inside their folder, whole or not at all.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "project/zip_archive.h"
#include "project_test_util.h"

namespace {

// A small working folder with what projects hold: nested folders, an empty folder, a name
// outside ASCII, a compressible text and incompressible bytes.
void MakeSampleTree(const QString& root) {
  // Checks the ZIP reader and writer in both directions. Archives PackArchive writes must pass
  // unzip -t, list the same names in Python's zipfile and unpack back to the same tree. Archives
  // from the zip tool, from the shared test material or built byte by byte with BuildRawZip must
  // unpack the same or be refused. A refusal must leave the target folder absent, whatever the
  // cause: a parent-folder or absolute name, a symlink, a size lie, a bomb over the cap,
  // truncation or random damage. MakeSampleTree and ExpectSameTrees give the tests a shared tree
  // and comparison.
  WriteFile(root + "/zorvocustomusermap_42.js", "zorvocustom.initUserMap({\"id\":42});");
  // 5000 identical bytes, which deflate shrinks well.
  WriteFile(root + "/zorvocustom.html", QByteArray(5000, 'h'));
  WriteFile(root + "/mapicons/icon017.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  // A few binary bytes, including a NUL, start a run of 70000 bytes two folders deep.
  WriteFile(root + "/mapmedia/sub/photo.bin", QByteArray::fromHex("00ff10ee") + QByteArray(70000, 'x'));
  // A non-ASCII name with a space checks how every reader handles name encoding.
  WriteFile(root + QString::fromUtf8("/mapmedia/Übersicht Karte.png"), QByteArray(123, '\x7f'));
  // An empty folder must be kept as its own directory entry.
  QDir().mkpath(root + "/empty/");
  QByteArray noise;
  quint32 seed = 12345;
  // 300000 bytes taken from the upper bits of a linear congruential sequence make noise that
  // deflate cannot shrink.
  for (int i = 0; i < 300000; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise.append(char(seed >> 16));
  }
  WriteFile(root + "/background.jpg", noise);
}

void ExpectSameTrees(const QString& a, const QString& b) {
  const QStringList tree = TreeOf(a);
  // ASSERT here ends only this helper, so contents are compared only when both trees list the same
  // entries.
  ASSERT_EQ(tree, TreeOf(b));
  for (const QString& entry : tree)
    if (!entry.endsWith('/')) EXPECT_EQ(ReadFileBytes(a + "/" + entry), ReadFileBytes(b + "/" + entry)) << entry.toStdString();
}

TEST(WrittenArchive, OpensWithUnzipAndPythonAndRoundTrips) {
  QTemporaryDir tmp;
  const QString source = tmp.path() + "/work";
  MakeSampleTree(source);
  const QString archive = tmp.path() + "/out.pf5";
  QString error;
  double lastProgress = 0;
  ASSERT_TRUE(PackArchive(ArchiveEntriesOfFolder(source), archive, &error,
                          [&](double f) { lastProgress = f; }))
      << error.toStdString();
  // The last progress report must be exactly 1.0.
  EXPECT_DOUBLE_EQ(lastProgress, 1.0);

  QString output;
  EXPECT_EQ(RunProgram("unzip", {"-t", archive}, &output), 0) << output.toStdString();

  QStringList names;
  ASSERT_TRUE(PythonZipNames(archive, names, &output)) << output.toStdString();
  QStringList expected = TreeOf(source);
  // zipfile lists names in archive order, so they are sorted before the comparison with TreeOf.
  names.sort();
  EXPECT_EQ(names, expected) << "entries must use '/' and keep folders, also empty ones";

  // Files are deflated (level 3 is not visible in the archive, the method is).
  ASSERT_EQ(RunProgram("/usr/bin/python3",
                       {"-c",
                        "import sys,zipfile\n"
                        "z=zipfile.ZipFile(sys.argv[1])\n"
                        "sys.exit(any(i.compress_type!=8 for i in z.infolist() if not i.is_dir()))",
                        archive}),
            0);

  const QString back = tmp.path() + "/back";
  ASSERT_TRUE(UnpackArchive(archive, back, &error)) << error.toStdString();
  ExpectSameTrees(source, back);
}

TEST(WrittenArchive, EmptyFolderGivesAValidEmptyArchive) {
  QTemporaryDir tmp;
  QDir().mkpath(tmp.path() + "/work");
  const QString archive = tmp.path() + "/empty.pf5";
  // A folder with no entries still makes a file that zipfile opens with no names, and unpacking it
  // succeeds.
  ASSERT_TRUE(PackArchive(ArchiveEntriesOfFolder(tmp.path() + "/work"), archive));
  QStringList names;
  EXPECT_TRUE(PythonZipNames(archive, names));
  EXPECT_TRUE(names.isEmpty());
  EXPECT_TRUE(UnpackArchive(archive, tmp.path() + "/back"));
}

TEST(WrittenArchive, UnreadableSourceLeavesNoArchive) {
  QTemporaryDir tmp;
  const QString archive = tmp.path() + "/out.pf5";
  // Unlike PackArchiveOver in the save tests, a failed PackArchive leaves no file at the path, not
  // even the previous one.
  WriteFile(archive, "previous");
  std::vector<TktArchiveEntry> entries = {{tmp.path() + "/missing.txt", "missing.txt"}};
  QString error;
  EXPECT_FALSE(PackArchive(entries, archive, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(archive));
}

TEST(ForeignArchive, ZipToolArchivesUnpackTheSame) {
  QTemporaryDir tmp;
  const QString source = tmp.path() + "/work";
  MakeSampleTree(source);
  const QString archive = tmp.path() + "/byzip.zip";
  QString output;
  // zip runs inside source on '.', so the stored names are relative; -3 picks a low deflate level.
  ASSERT_EQ(RunProgram("zip", {"-r", "-q", "-3", archive, "."}, &output, source), 0) << output.toStdString();
  const QString back = tmp.path() + "/back";
  QString error;
  ASSERT_TRUE(UnpackArchive(archive, back, &error)) << error.toStdString();
  ExpectSameTrees(source, back);
}

TEST(ForeignArchive, ZipToolSymlinkIsRefused) {
  QTemporaryDir tmp;
  const QString source = tmp.path() + "/work";
  WriteFile(source + "/a.txt", "a");
  // /etc/hostname is only the link's target; with -y, zip stores the link itself rather than the
  // file it points to.
  ASSERT_TRUE(QFile::link("/etc/hostname", source + "/link"));
  const QString archive = tmp.path() + "/links.zip";
  ASSERT_EQ(RunProgram("zip", {"-r", "-q", "-y", archive, "."}, nullptr, source), 0);
  const QString back = tmp.path() + "/back";
  // Unpacking must refuse the link and must not create back at all.
  EXPECT_FALSE(UnpackArchive(archive, back));
  EXPECT_FALSE(QFileInfo::exists(back));
}

// One archive from the shared material: whether it must unpack, one member to find with its size,
// and how many files, not counting folders, it holds.
struct SharedZipRow {
  const char* fault;
  const char* file;
  bool readable;
  const char* member;     // a member to find after unpacking
  qint64 memberSize;
  int fileCount;
};

class SharedZips : public ::testing::TestWithParam<SharedZipRow> {};

TEST_P(SharedZips, ReadOrRefused) {
  const SharedZipRow& row = GetParam();
  QTemporaryDir tmp;
  const QString target = tmp.path() + "/out";
  QString error;
  const bool ok = UnpackArchive(SharedDataDir() + "zips/" + row.file, target, &error);
  ASSERT_EQ(ok, row.readable) << error.toStdString();
  if (!ok) {
    EXPECT_FALSE(error.isEmpty());
    // A refused archive must leave no target folder.
    EXPECT_FALSE(QFileInfo::exists(target));
    return;
  }
  const QFileInfo member(target + "/" + row.member);
  EXPECT_TRUE(member.exists()) << row.member;
  // The size is checked only when the member is a file; a directory member only has to exist.
  if (member.isFile()) EXPECT_EQ(member.size(), row.memberSize);
  int files = 0;
  for (const QString& entry : TreeOf(target)) files += entry.endsWith('/') ? 0 : 1;
  EXPECT_EQ(files, row.fileCount);
}

// The fault strings become the test names, so they use only letters, digits and underscores, as
// gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Material, SharedZips,
    ::testing::Values(
        SharedZipRow{"large_member_streamed_and_crc_checked", "deflate_9MB_member.zip", true,
                     "TOWNSSURVEY_POLYM.shp", 8958372, 7},
        SharedZipRow{"sizes_in_data_descriptors", "deflate_datadescriptor_mixedcase.zip", true,
                     "senate.DBF", 12642, 7},
        SharedZipRow{"stored_members_and_directory_entry", "stored_with_dir_entry.zip", true,
                     "export/POLYLINE.dbf", 321, 4},
        SharedZipRow{"zero_length_member", "stored_one_empty_file.zip", true, "dummyfile.txt", 0, 1},
        SharedZipRow{"not_a_zip_refused", "not_a_zip.zip", false, "", 0, 0}),
    [](const ::testing::TestParamInfo<SharedZipRow>& info) { return std::string(info.param.fault); });

// A hostile case: the fault names the test, and the entries are added after an innocent first
// member.
struct HostileRow {
  const char* fault;
  std::vector<RawZipEntry> entries;
};

class HostileArchive : public ::testing::TestWithParam<HostileRow> {};

// Each hostile archive starts with an innocent member, so a refusal after unpacking it would
// show as a half-unpacked folder.
TEST_P(HostileArchive, RefusedWithNothingLeftBehind) {
  QTemporaryDir tmp;
  // Three levels deep, so names that step one or two folders up from out would still land inside
  // tmp, where the tree check below sees them.
  const QString nest = tmp.path() + "/a/b/c";
  QDir().mkpath(nest);
  const QString archive = tmp.path() + "/hostile.zip";
  std::vector<RawZipEntry> entries = {{"good.txt", "fine"}};
  for (const RawZipEntry& e : GetParam().entries) entries.push_back(e);
  WriteFile(archive, BuildRawZip(entries));
  const QString target = nest + "/out";
  QString error;
  EXPECT_FALSE(UnpackArchive(archive, target, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(target));
  // The temporary folder must hold exactly the empty nest and the archive: no good.txt and no
  // escaped file.
  EXPECT_EQ(TreeOf(tmp.path()), QStringList({"a/", "a/b/", "a/b/c/", "hostile.zip"}));
}

// Every case built from a name has the same small content, so only the stored name matters.
RawZipEntry Named(const char* name) { return RawZipEntry{name, "evil"}; }

RawZipEntry Symlink() {
  RawZipEntry e{"link", "/etc/passwd"};
  // Puts the mode in the upper 16 bits of the external attributes, where Unix zip tools keep the
  // file type and permissions.
  e.externalAttributes = 0120777u << 16;
  return e;
}

RawZipEntry LyingBomb() {
  // 32 MiB of zeros are deflated but declared as 1000 bytes, so inflating past the declared size
  // must be caught.
  RawZipEntry e{"bomb.bin", QByteArray(32 * 1024 * 1024, '\0')};
  e.deflate = true;
  e.declaredSize = 1000;
  return e;
}

RawZipEntry ClaimsGigabytes() {
  RawZipEntry e{"huge.bin", QByteArray(16, 'x')};
  e.deflate = true;
  // 16 bytes are declared as 3 GiB, and two such entries declare 6 GiB in all. The data itself is
  // tiny, so only the declared sizes can cause the refusal.
  e.declaredSize = qint64(3) * 1024 * 1024 * 1024;
  return e;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, HostileArchive,
    ::testing::Values(HostileRow{"parent_folder", {Named("../evil.txt")}},
                      HostileRow{"parent_folder_nested", {Named("x/../../evil.txt")}},
                      HostileRow{"parent_folder_backslash", {Named("..\\evil.txt")}},
                      HostileRow{"absolute_path", {Named("/tmp/plotforge-evil.txt")}},
                      HostileRow{"unc_path", {Named("\\\\server\\share\\evil.txt")}},
                      HostileRow{"drive_letter", {Named("C:/evil.txt")}},
                      HostileRow{"drive_relative", {Named("c:evil.txt")}},
                      HostileRow{"symbolic_link", {Symlink()}},
                      HostileRow{"inflates_beyond_declared_size", {LyingBomb()}},
                      HostileRow{"declares_more_than_the_cap", {ClaimsGigabytes(), ClaimsGigabytes()}}),
    [](const ::testing::TestParamInfo<HostileRow>& info) { return std::string(info.param.fault); });

TEST(HostileArchiveCap, HonestBombOverTheCapIsRefused) {
  QTemporaryDir tmp;
  RawZipEntry bomb{"zeros.bin", QByteArray(64 * 1024 * 1024, '\0')};
  bomb.deflate = true;
  const QByteArray bytes = BuildRawZip({bomb});
  // 64 MiB of zeros deflate to under 200 KiB. The size is declared honestly, so only the 16 MiB
  // cap set below can refuse it.
  ASSERT_LT(bytes.size(), 200 * 1024);
  WriteFile(tmp.path() + "/bomb.zip", bytes);
  TktUnpackLimits limits;
  limits.maxTotalBytes = 16 * 1024 * 1024;
  EXPECT_FALSE(UnpackArchive(tmp.path() + "/bomb.zip", tmp.path() + "/out", nullptr, limits));
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/out"));
}

TEST(DamagedArchive, TruncatedOrCorruptIsRefused) {
  QTemporaryDir tmp;
  const QString source = tmp.path() + "/work";
  MakeSampleTree(source);
  const QString archive = tmp.path() + "/good.pf5";
  ASSERT_TRUE(PackArchive(ArchiveEntriesOfFolder(source), archive));
  const QByteArray good = ReadFileBytes(archive);

  struct Damage {
    const char* fault;
    QByteArray bytes;
  };
  QByteArray flipped = good;
  const qsizetype at = good.indexOf("background.jpg") + 200;  // inside that member's data
  // Inverting 64 bytes of background.jpg's data leaves every header intact, so the damage can only
  // be found by reading the data.
  for (int i = 0; i < 64; ++i) flipped[at + i] = char(~flipped[at + i]);
  // Removing the last 10 bytes cuts into the end of central directory record, whose fixed part is
  // 22 bytes.
  const Damage damages[] = {{"cut_in_half", good.left(good.size() / 2)},
                            {"cut_in_end_record", good.left(good.size() - 10)},
                            {"member_data_damaged", flipped},
                            {"empty_file", QByteArray()},
                            {"text_file", "just some text, no archive"}};
  for (const Damage& d : damages) {
    const QString path = tmp.path() + "/" + d.fault + ".pf5";
    WriteFile(path, d.bytes);
    const QString target = tmp.path() + "/out_" + d.fault;
    QString error;
    EXPECT_FALSE(UnpackArchive(path, target, &error)) << d.fault;
    EXPECT_FALSE(QFileInfo::exists(target)) << d.fault;
  }
}

// Damaged archives of every kind: whatever the damage, unpacking either gives a folder inside
// its target or refuses and leaves nothing; it never crashes or writes elsewhere.
TEST(DamagedArchive, RandomDamageNeverEscapesOrLeavesHalfAFolder) {
  QTemporaryDir tmp;
  const QString source = tmp.path() + "/work";
  WriteFile(source + "/zorvocustomusermap_9.js", QByteArray("zorvocustom.initUserMap({});").repeated(20));
  WriteFile(source + "/mapicons/icon001.svg", QByteArray("<svg/>").repeated(50));
  WriteFile(source + "/mapmedia/a.txt", QByteArray("media ").repeated(300));
  const QString archive = tmp.path() + "/good.pf5";
  ASSERT_TRUE(PackArchive(ArchiveEntriesOfFolder(source), archive));
  const QByteArray good = ReadFileBytes(archive);
  quint32 seed = 20261212;
  const auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const QString nest = tmp.path() + "/n1/n2/n3";
  for (int round = 0; round < 300; ++round) {
    QByteArray bad = good;
    // One to eight positions each get a random byte; positions may repeat.
    const int flips = 1 + int(next() % 8);
    for (int i = 0; i < flips; ++i) bad[qsizetype(next() % quint32(bad.size()))] = char(next());
    // Every fifth round, 60 of the 300, also truncates the archive at a random length below its
    // size.
    if (round % 5 == 0) bad.truncate(qsizetype(next() % quint32(bad.size())));
    const QString path = tmp.path() + "/bad.pf5";
    WriteFile(path, bad);
    const QString target = nest + "/out";
    const bool ok = UnpackArchive(path, target);
    if (ok) {
      // A damaged archive that still unpacks must not produce names containing '..' inside the
      // target.
      for (const QString& entry : TreeOf(target)) EXPECT_FALSE(entry.contains("..")) << round;
      // The target is removed so the next round starts without one.
      QDir(target).removeRecursively();
    } else {
      EXPECT_FALSE(QFileInfo::exists(target)) << round;
    }
    // nest holds nothing but out, so an empty nest means nothing escaped to n3 and no target
    // remained.
    EXPECT_TRUE(TreeOf(nest).isEmpty()) << round;
  }
  // tmp must hold exactly work, good.pf5, bad.pf5 and n1.
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 4);
}

TEST(ArchiveNames, BackslashSeparatorsAreRead) {
  QTemporaryDir tmp;
  // Names with backslash separators must be read as paths with folders.
  WriteFile(tmp.path() + "/old.zip", BuildRawZip({{"mapicons\\icon001.svg", "<svg/>"}, {"a.js", "x"}}));
  QString error;
  ASSERT_TRUE(UnpackArchive(tmp.path() + "/old.zip", tmp.path() + "/out", &error)) << error.toStdString();
  EXPECT_EQ(TreeOf(tmp.path() + "/out"), QStringList({"a.js", "mapicons/", "mapicons/icon001.svg"}));
  QStringList names;
  ASSERT_TRUE(ListArchive(tmp.path() + "/old.zip", names));
  // ListArchive gives the normalised names in archive order, while TreeOf also lists the implied
  // mapicons/ folder.
  EXPECT_EQ(names, QStringList({"mapicons/icon001.svg", "a.js"}));
}

TEST(ArchiveNames, SafeRelativePathTable) {
  const struct {
    const char* stored;
    const char* safe;
  } rows[] = {{"a/b.txt", "a/b.txt"},   {"a\\b.txt", "a/b.txt"}, {"./a//b", "a/b"},
              {"../a", ""},             {"a/../b", ""},          {"/etc/passwd", ""},
              {"C:\\x", ""},            {"z:x", ""},             {"", ""},
              {"mapicons/", "mapicons"}, {"a..b/c", "a..b/c"}};
  // A stored name is either normalised or refused. Normalising turns '\' into '/', drops '.' and
  // empty parts and removes a trailing '/'. Refused names come back as an empty string: any '..'
  // part, a leading '/', a drive letter with or without a slash, and an empty name. a..b stays an
  // ordinary name.
  for (const auto& row : rows)
    EXPECT_EQ(SafeRelativePath(row.stored), QString(row.safe)) << row.stored;
}

TEST(UnpackTarget, MustBeFresh) {
  QTemporaryDir tmp;
  WriteFile(tmp.path() + "/a.zip", BuildRawZip({{"x.txt", "x"}}));
  // out already exists with a file in it.
  WriteFile(tmp.path() + "/out/keep.txt", "mine");
  // A target folder that already exists and holds a file is refused, and its file is left as it
  // was.
  EXPECT_FALSE(UnpackArchive(tmp.path() + "/a.zip", tmp.path() + "/out"));
  EXPECT_EQ(ReadFileBytes(tmp.path() + "/out/keep.txt"), QByteArray("mine"));
}

}  // namespace
