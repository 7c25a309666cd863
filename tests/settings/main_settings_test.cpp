// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/main_settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/process_state.h"
#include "settings/frame_settings.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::ReadWholeFile;
using test::TempDir;

// The profile-details catalogue passed to every read; its values are only ever compared as given,
// never taken apart here.
const ProfilePairs kCatalogue = {
    {"sSP_Details_SP_TRANSFORM_RESIZE", "^^^^^^^^^^^640^480^1"},
    {"sSP_Details_SP_FILTERDEINTERLACE", "^^^^^^^^^^^0"},
};

// Expected result of any read that finds no usable value: a default-constructed object plus the
// catalogue, because every read is handed kCatalogue and returns its entries in sSP_Details.
MainWindowSettings Defaults() {
  MainWindowSettings settings;
  settings.sSP_Details = kCatalogue;
  return settings;
}

class MainSettingsTest : public ::testing::Test {
 protected:
  // The command-line flag set through Process() outlives this fixture, so it is cleared after
  // every test; otherwise later tests would read and save as a command-line run, where saves
  // return false.
  void TearDown() override { Process().bCommandLineMode = false; }
  // Reads without history lists (nullptr), so only the settings values are compared.
  MainWindowSettings Read() { return ReadIniFile(ini, kCatalogue, nullptr); }
  TempDir dir;
  // Each test has its own TempDir, so this file starts absent unless the test writes it.
  std::string ini = dir.Sub("QV_SearchHistory.INI");
};

// Frame and main settings are saved into the one file, frame first, and the combined text must
// match the golden file byte for byte.
TEST_F(MainSettingsTest, DefaultsWriteTheGoldenFileAndReadBackIdentically) {
  ASSERT_TRUE(SaveFrameIniFile(ini, FrameWindowSettings()));
  ASSERT_TRUE(SaveIniFile(ini, Defaults(), nullptr));
  // The golden text is checked for emptiness first, so an unreadable golden file cannot pass by
  // comparing equal to an empty result.
  const std::string golden = ReadWholeFile(std::string(BRAXEL_SETTINGS_GOLDEN) + "/defaults.INI");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(ReadWholeFile(ini), golden);
  EXPECT_EQ(Read(), Defaults());
  EXPECT_EQ(ReadFrameIniFile(ini), FrameWindowSettings());
  // No settings file at all gives the same defaults.
  EXPECT_EQ(ReadIniFile(dir.Sub("none.INI"), kCatalogue, nullptr), Defaults());
}

TEST_F(MainSettingsTest, EveryValueRoundTrips) {
  // Every field is moved off its default, so a field that is lost on save or load makes the
  // comparison fail.
  MainWindowSettings s = Defaults();
  s.bWarnedAboutPrivacyMode = s.bEnablePrivacyMode =
      s.bWarnedAboutChangingOptionsFromShellExtender = true;
  s.bAutoLoadImages = false;
  // The last path has blanks at both ends, checking that stored texts are not trimmed.
  s.run = {true, false, false, "/logs/run log.txt", true, true, true, " /moved/ with blanks "};
  s.bDontShowFileMismatchAgain = true;
  s.logColWidths = {1, 2, 3, 4, 5};
  s.toDoColWidths = {6, 7, 8, 9, 0};
  s.sActionToDO = "S";
  s.lConversionMethod = 4;
  s.cbSpecialProcessesListIndex = 12;
  s.cbCommandLineWindowStateListIndex = 0;
  s.cbCommandLineThreadPriorityListIndex = 3;
  s.txtCommandLineWaitTimeInSeconds = "30";
  // Quotes and a caret inside a details value must come back unchanged.
  s.SetProcessDetails("sSP_Details_SP_TRANSFORM_RESIZE", "\"quoted\"^1");
  s.sImageConversionOptions = "1^2^^^^^^^^^";
  s.cbFileTypeTargetListIndex = 7;
  s.cbFileTypeOriginalListIndex = 3;
  s.cbDoSubfolders = 1;
  s.cbDoSubfoldersSpecialized = 1;
  s.cbFileTypeOriginalSpecializedListIndex = 2;
  ASSERT_TRUE(SaveIniFile(ini, s, nullptr));
  EXPECT_EQ(Read(), s);
  // A second save of the same values changes nothing.
  const std::string first = ReadWholeFile(ini);
  ASSERT_TRUE(SaveIniFile(ini, s, nullptr));
  EXPECT_EQ(ReadWholeFile(ini), first);
}

