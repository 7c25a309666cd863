// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/cls_braxel.h"

#include "cli/command_line.h"
#include "cli/command_line_run.h"
#include "cli/startup.h"
#include "engine/conversion_item.h"
#include "engine/process_state.h"
#include "engine/report.h"
#include "engine/session.h"
#include "engine/translate.h"
#include "platform/text.h"

namespace braxel {

clsBraxel::clsBraxel() {
  // Set before InitialiseProcess runs, and never cleared.
  Process().bAutomationMode = true;
  // A command-line start: the settings file is found without being written, and the translator
  // asks nothing.
  InitialiseProcess(/*commandLine=*/true);
}

void clsBraxel::AddOnErrorHandler(OnErrorHandler handler) {
  if (handler) onError_.push_back(std::move(handler));
}

// Each handler gets its own copies, so a value one handler writes back reaches neither the next
// handler nor the caller.
void clsBraxel::RaiseOnError(int32_t lErr, const std::string& sErr) {
  for (const OnErrorHandler& handler : onError_) {
    int32_t code = lErr;
    std::string text = sErr;
    handler(code, text);
  }
}

// Accepted text runs in a fresh Session prepared like a command-line start. "/X" leaves the result
// at 0 and sets endRequested_. Any other non-blank text the parser turns down, "/?" included,
// gives -3. Blank text gives -2.
int32_t clsBraxel::DoCommandLine(const std::string& sCommand) {
  ProcessState& process = Process();
  clsConversionOptions item;
  CommandLineParse parse;
  int32_t result = 0;
  if (ParseCommandLine(sCommand, item, &parse)) {
    process.bCommandLineMode = true;
    Session session;
    PrepareCommandLineSession(session);
    result = RunCommandLineJob(session, item);
  } else if (parse.exitRequested) {
    // The host ends the program once this call has its answer.
    endRequested_ = true;
  } else if (!Trim(sCommand).empty()) {
    result = kCommandLineRejected;
    RaiseOnError(result, "Missing required command line argument(s)");
    ReportCommandLineMessage(Translate("Missing required command line argument(s)"), item.sLogFile,
                             item.bVerbose);
  } else {
    result = kCommandLineEmpty;
    RaiseOnError(result, "Command line is empty or invalid");
  }
  // ParseCommandLine sets this flag, and this line clears it on every path, so no call leaves it
  // set.
  process.bCommandLineMode = false;
  return result;
}

}  // namespace braxel
