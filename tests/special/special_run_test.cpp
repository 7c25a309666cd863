// SPDX-License-Identifier: GPL-3.0-or-later
// Special-process items run over real folders: mirrored outputs, skipping, post-processing,
// pause and resume, refused item shapes, launch rows in a job, and job-file loads.
#include "special/special_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/conversion.h"
#include "engine/conversion_fixtures.h"
#include "engine/job_run.h"
#include "engine/logging.h"
#include "engine/process_state.h"
#include "engine/run_snapshot.h"
#include "platform/files.h"
#include "platform/folder_helpers.h"
#include "special/special_testing.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
using test::PageWidths;
using test::ScopedOperation;
using test::SpecialItem;
using test::TempDir;
using test::WriteImage;

constexpr int kJpeg = 1, kBmp = 2, kPng = 8;

// Lists every regular file below `root` as a path relative to it, such as "x/y/b.bmp", so a whole
// output tree can be compared with one set. A root that does not exist gives an empty set instead
// of reaching the iterator.
std::set<std::string> FilesUnder(const std::string& root) {
  std::set<std::string> names;
  if (!fs::exists(root)) return names;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) names.insert(fs::relative(e.path(), root).string());
  return names;
}

// One session with the special-process run installed, a temporary folder, and process 24 replaced
// for each test by an operation that changes nothing and counts its calls in `calls`.
class SpecialRun : public ::testing::Test {
 protected:
  void SetUp() override {
    session.bRunning = true;
    InstallSpecialProcessRun(session);
  }
  // Runs one item as block 1 of the fixture's session and returns the item's result code.
  int32_t Run(clsConversionOptions& item) { return PerformBlock(session, 1, item); }
  // The log grid holds two rows besides the logged ones, so an empty log gives 0 and the first
  // logged row is read at index 1.
  int LoggedRows() const { return session.fgLog.Rows() - 2; }
  Session session;
  TempDir dir;
  int calls = 0;
  // Members are built in declaration order, so `calls` exists before `invert` takes its address.
  // The destructor of `invert` puts back the operation registered before it.
  ScopedOperation invert{24, test::IdentityOperation(&calls)};
};

TEST_F(SpecialRun, MirrorsSubfoldersInTheItemsFormat) {
  WriteImage(dir.Sub("in/a.png"), kPng, 11);
  WriteImage(dir.Sub("in/x/y/b.png"), kPng, 12);
  WriteImage(dir.Sub("in/c.bmp"), kBmp, 13);
  dir.WriteFile("in/x/broken.png", "not an image");
  clsConversionOptions item = SpecialItem(24, dir.Sub("in/*.png"), dir.Sub("out/*.png"), kPng);
  item.bDoSubfolders = true;
  item.lTargetFileType = kBmp;  // the outputs take the extension of the format they are saved in
  // c.bmp is not matched by *.png, and broken.png cannot be decoded. The item returns -101 even
  // though the two good inputs are converted.
  EXPECT_EQ(Run(item), -101) << "the failed file is the item's result";
  EXPECT_EQ(FilesUnder(dir.Sub("out")), (std::set<std::string>{"a.bmp", "x/y/b.bmp"}));
  // b.png was written with 12, and the same value comes back from its output, so each output comes
  // from its own input.
  EXPECT_EQ(PageWidths(dir.Sub("out/x/y/b.bmp")), std::vector<uint32_t>{12});
  // The operation runs only for the two inputs that decode.
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(LoggedRows(), 1) << "only the failure is logged without a log file";
  EXPECT_EQ(session.fgLog.Cell(1, todo::kInput), dir.Sub("in/x/broken.png"));
  // The progress panel reaches its full text even though one file failed.
  EXPECT_EQ(session.panels[panel::kProgress].text, " 100.0 Percent Complete ");

  // Saved next to each input instead.
  clsConversionOptions beside = SpecialItem(24, dir.Sub("in/*.png"), dir.Sub("out/*.png"), kPng);
  beside.bDoSubfolders = true;
  // With bSaveInOriginalFolder, each output lands beside its input, nested subfolders included,
  // and takes the jpg extension from kJpeg.
  beside.bSaveInOriginalFolder = true;
  beside.lTargetFileType = kJpeg;
  Run(beside);
  EXPECT_TRUE(FileExists(dir.Sub("in/a.jpg")));
  EXPECT_TRUE(FileExists(dir.Sub("in/x/y/b.jpg")));
}

