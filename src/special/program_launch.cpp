// SPDX-License-Identifier: GPL-3.0-or-later
// Launching a program from a job item and waiting for it.
#include "special/program_launch.h"

#include <chrono>
#include <thread>

#include "engine/process_state.h"
#include "engine/translate.h"
#include "platform/clock.h"
#include "platform/folder_helpers.h"
#include "platform/process.h"
#include "platform/text.h"
#include "special/parameter_string.h"

namespace braxel {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

void ShowElapsed(Session& session) {
  session.SetPanel(panel::kElapsed,
                   FormatOneDecimal(static_cast<double>(TickCountMs() - session.lTotalTimeStart) / 1000.0));
  session.Changed();
}

void FillList(ChoiceList& list, std::initializer_list<std::pair<const char*, int32_t>> entries) {
  ProcessState& process = Process();
  // The exchange sets the flag and keeps its previous value, so filling the list is not taken as
  // user events. Restoring that value, rather than false, keeps an outer caller's setting.
  const bool ignoring = process.bIgnoreGuiEvents.exchange(true);
  list.entries.clear();
  for (const auto& [text, value] : entries) list.entries.push_back({Translate(text), value});
  list.listIndex = 0;
  process.bIgnoreGuiEvents = ignoring;
}

}  // namespace

std::string BuildLaunchParameters(int32_t priorityClass, int32_t windowState, int32_t waitSeconds) {
  return std::to_string(priorityClass) + "^" + std::to_string(windowState) + "^" + std::to_string(waitSeconds);
}

LaunchParameters ParseLaunchParameters(std::string_view text) {
  LaunchParameters parameters;
  const std::vector<std::string> pieces = Split(text, '^');
  // A text such as "1" gives all three values 0.
  if (pieces.size() <= 1) return parameters;
  parameters.priorityClass = ReadWholeText(pieces[0]).value_or(0);
  parameters.windowState = ReadWholeText(pieces[1]).value_or(0);
  // A missing third piece leaves the wait at 0; for example "32^1" gives 32, 1 and 0.
  if (pieces.size() > 2) parameters.waitSeconds = ReadWholeText(pieces[2]).value_or(0);
  return parameters;
}

std::optional<int> NiceValueForPriorityClass(int32_t priorityClass) {
  switch (priorityClass) {
    case kPriorityIdle:
      return 19;
    case kPriorityNormal:
      return 0;
    case kPriorityHigh:
      return -10;
    case kPriorityRealtime:
      return -20;
    default:
      return std::nullopt;
  }
}

int32_t LaunchProgramAndWait(Session& session, const std::string& program, const std::string& arguments,
                             int32_t /*windowState*/, int32_t priorityClass, int32_t waitSeconds,
                             int32_t& exitCode) {
  const std::string file = ExpandFolderVariables(program);
  const std::string argumentText = ExpandFolderVariables(arguments);
  const int64_t start = TickCountMs();
  // A nullopt nice value starts the program at the inherited priority.
  const Result<int> started =
      StartChildProcess(file, SplitShellWords(argumentText), NiceValueForPriorityClass(priorityClass));
  if (!started) return kLaunchFailed;
  const int pid = started.value();

  std::optional<int> ended;
  do {
    ShowElapsed(session);
    // The limit is checked before each poll and is multiplied in 64 bits, so a large wait cannot
    // overflow. For example, a wait of 5 ends the loop once more than 5000 ms have passed.
    if (waitSeconds != -1 && TickCountMs() - start > static_cast<int64_t>(waitSeconds) * 1000) break;
    // Pending events may clear bRunning, which ends the wait as a pause.
    session.DoEvents();
    ended = PollChildProcess(pid);
    // The sleep is skipped once the program has ended or the session has stopped.
    if (!ended && session.bRunning) std::this_thread::sleep_for(kPollInterval);
  } while (!ended && session.bRunning);
  // A program that ended during the last interval has ended, whatever stopped the wait.
  if (!ended) ended = PollChildProcess(pid);
  if (!ended) {
    // Both a timeout and a pause end here with the timeout code, and the program is left running.
    AbandonChildProcess(pid);
    return kLaunchTimedOut;
  }
  exitCode = *ended;
  return kLaunchSucceeded;
}

int32_t LaunchProgramItem(Session& session, clsConversionOptions& item) {
  const LaunchParameters parameters = ParseLaunchParameters(item.sExtraParams);
  int32_t exitCode = 0;
  const int32_t result = LaunchProgramAndWait(session, item.sOriginalFile, item.sTargetFile, parameters.windowState,
                                              parameters.priorityClass, parameters.waitSeconds, exitCode);
  // The exit code is kept only when the program ended; every other result stores 0.
  item.lCommandLineExitCode = result == kLaunchSucceeded ? exitCode : 0;
  return result;
}

std::string LaunchResultText(const clsConversionOptions& item) {
  switch (item.lErr) {
    case kLaunchSucceeded:
      return Translate("Successfully Processed.");
    case kLaunchFailed:
      return Translate("Unable to launch application.");
    case kLaunchTimedOut:
      return Translate("Process did not complete in the specified time (Timeout)");
    default:
      return "";
  }
}

void FillInCommandLineWindowStateComboBox(ChoiceList& list) {
  FillList(list, {{"Hidden", kWindowHidden},
                  {"Normal", kWindowNormal},
                  {"Maximized", kWindowMaximized},
                  {"Minimized", kWindowMinimized}});
}

void FillInCommandLineThreadPriorityComboBox(ChoiceList& list) {
  FillList(list, {{"Idle", kPriorityIdle},
                  {"Normal", kPriorityNormal},
                  {"High Priority", kPriorityHigh},
                  {"Realtime Priority", kPriorityRealtime}});
}

}  // namespace braxel
