// SPDX-License-Identifier: GPL-3.0-or-later
// Special-process items from the shell: a process over a folder tree, every operation on a real
// photo, rejected parameters, and job rows that launch real programs (exit codes, time-outs,
// priorities, missing programs).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <array>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/text.h"
#include "special/catalogue.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::ReadWholeFile;
using test::RunProgram;
namespace fs = std::filesystem;

class SpecialFromShell : public test::ProgramTest {
 protected:
  // Writes a red-to-blue gradient of `size` (for example "40x30") with GraphicsMagick, creating
  // the parent folders first; a failed gm run is reported, but the path is still returned.
  std::string Image(const std::string& relative, const std::string& size) {
    const std::string path = dir.Sub(relative);
    fs::create_directories(fs::path(path).parent_path());
    const auto made = RunProgram("/usr/bin/gm", {"convert", "-size", size, "gradient:red-blue", path});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return path;
  }
  // The image's size as "WxH" from gm identify, trimmed; it is empty when gm cannot read the file,
  // which callers treat as no image written.
  std::string Size(const std::string& path) {
    return Trim(RunProgram("/usr/bin/gm", {"identify", "-format", "%wx%h", path}).out);
  }
  std::string Script(const std::string& name, const std::string& body) {
    // The mode 0755 lets the program start the script directly as a launched program.
    const std::string path = dir.WriteFile(name, body);
    ::chmod(path.c_str(), 0755);
    return path;
  }
  // A job file of launch rows: program, argument text and launch parameters per row.
  std::string LaunchJob(const std::string& name, const std::vector<std::array<std::string, 3>>& rows) {
    std::string text;
    int task = 0;
    // Each row starts with an empty field, then the launch parameters, the task number counting
    // from 1, S100, the program and the arguments; for example, the first row of {"sh", "-c \"exit
    // 5\"", "32^1^-1"} starts "\t32^1^-1\t1\tS100\tsh".
    for (const auto& [program, arguments, parameters] : rows)
      text += "\t" + parameters + "\t" + std::to_string(++task) + "\tS100\t" + program + "\t\t\t" + arguments +
              "\t\t\t\t\n";
    // This row, with "*" in its third field, is always written after every launch row.
    text += "\t\t*\t\t\t\t\t\t\t\t\t\n";
    return dir.WriteFile(name, text);
  }
  // Waits up to two seconds for a file to hold text; the text trimmed.
  std::string AwaitFile(const std::string& path) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::string text;
    // The launched script writes the file on its own schedule, so this polls every 10 ms; an empty
    // result means nothing arrived within two seconds.
    while ((text = Trim(ReadWholeFile(path))).empty() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return text;
  }
  std::string Log() { return ReadWholeFile(dir.Sub("run.log")); }
};

