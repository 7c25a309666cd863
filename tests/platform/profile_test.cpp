// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::ReadWholeFile;
using test::TempDir;

TEST(Profile, ReadsWithWindowsSemantics) {
  TempDir dir;
  // The file uses CR LF line ends and starts with a ";" comment line. Both must be handled when
  // reading.
  const std::string ini = dir.WriteFile("s.ini",
                                        "; comment\r\n[Main]\r\nName = Value \r\nQuoted=\"a b\"\r\nNumber=42abc\r\n"
                                        "[Other]\r\nName=Second\r\n");
  // Section and key names match without case, and blanks around the value are dropped.
  EXPECT_EQ(GetProfileString(ini, "main", "NAME", "d"), "Value");
  // Surrounding double quotes are removed from the value.
  EXPECT_EQ(GetProfileString(ini, "Main", "Quoted", "d"), "a b");
  EXPECT_EQ(GetProfileString(ini, "Other", "Name", "d"), "Second");
  EXPECT_EQ(GetProfileString(ini, "Main", "Missing", "d"), "d");
  EXPECT_EQ(GetProfileString(ini, "Nope", "Name", "d"), "d");
  EXPECT_EQ(GetProfileString(dir.Sub("none.ini"), "Main", "Name", "d"), "d");
  EXPECT_EQ(GetProfileString(ini, "Main", "Name", "d", 4), "Val");  // N-1 characters
  // Leading digits are read and trailing text is ignored. A value with no leading digits reads as
  // 0, and only a missing key gives the default.
  EXPECT_EQ(GetProfileInt(ini, "Main", "Number", 7), 42);
  EXPECT_EQ(GetProfileInt(ini, "Main", "Name", 7), 0);
  EXPECT_EQ(GetProfileInt(ini, "Main", "Missing", 7), 7);
}

TEST(Profile, WritesInPlaceKeepingEverythingElse) {
  TempDir dir;
  const std::string ini = dir.WriteFile("s.ini", "; keep me\n[Main]\nA=1\n\n; note\nB=2\n[Tail]\nC=3\n");
  // The existing key is matched without case and replaced in place, keeping its stored spelling
  // "A", as the expected text below shows.
  ASSERT_TRUE(WriteProfileString(ini, "MAIN", "a", "10"));
  // A new key in an existing section goes after that section's last key, "B=2", and before
  // "[Tail]". The blank line and the comment are kept.
  ASSERT_TRUE(WriteProfileString(ini, "Main", "New", "x"));
  // A new section is appended at the end of the file.
  ASSERT_TRUE(WriteProfileString(ini, "Added", "K", "v"));
  EXPECT_EQ(ReadWholeFile(ini), "; keep me\n[Main]\nA=10\n\n; note\nB=2\nNew=x\n[Tail]\nC=3\n[Added]\nK=v\n");
  ASSERT_TRUE(DeleteProfileKey(ini, "Main", "B"));
  EXPECT_EQ(GetProfileString(ini, "Main", "B", "gone"), "gone");
  const auto section = GetProfileSection(ini, "main");
  ASSERT_EQ(section.size(), 2u);
  EXPECT_EQ(section[1].first, "New");
  // Writing fails when the folder does not exist; no folder is created for it.
  EXPECT_FALSE(WriteProfileString(dir.Sub("missing/s.ini"), "Main", "A", "1"));
}

TEST(Profile, ConcurrentWritersLoseNothing) {
  TempDir dir;
  const std::string ini = dir.Sub("s.ini");
  constexpr int kKeys = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int k = 0; k < kKeys; ++k)
        ok = WriteProfileString(ini, "S", "p" + std::to_string(p) + "k" + std::to_string(k), "v") && ok;
      // _exit ends the child without running the exit handlers it inherited from the test process.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Both children wrote 40 keys each into one file. All 80 are expected, so neither process's
  // writes overwrote the other's.
  EXPECT_EQ(GetProfileSection(ini, "S").size(), 2u * kKeys);
}

}  // namespace
}  // namespace braxel

namespace braxel {
namespace {

TEST(ProfileDocument, EveryValueReadsBackAsSet) {
  // The values include leading and trailing blanks, quotes, '=' signs, a bracketed text, non-ASCII
  // letters and an empty value. Each must survive Text and FromText unchanged, with section and
  // key looked up without case.
  const std::string values[] = {"plain", " leading blank", "trailing blank ", "\"quoted\"", "'single'",
                                "a=b=c", "\"half", "[not a section]", "Ärger ✓", ""};
  ProfileDocument document;
  for (size_t i = 0; i < std::size(values); ++i) document.Set("S", "k" + std::to_string(i), values[i]);
  const ProfileDocument reread = ProfileDocument::FromText(document.Text());
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(reread.Value("s", "K" + std::to_string(i)), values[i]) << i;
}

TEST(ProfileSections, OneSaveWritesSeveralSectionsAndSkipsWhatCannotBeStored) {
  test::TempDir dir;
  const std::string ini = dir.WriteFile("s.ini", "; mine\n[B]\nx=1\n");
  // "b" matches the existing "[B]", so x is updated and y is added there, while "A" becomes a new
  // section. The value holding a line break cannot be stored and is left out.
  const ProfileSectionValues sections[] = {{"A", {{"k1", "v1"}, {"k2", "line\nbreak"}}}, {"b", {{"X", "2"}, {"y", "3"}}}};
  EXPECT_FALSE(WriteProfileSections(ini, sections));  // one value was skipped
  EXPECT_EQ(ReadWholeFile(ini), "; mine\n[B]\nx=2\ny=3\n[A]\nk1=v1\n");
  // Nothing is rewritten when nothing changes.
  struct stat before {};
  ASSERT_EQ(stat(ini.c_str(), &before), 0);
  const ProfileSectionValues same[] = {{"A", {{"k1", "v1"}}}};
  EXPECT_TRUE(WriteProfileSections(ini, same));
  struct stat after {};
  ASSERT_EQ(stat(ini.c_str(), &after), 0);
  // A file replaced by a new one would have a new inode, so an equal inode shows the unchanged
  // values left the file untouched.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_FALSE(WriteProfileSections(dir.Sub("missing/s.ini"), same));
}

}  // namespace
}  // namespace braxel
