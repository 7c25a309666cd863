// SPDX-License-Identifier: GPL-3.0-or-later
// `braxel --automation`: one clsBraxel published on the D-Bus session bus as the service
// com.tarnwell.Braxel, object /clsBraxel, interface com.tarnwell.Braxel.clsBraxel.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/automation_bus.h"

namespace braxel {

struct AutomationServerOptions {
  // The service ends after this long without a call.
  std::chrono::milliseconds idleLimit = kAutomationIdleLimit;
};

// Creates the object, takes the service name and serves calls one at a time until a client
// calls Release, a call holds "/X" (after its reply), every client that called has left the
// bus, the idle limit passes without a call, or the bus goes away. Returns the process exit
// status: 0 after any of these, 1 when the service could not start (the reason is written to
// standard error).
int ServeAutomation(const AutomationServerOptions& options = {});

// Reads the arguments that follow "--automation" ("--idle-seconds N"); false with `error` set
// when they are not understood.
bool ParseAutomationArguments(const std::vector<std::string>& arguments,
                              AutomationServerOptions& options, std::string& error);

}  // namespace braxel
