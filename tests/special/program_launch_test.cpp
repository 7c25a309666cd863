// SPDX-License-Identifier: GPL-3.0-or-later
// Program launches with real processes: argument words, launch parameters, exit codes, time-outs
// and pauses that leave the program running (and reaped later), priorities, missing programs.
#include "special/program_launch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::ReadWholeFile;
using test::TempDir;

// The state letter of a process in /proc ('R', 'S', 'Z', ...), or 0 when it is gone.
char ProcessState(int pid) {
  // The command name in /proc/<pid>/stat is in parentheses and may itself hold spaces or ')'. So
  // the last ')' is found, and the state letter is two characters after it. A missing or too-short
  // file gives 0.
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// Waits up to two seconds for a file to hold a line; its trimmed text.
std::string AwaitFile(const std::string& path) {
  // The loop stops at the first non-empty trimmed text or at the deadline. An empty result at
  // time-out makes the callers' std::stoi throw, so the test fails instead of killing a wrong pid.
  const int64_t until = TickCountMs() + 2000;
  std::string text;
  while ((text = Trim(ReadWholeFile(path))).empty() && TickCountMs() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return text;
}

// Kills a program a test left running and waits until it is gone (reaped, not a zombie).
bool KillAndAwaitGone(int pid) {
  ::kill(pid, SIGKILL);
  // A zombie still has a /proc entry, with state 'Z'. So this returns true only once the pid has
  // been reaped and its entry is gone.
  const int64_t until = TickCountMs() + 2000;
  while (ProcessState(pid) != 0 && TickCountMs() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ProcessState(pid) == 0;
}

// Mode 0755 makes the written file executable, so it can be started directly as the program.
std::string WriteScript(TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.WriteFile(name, body);
  ::chmod(path.c_str(), 0755);
  return path;
}

// Quotes are removed and joined to adjacent text. Inside double quotes a backslash escapes '"' and
// '$' but "\n" stays two characters. Variables, globs, '~' and backticks are left as text. An
// unterminated quote runs to the end, backslash-newline vanishes, and a trailing backslash is
// dropped.
TEST(ShellWords, SplitAsAShellWithoutExpansion) {
  const std::pair<const char*, std::vector<std::string>> kCases[] = {
      {"", {}},
      {"   ", {}},
      {"-c \"exit 5\"", {"-c", "exit 5"}},
      {"a  b\tc\nd", {"a", "b", "c", "d"}},
      {"'it''s' x", {"its", "x"}},
      {"\"a \\\"q\\\" \\$HOME \\n\"", {"a \"q\" $HOME \\n"}},
      {"back\\ slash \\'x\\'", {"back slash", "'x'"}},
      {"'' \"\"", {"", ""}},
      {"$HOME *.png ~ `date`", {"$HOME", "*.png", "~", "`date`"}},
      {"mid'dle quoted'word", {"middle quotedword"}},
      {"'unterminated rest", {"unterminated rest"}},
      {"line\\\ncontinued", {"linecontinued"}},
      {"trailing\\", {"trailing"}},
  };
  for (const auto& [text, words] : kCases) EXPECT_EQ(SplitShellWords(text), words) << text;
}

TEST(LaunchParameters, BuildAndParse) {
  EXPECT_EQ(BuildLaunchParameters(32, 1, -1), "32^1^-1");
  // Missing or unreadable pieces become 0, so "128^x" keeps only the priority. "^^7^9" takes 7 as
  // the wait and ignores the fourth piece. A lone "1" yields all zeros, and "2.5" yields a wait of
  // 2.
  const std::pair<const char*, LaunchParameters> kCases[] = {
      {"32^1^-1", {32, 1, -1}}, {"64^0^30", {64, 0, 30}}, {"1", {0, 0, 0}},  // the record default
      {"", {0, 0, 0}},          {"128^x", {128, 0, 0}},   {"^^7^9", {0, 0, 7}},
      {"256^6^2.5", {256, 6, 2}},
  };
  for (const auto& [text, expected] : kCases) {
    const LaunchParameters p = ParseLaunchParameters(text);
    EXPECT_EQ(p.priorityClass, expected.priorityClass) << text;
    EXPECT_EQ(p.windowState, expected.windowState) << text;
    EXPECT_EQ(p.waitSeconds, expected.waitSeconds) << text;
  }
  // Priority classes map to nice values: idle 64 to 19, normal 32 to 0, high 128 to -10 and 256 to
  // -20. Class 0 has no nice value.
  EXPECT_EQ(NiceValueForPriorityClass(64), 19);
  EXPECT_EQ(NiceValueForPriorityClass(32), 0);
  EXPECT_EQ(NiceValueForPriorityClass(128), -10);
  EXPECT_EQ(NiceValueForPriorityClass(256), -20);
  EXPECT_EQ(NiceValueForPriorityClass(0), std::nullopt);
}

// Each list gets four entries whose item data is the numeric code, such as Minimized 6 and High
// Priority 128. Both lists start at index 0.
TEST(LaunchLists, FilledInTableOrder) {
  ChoiceList states, priorities;
  FillInCommandLineWindowStateComboBox(states);
  FillInCommandLineThreadPriorityComboBox(priorities);
  ASSERT_EQ(states.entries.size(), 4u);
  EXPECT_EQ(states.entries[3].text, "Minimized");
  EXPECT_EQ(states.entries[3].itemData, 6);
  ASSERT_EQ(priorities.entries.size(), 4u);
  EXPECT_EQ(priorities.entries[2].text, "High Priority");
  EXPECT_EQ(priorities.entries[2].itemData, 128);
  EXPECT_EQ(states.listIndex, 0);
  EXPECT_EQ(priorities.listIndex, 0);
}

class Launch : public ::testing::Test {
 protected:
  // The session is marked running with a start time, because the launch reads bRunning while it
  // waits and shows the elapsed time.
  void SetUp() override {
    session.bRunning = true;
    session.lTotalTimeStart = TickCountMs();
  }
  clsConversionOptions Item(const std::string& program, const std::string& arguments, const std::string& params) {
    clsConversionOptions item;
    item.sActionToDo = "S100";
    item.lSpecialProcess = SP_LAUNCH_PROGRAM;
    item.sOriginalFile = program;
    item.sTargetFile = arguments;
    item.sExtraParams = params;
    return item;
  }
  // The result is stored in item.lErr before it is returned, because LaunchResultText is given
  // only the item.
  int32_t Run(clsConversionOptions& item) {
    item.lErr = LaunchProgramItem(session, item);
    return item.lErr;
  }
  Session session;
  TempDir dir;
};

// A wait of -1 waits without limit. A non-zero exit code still counts as success and is kept in
// lCommandLineExitCode.
TEST_F(Launch, ExitCodesAreResultsNotFailures) {
  clsConversionOptions item = Item("sh", "-c \"exit 5\"", "32^1^-1");
  EXPECT_EQ(Run(item), kLaunchSucceeded);
  EXPECT_EQ(item.lCommandLineExitCode, 5);
  EXPECT_EQ(LaunchResultText(item), "Successfully Processed.");
  EXPECT_NE(session.panels[panel::kElapsed].text, "") << "the elapsed time is shown while waiting";

  // Killed by a signal: 128 + N.
  clsConversionOptions killed = Item("/bin/sh", "-c 'kill -TERM $$'", "32^1^-1");
  EXPECT_EQ(Run(killed), kLaunchSucceeded);
  EXPECT_EQ(killed.lCommandLineExitCode, 128 + SIGTERM);
}

TEST_F(Launch, ArgumentsArriveAsWordsAndFolderVariablesExpand) {
  const std::string out = dir.Sub("args.txt");
  const std::string script =
      WriteScript(dir, "args.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$1\"\n");
  // The quoted path and "two words" each arrive as one argument. %USERPROFILE% expands to HOME,
  // and the quoted '*' arrives unexpanded.
  clsConversionOptions item = Item(script, "'" + out + "' \"two words\" %USERPROFILE% '*'", "32^1^-1");
  EXPECT_EQ(Run(item), kLaunchSucceeded);
  EXPECT_EQ(ReadWholeFile(out), "[" + out + "][two words][" + std::string(std::getenv("HOME")) + "][*]");
}

TEST_F(Launch, MissingOrUnstartableProgramsFailAtOnce) {
  const std::string notExecutable = dir.WriteFile("plain.txt", "data");
  // The five cases are a missing path, a name found nowhere, a file without execute permission, a
  // directory and empty text. Each must fail within a second rather than after a wait.
  for (const std::string& program : {dir.Sub("does-not-exist"), std::string("no-such-program-anywhere"),
                                     notExecutable, dir.path(), std::string("")}) {
    clsConversionOptions item = Item(program, "", "32^1^-1");
    const int64_t start = TickCountMs();
    EXPECT_EQ(Run(item), kLaunchFailed) << program;
    EXPECT_LT(TickCountMs() - start, 1000) << program;
    EXPECT_EQ(LaunchResultText(item), "Unable to launch application.");
  }
}

// A file without a "#!" line is run through sh, and its exit code 3 still comes back.
TEST_F(Launch, ScriptWithoutInterpreterLineRunsThroughSh) {
  const std::string out = dir.Sub("ran.txt");
  const std::string script = WriteScript(dir, "noshebang", "echo ran > \"$1\"\nexit 3\n");
  clsConversionOptions item = Item(script, "'" + out + "'", "32^1^-1");
  EXPECT_EQ(Run(item), kLaunchSucceeded);
  EXPECT_EQ(item.lCommandLineExitCode, 3);
  EXPECT_EQ(Trim(ReadWholeFile(out)), "ran");
}

TEST_F(Launch, TimeOutLeavesTheProgramRunningAndReapsItLater) {
  const std::string pidFile = dir.Sub("pid");
  const std::string script = WriteScript(dir, "sleeper.sh", "#!/bin/sh\necho $$ > \"$1\"\nexec sleep 5\n");
  // A wait of 1 second against a 5-second sleep times out after about a second. The exit code
  // stays 0 because none was received.
  clsConversionOptions item = Item(script, "'" + pidFile + "'", "32^1^1");
  const int64_t start = TickCountMs();
  EXPECT_EQ(Run(item), kLaunchTimedOut);
  const int64_t waited = TickCountMs() - start;
  EXPECT_GE(waited, 1000);
  EXPECT_LT(waited, 3000);
  EXPECT_EQ(item.lCommandLineExitCode, 0);
  EXPECT_EQ(LaunchResultText(item), "Process did not complete in the specified time (Timeout)");
  // The script writes its pid and then replaces itself with sleep through exec, so this pid is the
  // sleeping program.
  const int pid = std::stoi(AwaitFile(pidFile));
  const char state = ProcessState(pid);
  EXPECT_TRUE(state == 'S' || state == 'R') << "still running, state " << state;
  EXPECT_TRUE(KillAndAwaitGone(pid)) << "an abandoned program is reaped when it ends";
}

TEST_F(Launch, PauseEndsTheWaitAndWaitZeroTimesOut) {
  const std::string pidFile = dir.Sub("pid");
  const std::string script = WriteScript(dir, "sleeper.sh", "#!/bin/sh\necho $$ > \"$1\"\nexec sleep 5\n");
  const int64_t pauseAt = TickCountMs() + 300;
  // doEvents is called while the launch waits. Clearing bRunning after 300 ms ends even an
  // unlimited wait, and the launch reports that as a time-out.
  session.doEvents = [&] {
    if (TickCountMs() >= pauseAt) session.bRunning = false;
  };
  clsConversionOptions item = Item(script, "'" + pidFile + "'", "32^1^-1");
  const int64_t start = TickCountMs();
  EXPECT_EQ(Run(item), kLaunchTimedOut) << "waiting without limit, until the pause";
  EXPECT_LT(TickCountMs() - start, 2000);
  const int pid = std::stoi(AwaitFile(pidFile));
  EXPECT_NE(ProcessState(pid), 0);
  EXPECT_TRUE(KillAndAwaitGone(pid));

  // The record default "1": priority class 0, hidden, no wait at all.
  session.bRunning = true;
  session.doEvents = nullptr;
  const std::string quickPid = dir.Sub("quick.pid");
  // The single piece "1" parses to a wait of 0, so the launch returns kLaunchTimedOut at once and
  // leaves the script running.
  clsConversionOptions quick = Item(script, "'" + quickPid + "'", "1");
  EXPECT_EQ(Run(quick), kLaunchTimedOut);
  EXPECT_TRUE(KillAndAwaitGone(std::stoi(AwaitFile(quickPid))));
}

// Field 19 of /proc/<pid>/stat is the nice value, so idle class 64 must show 19 and normal class
// 32 must show 0.
TEST_F(Launch, IdlePriorityIsNiceNineteen) {
  const std::string out = dir.Sub("nice.txt");
  const std::string script =
      WriteScript(dir, "nice.sh", "#!/bin/sh\ncut -d' ' -f19 /proc/$$/stat > \"$1\"\n");
  clsConversionOptions idle = Item(script, "'" + out + "'", "64^1^-1");
  EXPECT_EQ(Run(idle), kLaunchSucceeded);
  EXPECT_EQ(Trim(ReadWholeFile(out)), "19");
  clsConversionOptions normal = Item(script, "'" + out + "'", "32^1^-1");
  EXPECT_EQ(Run(normal), kLaunchSucceeded);
  EXPECT_EQ(Trim(ReadWholeFile(out)), "0");
}

}  // namespace
}  // namespace braxel
