// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::ReadWholeFile;
using test::TempDir;

TEST(Files, ExistenceAndPatterns) {
  TempDir dir;
  dir.WriteFile("Photo.png");
  dir.MakeDir("folder");
  EXPECT_TRUE(FileExists(dir.Sub("Photo.png")));
  // Leading and trailing blanks around the path are ignored.
  EXPECT_TRUE(FileExists("  " + dir.Sub("Photo.png") + " "));
  EXPECT_FALSE(FileExists(dir.Sub("photo.png")));  // names are case-sensitive
  // A folder does not count as a file. FolderExists is its counterpart.
  EXPECT_FALSE(FileExists(dir.Sub("folder")));
  EXPECT_TRUE(FolderExists(dir.Sub("folder")));
  // A pattern counts only when the first match's name occurs in the text.
  EXPECT_FALSE(FileExists(dir.Sub("*.png")));
  // An empty path is not a file.
  EXPECT_FALSE(FileExists(""));
}

TEST(Files, CreateFolderPathMakesParents) {
  TempDir dir;
  // Doubled and trailing separators are accepted, and every missing parent is created.
  CreateFolderPath(dir.Sub("a/b//c/"));
  EXPECT_TRUE(FolderExists(dir.Sub("a/b/c")));
}

TEST(Files, ListFolderResolvesSymlinks) {
  TempDir dir;
  dir.WriteFile("f.txt");
  dir.MakeDir("sub");
  // A symbolic link to the folder "sub", so the listing must report what the link points to.
  ASSERT_EQ(symlink(dir.Sub("sub").c_str(), dir.Sub("link").c_str()), 0);
  auto entries = ListFolder(dir.path());
  ASSERT_TRUE(entries);
  // Three entries: the file, the folder and the link. No "." or ".." entries are expected.
  ASSERT_EQ(entries->size(), 3u);
  for (const auto& e : *entries) {
    if (e.name == "f.txt") EXPECT_EQ(e.type, EntryType::kFile);
    if (e.name == "sub") EXPECT_EQ(e.type, EntryType::kFolder);
    if (e.name == "link") {
      // The link is typed by its target as a folder, and isSymlink tells it apart from a real
      // folder.
      EXPECT_EQ(e.type, EntryType::kFolder);
      EXPECT_TRUE(e.isSymlink);
    }
  }
  // A folder that does not exist yields an empty result rather than an empty list.
  EXPECT_FALSE(ListFolder(dir.Sub("missing")));
}

TEST(Files, ListFolderIsInNameOrderIgnoringCase) {
  TempDir dir;
  // Created out of order, files and folders mixed; the listing sorts them by name.
  for (const char* name :
       {"b.png", "_x.png", "Sub", "A.png", "c", "10.png", "B.png", "a.png", "2.png", "sub2"}) {
    // Names beginning with S, s or c become folders and the rest files, so the order is shown to
    // ignore the entry type.
    if (name[0] == 'S' || name[0] == 's' || name[0] == 'c')
      dir.MakeDir(name);
    else
      dir.WriteFile(name);
  }
  const auto entries = ListFolder(dir.path());
  ASSERT_TRUE(entries);
  std::vector<std::string> names;
  for (const FolderEntry& entry : *entries) names.push_back(entry.name);
  // Digits compare as characters, so "10.png" comes before "2.png". Letters compare without case,
  // and on a tie upper case comes first ("A.png" before "a.png"). "_x.png" sorts after the
  // letters.
  const std::vector<std::string> expected = {"10.png", "2.png", "A.png", "a.png", "B.png",
                                             "b.png",  "c",     "Sub",   "sub2",  "_x.png"};
  EXPECT_EQ(names, expected);
  EXPECT_TRUE(NameOrderLess("a", "B"));
  EXPECT_TRUE(NameOrderLess("B", "b"));
  EXPECT_FALSE(NameOrderLess("b", "b"));
  // A shorter name that is a case-blind prefix of a longer one sorts first.
  EXPECT_TRUE(NameOrderLess("ab", "ABC"));
}

TEST(Files, AtomicOutputLeavesNoPartialFile) {
  TempDir dir;
  const std::string target = dir.WriteFile("out.bin", "old");
  {
    auto file = AtomicOutputFile::Create(target);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Write("new!", 4));
    // Until Commit, writes go to a temporary file and the target still holds its old contents.
    EXPECT_EQ(ReadWholeFile(target), "old");
    // Destroyed without Commit: the temporary file goes, the target stays.
  }
  EXPECT_EQ(ReadWholeFile(target), "old");
  // Only the target is left, so the temporary file was removed when the object was destroyed.
  EXPECT_EQ(ListFolder(dir.path())->size(), 1u);
  ASSERT_TRUE(WriteFileAtomic(target, "new", /*durable=*/true));
  EXPECT_EQ(ReadWholeFile(target), "new");
  // After WriteFileAtomic the new contents are in place and still only one file is present, with
  // no temporary left behind.
  EXPECT_EQ(ListFolder(dir.path())->size(), 1u);
}

TEST(Files, TimesRoundTripWithNanoseconds) {
  TempDir dir;
  const std::string f = dir.WriteFile("t");
  // The access time comes first and the modification time second, each as seconds and nanoseconds.
  // Both must come back exactly.
  ASSERT_TRUE(SetFileTimes(f, {1000000000, 123456789}, {1100000000, 987654321}));
  const auto times = GetFileTimes(f);
  ASSERT_TRUE(times);
  EXPECT_EQ(times->access, (FileTime{1000000000, 123456789}));
  EXPECT_EQ(times->modification, (FileTime{1100000000, 987654321}));
}

TEST(Files, SameFileByInode) {
  TempDir dir;
  const std::string a = dir.WriteFile("a");
  // A hard link shares the inode, so the two names are one file. A missing path is never the same
  // file.
  ASSERT_EQ(link(a.c_str(), dir.Sub("b").c_str()), 0);
  EXPECT_TRUE(IsSameFile(a, dir.Sub("b")));
  EXPECT_FALSE(IsSameFile(a, dir.Sub("missing")));
}

}  // namespace
}  // namespace braxel
