// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "settings/privacy_mode.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::ReadWholeFile;
using test::TempDir;

// A settings file with stored history in three of the lists.
constexpr char kStored[] =
    "[mruSource]\nmruSource1=/in/old.png\nmruSource2=/in/new.png\nmruSource3=MRU_DONE\n"
    "[mruFileOpen]\nmruFileOpen1=/jobs/a.BXJ\nmruFileOpen2=MRU_DONE\n"
    "[mruScheduleSource]\nmruScheduleSource1=/jobs/nightly.BXJ\nmruScheduleSource2=MRU_DONE\n";

// Before each test, SetUp writes the stored history file; Start then builds the main lists and the
// schedule list from that same file.
class PrivacyTest : public ::testing::Test {
 protected:
  // SetUp runs after the members are constructed, so dir and ini are ready to use here.
  void SetUp() override { dir.WriteFile("QV_SearchHistory.INI", kStored); }
  // The same privacy value goes into the settings flag and into CreateMainLists, so the two start
  // out agreeing; the schedule list is created with no privacy argument.
  void Start(bool privacy) {
    settings.bEnablePrivacyMode = privacy;
    lists.CreateMainLists(ini, privacy);
    lists.CreateScheduleList(ini);
  }
  // Puts "/secret" paths into several lists, through both UpdateMRUs and direct adds, so that
  // later checks can search saved text for "secret".
  void UseEveryList() {
    HistoryLists::ItemTexts texts;
    texts.cbOriginalFile = "/secret/in.png";
    texts.cbTargetFile = "/secret/out.jpg";
    lists.UpdateMRUs("C", texts);
    texts = {};
    texts.cbOriginalFileSpecialized = "/secret/s.png";
    texts.cbCommandLine = "/usr/bin/secret";
    lists.UpdateMRUs("S12", texts);
    lists[HistoryId::mruFileOpen].AddUniqueItemToCollection("/secret/job.BXJ");
    lists[HistoryId::mruScheduleSource].AddUniqueItemToCollection("/secret/nightly.BXJ");
  }
  // Sums the visible entries over all kHistoryListCount lists; zero means none of the stored
  // history is shown.
  size_t TotalEntries() {
    size_t total = 0;
    for (size_t i = 0; i < kHistoryListCount; ++i)
      total += lists[static_cast<HistoryId>(i)].clnMRU().size();
    return total;
  }
  TempDir dir;
  // dir is declared before ini, so it already exists when this initializer calls dir.Sub.
  std::string ini = dir.Sub("QV_SearchHistory.INI");
  MainWindowSettings settings;
  HistoryLists lists;
};

// Switching on hides the stored entries, and writing while on leaves the file byte for byte
// unchanged. Switching off brings back exactly the stored entries and drops everything added in
// privacy mode.
TEST_F(PrivacyTest, OnHidesAndKeepsEverythingOffTheDiskOffRestoresExactly) {
  Start(false);
  // The stored source list is copied before switching, so it can be compared after privacy mode is
  // turned off.
  const std::vector<std::string> source = lists[HistoryId::mruSource].clnMRU();
  EXPECT_EQ(source, (std::vector<std::string>{"/in/old.png", "/in/new.png"}));

  SetEnablePrivacyMode(settings, lists, true);
  EXPECT_TRUE(settings.bEnablePrivacyMode);
  EXPECT_EQ(TotalEntries(), 0u);
  EXPECT_TRUE(MenuFromMRU(lists[HistoryId::mruFileOpen]).empty());
  UseEveryList();
  // The recent-files menu shows only what was used in privacy mode, never the stored history.
  EXPECT_EQ(MenuFromMRU(lists[HistoryId::mruFileOpen]).size(), 1u);
  // Every list is written explicitly while privacy is on; the file must still equal kStored
  // afterwards.
  for (size_t i = 0; i < kHistoryListCount; ++i)
    lists[static_cast<HistoryId>(i)].WriteCollectionToIniFile();
  EXPECT_EQ(ReadWholeFile(ini), kStored);

  SetEnablePrivacyMode(settings, lists, false);
  EXPECT_EQ(lists[HistoryId::mruSource].clnMRU(), source);
  EXPECT_EQ(lists[HistoryId::mruFileOpen].clnMRU(), (std::vector<std::string>{"/jobs/a.BXJ"}));
  EXPECT_EQ(lists[HistoryId::mruScheduleSource].clnMRU(),
            (std::vector<std::string>{"/jobs/nightly.BXJ"}));
  // Four entries: two source, one file-open and one schedule. Nothing added by UseEveryList
  // survives.
  EXPECT_EQ(TotalEntries(), 4u);
  EXPECT_FALSE(lists[HistoryId::mruSource].Dirty());
}

