// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/text.h"
#include "support/temp_dir.h"

namespace braxel::test {

// Uses the BRAXEL_EXE environment variable when it is set, otherwise the bare name "braxel";
// RunProgram passes this to execv, which does not search PATH.
std::string BraxelExe() {
  const char* exe = std::getenv("BRAXEL_EXE");
  return exe ? exe : "braxel";
}

// RunProgram unsets any variable whose value is empty, so the child starts with DISPLAY and
// WAYLAND_DISPLAY removed and its config, data and runtime folders inside the given folders.
std::map<std::string, std::string> IsolatedUserEnvironment(const std::string& home, const std::string& runtime) {
  return {{"HOME", home},
          {"XDG_CONFIG_HOME", home + "/.config"},
          {"XDG_DATA_HOME", home + "/.local/share"},
          {"XDG_RUNTIME_DIR", runtime},
          {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", ""}};
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, const std::string& workdir) {
  // mkstemp rewrites the XXXXXX in place, so these must be writable arrays; the parent later reads
  // and unlinks the files through these same names.
  char outName[] = "/tmp/braxel-out-XXXXXX";
  char errName[] = "/tmp/braxel-err-XXXXXX";
  const int outFd = mkstemp(outName);
  const int errFd = mkstemp(errName);
  ProgramResult result;
  // The child (pid 0) redirects its streams and execs; the parent skips the block and waits.
  const pid_t pid = fork();
  if (pid == 0) {
    // stdout and stderr go to the temporary files, and stdin comes from /dev/null so a child that
    // reads input gets end-of-file instead of waiting.
    dup2(outFd, 1);
    dup2(errFd, 2);
    const int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    // The environment is changed only in the child after fork, so the test process keeps its own
    // environment.
    for (const auto& [name, value] : env) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    // Exit code 126 means the working folder could not be entered, and 127 (below) means execv
    // returned, so the program could not be started.
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A normal exit gives its status; a child killed by a signal gives 128 plus the signal number,
  // e.g. signal 9 gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The parent's copies of the descriptors are closed and the output is read back by file name.
  close(outFd);
  close(errFd);
  result.out = ReadWholeFile(outName);
  result.err = ReadWholeFile(errName);
  unlink(outName);
  unlink(errName);
  return result;
}

// Only lines that split into exactly twelve tab-separated fields count, and field index 4 is taken
// from each; every other line is skipped.
std::vector<std::string> LoggedInputs(const std::string& logFile) {
  std::vector<std::string> inputs;
  for (const std::string& line : SplitTextLines(ReadWholeFile(logFile))) {
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() == 12) inputs.push_back(fields[4]);
  }
  return inputs;
}

}  // namespace braxel::test
