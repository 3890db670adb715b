// Saving a project writes its archive beside the target and renames it over the target: real
// pictures are stored as they are, everything else deflated, and the result must open with
// unzip, Python's zipfile and our own reader.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include "project/zip_archive.h"
#include "project_test_util.h"

namespace {

// Saves a project folder with PackArchiveOver and checks the result from outside. kRows gives each
// file's name in the archive, its source picture and the compression method Python's zipfile must
// report for it. MakeProjectTree writes those files, and PythonMethods turns zipfile's listing
// into a map from name to method, after testzip has checked every CRC. The later tests cover a 34
// MiB file next to incompressible bytes, and a missing source that must leave the previous target
// untouched with nothing beside it. The last one uses more entries than the plain ZIP end record
// can count.
struct StoredRow {
  const char* name;     // inside the archive
  const char* picture;  // real picture from the shared material, or null for made-up text
  int method;           // 0 stored, 8 deflated
};

// The .webp and .zip rows have no picture, so their content is the same repeated text as the
// deflated rows. Expecting method 0 for them shows that the method follows the name's extension,
// not how well the bytes compress.
const StoredRow kRows[] = {
    {"background.jpg", "jpeg_progressive.jpg", 0},
    {"mapmedia/CMYK.JPEG", "jpeg_cmyk.jpg", 0},
    {"mapmedia/palette.png", "png_palette_trns.png", 0},
    {"mapmedia/Übersicht.png", "png_16bit_rgba.png", 0},
    {"mapicons/animated.gif", "gif_animated_42frames.gif", 0},
    {"mapmedia/photo.webp", nullptr, 0},
    {"mapmedia/bundle.zip", nullptr, 0},
    {"zorvocustomusermap_42.js", nullptr, 8},
    {"mapicons/icon017.svg", nullptr, 8},
    {"zorvocustom.html", nullptr, 8},
};

// Writes the rows' files into `root`: real pictures, text for the rest.
void MakeProjectTree(const QString& root) {
  for (const StoredRow& row : kRows) {
    // Names are UTF-8, so the Übersicht row sends a non-ASCII member name through every reader.
    const QString path = root + "/" + QString::fromUtf8(row.name);
    if (row.picture)
      WriteFile(path, ReadFileBytes(SharedDataDir() + "images/" + row.picture));
    else
      WriteFile(path, QByteArray("<p>text that deflates well</p>\n").repeated(400));
  }
  // An empty folder has no file to carry it, so it must reach the archive as its own directory
  // entry for the tree comparison below to match.
  QDir().mkpath(root + "/mapicons/empty");
}

// name -> compress type, from Python's zipfile after its own CRC check of every member.
QMap<QString, int> PythonMethods(const QString& archive, QString* output) {
  QString text;
  // testzip reads every member and returns the first whose CRC fails. sys.exit with a string exits
  // with status 1, so a damaged member yields an empty map.
  const int code = RunProgram("/usr/bin/python3",
                              {"-c",
                               "import sys,zipfile\n"
                               "z=zipfile.ZipFile(sys.argv[1])\n"
                               "bad=z.testzip()\n"
                               "if bad is not None: sys.exit('bad member '+bad)\n"
                               "for i in z.infolist(): print('%d %s'%(i.compress_type,i.filename))\n",
                               archive},
                              &text);
  if (output) *output = text;
  QMap<QString, int> methods;
  if (code != 0) return methods;
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
    methods.insert(line.section(' ', 1), line.section(' ', 0, 0).toInt());
  return methods;
}

TEST(ProjectSave, PicturesStoredOthersDeflatedAndEveryReaderAgrees) {
  QTemporaryDir tmp;
  const QString source = tmp.path() + "/work";
  MakeProjectTree(source);
  const QString target = tmp.path() + "/map.pf5";
  // An existing target shows that the new archive replaces it rather than being refused or written
  // elsewhere.
  WriteFile(target, "the previous file");
  QString error;
  double lastProgress = 0;
  ASSERT_TRUE(PackArchiveOver(ArchiveEntriesOfFolder(source), target, &error,
                              [&](double f) { lastProgress = f; }))
      << error.toStdString();
  EXPECT_DOUBLE_EQ(lastProgress, 1.0);
  // QDir::Hidden is included so that a dot-named temporary file left beside the target is caught
  // too.
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"map.pf5"}))
      << "nothing is left beside the target";

  QString output;
  EXPECT_EQ(RunProgram("unzip", {"-t", target}, &output), 0) << output.toStdString();
  const QMap<QString, int> methods = PythonMethods(target, &output);
  ASSERT_FALSE(methods.isEmpty()) << output.toStdString();
  for (const StoredRow& row : kRows)
    EXPECT_EQ(methods.value(QString::fromUtf8(row.name), -1), row.method) << row.name;
  QStringList names = methods.keys();
  names.sort();
  // TreeOf lists folders with a trailing '/', so this also requires directory entries such as
  // mapicons/empty/.
  EXPECT_EQ(names, TreeOf(source));

  const QString back = tmp.path() + "/back";
  ASSERT_TRUE(UnpackArchive(target, back, &error)) << error.toStdString();
  ASSERT_EQ(TreeOf(back), TreeOf(source));
  // Folders have no bytes to compare, so only files are read back.
  for (const QString& entry : TreeOf(source))
    if (!entry.endsWith('/'))
      EXPECT_EQ(ReadFileBytes(back + "/" + entry), ReadFileBytes(source + "/" + entry)) << entry.toStdString();
}