// The limit is inclusive: "/" plus kMaxSettingLength - 1 letters is exactly kMaxSettingLength long
// and survives, while the one-longer path at the second save reads back as empty.
TEST_F(MainSettingsTest, PathsUpToPathMaxSurviveLongerOnesAreAbsent) {
  MainWindowSettings s = Defaults();
  s.run.sMoveFileToFolder = "/" + std::string(600, 'm');
  s.run.sLogFile = "/" + std::string(kMaxSettingLength - 1, 'l');
  ASSERT_TRUE(SaveIniFile(ini, s, nullptr));
  EXPECT_EQ(Read().run.sMoveFileToFolder, s.run.sMoveFileToFolder);
  EXPECT_EQ(Read().run.sLogFile, s.run.sLogFile);
  s.run.sMoveFileToFolder = "/" + std::string(kMaxSettingLength, 'm');
  ASSERT_TRUE(SaveIniFile(ini, s, nullptr));
  EXPECT_EQ(Read().run.sMoveFileToFolder, "");
}

struct BadValueCase {
  const char* name;
  const char* lines;  // of section frmMain
};

class MainSettingsBadValues : public MainSettingsTest,
                              public ::testing::WithParamInterface<BadValueCase> {};

// Each case writes only a frmMain section with its lines; every bad or ignored value must fall
// back so the whole read equals Defaults().
TEST_P(MainSettingsBadValues, GiveTheDefaults) {
  dir.WriteFile("QV_SearchHistory.INI", std::string("[frmMain]\n") + GetParam().lines);
  EXPECT_EQ(Read(), Defaults());
}

// Values include a non-integer width (12.5), a negative width (-4), an index too large for 32 bits
// (99999999999) and a check box of 7. A stored lConversionMethod is not read on its own.
const BadValueCase kBadValues[] = {
    {"EmptyBooleans", "bAutoLoadImages=\nbTryAutodetectIfFailed=\nbEnablePrivacyMode=\n"},
    {"EmptyTexts", "sActionToDO=\nsSP_Details_SP_TRANSFORM_RESIZE=\nsLogFile=\n"},
    {"WidthsNotNumbers",
     "fgLog.ColWidth(7)=wide\nfgToDo.ColWidth(2)=12.5\nfgToDo.ColWidth(3)=-4\n"},
    {"IndexesNotNumbers",
     "cbSpecialProcesses.ListIndex=first\ncbFileTypeTarget.ListIndex=99999999999\n"},
    {"WaitTimeNotANumber", "txtCommandLineWaitTimeInSeconds=soon\n"},
    {"WorkerThreadsOutOfRange", "lWorkerThreads=-2\n"},
    {"WorkerThreadsNotANumber", "lWorkerThreads=all\n"},
    {"CheckBoxesOutOfRange", "cbDoSubfolders=7\ncbDoSubfoldersSpecialized=yes\n"},
    {"DerivedMethodIgnored", "lConversionMethod=4\n"},
    {"UnknownKeysIgnored", "sSomethingElse=1\n; a comment\n"},
};
// The case name becomes the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Cases, MainSettingsBadValues, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainSettingsTest, BooleanDialects) {
  dir.WriteFile(
      "QV_SearchHistory.INI",
      "[frmMain]\nbSkipProcessedFiles=True\nbRetainInputFileTimeStamp=1\nbAutoLoadImages=no\n"
      "sActionToDO=S12\n[frmTypeMatchNotification]\nbDontShowFileMismatchAgain=-1\n");
  const MainWindowSettings s = Read();
  EXPECT_TRUE(s.run.bSkipProcessedFiles);         // any letter case of TRUE
  EXPECT_FALSE(s.run.bRetainInputFileTimeStamp);  // "1" is not TRUE in this section
  EXPECT_FALSE(s.bAutoLoadImages);
  EXPECT_TRUE(s.bDontShowFileMismatchAgain);  // the general conversion elsewhere
  // The method comes from sActionToDO: "S12" yields 4 here, while the DerivedMethodIgnored case
  // shows a stored lConversionMethod key has no effect.
  EXPECT_EQ(s.lConversionMethod, 4);
}