TEST_F(SpecialFromShell, ProcessMirrorsTheFolderTree) {
  Image("in/a.png", "40x30");
  Image("in/sub/b.png", "24x16");
  Image("in/sub/deeper/c.png", "8x8");
  Image("in/skipped.bmp", "8x8");
  // Relative paths with /R: every .png under in/ is processed by process 24, and skipped.bmp does
  // not match the pattern.
  const auto result = Run({"/S", "in/*.png", "/T", "out/*.png", "/R", "/P", "24"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::set<std::string> outputs;
  for (const auto& e : fs::recursive_directory_iterator(dir.Sub("out")))
    if (e.is_regular_file()) outputs.insert(fs::relative(e.path(), dir.Sub("out")).string());
  // The subfolders are rebuilt under out/, and the .bmp gives no output.
  EXPECT_EQ(outputs, (std::set<std::string>{"a.png", "sub/b.png", "sub/deeper/c.png"}));
  EXPECT_EQ(Size(dir.Sub("out/a.png")), "40x30");
  EXPECT_EQ(Size(dir.Sub("out/sub/b.png")), "24x16");
  // Inverted: the gradient's red top-left corner has become cyan.
  const std::string corner =
      RunProgram("/usr/bin/gm", {"convert", dir.Sub("out/a.png"), "-crop", "1x1+0+0", "-depth", "8", "txt:-"}).out;
  // The text is gm's txt: output at depth 8, so pure cyan is printed as "(  0,255,255)".
  EXPECT_NE(corner.find("(  0,255,255)"), std::string::npos) << corner;
}

// Every process the catalogue gives an operation runs from the shell on a real photo with its
// default parameters, and writes an image.
TEST_F(SpecialFromShell, EveryOperationRunsOnAPhoto) {
  fs::copy_file(std::string(BRAXEL_TEST_DATA) + "/good/photo-ladybird-480x300.jpg", dir.Sub("photo.jpg"));
  int ran = 0;
  for (const SpecialProcess& process : SpecialProcessCatalogue()) {
    if (process.operation.empty()) continue;
    const std::string out = dir.Sub("out/" + std::to_string(process.id) + ".jpg");
    std::vector<std::string> args = {"/S", dir.Sub("photo.jpg"), "/T", out, "/P", std::to_string(process.id)};
    // Default fields are split on '^', and field k goes out as switch /a, /b, ... in order; for
    // example "10^^3" gives /a 10 /c 3, because empty fields are left out.
    const std::vector<std::string> fields = Split(DefaultProcessFieldsText(process), '^');
    for (size_t k = 0; k < fields.size(); ++k)
      if (!fields[k].empty()) args.insert(args.end(), {"/" + std::string(1, static_cast<char>('a' + k)), fields[k]});
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << process.id << " " << process.operation << ": " << result.out << result.err;
    EXPECT_FALSE(Size(out).empty()) << process.id << " " << process.operation << " wrote no image";
    ++ran;
  }
  // The number of catalogue processes that have an operation; adding or removing one changes it.
  EXPECT_EQ(ran, 57);
}

TEST_F(SpecialFromShell, ResizeParametersAreChecked) {
  Image("in/a.png", "8x8");
  const std::pair<std::vector<std::string>, const char*> kCases[] = {
      {{"/a", "-5"}, "Invalid Width or Height"},
      {{"/a", "10", "/b", "-1"}, "Invalid Width or Height"},
      {{"/c", "3"}, "Unrecognized interpolation method"},
  };
  for (const auto& [parameters, message] : kCases) {
    std::vector<std::string> args = {"/S", dir.Sub("in/*.png"), "/T", dir.Sub("out/*.png"), "/P", "2",
                                     "/L", dir.Sub("run.log")};
    args.insert(args.end(), parameters.begin(), parameters.end());
    // The log is removed before each case, so the message found comes from that run alone.
    fs::remove(dir.Sub("run.log"));
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << message;
    EXPECT_NE(Log().find(message), std::string::npos) << Log();
  }
  // None of the rejected parameter sets may leave an output behind.
  EXPECT_FALSE(fs::exists(dir.Sub("out/a.png")));
}

TEST_F(SpecialFromShell, LaunchRowsReportExitCodesAndMissingPrograms) {
  // A launched program's own exit code 5 still leaves the job successful, as the exit code 0 and
  // the report show.
  const std::string succeeding = LaunchJob("exit5.bxj", {{"sh", "-c \"exit 5\"", "32^1^-1"}});
  auto result = Run({"/J", succeeding, "/L", dir.Sub("run.log")});
  EXPECT_EQ(result.exitCode, 0) << Log();
  EXPECT_NE(Log().find("Conversion Successful"), std::string::npos) << Log();

  // With a failing row the report lists every logged entry: the exit code and the failure.
  const std::string mixed = LaunchJob("mixed.bxj", {{"sh", "-c \"exit 5\"", "32^1^-1"},
                                                    {dir.Sub("no-such-program"), "", "32^1^-1"}});
  fs::remove(dir.Sub("run.log"));
  result = Run({"/J", mixed, "/L", dir.Sub("run.log")});
  // A program that cannot be launched makes the whole job fail, even though the first row ran.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(Log().find("Job # 1  Exit Code: 5 - sh"), std::string::npos) << Log();
  EXPECT_NE(Log().find("Job # 2  Unable to launch application. - " + dir.Sub("no-such-program")),
            std::string::npos)
      << Log();

  // From the command line itself: the program and argument text are taken as typed.
  result = Run({"/P", "100", "/S", "/bin/sh", "/T", "-c 'exit 3'", "/F", "-1", "/1", "32", "/3", "-1"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(SpecialFromShell, TimeOutLeavesTheProgramRunning) {
  // The script writes its pid to $1 and then execs sleep, so the recorded pid is the sleeping
  // process itself.
  const std::string sleeper = Script("sleeper.sh", "#!/bin/sh\necho $$ > \"$1\"\nexec sleep 5\n");
  const std::string job = LaunchJob("sleep.bxj", {{sleeper, "'" + dir.Sub("pid") + "'", "32^1^1"}});
  const auto start = std::chrono::steady_clock::now();
  const auto result = Run({"/J", job, "/L", dir.Sub("run.log")});
  // The run returns well before the 5 s sleep would end, which shows that it stopped waiting.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(Log().find("Process did not complete in the specified time (Timeout)"), std::string::npos) << Log();
  const int pid = std::stoi(AwaitFile(dir.Sub("pid")));
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  // The state letter follows ") " in /proc/<pid>/stat; rfind is used because the command name may
  // itself contain ')'. A missing file, meaning the process is gone, yields npos.
  const size_t close = stat.rfind(')');
  ASSERT_NE(close, std::string::npos) << "the program is still running after braxel ended";
  // A 'Z' would mean the program had ended and was only waiting to be reaped.
  EXPECT_NE(stat[close + 2], 'Z');
  ::kill(pid, SIGKILL);
}

TEST_F(SpecialFromShell, IdleLaunchRunsAtNiceNineteen) {
  // Field 19 of /proc/<pid>/stat is the nice value; splitting on spaces works here because the
  // command name "nice.sh" has none.
  const std::string reporter = Script("nice.sh", "#!/bin/sh\ncut -d' ' -f19 /proc/$$/stat > \"$1\"\n");
  // This row differs from the other tests' rows in its first two parameters, and the launched
  // script must then run at nice 19.
  const std::string job = LaunchJob("idle.bxj", {{reporter, "'" + dir.Sub("nice.txt") + "'", "64^0^-1"}});
  EXPECT_EQ(Run({"/J", job}).exitCode, 0);
  EXPECT_EQ(Trim(ReadWholeFile(dir.Sub("nice.txt"))), "19");
}

}  // namespace
}  // namespace braxel
