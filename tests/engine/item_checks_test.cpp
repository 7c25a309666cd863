// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/item_checks.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "engine/process_state.h"
#include "engine/prompter.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::TempDir;

// Answers questions from a script and records every message.
class ScriptedPrompter : public Prompter {
 public:
  // Answers are handed out front first; once the queue is empty every question gets kCancel.
  std::deque<PromptAnswer> answers;
  // Texts of every information, warning and question, in call order, so a test can check the last
  // one through back().
  std::vector<std::string> messages;
  void Information(const std::string&, const std::string& text) override { messages.push_back(text); }
  void Warning(const std::string&, const std::string& text) override { messages.push_back(text); }
  PromptAnswer YesNo(const std::string&, const std::string& text) override { return Answer(text); }
  PromptAnswer YesNoCancel(const std::string&, const std::string& text) override { return Answer(text); }
  PromptAnswer OkCancel(const std::string&, const std::string& text) override { return Answer(text); }

 private:
  // Shared by the three question kinds. It records the text before choosing the answer, so a test
  // that scripts fewer answers than questions gets kCancel for the rest rather than an error.
  PromptAnswer Answer(const std::string& text) {
    messages.push_back(text);
    PromptAnswer a = answers.empty() ? PromptAnswer::kCancel : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
};

class ItemChecks : public ::testing::Test {
 protected:
  // The prompter becomes the process-wide one and command-line mode is off, so any question the
  // checks ask goes to the script.
  void SetUp() override {
    prompter = std::make_shared<ScriptedPrompter>();
    SetCurrentPrompter(prompter);
    Process().bCommandLineMode = false;
  }
  // Uninstalls the prompter so no later test reaches this fixture's script.
  void TearDown() override { SetCurrentPrompter(nullptr); }

  clsConversionOptions Item(const std::string& in, const std::string& out, int32_t inCode = 8,
                            int32_t outCode = 1) {
    clsConversionOptions item;
    item.sOriginalFile = in;
    item.sTargetFile = out;
    item.lOriginalFileType = inCode;
    item.lTargetFileType = outCode;
    // Non-blank parameters keep every case clear of -10; only the "empty parameters" case replaces
    // them with spaces.
    item.sExtraParams = std::string(20, '^');
    return item;
  }

  TempDir dir;
  std::shared_ptr<ScriptedPrompter> prompter;
};

TEST_F(ItemChecks, ConversionCodes) {
  const std::string file = dir.WriteFile("in/a.png");
  // A plain file used as a folder name, so no path below it can be created. The -3 and -6 cases
  // rely on this.
  const std::string blocker = dir.WriteFile("blocker");
  struct Case {
    const char* name;
    clsConversionOptions item;
    int32_t code;
  };
  std::vector<Case> cases = {
      {"valid folder item", Item(dir.Sub("in/*.png"), dir.Sub("out/*.jpg")), 0},
      {"input prefix is not a folder", Item(dir.Sub("in/img*.png"), dir.Sub("out/*.jpg")), -1},
      {"output folder cannot be made", Item(dir.Sub("in/*.png"), blocker + "/x/*.jpg"), -3},
      {"missing input file", Item(dir.Sub("in/none.png"), dir.Sub("o.jpg")), -4},
      {"one file to a wildcard", Item(file, dir.Sub("out/*.jpg")), -5},
      {"output parent cannot be made", Item(file, blocker + "/x/o.jpg"), -6},
      {"output code without extension", Item(file, dir.Sub("o.jpg"), 8, 99), -7},
      {"type mismatch in the window", Item(file, dir.Sub("o.jpg"), 1, 1), -13},
      {"jpeg counts as jpg", Item(dir.WriteFile("p.jpeg"), dir.Sub("o.png"), 1, 8), 0},
      {"heif counts as heic", Item(dir.WriteFile("p.heif"), dir.Sub("o.png"), 17, 8), 0},
      {"new output codes have extensions", Item(file, dir.Sub("o.jxl"), 8, 18), 0},
  };
  // Appended after the list because its parameters must be overwritten after Item has filled them.
  cases.push_back({"empty parameters", Item(file, dir.Sub("o.jpg")), -10});
  cases.back().item.sExtraParams = "  ";
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Validation writes its verdict into the case's own item; 0 means accepted.
    CompleteAndValidateItem(c.item);
    EXPECT_EQ(c.item.lErr, c.code);
  }
  // A one-file output in a missing folder creates that folder.
  clsConversionOptions created = Item(file, dir.Sub("new/deep/o.jpg"));
  // In the -6 case the missing parent sits below a file. Here the folders can be made, so
  // validation creates new/deep and accepts the item.
  CompleteAndValidateItem(created);
  EXPECT_EQ(created.lErr, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Sub("new/deep")));
}

