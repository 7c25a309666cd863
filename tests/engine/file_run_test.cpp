// SPDX-License-Identifier: GPL-3.0-or-later
// The files of an item on several workers: the same run as one file after another (outputs,
// log, result, panels, post-processing), files that could meet kept apart, pause and resume,
// the bounded number of files in flight, pending events while workers convert, and shares.
#include "engine/file_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "engine/conversion_fixtures.h"
#include "engine/conversion_options.h"
#include "engine/logging.h"
#include "engine/run_snapshot.h"
#include "engine/shard.h"
#include "engine/worker_pool.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
using test::PageWidths;
using test::TempDir;
using test::WriteImage;
using test::WriteTiffPages;

constexpr int kBmp = 2, kTiff = 3, kPng = 8;
const FileTime kOld{978307200, 0};  // 2001-01-01

// Builds the extra-parameter text for TIFF inputs: the range picks the pages to convert ("*" for
// all), and the append flag is set only for the case that gathers many inputs into one TIFF.
std::string TiffOptions(const std::string& range, bool append) {
  ConversionOptions options;
  options.sPageRange = range;
  options.bTiffAppend = append;
  return BuildConversionOptions(options);
}

// ASSERT_TRUE in a void helper returns only from the helper, so the caller keeps going after a
// failed time change, though the failure is still recorded.
void Touch(const std::string& path) { ASSERT_TRUE(SetFileTimes(path, kOld, kOld)) << path; }

// 36 small PNG files in two folders, four of them damaged, and old outputs for five of them.
void MixedFolder(const std::string& root) {
  // Index i picks the folder and the damage: i % 3 == 0 puts f100, f103 ... f133 under in/sub, and
  // i % 9 == 4 damages f104, f113, f122 and f131.
  for (int i = 0; i < 36; ++i) {
    const std::string name = (i % 3 == 0 ? "in/sub/f" : "in/f") + std::to_string(100 + i) + ".png";
    const std::string path = root + "/" + name;
    if (i % 9 == 4) {
      fs::create_directories(fs::path(path).parent_path());
      // A valid PNG is written to a scratch name only to borrow its bytes, then removed so it
      // never joins the input pattern.
      std::string bytes = test::ReadWholeFile(WriteImage(root + "/tmp.png", kPng, 12));
      // Odd indexes (f113, f131) get a PNG cut to its first 60 bytes and even ones (f104, f122)
      // plain text, so both a truncated file and a foreign file must fail.
      ASSERT_TRUE(WriteFileAtomic(path, i % 2 ? bytes.substr(0, 60) : "not an image", false));
      fs::remove(root + "/tmp.png");
    } else {
      // Widths of 10 + i differ per file, so an output shows which input it came from.
      WriteImage(path, kPng, static_cast<uint32_t>(10 + i), static_cast<uint32_t>(4 + i % 5));
    }
    Touch(path);
  }
  // Old outputs exist for f101, f102, f107, f120 and f135; none of these indexes is a multiple of
  // three, so all five are written in out/.
  for (int i : {1, 2, 7, 20, 35}) {
    const std::string sub = i % 3 == 0 ? "out/sub/f" : "out/f";
    const std::string path = root + "/" + sub + std::to_string(100 + i) + ".bmp";
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(WriteFileAtomic(path, "an old output", false));
    Touch(path);
  }
}

// Pairs of inputs named alike (n0.bmp, n0.png ...): each pair has one output name.
void SameNames(const std::string& root) {
  // Both members of a pair map to out/n<i>.png; the bmp is 20 + i wide and the png 40 + i, so the
  // surviving output shows which one was written last.
  for (int i = 0; i < 12; ++i) {
    Touch(WriteImage(root + "/in/n" + std::to_string(i) + ".bmp", kBmp, static_cast<uint32_t>(20 + i)));
    Touch(WriteImage(root + "/in/n" + std::to_string(i) + ".png", kPng, static_cast<uint32_t>(40 + i)));
  }
}

