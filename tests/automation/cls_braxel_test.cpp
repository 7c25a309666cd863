// SPDX-License-Identifier: GPL-3.0-or-later
// The automation object used in-process: results, OnError events and the end request of each
// kind of command line, on real folders.
#include "automation/cls_braxel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/process_state.h"
#include "platform/text.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::ReadWholeFile;
using test::RunProgram;
using test::TempDir;

using Events = std::vector<std::pair<int32_t, std::string>>;

struct CommandCase {
  const char* name;
  const char* command;  // "{dir}" stands for the test's folder
  int32_t result;       // kAnyFailure: any result but 0, -2 and -3
  Events events;
  bool endRequested = false;
  const char* writes = "";  // files the call writes, relative to the test's folder
};
constexpr int32_t kAnyFailure = 1;
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

const CommandCase kCases[] = {
    {"Empty", "", -2, {{-2, "Command line is empty or invalid"}}},
    {"Blank", "   ", -2, {{-2, "Command line is empty or invalid"}}},
    {"NoFormats", "/S {dir}/in/a.png", -3, {{-3, "Missing required command line argument(s)"}}},
    {"MissingInput",
     "/S {dir}/in/none.png /T {dir}/out/none.bmp",
     -3,
     {{-3, "Missing required command line argument(s)"}}},
    {"Help", "/?", -3, {{-3, "Missing required command line argument(s)"}}},
    {"End", "/X", 0, {}, true},
    {"Folder", "/S {dir}/in/*.png /T {dir}/out/*.bmp", 0, {}, false, "out/a.bmp"},
    // A run that fails is no rejected command line: its result tells, no event is raised.
    {"FailedRun", "/S {dir}/bad/broken.png /T {dir}/out/broken.bmp", kAnyFailure, {}},
    // Switches of the window modes run unattended like any other item.
    {"OpenWithoutJob", "/S {dir}/in/*.png /T {dir}/out/*.bmp /O", 0, {}, false, "out/a.bmp"},
};

// A user of the test's own: HOME and the XDG folders inside the test's folder.
class AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = dir.MakeDir("home");
    for (const auto& [name, value] : test::IsolatedUserEnvironment(home, dir.path())) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
  }
  TempDir dir;
  std::string home;
};

class ClsBraxelCall : public AutomationTest, public ::testing::WithParamInterface<CommandCase> {
 protected:
  void SetUp() override {
    AutomationTest::SetUp();
    const auto made = RunProgram("/usr/bin/gm", {"convert", "-size", "40x30", "gradient:red-blue",
                                                 dir.MakeDir("in") + "/a.png"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    dir.WriteFile("bad/broken.png", "\x89PNG\r\n\x1a\n not an image");
  }
};

TEST_P(ClsBraxelCall, ResultEventsAndEnd) {
  const CommandCase& c = GetParam();
  clsBraxel braxel;
  EXPECT_TRUE(Process().bAutomationMode);
  Events seen;
  // The first handler changes its arguments: the next one still gets the raised values.
  braxel.AddOnErrorHandler([](int32_t& lErr, std::string& sErr) {
    lErr = 99;
    sErr = "changed";
  });
  braxel.AddOnErrorHandler(
      [&](int32_t& lErr, std::string& sErr) { seen.emplace_back(lErr, sErr); });

  const int32_t result = braxel.DoCommandLine(ReplaceAll(c.command, "{dir}", dir.path()));
  if (c.result == kAnyFailure) {
    EXPECT_NE(result, 0);
    EXPECT_NE(result, kCommandLineEmpty);
    EXPECT_NE(result, kCommandLineRejected);
  } else {
    EXPECT_EQ(result, c.result);
  }
  EXPECT_EQ(seen, c.events);
  EXPECT_EQ(braxel.EndRequested(), c.endRequested);
  EXPECT_FALSE(Process().bCommandLineMode);
  if (*c.writes) {
    EXPECT_EQ(ReadWholeFile(dir.Sub(c.writes)).substr(0, 2), "BM");
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, ClsBraxelCall, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The object starts the translator: the log file gets the user's language, the event keeps
// the English text a program can test for, and the settings file is not touched.
TEST_F(AutomationTest, LogsInTheUsersLanguageAndRaisesTheEnglishText) {
  const std::string settings =
      dir.WriteFile("home/.config/Tarnwell, Inc/Braxel/QV_SearchHistory.INI",
                    "[Language]\nLanguage_Code=German\n");
  const std::string before = ReadWholeFile(settings);
  clsBraxel braxel;
  Events seen;
  braxel.AddOnErrorHandler(
      [&](int32_t& lErr, std::string& sErr) { seen.emplace_back(lErr, sErr); });
  const std::string log = dir.Sub("run.log");
  EXPECT_EQ(braxel.DoCommandLine("/S " + dir.Sub("missing.png") + " /L " + log),
            kCommandLineRejected);
  EXPECT_EQ(seen, (Events{{-3, "Missing required command line argument(s)"}}));
  const std::vector<std::string> lines = SplitTextLines(ReadWholeFile(log));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Erforderliche Befehlszeilenargumente fehlen");
  EXPECT_EQ(ReadWholeFile(settings), before);
}

}  // namespace
}  // namespace braxel
