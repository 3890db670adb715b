/*
 * Tests for the folder helpers, run against real trees inside a QTemporaryDir. makeTree builds the
 * same source tree for each test: files at three depths, one empty nested folder and one empty
 * top-level folder. The tests list, copy or empty that tree and check the result on disk. The last
 * test builds the folder table from an install path and a data path and checks which folders
 * CreateUserFolders creates.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "shell/file_ops.h"
#include "shell/folders.h"

namespace {
void writeFile(const QString& path, const QByteArray& data = "x") {
  // The parent folders are made first so nested paths such as sub/deep/c.txt can be written. A
  // failed open ends only this helper, because gtest's ASSERT returns from the function it is in,
  // not from the test.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// a.txt, sub/b.txt, sub/deep/c.txt, sub/empty/, z/ (empty)
QString makeTree(const QTemporaryDir& tmp) {
  // root ends in a slash, so names can be appended to it directly.
  const QString root = tmp.path() + QStringLiteral("/src/");
  writeFile(root + "a.txt", "A");
  writeFile(root + "sub/b.txt", "B");
  writeFile(root + "sub/deep/c.txt", "C");
  QDir().mkpath(root + "sub/empty");
  QDir().mkpath(root + "z");
  return root;
}
}  // namespace

TEST(IncludeBackslash, Forms) {
  // An empty path stays empty. A separator is added only when none ends the path, and a trailing
  // backslash counts as one.
  EXPECT_EQ(IncludeBackslash(QString()), QString());
  EXPECT_EQ(IncludeBackslash(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
  EXPECT_EQ(IncludeBackslash(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
  EXPECT_EQ(IncludeBackslash(QStringLiteral("C:\\a\\")), QStringLiteral("C:\\a\\"));
}

TEST(FolderTree, ListsDepthFirstWithFolderMarks) {
  QTemporaryDir tmp;
  const QString root = makeTree(tmp);
  QStringList list;
  // With true the listing recurses. Each folder entry ends in '/' and is followed at once by its
  // contents, and names run in order within each level. With false only the top level is listed.
  ListFolderTree(root, list, true);
  const QStringList expected = {root + "a.txt",          root + "sub/",        root + "sub/b.txt",
                                root + "sub/deep/",      root + "sub/deep/c.txt", root + "sub/empty/",
                                root + "z/"};
  EXPECT_EQ(list, expected);
  QStringList flat;
  ListFolderTree(root, flat, false);
  EXPECT_EQ(flat, (QStringList{root + "a.txt", root + "sub/", root + "z/"}));
}

TEST(FolderTree, CopyKeepsEmptyFoldersAndOverwrites) {
  QTemporaryDir tmp;
  const QString root = makeTree(tmp);
  const QString dst = tmp.path() + QStringLiteral("/dst/");
  // The destination already holds sub/b.txt with other content, to show that the copy overwrites
  // it.
  writeFile(dst + "sub/b.txt", "old");
  ASSERT_TRUE(CopyFolderTree(root, dst));
  EXPECT_TRUE(QFileInfo(dst + "sub/empty").isDir());
  EXPECT_TRUE(QFileInfo(dst + "z").isDir());
  QFile b(dst + "sub/b.txt");
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(), QByteArray("B"));
  EXPECT_TRUE(QFileInfo::exists(dst + "sub/deep/c.txt"));
  // A source that does not exist makes the copy return false.
  EXPECT_FALSE(CopyFolderTree(tmp.path() + "/missing/", dst));
}

TEST(FolderTree, EmptyFolderKeepsTheFolderItself) {
  QTemporaryDir tmp;
  const QString root = makeTree(tmp);
  EXPECT_FALSE(IsFolderEmpty(root));
  EmptyFolder(root);
  EXPECT_TRUE(QFileInfo(root).isDir());
  EXPECT_TRUE(IsFolderEmpty(root));
  // An empty path must not be treated as the current directory.
  EmptyFolder(QString());  // never touches the working directory
  // A folder that does not exist is accepted without failing.
  EmptyFolder(tmp.path() + "/missing/");
}

TEST(FolderTree, EmptyFolderNeverFollowsLinks) {
  QTemporaryDir tmp;
  const QString root = tmp.path() + "/work/";
  const QString outside = tmp.path() + "/outside/";
  writeFile(outside + "keep.txt");
  QDir().mkpath(root);
  // The link points outside the folder being emptied. Afterwards the link is gone, but the file it
  // pointed to remains.
  ASSERT_TRUE(QFile::link(tmp.path() + "/outside", root + "link"));
  EmptyFolder(root);
  EXPECT_TRUE(IsFolderEmpty(root));
  EXPECT_TRUE(QFileInfo::exists(outside + "keep.txt"));
}

TEST(FolderTable, CreatesUserFolders) {
  QTemporaryDir tmp;
  // Build takes the installation path first and the user data path second. Every folder checked
  // below comes from the data side.
  const TktFolders f = TktFolders::Build(tmp.path() + "/inst", tmp.path() + "/data");
  f.CreateUserFolders();
  for (const QString& folder : {f.PreviewFolder, f.PreviewIconFolder, f.MediaFolder, f.InstallWorkFolder,
                                f.DownloadFolder, f.SharingFolder, f.SharingIconFolder,
                                f.SharingMediaFolder, f.SavingFolder, f.SavingIconFolder,
                                f.SavingMediaFolder, f.ProjectStagingFolder})
    EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
  EXPECT_FALSE(QFileInfo::exists(f.InstallFolder));  // installation folders are never made
}