// Three-page TIFFs and files named like the split pages of some of them.
void TiffsAndPageNames(const std::string& root) {
  // For t0 the pages are 10, 11 and 12 wide and t0-2.tif is 15 wide; splitting page 2 of t0.tif
  // gives the same output name as converting t0-2.tif, and only even i have such a file.
  for (int i = 0; i < 8; ++i) {
    const std::string stem = root + "/in/t" + std::to_string(i);
    const uint32_t w = static_cast<uint32_t>(10 * i + 10);
    Touch(WriteTiffPages(stem + ".tif", {w, w + 1, w + 2}));
    if (i % 2 == 0) Touch(WriteTiffPages(stem + "-2.tif", {w + 5}));
  }
}

// Ten one-page TIFFs, 10 to 19 wide, for the case that appends every input into one output file.
void TiffsToAppend(const std::string& root) {
  for (int i = 0; i < 10; ++i)
    Touch(WriteTiffPages(root + "/in/a" + std::to_string(i) + ".tif", {static_cast<uint32_t>(10 + i)}));
}

// One row of the parallel table: input and output patterns are relative to each run's root, a code
// of -1 lets the type come from the file name, empty params mean the default option text, options
// sets the case's session flags, and compareTimes is handed to ExpectSameRun.
struct ParallelCase {
  const char* name;
  void (*makeInputs)(const std::string& root);
  const char* input;
  int inCode;
  const char* output;
  int outCode;
  std::string params;
  bool subfolders;
  void (*options)(Session& session, const std::string& root);
  bool compareTimes;
};
// gtest prints a parameter through this overload, so failure messages show the case name instead
// of raw bytes.
void PrintTo(const ParallelCase& c, std::ostream* out) { *out << c.name; }

// Each case runs once with one worker and then with four; its name states the trait its fixture
// gives the run.
const ParallelCase kParallelCases[] = {
    {"DamagedAndSkippedFilesEveryFileLogged", MixedFolder, "in/*.png", kPng, "out/*.bmp", kBmp, "", true,
     [](Session& s, const std::string& root) {
       s.bSkipProcessedFiles = true;
       s.sLogFile = root + "/run.log";
     },
     false},
    {"InputsDeletedOnlyAfterTheirOutputs", MixedFolder, "in/*.png", kPng, "out/*.bmp", kBmp, "", true,
     [](Session& s, const std::string&) { s.bDeleteOriginalFileAfterProcessing = true; }, false},
    {"InputsMovedKeepingTheirTimes", MixedFolder, "in/*.png", kPng, "out/*.bmp", kBmp, "", true,
     [](Session& s, const std::string& root) {
       s.bMoveOriginalFileAfterProcessing = true;
       s.sMoveFileToFolder = root + "/moved";
       s.bRetainInputFileTimeStamp = true;
     },
     true},
    {"InputsWithOneOutputName", SameNames, "in/*.*", -1, "out/*.png", kPng, "", false,
     [](Session& s, const std::string& root) { s.sLogFile = root + "/run.log"; }, false},
    {"InputsWithOneOutputNameSkipped", SameNames, "in/*.*", -1, "out/*.png", kPng, "", false,
     [](Session& s, const std::string&) { s.bSkipProcessedFiles = true; }, false},
    {"OutputsThatAreOtherInputs", SameNames, "in/*.*", -1, "in/*.png", kPng, "", false,
     [](Session& s, const std::string& root) { s.sLogFile = root + "/run.log"; }, false},
    {"SplitPagesNamedLikeOtherOutputs", TiffsAndPageNames, "in/*.tif", kTiff, "out/*.png", kPng,
     TiffOptions("*", false), false, [](Session&, const std::string&) {}, false},
    {"SplitPagesSomeMissing", TiffsAndPageNames, "in/*.tif", kTiff, "out/*.png", kPng, TiffOptions("3,1-5", false),
     false, [](Session& s, const std::string& root) { s.sLogFile = root + "/run.log"; }, false},
    {"ManyInputsAppendedToOneTiff", TiffsToAppend, "in/*.tif", kTiff, "out/all.tif", kTiff,
     TiffOptions("*", true), false, [](Session& s, const std::string&) { s.bDeleteOriginalFileAfterProcessing = true; },
     false},
};

