// SPDX-License-Identifier: GPL-3.0-or-later
// The braxel program: decides the run mode from the command line. Batch runs happen here,
// without Qt; the window modes hand over to the desktop program braxel-gui; --automation serves
// the automation object on the D-Bus session bus.
#include "app/braxel_main.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialog_prompter.h"
#include "app/progress_line.h"
#include "automation/automation_server.h"
#include "cli/command_line_run.h"
#include "cli/help_text.h"
#include "cli/run_switches.h"
#include "cli/startup.h"
#include "engine/prompter.h"
#include "engine/session.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {

using namespace braxel;

// Runs the parsed item or job without any window; 0 when it succeeded.
int RunBatch(clsConversionOptions& item, const RunSwitches& switches) {
  Session session;
  PrepareCommandLineSession(session);
  if (switches.threads) session.lWorkerThreads = *switches.threads;
  if (switches.shard) session.shard = *switches.shard;
  std::optional<ProgressLine> progress;
  if (StandardErrorIsTerminal()) progress.emplace(session);
  return RunCommandLineJob(session, item) == 0 ? 0 : 1;
}

// Messages of /V are dialogs on a display and lines on standard error without one.
void ChoosePrompter() {
  if (HasDisplay())
    SetCurrentPrompter(std::make_shared<DialogPrompter>(JoinPath(ProgramFolder(), "braxel-gui")));
}

// braxel --automation [--idle-seconds N]: the automation object as a D-Bus service.
int RunAutomation(int argc, char** argv) {
  AutomationServerOptions options;
  std::string error;
  if (!ParseAutomationArguments(std::vector<std::string>(argv + 2, argv + argc), options, error)) {
    WriteErrorLine("braxel: " + error);
    return 2;
  }
  ChoosePrompter();
  return ServeAutomation(options);
}

int StartDesktopProgram(const std::vector<std::string>& arguments) {
  const std::string gui = JoinPath(ProgramFolder(), "braxel-gui");
  ReplaceProcess(gui, arguments);
  WriteErrorLine("braxel: cannot start the desktop program " + gui);
  return 1;
}

}  // namespace

namespace braxel {

int BraxelMain(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "--automation") return RunAutomation(argc, argv);
  // The run switches are taken out; the other arguments, joined with blanks, are the command line.
  const RunSwitches switches = TakeRunSwitches(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (!switches.error.empty()) {
    WriteErrorLine("braxel: " + switches.error);
    return 2;
  }
  const std::string commandLine = Join(switches.rest, " ");
  if (commandLine == "--help" || commandLine == "-h") {
    std::fputs(CommandLineHelpText().c_str(), stdout);
    return 0;
  }
  if (commandLine == "--version") {
    std::printf("braxel %s\n", ProgramVersionText().c_str());
    return 0;
  }

  InitialiseProcess(/*commandLine=*/!commandLine.empty());
  if (!commandLine.empty()) ChoosePrompter();
  StartDecision decision = DecideRunMode(commandLine);
  switch (decision.mode) {
    case RunMode::kHelp:
      std::fputs(CommandLineHelpText().c_str(), stdout);
      return 0;
    case RunMode::kExit:
      return 0;
    case RunMode::kInteractive:
      return StartDesktopProgram({});
    case RunMode::kOpenJob:
      return StartDesktopProgram({"--open-job", decision.item.sCLBatchJobFile});
    case RunMode::kChangeOptions:
      return StartDesktopProgram({"--change-options", std::to_string(decision.item.lSpecialProcess),
                                  decision.item.sOriginalFile});
    case RunMode::kBatch:
      return RunBatch(decision.item, switches);
    case RunMode::kInvalid:
      return 2;
  }
  return 2;
}

}  // namespace braxel
