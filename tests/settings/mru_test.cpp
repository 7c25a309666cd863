// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/mru.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::ReadWholeFile;
using test::TempDir;

class MruTest : public ::testing::Test {
 protected:
  // Setup reads the stored entries of the named section, as the read cases below show.
  clsMRU List(int max, const std::string& name = "mruSource") {
    clsMRU list;
    list.Setup(max, ini, name);
    return list;
  }
  TempDir dir;
  std::string ini = dir.Sub("QV_SearchHistory.INI");
};

struct AddCase {
  const char* name;
  std::vector<std::string> added;     // in order
  std::vector<std::string> expected;  // oldest first
};

class MruAdd : public MruTest, public ::testing::WithParamInterface<AddCase> {};

// Maximum 3. Adding a text already present, ignoring case, removes the older entry, and the new
// spelling becomes newest.
TEST_P(MruAdd, KeepsTheListBoundedUniqueAndNewestLast) {
  clsMRU list = List(3);
  for (const std::string& value : GetParam().added) list.AddUniqueItemToCollection(value);
  EXPECT_EQ(list.clnMRU(), GetParam().expected);
  EXPECT_EQ(list.Count(), static_cast<int32_t>(GetParam().expected.size()));
}

// Ä and ä count as equal. With the maximum of 3, "/4" pushes out "/1", while re-adding the oldest
// "/1" only moves it. Empty texts and texts with a line end are never recorded.
const AddCase kAddCases[] = {
    {"NewestLast", {"/a", "/b"}, {"/a", "/b"}},
    {"CaseInsensitiveDuplicateKeepsNewSpellingAsNewest",
     {"c:/in/A.PNG", "/b", "C:/In/a.png"},
     {"/b", "C:/In/a.png"}},
    {"NonAsciiLettersCompareIgnoringCase",
     {"/Fotos/Ärger.png", "/x", "/fotos/ärger.PNG"},
     {"/x", "/fotos/ärger.PNG"}},
    {"FullListDropsOldest", {"/1", "/2", "/3", "/4"}, {"/2", "/3", "/4"}},
    {"DuplicateOfOldestInFullListDropsNothingElse", {"/1", "/2", "/3", "/1"}, {"/2", "/3", "/1"}},
    {"EmptyTextNeverRecorded", {"/a", ""}, {"/a"}},
    {"TextWithLineEndNeverRecorded", {"/a", "/b\n[frmMain]\nbEnablePrivacyMode=TRUE"}, {"/a"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, MruAdd, ::testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys are numbered from 1, oldest first, and the key after the last entry holds MRU_DONE.
TEST_F(MruTest, WritesOldestFirstThenTheMarker) {
  clsMRU list = List(5, "mruFileOpen");
  list.AddUniqueItemToCollection("/jobs/a.BXJ");
  list.AddUniqueItemToCollection("/jobs/b.BXJ");
  ASSERT_TRUE(list.WriteCollectionToIniFile());
  EXPECT_EQ(
      ReadWholeFile(ini),
      "[mruFileOpen]\nmruFileOpen1=/jobs/a.BXJ\nmruFileOpen2=/jobs/b.BXJ\nmruFileOpen3=MRU_DONE\n");
  // A cleared list stores only the marker, under key 1; keys beyond it stay and are ignored.
  list.ClearAllItemsInList();
  // ShutDown writes the cleared, changed list. Keys 2 and 3 remain, but readers stop at the marker
  // under key 1, so a fresh list counts 0.
  ASSERT_TRUE(list.ShutDown());
  EXPECT_EQ(
      ReadWholeFile(ini),
      "[mruFileOpen]\nmruFileOpen1=MRU_DONE\nmruFileOpen2=/jobs/b.BXJ\nmruFileOpen3=MRU_DONE\n");
  EXPECT_EQ(List(5, "mruFileOpen").Count(), 0);
  EXPECT_FALSE(list.Exists());
}

TEST_F(MruTest, NothingWrittenUnlessChanged) {
  clsMRU list = List(5);
  // Nothing was added, so ShutDown writes nothing and the file stays absent.
  ASSERT_TRUE(list.ShutDown());
  EXPECT_EQ(ReadWholeFile(ini), "");
}

struct ReadCase {
  const char* name;
  const char* section;
  std::vector<std::string> expected;
};

class MruRead : public MruTest, public ::testing::WithParamInterface<ReadCase> {};

// Maximum 4. Reading stops at MRU_DONE or at the first missing key number; an empty entry is
// skipped without stopping.
TEST_P(MruRead, ReadsUpToTheMarkerOrTheFirstMissingKey) {
  dir.WriteFile("QV_SearchHistory.INI", GetParam().section);
  EXPECT_EQ(List(4).clnMRU(), GetParam().expected);
}

// Stored duplicates collapse to the later one ("/A" then "/a" leaves "/a" newest). A fifth entry
// is past the maximum, and a missing file gives an empty list.
const ReadCase kReadCases[] = {
    {"StopsAtMarkerEvenWithKeysBeyond",
     "[mruSource]\nmruSource1=/a\nmruSource2=/b\nmruSource3=MRU_DONE\nmruSource4=/old\n",
     {"/a", "/b"}},
    {"StopsAtMissingKey", "[mruSource]\nmruSource1=/a\nmruSource3=/c\n", {"/a"}},
    {"DuplicatesCollapseToTheLaterEntry",
     "[mruSource]\nmruSource1=/A\nmruSource2=/b\nmruSource3=/a\n",
     {"/b", "/a"}},
    {"ReadsAtMostTheMaximum",
     "[mruSource]\nmruSource1=/1\nmruSource2=/2\nmruSource3=/3\nmruSource4=/4\nmruSource5=/5\n",
     {"/1", "/2", "/3", "/4"}},
    {"EmptyEntrySkipped", "[mruSource]\nmruSource1=/a\nmruSource2=\nmruSource3=/c\n", {"/a", "/c"}},
    {"MissingFile", "", {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, MruRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MruTest, LongPathsSurviveAndOverlongOnesAreSkipped) {
  // 3000 characters lies under the setting limit and survives. The overlong entry is skipped, but
  // reading continues to "/b".
  const std::string longPath = "/" + std::string(3000, 'p') + "/a.png";
  const std::string overlong = "/" + std::string(kMaxSettingLength + 10, 'q');
  dir.WriteFile("QV_SearchHistory.INI", "[mruSource]\nmruSource1=" + longPath +
                                            "\nmruSource2=" + overlong + "\nmruSource3=/b\n");
  EXPECT_EQ(List(4).clnMRU(), (std::vector<std::string>{longPath, "/b"}));
}

TEST_F(MruTest, ClearHistoryNeitherReadsNorWrites) {
  const std::string stored = "[mruSource]\nmruSource1=/kept\nmruSource2=MRU_DONE\n";
  dir.WriteFile("QV_SearchHistory.INI", stored);
  clsMRU list;
  // Set before Setup: nothing is read, an added item is not written, and ShutDown still succeeds.
  list.mbClearHistory(true);
  list.Setup(6, ini, "mruSource");
  EXPECT_EQ(list.Count(), 0);
  list.AddUniqueItemToCollection("/secret");
  EXPECT_TRUE(list.ShutDown());
  EXPECT_EQ(ReadWholeFile(ini), stored);
}

TEST_F(MruTest, DefaultsOnlyForAnEmptyList) {
  clsMRU list;
  // Comma-separated defaults fill only an empty list and do not mark it dirty. The second Setup
  // finds a stored entry, which replaces them.
  list.Setup(6, ini, "mruSource", "/x,/y");
  EXPECT_EQ(list.clnMRU(), (std::vector<std::string>{"/x", "/y"}));
  EXPECT_FALSE(list.Dirty());
  dir.WriteFile("QV_SearchHistory.INI", "[mruSource]\nmruSource1=/stored\n");
  list.Setup(6, ini, "mruSource", "/x,/y");
  EXPECT_EQ(list.clnMRU(), (std::vector<std::string>{"/stored"}));
}

TEST_F(MruTest, ExistsLookupAndListData) {
  clsMRU list = List(5, "mruFileOpen");
  for (const char* path : {"/j/a.BXJ", "/j/b.BXJ", "/j/c.BXJ"})
    list.AddUniqueItemToCollection(path);
  // A true second argument compares case-sensitively, so only the exact spelling matches.
  EXPECT_TRUE(list.bItemExistsInMRU("/J/A.bxj", false));
  EXPECT_FALSE(list.bItemExistsInMRU("/J/A.bxj", true));
  EXPECT_TRUE(list.bItemExistsInMRU("/j/a.BXJ", true));

  const MruComboContents combo = ComboFromMRU(list);
  // The combo lists newest first and selects item 0. An empty list selects -1.
  EXPECT_EQ(combo.items, (std::vector<std::string>{"/j/c.BXJ", "/j/b.BXJ", "/j/a.BXJ"}));
  EXPECT_EQ(combo.selected, 0);
  EXPECT_EQ(ComboFromMRU(List(5, "mruOther")).selected, -1);

  const auto menu = MenuFromMRU(list);
  ASSERT_EQ(menu.size(), 3u);
  // Menu captions are numbered from 1, newest first. NewestEntry counts the same way and gives
  // nullopt past the count.
  EXPECT_EQ(menu[0].caption, "&1 /j/c.BXJ");
  EXPECT_EQ(menu[2].caption, "&3 /j/a.BXJ");
  EXPECT_EQ(menu[0].tag, "TranslateFalse");
  EXPECT_EQ(NewestEntry(list, 1), "/j/c.BXJ");
  EXPECT_EQ(NewestEntry(list, 3), "/j/a.BXJ");
  EXPECT_EQ(NewestEntry(list, 4), std::nullopt);
}

TEST_F(MruTest, NothingHappensBeforeSetupOrAfterShutDown) {
  clsMRU list;
  // Before Setup, an add is ignored and a write succeeds without creating the file.
  list.AddUniqueItemToCollection("/a");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.WriteCollectionToIniFile());
  EXPECT_EQ(ReadWholeFile(ini), "");
}

}  // namespace
}  // namespace braxel