TEST_F(SpecialRun, SkippingAppliesToImageProcessesOnly) {
  WriteImage(dir.Sub("in/a.png"), kPng, 11);
  dir.WriteFile("out/a.png", "already done");
  // An output that already exists under the target name makes the run return 0 without calling the
  // operation or touching the old file.
  session.bSkipProcessedFiles = true;
  clsConversionOptions item = SpecialItem(24, dir.Sub("in/*.png"), dir.Sub("out/*.png"), kPng);
  EXPECT_EQ(Run(item), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(test::ReadWholeFile(dir.Sub("out/a.png")), "already done");

  // A launch's output field holds its arguments: naming an existing file must not skip it.
  const std::string script = dir.WriteFile("job-step.sh", "exit 7\n");
  // For a launch, the input field holds the program and the output field holds its arguments, here
  // the script path.
  clsConversionOptions launch = SpecialItem(SP_LAUNCH_PROGRAM, "/bin/sh", script, 0);
  launch.sExtraParams = "32^1^-1";
  ASSERT_TRUE(FileExists(launch.sTargetFile));
  // The script's exit code 7 does not fail the item. The item returns 0, keeps 7 in
  // lCommandLineExitCode and logs it as the status.
  EXPECT_EQ(Run(launch), 0);
  EXPECT_EQ(launch.lCommandLineExitCode, 7);
  ASSERT_EQ(LoggedRows(), 1);
  EXPECT_EQ(session.fgLog.Cell(1, logcol::kStatus), "Exit Code: 7");
}

TEST_F(SpecialRun, PausedRunsThatRemoveInputsResumeWithoutSkipping) {
  // Both runs keep one rule: a paused run that deleted its inputs resumes at the first file the
  // rebuilt list still holds, so no input is left unprocessed.
  for (const bool special : {false, true}) {
    SCOPED_TRACE(special ? "special process" : "conversion");
    TempDir files;
    for (int i = 1; i <= 6; ++i) WriteImage(files.Sub("in/f" + std::to_string(i) + ".png"), kPng, 10 + i);
    Session run;
    run.bRunning = true;
    run.bDeleteOriginalFileAfterProcessing = true;
    // The log file makes every handled file add a log row, and the pause hook below counts those
    // rows.
    run.sLogFile = files.Sub("run.log");  // every handled file is logged
    InstallSpecialProcessRun(run);
    // Called between files: after three logged rows it clears bRunning, which pauses the run.
    run.doEvents = [&] {
      if (run.fgLog.Rows() - 2 >= 3) run.bRunning = false;
    };
    clsConversionOptions item = SpecialItem(24, files.Sub("in/*.png"), files.Sub("out/*.png"), kPng);
    if (!special) {
      // The same folder run as a plain conversion, so both kinds of run are held to the one resume
      // rule.
      item.sActionToDo = "C";
      item.sExtraParams = "1";
    }
    PerformBlock(run, 1, item);
    EXPECT_EQ(FilesUnder(files.Sub("out")).size(), 3u);
    EXPECT_EQ(run.lResumeFileIndex, 0) << "the three handled inputs are gone from the list";
    run.bRunning = true;
    run.doEvents = nullptr;
    clsConversionOptions again = item;
    // The resumed run uses a copy of the same item and starts from the rebuilt file list.
    PerformBlock(run, 1, again);
    EXPECT_EQ(FilesUnder(files.Sub("out")).size(), 6u);
    // With bDeleteOriginalFileAfterProcessing, each input is gone once all six outputs exist.
    EXPECT_TRUE(FilesUnder(files.Sub("in")).empty());
  }
  EXPECT_EQ(ResumePositionAfterPause(4, 0), 3) << "without removals the last handled file comes again";
  // Two removals bring 6 down to the same position 3 that 4 gives without removals, while 2 with
  // none goes back to the start.
  EXPECT_EQ(ResumePositionAfterPause(6, 2), 3);
  EXPECT_EQ(ResumePositionAfterPause(2, 0), 0);
}

TEST_F(SpecialRun, PostProcessingDeletesFirstAndKeepsTimes) {
  const std::string in = WriteImage(dir.Sub("in/sub/a.png"), kPng, 11);
  const FileTime old{978307200, 0};  // 2001-01-01
  ASSERT_TRUE(SetFileTimes(in, old, old));
  // Deletion and moving are both switched on, so the order of the two steps decides what happens
  // to the input.
  session.bRetainInputFileTimeStamp = true;
  session.bDeleteOriginalFileAfterProcessing = true;
  session.bMoveOriginalFileAfterProcessing = true;
  session.sMoveFileToFolder = dir.Sub("moved");
  clsConversionOptions item = SpecialItem(24, dir.Sub("in/*.png"), dir.Sub("out/*.png"), kPng);
  item.bDoSubfolders = true;
  EXPECT_EQ(Run(item), 0);
  EXPECT_FALSE(FileExists(in)) << "deleted first";
  EXPECT_TRUE(FilesUnder(dir.Sub("moved")).empty()) << "the move then finds nothing";
  // The run stores the move folder with a trailing slash added.
  EXPECT_EQ(session.sMoveFileToFolder, dir.Sub("moved/"));
  const auto times = GetFileTimes(dir.Sub("out/sub/a.png"));
  ASSERT_TRUE(times.has_value());
  // With bRetainInputFileTimeStamp, the output keeps the modification time that the input was
  // given above.
  EXPECT_EQ(times->modification, old);

  // Moving alone keeps the subfolder.
  const std::string second = WriteImage(dir.Sub("in/sub/b.png"), kPng, 12);
  session.bDeleteOriginalFileAfterProcessing = false;
  clsConversionOptions move = SpecialItem(24, dir.Sub("in/*.png"), dir.Sub("out/*.png"), kPng);
  move.bDoSubfolders = true;
  EXPECT_EQ(Run(move), 0);
  // Moving alone keeps the input's subfolder under the move folder.
  EXPECT_TRUE(FileExists(dir.Sub("moved/sub/b.png")));
  EXPECT_FALSE(FileExists(second));
}

TEST_F(SpecialRun, InputsAreNeverRemovedWithoutTheirOutput) {
  session.bDeleteOriginalFileAfterProcessing = true;
  // Input and output that differ only in letter case.
  const std::string photo = WriteImage(dir.Sub("in/Photo.png"), kPng, 11);
  // Input and output names differ only in letter case. The item returns 0, but the input is not
  // deleted.
  clsConversionOptions same = SpecialItem(24, photo, dir.Sub("in/photo.png"), kPng);
  EXPECT_EQ(Run(same), 0);
  EXPECT_TRUE(FileExists(photo));

  // An identifier that runs nothing fails, and its input stays.
  const std::string keep = WriteImage(dir.Sub("in/keep.png"), kPng, 12);
  // Process 30 has no operation to run. The item returns -101 with this message, writes no output
  // and keeps its input.
  clsConversionOptions nothing = SpecialItem(30, keep, dir.Sub("out/keep.png"), kPng);
  EXPECT_EQ(Run(nothing), -101);
  EXPECT_EQ(nothing.sErr, "Invalid Special Process Identifier specified");
  EXPECT_TRUE(FileExists(keep));
  EXPECT_FALSE(FileExists(dir.Sub("out/keep.png")));

  // A failed operation keeps the input too.
  ScopedOperation failing(24, [](imaging::Image&, const ProcessValues&) { return Status::Fail("no"); });
  clsConversionOptions failed = SpecialItem(24, keep, dir.Sub("out/keep.png"), kPng);
  EXPECT_EQ(Run(failed), kConvErrConvert);
  EXPECT_TRUE(FileExists(keep));
}

TEST_F(SpecialRun, ShapesTheChecksRefuseFailInsteadOfPassing) {
  WriteImage(dir.Sub("in/a.png"), kPng, 11);
  clsConversionOptions manyToOne = SpecialItem(24, dir.Sub("in/*.png"), dir.Sub("one.png"), kPng);
  // A wildcard input with a single output is refused with -2. rfind(…, 0) == 0 checks only that
  // sErr starts with the message.
  EXPECT_EQ(Run(manyToOne), -2);
  EXPECT_EQ(manyToOne.sErr.rfind("'Output File' must have wild card (*) since Input file has a wildcard.", 0), 0u);
  clsConversionOptions oneToMany = SpecialItem(24, dir.Sub("in/a.png"), dir.Sub("out/*.png"), kPng);
  // A single input with a wildcard output is refused with -5, and no file literally named "*.png"
  // is created.
  EXPECT_EQ(Run(oneToMany), -5);
  EXPECT_FALSE(PathEntryExists(dir.Sub("out/*.png")));
  // Each refusal adds a log row, yet the operation never runs.
  EXPECT_EQ(LoggedRows(), 2);
  EXPECT_EQ(calls, 0);

  clsConversionOptions missing = SpecialItem(24, dir.Sub("nowhere/*.png"), dir.Sub("out/*.png"), kPng);
  // An input folder that does not exist gives -10000.
  EXPECT_EQ(Run(missing), -10000);
}

TEST_F(SpecialRun, LaunchRowsInAJob) {
  // This sets command-line mode on the process-wide state and clears it right after the job, so
  // later tests run without it.
  Process().bCommandLineMode = true;
  session.sLogFile = dir.Sub("job.log");
  // Builds a job-grid row: parameters at index 1, task number at 2, the action "S100", the program
  // at 4 and its arguments at 7.
  const auto row = [](int task, const std::string& program, const std::string& args, const std::string& params) {
    return std::vector<std::string>{"", params, std::to_string(task), "S100", program, "", "", args, "", "", ""};
  };
  // Each row is inserted before the grid's last row.
  session.fgToDo.InsertRow(session.fgToDo.Rows() - 1, row(1, "sh", "-c \"exit 5\"", "32^1^-1"));
  session.fgToDo.InsertRow(session.fgToDo.Rows() - 1, row(2, dir.Sub("missing"), "", "32^1^-1"));
  ConversionJobBegin(session);
  Process().bCommandLineMode = false;
  // A launch whose program exits with 5 still passes, and only the program that cannot be started
  // is marked failed.
  EXPECT_EQ(session.fgToDo.Cell(1, todo::kPass), "+");
  EXPECT_EQ(session.fgToDo.Cell(2, todo::kPass), "-");
  // With a log file the launch is logged, then its exit code; the missing program fails.
  ASSERT_EQ(LoggedRows(), 3);
  EXPECT_EQ(session.fgLog.Cell(1, logcol::kStatus), "Successfully Processed.");
  EXPECT_EQ(session.fgLog.Cell(2, logcol::kStatus), "Exit Code: 5");
  EXPECT_EQ(session.fgLog.Row(2).mark, PassMark::kPass);
  EXPECT_EQ(session.fgLog.Cell(3, logcol::kStatus), "Unable to launch application.");
  EXPECT_EQ(session.fgLog.Row(3).mark, PassMark::kFail);
}

TEST_F(SpecialRun, JobFileLoadThroughTheSessionsLoader) {
  std::string loaded;
  int firstTask = 0;
  // This stub records the path and first task it is handed and accepts only paths ending in
  // ".bxj".
  session.loadJobFile = [&](const std::string& path, int task) {
    loaded = path;
    firstTask = task;
    return path.ends_with(".bxj");
  };
  clsConversionOptions item = SpecialItem(SP_RUN_JOB_FILE, "", dir.Sub("next.bxj"), 0);
  // For a job-file item, lTargetFileType is the task number passed on to the loader, as firstTask
  // shows.
  item.lTargetFileType = 30000;
  EXPECT_EQ(PerformBlockSpecialized(session, 1, item), 0);
  EXPECT_EQ(loaded, dir.Sub("next.bxj"));
  EXPECT_EQ(firstTask, 30000);
  clsConversionOptions gone = SpecialItem(SP_RUN_JOB_FILE, "", dir.Sub("gone.txt"), 0);
  // When the loader returns false, the item returns -10000.
  EXPECT_EQ(PerformBlockSpecialized(session, 1, gone), -10000);
  // Neither the job-file process nor the launch process counts as an image process, which is why
  // skipping passes them by.
  EXPECT_FALSE(IsImageProcess(SP_RUN_JOB_FILE));
  EXPECT_FALSE(IsImageProcess(SP_LAUNCH_PROGRAM));
  EXPECT_TRUE(IsImageProcess(57));
}

}  // namespace
}  // namespace braxel

