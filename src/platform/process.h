// SPDX-License-Identifier: GPL-3.0-or-later
// Facts about the running process: its program folder, shipped data, working folder, the
// environment, and whether a display and a terminal are present.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace braxel {

// The folder of the running executable (/proc/self/exe), without a trailing separator.
std::string ProgramFolder();
// The path of the running executable.
std::string ProgramPath();
// Shipped data: <program folder>/../share/braxel, without a trailing separator.
std::string SharedDataFolder();
// The current working folder, absolute, without a trailing separator.
std::string CurrentFolder();
std::optional<std::string> GetEnvironment(const char* name);
// True when an X11 or Wayland display is named in the environment.
bool HasDisplay();
bool StandardErrorIsTerminal();
// The number of processors this process may run on (its CPU affinity, as set by taskset, a
// container or a batch scheduler's allocation), at least 1.
int UsableProcessorCount();
// Writes a line to standard error (with a line end).
void WriteErrorLine(std::string_view line);

}  // namespace braxel

namespace braxel {

// Replaces the process with `program`, argv[0] = program, followed by `arguments`.
// Returns only when the program could not be started.
void ReplaceProcess(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace braxel

namespace braxel {

// Splits an argument text into words as a POSIX shell splits a command line, without any
// expansion, globbing or shell: blanks, tabs and line ends separate words; inside single quotes
// every character stands for itself; inside double quotes a backslash escapes only $ ` " \ and
// a line end; elsewhere a backslash keeps the next character (a backslash before a line end
// joins the lines). Quotes may make an empty word (""). An unterminated quote runs to the end.
std::vector<std::string> SplitShellWords(std::string_view text);

// Starts `program` as a child process with argv[0] = program followed by `arguments`. A program
// name without "/" is looked up in PATH, as a shell does; a file that exec refuses as not being
// an executable format (a script without "#!") runs through /bin/sh. `niceValue`, when given,
// is the child's nice value (-20 to 19); where the system refuses it the child keeps this
// process's priority. The child inherits the environment, the current folder and the standard
// streams. Returns the child's process id, or the system's reason when the program could not be
// started: a failed exec is reported here at once (through a close-on-exec pipe), never as a
// child that exits with some code.
Result<int> StartChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                              std::optional<int> niceValue = std::nullopt);
// Tests, without waiting, whether a started child has ended: nullopt while it runs; once it has
// ended its exit code (128 + N when killed by signal N), and the child is reaped.
std::optional<int> PollChildProcess(int pid);
// Waits until a started child ends; its exit code as PollChildProcess gives it.
int WaitChildProcess(int pid);
// Gives up waiting for a started child that may still run: it keeps running, and it is reaped
// as soon as it ends, so it never stays a zombie.
void AbandonChildProcess(int pid);

// Starts `program` (argv[0] = program) with `arguments` and waits for it; its exit code, or
// -1 when it could not be started (128 + N when killed by signal N).
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace braxel

namespace braxel {

// Starts `program` (searched on PATH when it holds no "/") with `arguments` as separate
// arguments, never through a shell, and returns without waiting; the child is not left as a
// zombie. False when the program cannot be found or started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);
// Opens a file or folder with the desktop's default application: xdg-open with the path as one
// argument. False when xdg-open is missing.
bool OpenWithDefaultApplication(const std::string& path);

}  // namespace braxel