TEST_F(ItemChecks, SpecialCodes) {
  const std::string file = dir.WriteFile("in/a.png");
  // Builds a special-process item ("S") whose output type is UNSET_FILE_TYPE, and returns it after
  // validation.
  const auto special = [&](int32_t process, const std::string& in, const std::string& out) {
    clsConversionOptions item = Item(in, out, 8, UNSET_FILE_TYPE);
    item.sActionToDo = "S";
    item.lSpecialProcess = process;
    CompleteAndValidateItem(item);
    return item;
  };
  // A wildcard input to a one-file output gives -2, and an empty output gives -9. Processes 30 and
  // 61 give -101 with a one-file input. Process 100 with a wildcard input and no output gives
  // -102.
  EXPECT_EQ(special(12, dir.Sub("in/*.png"), dir.Sub("o.png")).lErr, -2);
  EXPECT_EQ(special(12, file, "").lErr, -9);
  EXPECT_EQ(special(30, file, dir.Sub("o.png")).lErr, -101);
  EXPECT_EQ(special(61, file, dir.Sub("o.png")).lErr, -101);
  EXPECT_EQ(special(100, dir.Sub("in/*.sh"), "").lErr, -102);
  // With a wildcard on both sides validation passes and fills the unset output type from the input
  // type, 8.
  const clsConversionOptions ok = special(12, dir.Sub("in/*.png"), dir.Sub("out/*.png"));
  EXPECT_EQ(ok.lErr, 0);
  EXPECT_EQ(ok.lTargetFileType, 8);
}

TEST_F(ItemChecks, UnwritableOutputReplacesEarlierCode) {
  // The missing input alone gives -4, as in ConversionCodes, yet the output below /proc makes
  // -1000000 the final code.
  clsConversionOptions item = Item(dir.Sub("in/none.png"), "/proc/out.jpg");
  CompleteAndValidateItem(item);
  EXPECT_EQ(item.lErr, -1000000);
  // The command-line text is the section and message joined by ": ", followed by the output path
  // on its own line.
  EXPECT_EQ(CommandLineItemErrorText(item),
            "Output Folder: Output folder is a system folder and should not be used.\n/proc/out.jpg");
}

TEST_F(ItemChecks, FolderVariablesAreKept) {
  // %USERPROFILE% is resolved through HOME, and the check passes with the name in either letter
  // case.
  setenv("HOME", dir.path().c_str(), 1);
  dir.WriteFile("in/a.png");
  clsConversionOptions item = Item("%USERPROFILE%/in/*.png", "%userprofile%/out/*.jpg");
  CompleteAndValidateItem(item);
  EXPECT_EQ(item.lErr, 0);
  // Validation expands the variables only to check the paths; an item that passes keeps its text
  // as entered.
  EXPECT_EQ(item.sOriginalFile, "%USERPROFILE%/in/*.png");
  EXPECT_EQ(item.sTargetFile, "%userprofile%/out/*.jpg");
  // A completed output name keeps its expanded, completed text.
  clsConversionOptions completed = Item("%USERPROFILE%/in/*.png", "%USERPROFILE%/out2");
  CompleteAndValidateItem(completed);
  EXPECT_EQ(completed.sTargetFile, dir.Sub("out2/*.jpg"));
}

TEST_F(ItemChecks, WindowPresenterRepairs) {
  const std::string file = dir.WriteFile("a.png");
  // -6 answered Yes creates the folder.
  clsConversionOptions missing = Item(file, dir.Sub("x/o.jpg"));
  // lErr is set by hand, so ShowItemError is tested apart from validation.
  missing.lErr = -6;
  prompter->answers = {PromptAnswer::kYes};
  EXPECT_TRUE(ShowItemError(missing));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Sub("x")));
  // The question names the missing parent folder of the output file, not the file itself.
  EXPECT_EQ(prompter->messages.back(), "Output Folder\n\n" + dir.Sub("x") + "\n\ndoes not exist.  Create it?");

  // -1000000 answered OK takes the corrected path into the item and the output box.
  clsConversionOptions system = Item(file, "/usr/out/o.jpg");
  system.lErr = -1000000;
  std::string shown;
  ItemErrorView view;
  view.setOutputText = [&](const std::string& text) { shown = text; };
  prompter->answers = {PromptAnswer::kOk};
  // OK replaces the system-folder target with a path outside /usr/ that still ends in /out/o.jpg,
  // and hands the same text to the view.
  EXPECT_TRUE(ShowItemError(system, view));
  EXPECT_NE(system.sTargetFile.find("/out/o.jpg"), std::string::npos);
  EXPECT_FALSE(system.sTargetFile.starts_with("/usr/"));
  EXPECT_EQ(shown, system.sTargetFile);

  // -13: continuing clears the code; declining keeps it.
  clsConversionOptions mismatch = Item(file, dir.Sub("o.jpg"));
  mismatch.lErr = -13;
  // The view is reused and still holds setOutputText. For -13, ShowItemError asks
  // confirmTypeMismatch rather than the prompter.
  view.confirmTypeMismatch = [] { return false; };
  EXPECT_FALSE(ShowItemError(mismatch, view));
  view.confirmTypeMismatch = [] { return true; };
  // Declining left -13 in place, so this second call sees the same code; accepting returns true
  // and resets lErr to 0.
  EXPECT_TRUE(ShowItemError(mismatch, view));
  EXPECT_EQ(mismatch.lErr, 0);

  // -4 asks whether to add anyway.
  clsConversionOptions absent = Item(dir.Sub("none.png"), dir.Sub("o.jpg"));
  absent.lErr = -4;
  // The scripted No refuses adding the missing input, so ShowItemError returns false.
  prompter->answers = {PromptAnswer::kNo};
  EXPECT_FALSE(ShowItemError(absent));
  EXPECT_NE(prompter->messages.back().find("Add anyway?"), std::string::npos);
}

}  // namespace
}  // namespace braxel
