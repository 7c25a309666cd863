// SPDX-License-Identifier: GPL-3.0-or-later
// Converting real folders from the shell: braxel run as a process on generated folders.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/text.h"
#include "support/outside_tools.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::BraxelExe;
using test::LoggedInputs;
using test::ReadWholeFile;
using test::RunProgram;
using test::TempDir;
namespace fs = std::filesystem;

class BatchRun : public test::ProgramTest {
 protected:
  // A small image written by GraphicsMagick.
  std::string Image(const std::string& relative, const std::string& spec = "gradient:red-blue") {
    const std::string path = dir.Sub(relative);
    fs::create_directories(fs::path(path).parent_path());
    const auto made = RunProgram("/usr/bin/gm", {"convert", "-size", "40x30", spec, path});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return path;
  }
  std::string Settings() { return home + "/.config/Tarnwell, Inc/Braxel/QV_SearchHistory.INI"; }
  // A job file of conversion rows (option letters, input, output; PNG to JPEG) and the marker.
  std::string Job(const std::string& name, const std::vector<std::array<std::string, 3>>& rows) {
    std::string text;
    int task = 0;
    for (const auto& [letters, input, output] : rows)
      text += letters + "\t" + std::string(20, '^') + "\t" + std::to_string(++task) + "\tC\t" +
              input + "\t8\tpng\t" + output + "\t1\tjpg\t\t\n";
    return dir.WriteFile(name, text + "\t\t*\t\t\t\t\t\t\t\t\t\n");
  }
};

TEST_F(BatchRun, FolderToFolderWithSubfolders) {
  Image("in/a.png");
  Image("in/sub/b.png");
  Image("in/c.bmp");
  const std::string log = dir.Sub("logs/run[YMD].log");
  const auto result = Run({"/S", dir.Sub("in/*.png"), "/T", dir.Sub("out/*.jpg"), "/R", "/L", log});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::exists(dir.Sub("out/a.jpg")));
  EXPECT_TRUE(fs::exists(dir.Sub("out/sub/b.jpg")));
  EXPECT_FALSE(fs::exists(dir.Sub("out/c.jpg")));
  // The date token was replaced; the log holds the header, the success and the time line.
  std::string text;
  for (const auto& entry : fs::directory_iterator(dir.Sub("logs"))) text = ReadWholeFile(entry.path());
  const auto lines = SplitTextLines(text);
  ASSERT_EQ(lines.size(), 4u) << text;
  EXPECT_TRUE(lines[0].starts_with("---------- braxel (v"));
  EXPECT_TRUE(lines[1].starts_with("Date: "));
  EXPECT_EQ(lines[2], "Conversion Successful");
  EXPECT_TRUE(lines[3].starts_with("Time to complete job: "));
  EXPECT_NE(lines[3].find('.'), std::string::npos);
}