class ParallelRun : public ::testing::TestWithParam<ParallelCase> {
 protected:
  // Each worker count gets its own subfolder (w1, w4) with freshly built inputs, so the two runs
  // never share files and their snapshots can be compared by relative path.
  test::RunSnapshot RunWith(int workers) {
    const ParallelCase& c = GetParam();
    const std::string root = dir.Sub("w" + std::to_string(workers));
    c.makeInputs(root);
    Session session;
    session.bRunning = true;
    session.lWorkerThreads = workers;
    c.options(session, root);
    clsConversionOptions item;
    item.sOriginalFile = root + "/" + c.input;
    item.lOriginalFileType = c.inCode;
    item.sTargetFile = root + "/" + c.output;
    item.lTargetFileType = c.outCode;
    item.sExtraParams = c.params.empty() ? std::string(kDefaultConversionOptionsText) : c.params;
    item.bDoSubfolders = c.subfolders;
    const int32_t result = PerformBlockConversion(session, 1, item);
    // Items of the many-to-one shape are left out of the check that a run with several workers
    // used them.
    if (workers > 1 && GetItemShape(item) != ItemShape::kManyToOne) {
      EXPECT_TRUE(session.workers) << "the run used its workers";
    }
    return test::TakeSnapshot(root, session, result, item);
  }
  TempDir dir;
};

TEST_P(ParallelRun, GivesTheRunOfOneFileAfterAnother) {
  // The one-worker run is the reference that every four-worker round must equal.
  const test::RunSnapshot sequential = RunWith(1);
  ASSERT_FALSE(sequential.files.empty());
  // Several rounds: a race between files that meet would show in some of them.
  for (int round = 0; round < 3; ++round) {
    // Only the four-worker tree is rebuilt each round; the reference snapshot is already taken and
    // does not need its folder.
    fs::remove_all(dir.Sub("w4"));
    test::ExpectSameRun(sequential, RunWith(4), GetParam().compareTimes);
    // A failing round stops the loop, so one race is not reported three times.
    if (HasFailure()) break;
  }
}

// Instance names come from the case names, so each case shows up under its own name in test
// output.
INSTANTIATE_TEST_SUITE_P(Cases, ParallelRun, ::testing::ValuesIn(kParallelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the cases above rely on: each one really has the trait it is named after.
TEST(ParallelRunFixtures, ShowTheirFaults) {
  TempDir dir;
  // Runs the SameNames fixture with one worker to show that each pair really collides on one
  // output.
  SameNames(dir.Sub("a"));
  Session session;
  session.bRunning = true;
  clsConversionOptions item;
  item.sOriginalFile = dir.Sub("a/in/*.*");
  item.lOriginalFileType = -1;
  item.sTargetFile = dir.Sub("a/out/*.png");
  item.lTargetFileType = kPng;
  item.sExtraParams = kDefaultConversionOptionsText;
  ASSERT_EQ(PerformBlockConversion(session, 1, item), 0) << item.sErr;
  // Name order: n0.bmp, then n0.png replaces its output.
  EXPECT_EQ(PageWidths(dir.Sub("a/out/n0.png")), std::vector<uint32_t>{40});

  // The second check reuses the session and item; lTargetFileType stays kPng from above and only
  // the changed fields are set.
  TiffsAndPageNames(dir.Sub("b"));
  item.sOriginalFile = dir.Sub("b/in/*.tif");
  item.lOriginalFileType = kTiff;
  item.sTargetFile = dir.Sub("b/out/*.png");
  item.sExtraParams = TiffOptions("*", false);
  ASSERT_EQ(PerformBlockConversion(session, 1, item), 0) << item.sErr;
  // t0-2.tif is listed before t0.tif, whose second page then replaces its output.
  EXPECT_EQ(PageWidths(dir.Sub("b/out/t0-2.png")), std::vector<uint32_t>{11});
}

// The pages of one split input on workers: the item and the files are those of converting the
// pages one after another, whatever pages fail.
TEST(SplitPages, OnWorkersGiveThePagesOneAfterAnother) {
  // Ranges cover all pages, a range past the four pages, an unsorted list naming a missing page 9,
  // only missing pages, and a second output code.
  const struct {
    const char* range;
    int outCode;
  } cases[] = {{"*", kPng}, {"1-5", kPng}, {"4,2,9,1", kBmp}, {"7,8", kPng}, {"2-3", 12}};
  // One pool serves every case; k = 0 passes no pool and converts the pages in turn, k = 1 hands
  // them to the pool.
  WorkerPool pool(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.range) + " as " + std::to_string(c.outCode));
    TempDir dir;
    std::string results[2];
    clsConversionOptions items[2];
    for (int k = 0; k < 2; ++k) {
      const std::string root = dir.Sub(k ? "workers" : "one");
      const std::string in = WriteTiffPages(root + "/in.tif", {11, 12, 13, 14});
      items[k].sOriginalFile = in;
      items[k].lOriginalFileType = kTiff;
      items[k].sTargetFile = root + "/out/p.png";
      items[k].lTargetFileType = c.outCode;
      items[k].sExtraParams = TiffOptions(c.range, false);
      imaging::ImageFile file;
      PerformConversionItemPrimary(items[k], file, false, k ? &pool : nullptr);
      // Each regular file under the root, the input included, adds its relative path and whole
      // contents to one string, so the two trees compare as two strings.
      for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) results[k] += fs::relative(e.path(), root).string() + ":" + test::ReadWholeFile(e.path()) + "\n";
      // The target is made relative to its root and the input path cleared, so the two items can
      // compare equal across different roots.
      items[k].sTargetFile = fs::relative(items[k].sTargetFile, root).string();
      items[k].sOriginalFile.clear();
    }
    EXPECT_EQ(items[0].lErr, items[1].lErr);
    EXPECT_EQ(items[0].sErr, items[1].sErr);
    EXPECT_EQ(items[0].sTargetFile, items[1].sTargetFile);
    EXPECT_TRUE(results[0] == results[1]);
  }
}

