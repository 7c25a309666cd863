// SPDX-License-Identifier: GPL-3.0-or-later
// clsBraxel, the automation object: each DoCommandLine call runs one command line exactly as the
// command-line program does, without any window, and returns its result; a rejected command line
// also raises OnError. Qt-free and bus-free: usable in-process from C++, and published on the
// D-Bus session bus by automation_server.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace braxel {

// Results of DoCommandLine besides 0 (success) and the run's own failure codes.
inline constexpr int32_t kCommandLineEmpty = -2;
inline constexpr int32_t kCommandLineRejected = -3;

class clsBraxel {
 public:
  // The OnError event: lErr, then sErr. Handlers get copies; what they write back is ignored.
  using OnErrorHandler = std::function<void(int32_t& lErr, std::string& sErr)>;

  // Sets bAutomationMode (never cleared) and starts the process as the command-line program
  // does: the settings file, the per-user data folder, the translator, the special processes.
  // No window is shown and nothing waits for a user.
  clsBraxel();
  clsBraxel(const clsBraxel&) = delete;
  clsBraxel& operator=(const clsBraxel&) = delete;

  // Runs one command line (the syntax of the command-line program) in a fresh session:
  // 0 when it was accepted and the run succeeded; the run's non-zero result when the run failed
  // (-1 for a job file that logged problems, else the failed item's code); -2 and
  // OnError(-2, "Command line is empty or invalid") for an empty or blank text; -3 and
  // OnError(-3, "Missing required command line argument(s)") for a rejected one, whose reasons
  // the parser has written into the /L log file, followed by the translated general text.
  // "/X" runs nothing and gives 0; EndRequested() is then true and the host ends the program
  // after answering the call. "/?" is rejected (-3). Window switches (/0, /O, a job file named
  // "#OPEN.BXJ") are run unattended like any other item.
  int32_t DoCommandLine(const std::string& sCommand);

  // Adds a handler of OnError; handlers run in the order added, during the call that raised it.
  void AddOnErrorHandler(OnErrorHandler handler);

  // True once a call asked the program to end ("/X").
  bool EndRequested() const { return endRequested_; }

 private:
  void RaiseOnError(int32_t lErr, const std::string& sErr);

  std::vector<OnErrorHandler> onError_;
  bool endRequested_ = false;
};

}  // namespace braxel