// Files too large to deflate in memory stream through the writer; a file that deflate would
// make larger is stored whatever its name.
TEST(ProjectSave, LargeAndIncompressibleFilesRoundTrip) {
  QTemporaryDir tmp;
  const QString source = tmp.path() + "/work";
  QByteArray text;
  // Numbered lines grow the text to at least 34 MiB. Repetitive text like this deflates well, and
  // the size check below depends on that.
  for (int i = 0; text.size() < 34 * 1024 * 1024; ++i) text += "line " + QByteArray::number(i) + " of a big layer\n";
  WriteFile(source + "/layers/big.geojson", text);
  QByteArray noise(300000, Qt::Uninitialized);
  quint32 seed = 99;
  // Each byte is the top byte of a linear congruential sequence, which deflate cannot shrink.
  for (char& c : noise) c = char((seed = seed * 1664525u + 1013904223u) >> 24);
  WriteFile(source + "/mapmedia/sound.ogg", noise);
  // A zero-length file must still appear after unpacking.
  WriteFile(source + "/empty.txt", QByteArray());
  const QString target = tmp.path() + "/big.pf5";
  QString error;
  ASSERT_TRUE(PackArchiveOver(ArchiveEntriesOfFolder(source), target, &error)) << error.toStdString();
  QString output;
  EXPECT_EQ(RunProgram("unzip", {"-t", target}, &output), 0) << output.toStdString();
  const QMap<QString, int> methods = PythonMethods(target, &output);
  EXPECT_EQ(methods.value("layers/big.geojson", -1), 8) << output.toStdString();
  EXPECT_EQ(methods.value("mapmedia/sound.ogg", -1), 0);
  // 34 MiB of text must pack into less than about 11.3 MiB, so the big file was really deflated
  // and not stored.
  EXPECT_LT(QFileInfo(target).size(), text.size() / 3);
  const QString back = tmp.path() + "/back";
  ASSERT_TRUE(UnpackArchive(target, back, &error)) << error.toStdString();
  // Using == instead of EXPECT_EQ keeps a failure from printing 34 MiB of bytes.
  EXPECT_TRUE(ReadFileBytes(back + "/layers/big.geojson") == text);
  EXPECT_TRUE(ReadFileBytes(back + "/mapmedia/sound.ogg") == noise);
  EXPECT_TRUE(QFileInfo(back + "/empty.txt").isFile());
}

TEST(ProjectSave, FailureKeepsThePreviousFileAndLeavesNothingBeside) {
  QTemporaryDir tmp;
  const QString source = tmp.path() + "/work";
  MakeProjectTree(source);
  std::vector<TktArchiveEntry> entries = ArchiveEntriesOfFolder(source);
  // The source file of this entry does not exist, so packing must fail with an error naming the
  // entry and giving the system's missing-file message.
  entries.push_back({tmp.path() + "/work/vanished.js", "vanished.js"});
  const QString target = tmp.path() + "/map.pf5";
  WriteFile(target, "the previous file");
  QString error;
  EXPECT_FALSE(PackArchiveOver(entries, target, &error));
  EXPECT_TRUE(error.contains("vanished.js")) << error.toStdString();
  EXPECT_TRUE(error.contains("No such file")) << error.toStdString();
  // The previous content must survive byte for byte.
  EXPECT_EQ(ReadFileBytes(target), QByteArray("the previous file"));
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"map.pf5"}));
}

// More entries than the plain format counts: libzip writes the archive with its extensions.
TEST(ProjectSave, ManyEntriesGoThroughTheExtendedFormat) {
  QTemporaryDir tmp;
  WriteFile(tmp.path() + "/work/a.txt", "a");
  std::vector<TktArchiveEntry> entries = {{tmp.path() + "/work/a.txt", "a.txt"}};
  // An entry with an empty source path and a name ending in '/' is a folder entry. Together with
  // a.txt that makes 65601 entries, more than the 65535 the plain end record can count.
  for (int i = 0; i < 65600; ++i) entries.push_back({QString(), QStringLiteral("f%1/").arg(i)});
  const QString target = tmp.path() + "/many.pf5";
  WriteFile(target, "the previous file");
  QString error;
  ASSERT_TRUE(PackArchiveOver(entries, target, &error)) << error.toStdString();
  QStringList names;
  QString output;
  // Output is cut to 500 characters to keep a failure message short.
  ASSERT_TRUE(PythonZipNames(target, names, &output)) << output.left(500).toStdString();
  EXPECT_EQ(names.size(), 65601);
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"many.pf5"}));
}

}  // namespace