TEST_F(MainSettingsTest, CommandLineRunWritesNothingAndCreatesNoLists) {
  // The original holds a comment, spaces around "=" and a CRLF, so any rewrite would change the
  // bytes compared at the end.
  const std::string before =
      "; the user's own layout\n[frmMain]\nbAutoLoadImages = TRUE\r\n[mruSource]\nmruSource1=/a\n";
  dir.WriteFile("QV_SearchHistory.INI", before);
  Process().bCommandLineMode = true;
  HistoryLists lists;
  MainWindowSettings s = ReadIniFile(ini, kCatalogue, &lists);
  // With the command-line flag set, reading with lists does not create the mruSource list even
  // though the file has one.
  EXPECT_FALSE(lists[HistoryId::mruSource].Exists());
  s.bAutoLoadImages = false;
  // Both saves must refuse and report false, leaving the file byte for byte as before.
  EXPECT_FALSE(SaveIniFile(ini, s, &lists));
  EXPECT_FALSE(SaveFrameIniFile(ini, FrameWindowSettings()));
  EXPECT_EQ(ReadWholeFile(ini), before);
}

// Section and key names match regardless of letter case ([FRMMAIN], SACTIONTODO).
// chkPersistRunning is read from section frmScheduler into the main settings.
TEST_F(MainSettingsTest, SaveKeepsOtherSectionsAndCommentsAndUpdatesInPlace) {
  dir.WriteFile("QV_SearchHistory.INI",
                "; "
                "kept\n[Language]\nLanguage_Code=German\n[FRMMAIN]\nSACTIONTODO=S\nsCustom=x\n["
                "frmScheduler]\nchkPersistRunning=1\n");
  MainWindowSettings s = Read();
  EXPECT_EQ(s.chkPersistRunning, 1);
  EXPECT_EQ(s.sActionToDO, "S");
  ASSERT_TRUE(SaveIniFile(ini, s, nullptr));
  const std::string text = ReadWholeFile(ini);
  // The original lines up to sCustom stay as the prefix, spelling included, so saved keys update
  // in place and new ones follow them.
  EXPECT_TRUE(text.starts_with(
      "; kept\n[Language]\nLanguage_Code=German\n[FRMMAIN]\nSACTIONTODO=S\nsCustom=x\n"))
      << text;
  EXPECT_NE(text.find("[frmScheduler]\nchkPersistRunning=1\n"), std::string::npos);
  EXPECT_EQ(Read(), s);
}

TEST_F(MainSettingsTest, FramePlacementOnlyInTheNormalState) {
  FrameWindowSettings frame;
  // WindowState 2 is not the normal state, so Left is not written and reads back as its default of
  // 150.
  frame.WindowState = 2;
  frame.Left = 999;
  frame.bFirstTimeUser = "true";  // written back as read
  ASSERT_TRUE(SaveFrameIniFile(ini, frame));
  EXPECT_EQ(ReadWholeFile(ini), "[frmMainMDI]\nbFirstTimeUser=true\nWindowState=2\n");
  const FrameWindowSettings read = ReadFrameIniFile(ini);
  EXPECT_EQ(read.Left, 150);
  // bFirstTimeUser is kept as the text "true", yet FirstTimeUser() reports false for it.
  EXPECT_FALSE(read.FirstTimeUser());
  EXPECT_FALSE(read.PlacementApplies());
  // An out-of-range state (5) reads as 0 and a zero Width as 16635. With Top=120000 this placement
  // must be restored.
  dir.WriteFile("QV_SearchHistory.INI", "[frmMainMDI]\nWindowState=5\nWidth=0\nTop=120000\n");
  const FrameWindowSettings odd = ReadFrameIniFile(ini);
  EXPECT_EQ(odd.WindowState, 0);
  EXPECT_EQ(odd.Width, 16635);
  EXPECT_TRUE(FramePlacementNeedsRestore(odd));
}