// A page too large for its output format is refused for that reason on a worker too, so that
// the conversion does not try the alternate library after it.
TEST(SplitPages, OnWorkersAFormatLimitStaysTheReason) {
  WorkerPool pool(2);
  TempDir dir;
  std::string reasons[2];
  for (int k = 0; k < 2; ++k) {
    const std::string root = dir.Sub(k ? "workers" : "one");
    clsConversionOptions item;
    // Both pages are 32768 or more pixels wide; k = 0 converts them in turn and k = 1 on the pool.
    item.sOriginalFile = WriteTiffPages(root + "/in.tif", {32768, 32769});
    item.lOriginalFileType = kTiff;
    item.sTargetFile = root + "/out/p.wmf";
    item.lTargetFileType = 11;
    item.sExtraParams = TiffOptions("*", false);
    imaging::ImageFile file;
    EXPECT_NE(PerformConversionItemPrimary(item, file, false, k ? &pool : nullptr), 0);
    // The reason is read from the ImageFile handed to the call, so a refusal made on a worker has
    // to reach the caller's file.
    reasons[k] = file.lastFormatLimit();
  }
  EXPECT_NE(reasons[0].find("too large for WMF"), std::string::npos) << reasons[0];
  EXPECT_EQ(reasons[1], reasons[0]);
}

// Converts `count` files named f<k> through a step that reports to the test.
struct CountingRun {
  TempDir dir;
  std::vector<std::string> files;
  Session session;
  OutputNaming naming;
  clsConversionOptions perFile;
  ConversionRunOptions options;

  explicit CountingRun(int count, int workers) {
    // Names from f1000 upward all have four digits, so name order equals creation order and the
    // last character is the digit of i % 10.
    for (int i = 0; i < count; ++i) files.push_back(dir.WriteFile("in/f" + std::to_string(1000 + i)));
    session.bRunning = true;
    session.lWorkerThreads = workers;
    clsConversionOptions item;
    item.sOriginalFile = dir.Sub("in/*.*");
    item.sTargetFile = dir.Sub("out/*.x");
    // naming and perFile come from a folder-to-folder item; the convert and commit steps each test
    // supplies replace the real conversion.
    naming = ComputeOutputNaming(item);
    perFile = MakePerFileItem(item, ItemShape::kFolderToFolder);
  }
  void Run(FileRunSteps steps) { RunItemFiles(session, files, naming, perFile, options, false, steps); }
};