// A save in privacy mode keeps the stored history as the start of the file, leaves every "/secret"
// path out, and still records the privacy flag itself.
TEST_F(PrivacyTest, StartingInPrivacyModeShowsNothingAndSavesNoHistory) {
  Start(true);
  EXPECT_EQ(TotalEntries(), 0u);
  UseEveryList();
  ASSERT_TRUE(SaveIniFile(ini, settings, &lists));
  lists[HistoryId::mruScheduleSource].ShutDown();
  const std::string text = ReadWholeFile(ini);
  EXPECT_TRUE(text.starts_with(kStored)) << text;
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  EXPECT_NE(text.find("bEnablePrivacyMode=TRUE"), std::string::npos);
}

// New entries follow the stored ones. The source list held two entries, so "/secret/in.png"
// becomes mruSource3 and the end marker moves to mruSource4; the file-open entry likewise lands at
// position 2.
TEST_F(PrivacyTest, WithoutPrivacyTheSaveRecordsTheLists) {
  Start(false);
  UseEveryList();
  ASSERT_TRUE(SaveIniFile(ini, settings, &lists));
  const ProfileDocument saved = ProfileDocument::Load(ini);
  EXPECT_EQ(saved.Value("mruSource", "mruSource3"), "/secret/in.png");
  EXPECT_EQ(saved.Value("mruSource", "mruSource4"), "MRU_DONE");
  EXPECT_EQ(saved.Value("mruTarget", "mruTarget1"), "/secret/out.jpg");
  EXPECT_EQ(saved.Value("mruCommandLine", "mruCommandLine1"), "/usr/bin/secret");
  EXPECT_EQ(saved.Value("mruFileOpen", "mruFileOpen2"), "/secret/job.BXJ");
  // Lists that were not used stay as they were; the lists are released by the save.
  EXPECT_FALSE(saved.Value("mruTargetSpecialized", "mruTargetSpecialized1"));
  EXPECT_FALSE(lists[HistoryId::mruSource].Exists());
}

// One row per menu-click scenario: the starting state, what the prompt returns, and the expected
// prompt, toggle and warned outcomes.
struct MenuCase {
  const char* name;
  bool privacyOn;
  bool warned;
  // Returned by the prompt callback; rows that expect no prompt leave it value-initialised.
  PrivacyPromptAnswer answer;
  bool promptShown;
  bool toggled;
  bool warnedAfter;
};

class PrivacyMenu : public PrivacyTest, public ::testing::WithParamInterface<MenuCase> {};

// PrivacyMenuClicked returns whether it toggled the mode. It calls the prompt only when switching
// on without an earlier warning, and lists.privacy() must end up matching the settings flag.
TEST_P(PrivacyMenu, PromptsOnlyBeforeSwitchingOn) {
  const MenuCase& c = GetParam();
  Start(c.privacyOn);
  settings.bWarnedAboutPrivacyMode = c.warned;
  bool shown = false;
  const bool toggled = PrivacyMenuClicked(settings, lists, [&](const PrivacyPrompt& prompt) {
    shown = true;
    EXPECT_EQ(prompt.caption, "Privacy Mode - Beta");
    EXPECT_NE(prompt.text.find("Enable Privacy Mode to: \r\n1. "), std::string::npos);
    return c.answer;
  });
  EXPECT_EQ(shown, c.promptShown);
  EXPECT_EQ(toggled, c.toggled);
  // On bools, != is exclusive or: a start of false that toggled ends true, and a start of true
  // that toggled ends false.
  EXPECT_EQ(settings.bEnablePrivacyMode, c.privacyOn != c.toggled);
  EXPECT_EQ(settings.bWarnedAboutPrivacyMode, c.warnedAfter);
  EXPECT_EQ(lists.privacy(), settings.bEnablePrivacyMode);
}

// In these rows warnedAfter equals the answer's second member, so Cancel with that member set
// records the warning without switching on.
const MenuCase kMenuCases[] = {
    {"ContinueSwitchesOn", false, false, {true, false}, true, true, false},
    {"CancelChangesNothingButTheNeverShowBox", false, false, {false, true}, true, false, true},
    {"AlreadyWarnedSwitchesOnWithoutPrompt", false, true, {}, false, true, true},
    {"SwitchingOffNeverPrompts", true, false, {}, false, true, false},
};
// Each instance takes its name from the row's name field.
INSTANTIATE_TEST_SUITE_P(Cases, PrivacyMenu, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace braxel