TEST_F(MainSettingsTest, ImageViewerPlacementDefaultsAndNormalStateOnly) {
  // A missing file gives state 0 with placement 1000, 1000, 6500, 7200.
  EXPECT_EQ(ReadImageViewerSettings(SettingsReader(ini)), (ImageViewerWindowSettings{0, 1000, 1000, 6500, 7200}));
  ASSERT_TRUE(SaveImageViewerSettings(ini, {0, 1440, 720, 8000, 9000}));
  EXPECT_EQ(ReadImageViewerSettings(SettingsReader(ini)), (ImageViewerWindowSettings{0, 1440, 720, 8000, 9000}));
  // A non-normal state writes only WindowState; the stored placement from the earlier save stays.
  ASSERT_TRUE(SaveImageViewerSettings(ini, {2, 1, 2, 3, 4}));
  EXPECT_EQ(ReadWholeFile(ini), "[frmImageViewer]\nWindowState=2\nLeft=1440\nTop=720\nWidth=8000\nHeight=9000\n");
  // Invalid values give the full defaults.
  dir.WriteFile("QV_SearchHistory.INI", "[frmImageViewer]\nWindowState=7\nHeight=-3\nLeft=x\n");
  EXPECT_EQ(ReadImageViewerSettings(SettingsReader(ini)), ImageViewerWindowSettings());
}

// Two processes save different sections at the same moment, round after round; after every
// round both sections hold that round's values completely.
TEST_F(MainSettingsTest, ConcurrentSavesOfDifferentSectionsLoseNothing) {
  constexpr int kRounds = 100;
  ASSERT_TRUE(SaveIniFile(ini, Defaults(), nullptr));
  // Baseline key count of the main section. Each round must end with exactly this many keys, so a
  // duplicated or dropped key fails the round.
  const size_t mainKeys = ProfileDocument::Load(ini).Section(kMainSection).size();
  // Per child, go starts one round and done reports it finished; these are the only links between
  // the processes.
  int go[2][2], done[2][2];
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    ASSERT_EQ(pipe(go[p]), 0);
    ASSERT_EQ(pipe(done[p]), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      char byte = 0;
      // A child stops early when go delivers no byte, so a parent that fails cannot leave it
      // waiting.
      for (int round = 0; round < kRounds && read(go[p][0], &byte, 1) == 1; ++round) {
        if (p == 0) {
          MainWindowSettings s = Defaults();
          s.run.sLogFile = "/logs/round" + std::to_string(round) + ".log";
          s.logColWidths.fill(round);
          // A failed save is remembered for the exit status without stopping the rounds.
          ok = SaveIniFile(ini, s, nullptr) && ok;
        } else {
          FrameWindowSettings frame;
          frame.Left = frame.Top = frame.Width = frame.Height = round + 1;
          ok = SaveFrameIniFile(ini, frame) && ok;
        }
        ok = write(done[p][1], "x", 1) == 1 && ok;
      }
      // _exit ends the forked copy without running atexit handlers or static destructors of the
      // test process.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  int intact = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Both children start the round together, so their saves overlap; the parent reads only after
    // both report done.
    for (int p = 0; p < 2; ++p) ASSERT_EQ(write(go[p][1], "g", 1), 1);
    char byte = 0;
    for (int p = 0; p < 2; ++p) ASSERT_EQ(read(done[p][0], &byte, 1), 1);
    const MainWindowSettings main = Read();
    const FrameWindowSettings frame = ReadFrameIniFile(ini);
    // Round r is intact when the log path names r, the last width is r, and the frame Left and
    // Height are r + 1.
    const bool ok = main.run.sLogFile == "/logs/round" + std::to_string(round) + ".log" &&
                    main.logColWidths[4] == round && frame.Left == round + 1 &&
                    frame.Height == round + 1 &&
                    ProfileDocument::Load(ini).Section(kMainSection).size() == mainKeys;
    EXPECT_TRUE(ok) << "round " << round << ":\n" << ReadWholeFile(ini);
    intact += ok;
  }
  // Each child must exit with 0, meaning every one of its saves and writes succeeded.
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(intact, kRounds);
}

}  // namespace
}  // namespace braxel
