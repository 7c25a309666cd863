// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/startup.h"

#include "engine/process_state.h"
#include "engine/report.h"
#include "engine/translate.h"
#include "i18n/translator.h"
#include "platform/app_data.h"
#include "platform/process.h"
#include "platform/special_folders.h"
#include "platform/text.h"
#include "special/special_run.h"

namespace braxel {

// The settings-file path is found first, then the data folder is set before the sample data is
// copied into it. The translator starts after that, and the special processes are installed last.
// The last argument to FindSettingsFile is the inverse of `commandLine`.
void InitialiseProcess(bool commandLine) {
  ProcessState& process = Process();
  process.sIniFilePath = FindSettingsFile(kSettingsFileName, kCompanyFolder, kProductFolder,
                                          static_cast<int>(SpecialFolderId::kRoamingAppData), !commandLine);
  process.sAppDataFolder = AppDataFolder();
  InstallSampleData(SharedDataFolder(), process.sAppDataFolder);
  InitializeTranslator({.commandLine = commandLine});
  InstallSpecialProcesses();
}

// A parse that succeeds always gives a run mode. A change of shell-extender options wins over
// opening a job, and opening a job needs both a job file and bOpenButDoNotRun. Only a failed parse
// can end in exit, help, interactive or invalid.
StartDecision DecideRunMode(const std::string& commandLine) {
  StartDecision decision;
  if (ParseCommandLine(commandLine, decision.item, &decision.parse)) {
    const clsConversionOptions& item = decision.item;
    if (item.bShellExtenderOptionsChange)
      decision.mode = RunMode::kChangeOptions;
    else if (!item.sCLBatchJobFile.empty() && item.bOpenButDoNotRun)
      decision.mode = RunMode::kOpenJob;
    else
      decision.mode = RunMode::kBatch;
    return decision;
  }
  if (decision.parse.exitRequested) {
    decision.mode = RunMode::kExit;
  } else if (decision.parse.helpRequested || commandLine.find("/?") != std::string::npos) {
    decision.mode = RunMode::kHelp;
  } else if (Trim(commandLine).empty()) {
    decision.mode = RunMode::kInteractive;
  } else {
    decision.mode = RunMode::kInvalid;
    ReportCommandLineMessage(Translate("Missing required or invalid command line argument(s)"),
                             decision.item.sLogFile, decision.item.bVerbose);
  }
  return decision;
}

}  // namespace braxel
