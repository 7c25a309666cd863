// SPDX-License-Identifier: GPL-3.0-or-later
// braxel on several workers and in shards, run as processes: a folder on one and on four
// workers gives the same outputs, log file and report; four shards started by GNU parallel
// into one output tree give a single run's outputs, each file converted once.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/conversion_fixtures.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
using test::LoggedInputs;
using test::ReadWholeFile;
using test::RunProgram;
using test::WriteImage;

constexpr int kBmp = 2, kTiff = 3, kPng = 8;

// Every file below `root` (relative path -> bytes), leaving out `except`.
std::map<std::string, std::string> Tree(const std::string& root, const std::set<std::string>& except = {}) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) {
      const std::string relative = fs::relative(entry.path(), root).string();
      if (!except.contains(relative)) files[relative] = ReadWholeFile(entry.path().string());
    }
  return files;
}

// Reports the names that differ instead of printing both trees.
void ExpectSameTree(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  std::vector<std::string> onlyA, onlyB, differ;
  for (const auto& [name, bytes] : a) {
    if (!b.contains(name)) onlyA.push_back(name);
    else if (b.at(name) != bytes) differ.push_back(name);
  }
  for (const auto& [name, bytes] : b)
    if (!a.contains(name)) onlyB.push_back(name);
  EXPECT_TRUE(onlyA.empty() && onlyB.empty() && differ.empty())
      << "only in the first: " << Join(onlyA, " ") << "\nonly in the second: " << Join(onlyB, " ")
      << "\ndifferent: " << Join(differ, " ");
}

class Workers : public test::ProgramTest {
 protected:
  void WriteSettings(const std::string& lines) {
    const std::string path = home + "/.config/Tarnwell, Inc/Braxel/QV_SearchHistory.INI";
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(WriteFileAtomic(path, "[frmMain]\n" + lines, false));
  }
  // 200 small files in five folders: 184 pictures, 10 damaged, and 6 whose outputs exist.
  void MakeFolder(const std::string& root) {
    for (int i = 0; i < 200; ++i) {
      const std::string folder = i % 5 ? "in/s" + std::to_string(i % 5) + "/" : "in/";
      const std::string path = root + "/" + folder + "f" + std::to_string(1000 + i) + ".png";
      if (i % 20 == 7) {
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(WriteFileAtomic(path, i % 40 == 7 ? "damaged" : "\x89PNG\r\n\x1a\n broken", false));
      } else {
        ASSERT_FALSE(WriteImage(path, kPng, static_cast<uint32_t>(8 + i % 37), static_cast<uint32_t>(4 + i % 11)).empty());
      }
      if (i % 33 == 3) {
        const std::string out = root + "/out/" + folder.substr(3) + "f" + std::to_string(1000 + i) + ".bmp";
        fs::create_directories(fs::path(out).parent_path());
        ASSERT_TRUE(WriteFileAtomic(out, "converted before", false));
      }
    }
  }
};

TEST_F(Workers, TwoHundredFilesGiveTheSameRunOnOneAndFourWorkers) {
  // With a log file in the settings every file is logged, into the /L file of a single item.
  WriteSettings("bSkipProcessedFiles=TRUE\nsLogFile=" + dir.Sub("settings.log") + "\n");
  std::map<std::string, std::string> trees[2];
  std::vector<std::string> reports[2];
  const int workers[2] = {1, 4};
  for (int k = 0; k < 2; ++k) {
    // The same folder name for both runs, so that the logged paths are the same texts.
    fs::remove_all(dir.Sub("run"));
    MakeFolder(dir.Sub("run"));
    const auto result = Run({"--threads", std::to_string(workers[k]), "/S", dir.Sub("run/in/*.png"), "/T",
                             dir.Sub("run/out/*.bmp"), "/R", "/L", dir.Sub("run/report.log")});
    EXPECT_EQ(result.exitCode, 1) << result.err;  // the damaged files fail the run
    EXPECT_EQ(result.err, "");
    trees[k] = Tree(dir.Sub("run"), {"report.log"});
    for (const std::string& line : SplitTextLines(ReadWholeFile(dir.Sub("run/report.log"))))
      if (!line.starts_with("Date: ") && !line.starts_with("Time to complete job: ")) reports[k].push_back(line);
  }
  ExpectSameTree(trees[0], trees[1]);
  EXPECT_EQ(reports[0], reports[1]);
  // Every file was logged (the /L log file asks for it) and reported, in the order of the list.
  int fileLines = 0, jobLines = 0, failed = 0;
  for (const std::string& line : reports[0]) {
    if (Split(line, '\t').size() == 12) ++fileLines;
    if (line.starts_with("Job # 1  ")) ++jobLines;
    if (line.starts_with("Job # 1  ALT: Unsupported source image file format")) ++failed;
  }
  EXPECT_EQ(fileLines, 200);
  EXPECT_EQ(jobLines, 200);
  EXPECT_EQ(failed, 10);
  EXPECT_EQ(trees[0].at("out/s3/f1003.bmp"), "converted before");  // skipped
}

