// SPDX-License-Identifier: GPL-3.0-or-later
// Facts about the running process and the starting, polling and reaping of child processes.
#include "platform/process.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/path.h"
#include "platform/text.h"

namespace braxel {

// Reads the /proc/self/exe link into a 4096-byte buffer and keeps one byte spare. readlink writes
// no terminating NUL, so the string is cut to the returned length n; a failed or empty read gives
// "".
std::string ProgramPath() {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "";
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

std::string ProgramFolder() { return ParentFolder(ProgramPath()); }

std::string SharedDataFolder() {
  // Goes one folder above the program's folder, so a program in /opt/x/bin gives
  // /opt/x/share/braxel. When that parent comes back empty, "/" is used instead, so the result
  // stays rooted rather than relative.
  const std::string prefix = ParentFolder(ProgramFolder());
  return JoinPath(prefix.empty() ? "/" : prefix, "share/braxel");
}

std::string CurrentFolder() {
  std::string buffer(4096, '\0');
  // getcwd returns null when the path does not fit in 4096 bytes or the folder cannot be reached,
  // and then "" is returned. On success it writes a NUL, so the next line cuts the buffer there.
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return "";
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return WithoutTrailingSeparator(buffer);
}

std::optional<std::string> GetEnvironment(const char* name) {
  // A variable that is set but empty gives "", not nullopt; only an unset variable gives nullopt.
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as absent. Either a non-empty X11 or a non-empty
  // Wayland name is enough.
  return (x11 && *x11) || (wayland && *wayland);
}

// isatty returns 1 only for a terminal. Any error, such as a closed descriptor, gives 0 and so
// false.
bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

int UsableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // pid 0 asks for the calling thread's affinity mask, and CPU_COUNT counts its set bits, so 8
  // online CPUs pinned to 2 give 2. A failed call or an empty mask falls back to the online count,
  // and then to 1 when sysconf also fails.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

void WriteErrorLine(std::string_view line) {
  // The line end is added to a copy so the text and its newline go out together. write may take
  // only part of the text, so the loop moves p past what was written. Any failed or zero-length
  // write, including one interrupted by a signal, stops silently.
  std::string text(line);
  text.push_back('\n');
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace braxel

namespace braxel {

// The pointers point into `program` and `arguments`, which outlive the call because execv either
// replaces the process or returns while they are still in scope. execv does no PATH search, so
// `program` must be a path; on return, errno holds the reason.
void ReplaceProcess(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
}

}  // namespace braxel

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

namespace braxel {
namespace {

// Only these four characters separate words; other whitespace, such as form feed, belongs to a
// word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// exit(3) gives 3, and death by signal 9 gives 128 + 9 = 137. Any other status gives -1; stops are
// not reported because no caller passes WUNTRACED.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// stat follows links, so a link to an executable regular file qualifies, while a searchable folder
// fails the S_ISREG test.
bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The file a program name stands for: a name with "/" as it is, otherwise the first executable
// file of that name in PATH; "" when there is none.
std::string ResolveProgram(const std::string& program) {
  // Any slash, relative or absolute, skips the search. The name is returned even if the file is
  // missing, and exec then reports the error.
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr && *path != 0 ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The `<=` visits the entry after a trailing colon, and an empty entry means the current folder.
  // For example, "/bin::" is tried as "/bin", "." and ".".
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + program;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return "";
}

// The pointers borrow from `words`, so `words` must stay alive and unchanged while the vector is
// used. The final nullptr ends the list for execv.
std::vector<char*> ArgumentVector(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

std::vector<std::string> SplitShellWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  // A flag separate from `word` being empty lets quotes make empty words: a "" 'b c' splits into
  // "a", "" and "b c".
  bool inWord = false;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (IsBlank(c)) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      ++i;
    } else if (c == '\\') {
      // A backslash-newline pair disappears and does not start a word, so ab, backslash, newline,
      // cd gives "abcd".
      if (i + 1 < n && text[i + 1] == '\n') {
        i += 2;  // a line continuation
        continue;
      }
      inWord = true;
      // A backslash at the very end starts a word but adds nothing, so the text "\" alone gives
      // one empty word.
      if (i + 1 < n) word.push_back(text[i + 1]);
      i += 2;
    } else if (c == '\'') {
      inWord = true;
      // An unterminated quote takes the rest of the text, and i = n + 1 then ends the loop.
      const size_t close = text.find('\'', i + 1);
      const size_t end = close == std::string_view::npos ? n : close;
      word.append(text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '"') {
      inWord = true;
      ++i;
      while (i < n && text[i] != '"') {
        if (text[i] == '\\' && i + 1 < n) {
          const char next = text[i + 1];
          if (next == '\n') {
            i += 2;
            continue;
          }
          if (next == '$' || next == '`' || next == '"' || next == '\\') {
            word.push_back(next);
            i += 2;
            continue;
          }
        }
        word.push_back(text[i]);
        ++i;
      }
      // With no closing quote, this moves i to n + 1, which ends the outer loop.
      ++i;  // the closing quote
    } else {
      inWord = true;
      word.push_back(c);
      ++i;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

Result<int> StartChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                              std::optional<int> niceValue) {
  const std::string file = ResolveProgram(program);
  // The search failure is reported as ENOENT before anything is forked.
  if (file.empty()) return Result<int>::Fail(std::strerror(ENOENT), ENOENT);

  // Everything the child needs is built before the fork: after it only async-signal-safe calls
  // are allowed.
  std::vector<std::string> words{program};
  // argv[0] is the name as given, not the resolved path. The /bin/sh vector runs the resolved file
  // as a script for the ENOEXEC case.
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = ArgumentVector(words);
  std::vector<std::string> shellWords{"/bin/sh", file};
  shellWords.insert(shellWords.end(), arguments.begin(), arguments.end());
  std::vector<char*> shellArgv = ArgumentVector(shellWords);

  int report[2];
  // Both pipe ends are close-on-exec. A successful exec closes the child's write end, and the read
  // end does not leak into other programs that are started.
  if (::pipe2(report, O_CLOEXEC) != 0) return Result<int>::Fail(std::strerror(errno), errno);
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return Result<int>::Fail(std::strerror(error), error);
  }
  // SIGPIPE is reset because an ignored signal stays ignored across exec.
  if (pid == 0) {
    ::close(report[0]);
    ::signal(SIGPIPE, SIG_DFL);
    // A refused nice value, such as one below the current value without privilege, is ignored, and
    // the child keeps its inherited priority.
    if (niceValue) (void)::setpriority(PRIO_PROCESS, 0, *niceValue);
    ::execv(file.c_str(), argv.data());
    // Code after execv runs only when the exec failed.
    int error = errno;
    if (error == ENOEXEC) {
      ::execv("/bin/sh", shellArgv.data());
      error = errno;
    }
    // The pipe closes on a successful exec, so the parent reads nothing then.
    ssize_t written;
    do {
      written = ::write(report[1], &error, sizeof error);
    } while (written < 0 && errno == EINTR);
    ::_exit(127);
  }
  ::close(report[1]);
  // The parent has already closed its own write end. Without that, the read would never see
  // end-of-file after a successful exec.
  int error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  // A full int means the exec failed. The child is already exiting with 127, so it is reaped here
  // to leave no zombie. End-of-file, a short read or a read error counts as success.
  if (got == static_cast<ssize_t>(sizeof error)) {
    WaitChildProcess(pid);
    return Result<int>::Fail(std::strerror(error), error);
  }
  return static_cast<int>(pid);
}

std::optional<int> PollChildProcess(int pid) {
  int status = 0;
  pid_t done;
  do {
    // With WNOHANG, waitpid returns 0 while the child still runs. The call is retried only when a
    // signal interrupts it.
    done = ::waitpid(pid, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == 0) return std::nullopt;
  if (done < 0) return -1;  // not a child of this process (any more)
  // A nonzero pid means the child has ended and is now reaped, so a second poll gives -1.
  return ExitCodeOf(status);
}

int WaitChildProcess(int pid) {
  int status = 0;
  // Blocks until the child ends, retrying after signals. Any other error, such as a child that was
  // already reaped, gives -1.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return ExitCodeOf(status);
}

void AbandonChildProcess(int pid) {
  // pid 0 or -1 would make waitpid reap some other child, one that a different caller may be
  // waiting for.
  if (pid <= 0) return;
  // One small thread per abandoned child waits for its end; the child is reaped at once then.
  std::thread([pid] { (void)WaitChildProcess(pid); }).detach();
}

int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments) {
  const Result<int> started = StartChildProcess(program, arguments);
  // -1 marks a failed start. Any child that is reaped yields 0 to 255 or 128 + N instead.
  if (!started) return -1;
  return WaitChildProcess(started.value());
}

}  // namespace braxel

#include <fcntl.h>

namespace braxel {
namespace {

// The executable `program` names: itself when it holds a "/", else the first executable file of
// that name in a PATH folder.
std::string FindExecutable(const std::string& program) {
  // A name with a slash needs only access(X_OK), with no regular-file check. With PATH unset, the
  // search uses /usr/bin and /bin, and an empty entry means ".".
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : "";
  const char* path = std::getenv("PATH");
  for (const std::string& folder : Split(path ? path : "/usr/bin:/bin", ':')) {
    const std::string candidate = JoinPath(folder.empty() ? "." : folder, program);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  const std::string executable = FindExecutable(program);
  if (program.empty() || executable.empty()) return false;
  std::vector<char*> argv;
  // Unlike StartChildProcess, argv[0] here is the resolved path.
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // A close-on-exec pipe tells whether the grandchild's exec succeeded; the middle child ends at
  // once, so the grandchild is adopted by init and never waited for.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  // Forks twice. The middle child starts a new session, forks the program and exits at once, with
  // 0 or with 1 when that second fork failed.
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    (void)::setsid();  // the program outlives this process's session and terminal signals
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::execv(executable.c_str(), argv.data());
      const int error = errno;
      (void)!::write(report[1], &error, sizeof error);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(report[1]);
  int status = 0;
  // Waits only for the middle child, which exits without delay.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  // End-of-file comes once every write end is closed: the middle child's when it exits, and the
  // grandchild's by a successful exec or by its exit after writing errno.
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  // True only when the middle child forked successfully and no error number arrived. For example,
  // an exec refused with EACCES sends 4 bytes, so got = 4 and the result is false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

bool OpenWithDefaultApplication(const std::string& path) {
  // An empty path is refused before any search. The path goes to xdg-open as a single argv entry.
  return !path.empty() && StartDetached("xdg-open", {path});
}

}  // namespace braxel