namespace braxel {
namespace {

// A special-process folder run on four workers is the run of one file after another: outputs,
// log rows and file, result, panels, moved inputs.
TEST(SpecialRunOnWorkers, GivesTheRunOfOneFileAfterAnother) {
  TempDir dir;
  // Inverts every byte, so an output can be told from its input.
  ScopedOperation invert{24, [](imaging::Image& image, const ProcessValues&) {
                           for (size_t i = 0; i < image.byteSize(); ++i) image.data()[i] ^= 0xff;
                           return Status::Ok();
                         }};
  // Builds a fresh tree under w1 or w4 for each worker count, so both runs start from the same
  // files.
  const auto run = [&](int workers) {
    const std::string root = dir.Sub("w" + std::to_string(workers));
    for (int i = 0; i < 30; ++i)
      WriteImage(root + (i % 4 ? "/in/p" : "/in/sub/p") + std::to_string(100 + i) + ".png", kPng, 10 + i);
    dir.WriteFile("w" + std::to_string(workers) + "/in/sub/broken.png", "not an image");
    // The output folder already holds a file named after input p105, i = 5.
    dir.WriteFile("w" + std::to_string(workers) + "/out/p105.png", "an old output");
    Session session;
    session.bRunning = true;
    session.lWorkerThreads = workers;
    session.bSkipProcessedFiles = true;
    session.bMoveOriginalFileAfterProcessing = true;
    session.sMoveFileToFolder = root + "/done";
    session.sLogFile = root + "/run.log";
    InstallSpecialProcessRun(session);
    clsConversionOptions item = SpecialItem(24, root + "/in/*.png", root + "/out/*.bmp", kBmp);
    item.bDoSubfolders = true;
    const int32_t result = PerformBlock(session, 1, item);
    return test::TakeSnapshot(root, session, result, item);
  };
  const test::RunSnapshot sequential = run(1);
  // broken.png makes the one-worker run return -101. The four-worker run must then match it in
  // every part the snapshot records.
  EXPECT_EQ(sequential.result, -101);
  test::ExpectSameRun(sequential, run(4), false);
}

}  // namespace
}  // namespace braxel
