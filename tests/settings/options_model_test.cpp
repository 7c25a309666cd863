// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/options_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/recording_prompter.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::RecordingPrompter;
using test::TempDir;


// Each test gets a fresh temporary directory, session, model and prompter, so nothing one test
// ticks or writes reaches another.
class OptionsTest : public ::testing::Test {
 protected:
  TempDir dir;
  Session session;
  // Starts true so that a successful Apply visibly clears it and a refused Apply visibly leaves it
  // alone.
  bool autoLoad = true;
  OptionsModel options;
  RecordingPrompter prompter;
};

// With both after-processing flags stored, Load ticks only the move box, which also enables the
// folder field; passing false for auto-load leaves that box unticked.
TEST_F(OptionsTest, LoadWithDeleteAndMoveStoredTicksOnlyMove) {
  session.bDeleteOriginalFileAfterProcessing = true;
  session.bMoveOriginalFileAfterProcessing = true;
  session.sMoveFileToFolder = "/moved";
  options.Load(session, false);
  EXPECT_TRUE(options.controls.cbMoveAfterProcessing);
  EXPECT_FALSE(options.controls.cbDeleteAfterProcessing);
  EXPECT_TRUE(options.controls.moveFolderEnabled);
  EXPECT_FALSE(options.controls.cbAutoLoadImages);
  EXPECT_EQ(options.controls.txtMoveToFolder, "/moved");
}

// Ticking either after-processing box unticks the other, and the folder field's enabled state
// follows the move box alone, so unticking move neither re-ticks delete nor leaves the folder
// enabled.
TEST_F(OptionsTest, DeleteAndMoveExcludeEachOther) {
  options.Load(session, true);
  EXPECT_FALSE(options.controls.moveFolderEnabled);
  options.ClickMoveAfterProcessing(true);
  EXPECT_TRUE(options.controls.moveFolderEnabled);
  options.ClickDeleteAfterProcessing(true);
  EXPECT_FALSE(options.controls.cbMoveAfterProcessing);
  EXPECT_FALSE(options.controls.moveFolderEnabled);
  options.ClickMoveAfterProcessing(true);
  EXPECT_FALSE(options.controls.cbDeleteAfterProcessing);
  options.ClickMoveAfterProcessing(false);
  EXPECT_FALSE(options.controls.moveFolderEnabled);
  EXPECT_FALSE(options.controls.cbDeleteAfterProcessing);
}

// A cancelled choice (nullopt) and an empty path both leave the typed folder as it was; only a
// non-empty path replaces it.
TEST_F(OptionsTest, CancelledFolderChoiceKeepsTheFolder) {
  options.Load(session, true);
  options.controls.txtMoveToFolder = "/kept";
  options.MoveFolderChosen(std::nullopt);
  options.MoveFolderChosen("");
  EXPECT_EQ(options.controls.txtMoveToFolder, "/kept");
  options.MoveFolderChosen("/chosen");
  EXPECT_EQ(options.controls.txtMoveToFolder, "/chosen");
  // The log file choice is only checked to end empty after an empty path.
  options.LogFileChosen("");
  EXPECT_EQ(options.controls.txtLogFile, "");
}

// Apply copies every box into the session, writes the auto-load box into the separate autoLoad
// flag, and trims the spaces around both paths before checking that they exist; kNone with no
// prompt means nothing was refused.
TEST_F(OptionsTest, ApplyWritesEverythingAndTrims) {
  const std::string folder = dir.MakeDir("moved");
  const std::string log = dir.WriteFile("run.log");
  options.Load(session, true);
  options.controls.cbSkipProcessedFiles = true;
  options.controls.cbAutoLoadImages = false;
  options.controls.cbTryAutodetectIfFailed = true;
  options.ClickMoveAfterProcessing(true);
  // The folder and log file exist on disk, so only the surrounding spaces could make the check
  // fail.
  options.controls.txtMoveToFolder = " " + folder + " ";
  options.controls.txtLogFile = log + "  ";
  EXPECT_EQ(options.Apply(session, autoLoad, prompter), OptionsModel::Focus::kNone);
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_TRUE(session.bSkipProcessedFiles);
  EXPECT_FALSE(autoLoad);
  EXPECT_TRUE(session.bMoveOriginalFileAfterProcessing);
  EXPECT_FALSE(session.bDeleteOriginalFileAfterProcessing);
  EXPECT_EQ(session.sMoveFileToFolder, folder);
  EXPECT_EQ(session.sLogFile, log);
}

// A folder of spaces trims to empty, and Apply then unticks move instead of refusing, writing the
// trimmed empty text back into the control.
TEST_F(OptionsTest, ApplyWithMoveAndEmptyFolderUnticksMove) {
  options.Load(session, true);
  options.ClickMoveAfterProcessing(true);
  options.controls.txtMoveToFolder = "   ";
  options.controls.txtLogFile = "x";  // one character: not checked
  EXPECT_EQ(options.Apply(session, autoLoad, prompter), OptionsModel::Focus::kNone);
  EXPECT_FALSE(session.bMoveOriginalFileAfterProcessing);
  EXPECT_EQ(options.controls.txtMoveToFolder, "");
  EXPECT_EQ(session.sLogFile, "x");
}

// Two refusals in a row; each returns the field that should take focus and shows exactly one
// message through the prompter, and the log file is checked before the move folder.
TEST_F(OptionsTest, ApplyRefusals) {
  options.Load(session, true);
  options.controls.txtLogFile = dir.Sub("missing.log");
  EXPECT_EQ(options.Apply(session, autoLoad, prompter), OptionsModel::Focus::kLogFile);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0], "|'Log File' does not exist.");

  // The log field is emptied so that the second Apply gets past the log check and reaches the
  // folder check.
  options.controls.txtLogFile.clear();
  options.controls.cbSkipProcessedFiles = true;
  options.controls.cbUseOriginalTimeStamps = true;
  options.controls.cbAutoLoadImages = false;
  options.ClickMoveAfterProcessing(true);
  options.controls.txtMoveToFolder = dir.Sub("nowhere");
  EXPECT_EQ(options.Apply(session, autoLoad, prompter), OptionsModel::Focus::kMoveFolder);
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[1], "|" + dir.Sub("nowhere") + "\n\ndoes not exist.");
  // The skip and time-stamp options are already written; the rest is not.
  EXPECT_TRUE(session.bSkipProcessedFiles);
  EXPECT_TRUE(session.bRetainInputFileTimeStamp);
  // autoLoad keeps its starting true because the refusal comes before the auto-load box is
  // written.
  EXPECT_TRUE(autoLoad);
  EXPECT_FALSE(session.bMoveOriginalFileAfterProcessing);
}

}  // namespace
}  // namespace braxel