TEST(FileRun, KeepsFewFilesInFlightAndCommitsInOrder) {
  constexpr int kWorkers = 3;
  CountingRun run(200, kWorkers);
  // started and running are changed from worker threads; mostRunning keeps the highest value
  // running ever reached.
  std::atomic<int> started{0}, running{0}, mostRunning{0};
  std::atomic<bool> release{false};
  std::vector<std::string> committed;
  int startedBeforeFirstCommit = -1;
  FileRunSteps steps;
  steps.convert = [&](clsConversionOptions& record, const ConversionRunOptions&) {
    ++started;
    const int now = ++running;
    // compare_exchange_weak reloads seen on failure, so the loop ends once the stored maximum is
    // at least now or the swap succeeds; spurious failures only retry.
    for (int seen = mostRunning; now > seen && !mostRunning.compare_exchange_weak(seen, now);) {
    }
    // The first file is slow: the others may not run far ahead of it.
    if (record.sOriginalFile.ends_with("f1000"))
      for (int i = 0; i < 2000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --running;
    // The result is the name's last digit, e.g. f1007 gives 7, so commit can check that each
    // result reaches the record it came from.
    return static_cast<int32_t>(record.sOriginalFile.back() - '0');
  };
  // doEvents runs on the calling thread and frees f1000, which otherwise waits about two seconds,
  // once six files have started: the most the queue may hold before f1000 is committed.
  run.session.doEvents = [&] {
    if (started >= 2 * kWorkers) release = true;
  };
  steps.commit = [&](clsConversionOptions& record, int32_t result) {
    // Taken at the first commit, which must be f1000 since commits follow name order.
    if (startedBeforeFirstCommit < 0) startedBeforeFirstCommit = started;
    EXPECT_EQ(result, record.sOriginalFile.back() - '0');
    committed.push_back(record.sOriginalFile);
    return true;
  };
  run.Run(steps);
  // Commits arrive in input order even though f1000 was held back while later files converted.
  EXPECT_EQ(committed, run.files);
  EXPECT_LE(mostRunning.load(), kWorkers);
  EXPECT_LE(startedBeforeFirstCommit, 2 * kWorkers) << "a queue of at most two files per worker";
  EXPECT_EQ(run.session.lFilesDone, 200);
}

TEST(FileRun, PendingEventsRunWhileWorkersConvert) {
  // Two workers and four files, each of whose converts waits on the calling thread's events.
  CountingRun run(4, 2);
  std::atomic<int> events{0};
  run.session.doEvents = [&] { ++events; };
  FileRunSteps steps;
  // Starts true and is only cleared, by any convert that waited about five seconds without seeing
  // five more events.
  std::atomic<bool> waited{true};
  steps.convert = [&](clsConversionOptions&, const ConversionRunOptions&) {
    // Each file is done only after the calling thread let pending events run many times.
    const int from = events;
    for (int i = 0; i < 5000 && events < from + 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (events < from + 5) waited = false;
    return 0;
  };
  steps.commit = [](clsConversionOptions&, int32_t) { return true; };
  run.Run(steps);
  EXPECT_TRUE(waited) << "the calling thread blocked while workers converted";
}

TEST(FileRun, OneFileOrOneWorkerStartsNoThreads) {
  // One file with a requested count of 0, and five files with one worker: both must convert on the
  // calling thread.
  for (const auto& [files, workers] : {std::pair{1, 0}, std::pair{5, 1}}) {
    CountingRun run(files, workers);
    const std::thread::id caller = std::this_thread::get_id();
    FileRunSteps steps;
    steps.convert = [&](clsConversionOptions&, const ConversionRunOptions&) {
      EXPECT_EQ(std::this_thread::get_id(), caller);
      return 0;
    };
    steps.commit = [](clsConversionOptions&, int32_t) { return true; };
    run.Run(steps);
    EXPECT_FALSE(run.session.workers);
  }
}

TEST(FileRun, StoppingCommitLetsStartedFilesFinish) {
  CountingRun run(40, 4);
  std::atomic<int> converted{0};
  int commits = 0;
  FileRunSteps steps;
  steps.convert = [&](clsConversionOptions&, const ConversionRunOptions&) {
    ++converted;
    return 0;
  };
  // ++commits gives 1, 2, 3, so the first two commits let the run go on and the third returns
  // false and stops it.
  steps.commit = [&](clsConversionOptions&, int32_t) { return ++commits < 3; };
  run.Run(steps);
  EXPECT_EQ(commits, converted.load()) << "every started file is committed";
  // Files already started when the stop came are still committed, but the run ends well before all
  // 40.
  EXPECT_LT(converted.load(), 40);
}

TEST(FileRun, WorkerCounts) {
  // Explicit requests above the processor count are kept up to kMaxWorkerThreads, while 0 and
  // negative requests take all usable processors up to that cap.
  const int all = std::min(UsableProcessorCount(), kMaxWorkerThreads);
  // The count is capped by the number of files yet never below 1: 4 workers for 2 files gives 2,
  // and for 0 files gives 1.
  const struct {
    int32_t requested;
    size_t files;
    int expected;
  } cases[] = {{1, 10, 1}, {4, 10, 4}, {4, 2, 2}, {4, 1, 1}, {4, 0, 1}, {0, 100000, all}, {-3, 100000, all},
               {100000, 100000, kMaxWorkerThreads}};
  for (const auto& c : cases)
    EXPECT_EQ(WorkerCountFor(c.requested, c.files), c.expected) << c.requested << " " << c.files;
}

// A pause while files are in flight: they finish, and the resumed run starts where the rule for
// one file after another puts it, so no file is missed and none is handled more often than there.
TEST(FileRun, PauseAndResumeMissNothing) {
  // Both passes pause after five logged files; with deleted inputs the rebuilt list has lost the
  // done files, which changes where the run resumes.
  for (const bool deleteInputs : {false, true}) {
    SCOPED_TRACE(deleteInputs ? "inputs deleted" : "inputs kept");
    TempDir dir;
    for (int i = 0; i < 30; ++i) WriteImage(dir.Sub("in/f" + std::to_string(100 + i) + ".png"), kPng, 10 + i);
    Session session;
    session.bRunning = true;
    session.lWorkerThreads = 4;
    session.bDeleteOriginalFileAfterProcessing = deleteInputs;
    session.sLogFile = dir.Sub("run.log");  // every handled file is logged
    session.doEvents = [&] {
      // Log rows 1 to Rows() - 2 hold one handled file each, as read below; once five are logged,
      // clearing bRunning pauses the run while other files may still be in flight.
      if (session.fgLog.Rows() - 2 >= 5) session.bRunning = false;
    };
    clsConversionOptions item;
    item.sOriginalFile = dir.Sub("in/*.png");
    item.lOriginalFileType = kPng;
    item.sTargetFile = dir.Sub("out/*.bmp");
    item.lTargetFileType = kBmp;
    item.sExtraParams = kDefaultConversionOptionsText;
    PerformBlockConversion(session, 1, item);
    // Files in flight when the pause came also finish and are logged, so handled can exceed 5.
    const int handled = session.fgLog.Rows() - 2;
    EXPECT_GE(handled, 5);
    EXPECT_LT(handled, 30) << "the pause stopped the run";
    std::set<std::string> firstRun;
    for (int row = 1; row <= handled; ++row) firstRun.insert(session.fgLog.Cell(row, todo::kInput));
    // The first run logs no input twice.
    EXPECT_EQ(static_cast<int>(firstRun.size()), handled);
    // Files 1..handled are done: with kept inputs the last of them comes again; deleted inputs
    // are gone from the rebuilt list, which then starts at its first file.
    EXPECT_EQ(session.lResumeFileIndex, deleteInputs ? 0 : handled);

    // The log is cleared and doEvents removed, so the second run is not paused and its rows hold
    // only its own files.
    ResetLogGrid(session.fgLog);
    session.bRunning = true;
    session.doEvents = nullptr;
    // A copy of the first item keeps the resumed run on the same patterns.
    clsConversionOptions again = item;
    PerformBlockConversion(session, 1, again);
    std::vector<std::string> secondRun;
    for (int row = 1; row <= session.fgLog.Rows() - 2; ++row)
      secondRun.push_back(session.fgLog.Cell(row, todo::kInput));
    std::set<std::string> all(firstRun);
    all.insert(secondRun.begin(), secondRun.end());
    EXPECT_EQ(all.size(), 30u) << "no file missed";
    // Example: with kept inputs, 7 handled first and 24 after resuming make 31 rows with one input
    // twice; with deleted inputs 7 and 23 make 30.
    EXPECT_EQ(firstRun.size() + secondRun.size(), deleteInputs ? 30u : 31u)
        << "only the file the resume rule hands back comes twice";
    // Every output has its own input's width, 10 + i, whichever run wrote it.
    for (int i = 0; i < 30; ++i)
      EXPECT_EQ(PageWidths(dir.Sub("out/f" + std::to_string(100 + i) + ".bmp")),
                std::vector<uint32_t>{static_cast<uint32_t>(10 + i)});
  }
}

TEST(Shards, ShareOfPathIsStableAndSpread) {
  // Fixed values: a changed hash would hand a re-run shard other files than its first run.
  EXPECT_EQ(ShareOfPath("a.png", 8), ShareOfPath("a.png", 8));
  const int32_t pinned[] = {ShareOfPath("IMG_0001.JPG", 8), ShareOfPath("sub/IMG_0002.JPG", 8),
                            ShareOfPath("x", 3)};
  EXPECT_EQ(pinned[0], 8);
  EXPECT_EQ(pinned[1], 1);
  EXPECT_EQ(pinned[2], 3);
  // With one share every path falls in share 1.
  EXPECT_EQ(ShareOfPath("anything", 1), 1);
  // counts has nine slots so shares 1 to 8 index it directly; slot 0 stays unused.
  std::vector<int> counts(9, 0);
  for (int i = 0; i < 4000; ++i) {
    const int32_t share = ShareOfPath("DSC" + std::to_string(10000 + i) + ".jpg", 8);
    ASSERT_GE(share, 1);
    ASSERT_LE(share, 8);
    ++counts[static_cast<size_t>(share)];
  }
  // 4000 names over 8 shares give 500 each on average; each share must land between 400 and 600.
  for (int share = 1; share <= 8; ++share) {
    EXPECT_GT(counts[static_cast<size_t>(share)], 400) << share;
    EXPECT_LT(counts[static_cast<size_t>(share)], 600) << share;
  }
  // A path under the root loses the root prefix; a path outside it is returned whole.
  EXPECT_EQ(PathRelativeToRoot("/m/in/sub/a.png", "/m/in/"), "sub/a.png");
  EXPECT_EQ(PathRelativeToRoot("/elsewhere/a.png", "/m/in/"), "/elsewhere/a.png");
}

TEST(Shards, SharesSplitListsAndKeepOneOutputWhole) {
  std::vector<std::string> list;
  // 300 paths spread over seven subfolders under /mnt/a/in.
  for (int i = 0; i < 300; ++i) list.push_back("/mnt/a/in/" + std::to_string(i % 7) + "/p" + std::to_string(i) + ".png");
  clsConversionOptions folder;
  folder.sOriginalFile = "/mnt/a/in/*.png";
  folder.sTargetFile = "/out/*.jpg";
  clsConversionOptions elsewhere = folder;  // the same folder mounted at another place
  elsewhere.sOriginalFile = "/srv/b/in/*.png";
  clsConversionOptions many = folder;
  many.sTargetFile = "/out/all.tif";
  // A multiset, so a file kept by two shares would appear twice and fail the final check.
  std::multiset<std::string> union_;
  int manyTaken = 0;
  for (int32_t index = 1; index <= 4; ++index) {
    const ShardSelection shard{index, 4};
    std::vector<std::string> share = list;
    KeepShareOfFiles(shard, 3, folder, share);
    std::vector<std::string> other;
    // The same files under the other mount, cut by the same shard, must keep the same files with
    // only the prefix changed.
    for (const std::string& file : share) other.push_back(ReplaceAll(file, "/mnt/a/", "/srv/b/"));
    std::vector<std::string> otherList;
    for (const std::string& file : list) otherList.push_back(ReplaceAll(file, "/mnt/a/", "/srv/b/"));
    KeepShareOfFiles(shard, 3, elsewhere, otherList);
    EXPECT_EQ(other, otherList) << "shares do not depend on where the folder is";
    union_.insert(share.begin(), share.end());
    std::vector<std::string> whole = list;
    // A many-to-one item is never split: each shard keeps the whole list or nothing.
    KeepShareOfFiles(shard, 3, many, whole);
    if (!whole.empty()) {
      ++manyTaken;
      EXPECT_EQ(whole, list);
    }
  }
  EXPECT_EQ(union_, std::multiset<std::string>(list.begin(), list.end())) << "each file in one share";
  // Exactly one of the four shards takes the many-to-one list.
  EXPECT_EQ(manyTaken, 1);
}

}  // namespace
}  // namespace braxel