TEST_F(BatchRun, SaveNextToInputAndSingleFile) {
  Image("in/a.png");
  Image("in/sub/b.png");
  EXPECT_EQ(Run({"/S", dir.Sub("in/*.png"), "/G", "/R", "/C", "2"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(dir.Sub("in/a.bmp")));
  EXPECT_TRUE(fs::exists(dir.Sub("in/sub/b.bmp")));
  EXPECT_EQ(Run({"/S", dir.Sub("in/a.png"), "/T", dir.Sub("single/a.tif")}).exitCode, 0);
  EXPECT_TRUE(fs::exists(dir.Sub("single/a.tif")));
}

TEST_F(BatchRun, ManyFilesIntoOneTiff) {
  Image("in/a.png");
  Image("in/b.png");
  Image("in/c.png");
  const auto result = Run({"/S", dir.Sub("in/*.png"), "/T", dir.Sub("book.tif"), "/3", "TRUE"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const auto pages = RunProgram("/usr/bin/gm", {"identify", dir.Sub("book.tif")});
  EXPECT_EQ(SplitTextLines(pages.out).size(), 3u) << pages.out;
}

TEST_F(BatchRun, UnreadableFileAmongGoodOnes) {
  Image("in/a.png");
  dir.WriteFile("in/broken.png", "this is not a picture");
  Image("in/c.png");
  const std::string log = dir.Sub("run.log");
  const auto result =
      Run({"/S", dir.Sub("in/*.png"), "/T", dir.Sub("out/*.jpg"), "/L", log, "/Z", "/B", dir.Sub("failed.bxj")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(fs::exists(dir.Sub("out/a.jpg")));
  EXPECT_TRUE(fs::exists(dir.Sub("out/c.jpg")));
  const std::string text = ReadWholeFile(log);
  // The problem line written while running (twelve fields), then the report line.
  EXPECT_NE(text.find("\t" + dir.Sub("in/broken.png") + "\t"), std::string::npos) << text;
  EXPECT_NE(text.find("Job # 1  ALT: Unsupported source image file format. Unable to load image. - " +
                      dir.Sub("in/broken.png")),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Conversion Successful"), std::string::npos);
  for (const std::string& line : SplitTextLines(text))
    if (line.find('\t') != std::string::npos) {
      EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 11) << line;
    }
  // The job saved from the log holds the failed file only (the log file also lists the two
  // good ones): one row and the marker.
  const auto jobLines = SplitTextLines(ReadWholeFile(dir.Sub("failed.bxj")));
  ASSERT_EQ(jobLines.size(), 2u) << ReadWholeFile(dir.Sub("failed.bxj"));
  EXPECT_EQ(Split(jobLines[0], '\t')[4], dir.Sub("in/broken.png"));
  // Fixed, the job converts that file and no other: a good file's removed output stays away.
  Image("in/broken.png");
  fs::remove(dir.Sub("out/a.jpg"));
  const auto rerun = Run({"/J", dir.Sub("failed.bxj"), "/L", dir.Sub("rerun.log")});
  EXPECT_EQ(rerun.exitCode, 0) << ReadWholeFile(dir.Sub("rerun.log"));
  EXPECT_TRUE(fs::exists(dir.Sub("out/broken.jpg")));
  EXPECT_FALSE(fs::exists(dir.Sub("out/a.jpg")));
  EXPECT_NE(ReadWholeFile(dir.Sub("rerun.log")).find("Conversion Successful"), std::string::npos);
}

// Each job row's option letters are its own: a row without G or R after one with them writes
// where it says and does not recurse.
TEST_F(BatchRun, JobRowsKeepTheirOwnOptionLetters) {
  Image("next/a.png");
  Image("plain/b.png");
  Image("deep/c.png");
  Image("deep/sub/d.png");
  Image("flat/e.png");
  Image("flat/sub/f.png");
  const std::string job = Job("rows.bxj", {{"GM", dir.Sub("next/*.png"), dir.Sub("unused/*.jpg")},
                                           {"M", dir.Sub("plain/*.png"), dir.Sub("out2/*.jpg")},
                                           {"RM", dir.Sub("deep/*.png"), dir.Sub("out3/*.jpg")},
                                           {"M", dir.Sub("flat/*.png"), dir.Sub("out4/*.jpg")}});
  const auto result = Run({"/J", job, "/L", dir.Sub("rows.log")});
  EXPECT_EQ(result.exitCode, 0) << ReadWholeFile(dir.Sub("rows.log"));
  EXPECT_TRUE(fs::exists(dir.Sub("next/a.jpg")));
  EXPECT_TRUE(fs::exists(dir.Sub("out2/b.jpg")));
  EXPECT_FALSE(fs::exists(dir.Sub("plain/b.jpg")));
  EXPECT_TRUE(fs::exists(dir.Sub("out3/sub/d.jpg")));
  EXPECT_TRUE(fs::exists(dir.Sub("out4/e.jpg")));
  EXPECT_FALSE(fs::exists(dir.Sub("out4/sub")));
}

// A hand-made row with one input and a wildcard output fails as the item checks would, and
// writes nothing (the checks refuse the shape only when a row is edited).
TEST_F(BatchRun, OneInputWithAWildcardOutputFails) {
  Image("in/a.png");
  const std::string job = Job("wild.bxj", {{"M", dir.Sub("in/a.png"), dir.Sub("out/*.jpg")}});
  const auto result = Run({"/J", job, "/L", dir.Sub("wild.log")});
  EXPECT_EQ(result.exitCode, 1);
  const std::string log = ReadWholeFile(dir.Sub("wild.log"));
  EXPECT_NE(log.find("Job # 1  Output File\n" + dir.Sub("out/*.jpg") +
                     "\ncannot have a wildcard (*) in it unless the Input file does. - " +
                     dir.Sub("in/a.png")),
            std::string::npos)
      << log;
  EXPECT_FALSE(fs::exists(dir.Sub("out")));
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Sub("in")))
    names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"a.png"});
}

// Files are converted and logged in name order (letter case ignored), a folder's files before
// its subfolders, whatever order the file system lists them in.
TEST_F(BatchRun, FilesRunInNameOrder) {
  for (const char* name : {"in/b.png", "in/sub/z.png", "in/_e.png", "in/D.png", "in/Alpha/x.png",
                           "in/a.png", "in/sub/Y.png", "in/C.png"})
    Image(name);
  const std::string log = dir.Sub("order.log");
  const auto flat = Run({"/S", dir.Sub("in/*.png"), "/T", dir.Sub("flat/*.bmp"), "/L", log, "/Z"});
  EXPECT_EQ(flat.exitCode, 0) << ReadWholeFile(log);
  const std::vector<std::string> top = {dir.Sub("in/a.png"), dir.Sub("in/b.png"),
                                        dir.Sub("in/C.png"), dir.Sub("in/D.png"),
                                        dir.Sub("in/_e.png")};
  EXPECT_EQ(LoggedInputs(log), top);
  fs::remove(log);
  const auto deep =
      Run({"/S", dir.Sub("in/*.png"), "/T", dir.Sub("deep/*.bmp"), "/R", "/L", log, "/Z"});
  EXPECT_EQ(deep.exitCode, 0) << ReadWholeFile(log);
  std::vector<std::string> all = top;
  for (const char* name : {"in/Alpha/x.png", "in/sub/Y.png", "in/sub/z.png"})
    all.push_back(dir.Sub(name));
  EXPECT_EQ(LoggedInputs(log), all);
}

// A write that the disk or the folder refuses reports the system's reason, is not tried again
// through the alternate library, and leaves no file behind.
TEST_F(BatchRun, RefusedWritesSayWhy) {
  Image("in/big.png", "plasma:");
  test::SmallFileSystem full(dir.Sub("full"), 16 * 1024);
  if (!full.mounted()) GTEST_SKIP() << full.reason();
  const std::string log = dir.Sub("full.log");
  // 40x30 is too small to fill 16 KiB as BMP: a 200x200 image is not.
  ASSERT_TRUE(
      test::ImageMagick({dir.Sub("in/big.png"), "-resize", "200x200!", dir.Sub("in/big.png")}));
  const auto result = Run({"/S", dir.Sub("in/big.png"), "/T", dir.Sub("full/big.bmp"), "/L", log});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(
      ReadWholeFile(log).find("Job # 1  Unable to convert - " + std::string(std::strerror(ENOSPC)) +
                              " - " + dir.Sub("in/big.png")),
      std::string::npos)
      << ReadWholeFile(log);
  EXPECT_TRUE(fs::is_empty(dir.Sub("full")));

  // A folder nobody may write into; a job row (the command line's checks would refuse it).
  test::ClosedFolder closed(dir.Sub("closed"));
  if (!closed.closed()) GTEST_SKIP() << closed.reason();
  const std::string job =
      Job("closed.bxj", {{"M", dir.Sub("in/big.png"), dir.Sub("closed/big.jpg")}});
  const auto refused = Run({"/J", job, "/L", dir.Sub("closed.log")});
  EXPECT_EQ(refused.exitCode, 1);
  const std::string text = ReadWholeFile(dir.Sub("closed.log"));
  const std::string reason = std::strerror(geteuid() == 0 ? EPERM : EACCES);
  EXPECT_NE(text.find("Job # 1  Unable to convert - " + reason + " - "), std::string::npos) << text;
  EXPECT_EQ(text.find("ALT:"), std::string::npos) << text;
  EXPECT_TRUE(fs::is_empty(dir.Sub("closed")));
}

TEST_F(BatchRun, JobFileRun) {
  Image("in/a.png");
  const std::string job = dir.WriteFile("job.bxj", "M\t" + std::string(20, '^') + "\t1\tC\t" + dir.Sub("in/*.png") +
                                                        "\t8\tpng\t" + dir.Sub("out/*.gif") + "\t4\tgif\t\t\n" +
                                                        "\t\t*\t\t\t\t\t\t\t\t\t\n");
  const auto result = Run({"/J", job, "/L", dir.Sub("job.log")});
  EXPECT_EQ(result.exitCode, 0) << ReadWholeFile(dir.Sub("job.log"));
  EXPECT_TRUE(fs::exists(dir.Sub("out/a.gif")));
  EXPECT_NE(ReadWholeFile(dir.Sub("job.log")).find("Conversion Successful"), std::string::npos);
}

TEST_F(BatchRun, MissingInputFolderAndVerboseWithoutDisplay) {
  const auto result = Run({"/S", dir.Sub("none/*.png"), "/T", dir.Sub("out/*.jpg"), "/V"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("Input Folder"), std::string::npos);
  Image("in/a.png");
  const auto ok = Run({"/S", dir.Sub("in/a.png"), "/T", dir.Sub("a.jpg"), "/V"});
  EXPECT_EQ(ok.exitCode, 0);
  EXPECT_NE(ok.err.find("Conversion Successful"), std::string::npos);
  EXPECT_NE(ok.err.find("Time to complete job: "), std::string::npos);
  // Not a terminal: no progress line.
  EXPECT_EQ(ok.err.find('\r'), std::string::npos);
}

// On a terminal (made by script(1)) the run shows a progress line on standard error.
TEST_F(BatchRun, ProgressLineOnATerminal) {
  if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "script(1) is not installed";
  Image("in/a.png");
  Image("in/b.png");
  const std::string command = BraxelExe() + " /S '" + dir.Sub("in/*.png") + "' /T '" + dir.Sub("out/*.bmp") + "'";
  const auto result = RunProgram("/usr/bin/script", {"-qec", command, "/dev/null"}, env, dir.path());
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_NE(result.out.find("\r"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("/2  "), std::string::npos) << result.out;
  EXPECT_TRUE(fs::exists(dir.Sub("out/b.bmp")));
}

TEST_F(BatchRun, VerboseLoggingAndSettingsOptions) {
  Image("in/a.png");
  fs::create_directories(fs::path(Settings()).parent_path());
  // Options of the settings file apply to command-line runs: delete the input after success.
  test::TempDir unused;
  std::ofstream(Settings()) << "[frmMain]\nbDeleteOriginalFileAfterProcessing=TRUE\nsLogFile=" << dir.Sub("window.log")
                            << "\n";
  const auto result = Run({"/S", dir.Sub("in/*.png"), "/T", dir.Sub("out/*.jpg"), "/Z"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::exists(dir.Sub("out/a.jpg")));
  EXPECT_FALSE(fs::exists(dir.Sub("in/a.png")));
  // The window's log file receives the successful file's line.
  EXPECT_NE(ReadWholeFile(dir.Sub("window.log")).find(dir.Sub("out/a.jpg")), std::string::npos);
  // A batch run writes nothing to the settings file.
  EXPECT_EQ(ReadWholeFile(Settings()).find("Partial"), std::string::npos);
}

TEST_F(BatchRun, TwoInstancesAppendWholeLines) {
  for (int i = 0; i < 6; ++i) dir.WriteFile("in/bad" + std::to_string(i) + ".png", "not an image");
  const std::string log = dir.Sub("shared.log");
  std::vector<pid_t> children;
  for (int k = 0; k < 2; ++k) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const auto r =
          Run({"/S", dir.Sub("in/*.png"), "/T", dir.Sub("out" + std::to_string(k) + "/*.jpg"), "/Z", "/L", log});
      _exit(r.exitCode);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
  }
  int entries = 0;
  for (const std::string& line : SplitTextLines(ReadWholeFile(log))) {
    if (line.find('\t') == std::string::npos) continue;
    ++entries;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 11) << line;
  }
  EXPECT_EQ(entries, 12);
}

}  // namespace
}  // namespace braxel
