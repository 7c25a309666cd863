// SPDX-License-Identifier: GPL-3.0-or-later
// The program-launch item (special process 100): its launch parameters (priority class, window
// state, wait seconds), starting the program and waiting for it while the session's pending
// events run, and the result codes and texts.
//
// A launch item holds the program in sOriginalFile, its argument text in sTargetFile (split into
// words as a POSIX shell splits them, without any shell or expansion) and the launch parameters
// in sExtraParams. The priority class becomes the program's nice value (Idle 19, Normal 0, High
// -10, Realtime -20; other values leave the priority as it is); the window state has no meaning
// on this platform and is kept only to be stored and shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/conversion_item.h"
#include "engine/session.h"
#include "special/catalogue.h"

namespace braxel {

inline constexpr int32_t kLaunchSucceeded = 0;
inline constexpr int32_t kLaunchFailed = -10;   // "Unable to launch application."
inline constexpr int32_t kLaunchTimedOut = -11; // "Process did not complete in the specified time (Timeout)"

// Priority classes (item data of cbCommandLineThreadPriority).
inline constexpr int32_t kPriorityIdle = 64, kPriorityNormal = 32, kPriorityHigh = 128, kPriorityRealtime = 256;
// Window states (item data of cbCommandLineWindowState).
inline constexpr int32_t kWindowHidden = 0, kWindowNormal = 1, kWindowMaximized = 3, kWindowMinimized = 6;

struct LaunchParameters {
  int32_t priorityClass = 0;
  int32_t windowState = 0;
  int32_t waitSeconds = 0;  // -1: wait until the program ends
};

// "priority^window^wait" (no trailing "^"), for example "32^1^-1".
std::string BuildLaunchParameters(int32_t priorityClass, int32_t windowState, int32_t waitSeconds);
// Reads the three numbers, each 0 unless its piece reads as a whole number; a text with fewer
// than two "^"-separated pieces (such as the record default "1") gives all three 0.
LaunchParameters ParseLaunchParameters(std::string_view text);

// The nice value of a priority class; nullopt (the priority is left as it is) for other values.
std::optional<int> NiceValueForPriorityClass(int32_t priorityClass);

// Starts the program (folder variables replaced in it and in the arguments) and polls it about
// every 10 ms, showing the job's elapsed time and letting the session's pending events run,
// until it ends, the wait seconds have passed (unless they are -1) or the job is paused. Returns
// 0 with the exit code set when the program ended, -10 when it could not be started, -11 when it
// was still running (it is left running, and reaped when it ends).
int32_t LaunchProgramAndWait(Session& session, const std::string& program, const std::string& arguments,
                             int32_t windowState, int32_t priorityClass, int32_t waitSeconds, int32_t& exitCode);

// Launches the item's program with its launch parameters; returns the launch result code and
// sets lCommandLineExitCode (0 when the program did not end in time).
int32_t LaunchProgramItem(Session& session, clsConversionOptions& item);

// The translated text of the item's launch result code (lErr); "" for other codes.
std::string LaunchResultText(const clsConversionOptions& item);

// Fill the two launch lists in the order of their tables and select the first entry, with
// bIgnoreGuiEvents set meanwhile.
void FillInCommandLineWindowStateComboBox(ChoiceList& list);
void FillInCommandLineThreadPriorityComboBox(ChoiceList& list);

}  // namespace braxel
