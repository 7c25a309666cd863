// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/automation_server.h"

#include "automation/cls_braxel.h"
#include "platform/process.h"
#include "platform/text.h"

namespace braxel {

// Every bus call runs one command line; when the command asks for the end, the bus is told to stop
// after answering that call, and errors raised by clsBraxel are sent out through the bus as
// OnError.
int ServeAutomation(const AutomationServerOptions& options) {
  clsBraxel braxel;
  AutomationBus bus;
  braxel.AddOnErrorHandler(
      [&bus](int32_t& lErr, std::string& sErr) { bus.EmitOnError(lErr, sErr); });
  const Status opened = bus.Open([&](const std::string& command) {
    const int32_t result = braxel.DoCommandLine(command);
    if (braxel.EndRequested()) bus.EndAfterCall();
    return result;
  });
  if (!opened) {
    WriteErrorLine("braxel: " + opened.message());
    return 1;
  }
  (void)bus.Serve(options.idleLimit);
  return 0;
}

// Accepts only "--idle-seconds N" pairs, and a later pair overrides an earlier one. N must parse
// as a whole number above 0. A trailing "--idle-seconds" with no value is reported as an unknown
// argument, and an empty list succeeds with `options` untouched.
bool ParseAutomationArguments(const std::vector<std::string>& arguments,
                              AutomationServerOptions& options, std::string& error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--idle-seconds" && i + 1 < arguments.size()) {
      const auto seconds = ParseInt32(arguments[i + 1]);
      if (!seconds || *seconds <= 0) {
        error = "--idle-seconds needs a whole number of seconds above 0, not \"" +
                arguments[i + 1] + "\"";
        return false;
      }
      options.idleLimit = std::chrono::seconds(*seconds);
      ++i;
    } else {
      error = "unknown argument after --automation: " + arguments[i];
      return false;
    }
  }
  return true;
}

}  // namespace braxel