// A job of a folder item, a single file, many inputs appended into one TIFF and a folder that
// does not exist, for an output folder.
std::string WriteJob(const test::TempDir& dir, const std::string& name, const std::string& out) {
  const std::string none(20, '^');
  const std::string append = "*^1^TRUE^75^" + std::string(16, '^');
  const std::string rows[] = {
      "R\t" + none + "\t1\tC\t" + dir.Sub("in/*.png") + "\t8\tpng\t" + out + "/*.bmp\t2\tbmp\t",
      "\t" + none + "\t2\tC\t" + dir.Sub("in/single.bmp") + "\t2\tbmp\t" + out + "/single.png\t8\tpng\t",
      "\t" + append + "\t3\tC\t" + dir.Sub("tiffs/*.tif") + "\t3\ttif\t" + out + "/all.tif\t3\ttif\t",
      "\t" + none + "\t4\tC\t" + dir.Sub("missing/*.png") + "\t8\tpng\t" + out + "/m/*.bmp\t2\tbmp\t",
  };
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return dir.WriteFile(name, text + "\t\t*\t\t\t\t\t\t\t\t\n");
}

TEST_F(Workers, FourShardsWithGnuParallelGiveTheSingleRun) {
  ASSERT_TRUE(fs::exists("/usr/bin/parallel")) << "GNU parallel (scripts/install-deps.sh)";
  std::multiset<std::string> inputs;
  for (int i = 0; i < 60; ++i) {
    const std::string path = dir.Sub((i % 3 ? "in/" : "in/deep/") + std::string("p") + std::to_string(100 + i) + ".png");
    ASSERT_FALSE(WriteImage(path, kPng, static_cast<uint32_t>(10 + i)).empty());
    inputs.insert(path);
  }
  inputs.insert(WriteImage(dir.Sub("in/single.bmp"), kBmp, 33));
  for (int i = 0; i < 5; ++i)
    inputs.insert(WriteImage(dir.Sub("tiffs/t" + std::to_string(i) + ".tif"), kTiff, static_cast<uint32_t>(20 + i)));
  // Every file is logged: into this one file, which all shards on this machine share.
  WriteSettings("sLogFile=" + dir.Sub("files.log") + "\n");

  const auto single = Run({"/J", WriteJob(dir, "single.bxj", dir.Sub("single")), "/L", dir.Sub("single.log")});
  EXPECT_EQ(single.exitCode, 1) << "the missing folder fails the run";
  fs::remove(dir.Sub("files.log"));

  const std::string job = WriteJob(dir, "shards.bxj", dir.Sub("shards"));
  const auto parallel = RunProgram("/usr/bin/parallel",
                                   {"--will-cite", "-j4", test::BraxelExe(), "--shard", "{}/4", "/J", job, "/L",
                                    dir.Sub("log-{}.txt"), ":::", "1", "2", "3", "4"},
                                   env, dir.path());
  EXPECT_EQ(parallel.exitCode, 4) << "each shard fails on the missing folder\n" << parallel.err;
  ExpectSameTree(Tree(dir.Sub("single")), Tree(dir.Sub("shards")));

  // Each file was converted by one shard: the shared log holds it once.
  std::multiset<std::string> logged;
  for (const std::string& input : LoggedInputs(dir.Sub("files.log")))
    if (input != dir.Sub("missing/*.png")) logged.insert(input);
  EXPECT_EQ(logged, inputs);
  // A failed run reports every logged entry into its /L file: each shard's lists its own files.
  std::multiset<std::string> reported;
  for (int shard = 1; shard <= 4; ++shard) {
    int own = 0;
    for (const std::string& line : SplitTextLines(ReadWholeFile(dir.Sub("log-" + std::to_string(shard) + ".txt")))) {
      const size_t dash = line.rfind(" - ");
      if (!line.starts_with("Job # ") || dash == std::string::npos) continue;
      const std::string input = line.substr(dash + 3);
      if (input == dir.Sub("missing/*.png")) continue;
      reported.insert(input);
      ++own;
    }
    EXPECT_GT(own, 0) << "shard " << shard << " took no file";
    EXPECT_LT(own, 40) << "shard " << shard << " took most files";
  }
  EXPECT_EQ(reported, inputs) << "the shards' logs split the files";
}

}  // namespace
}  // namespace braxel
