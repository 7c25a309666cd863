// SPDX-License-Identifier: GPL-3.0-or-later
// Running special-process items over their files.
#include "special/special_run.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/file_list.h"
#include "engine/file_run.h"
#include "engine/formats.h"
#include "engine/item_checks.h"
#include "engine/logging.h"
#include "engine/special_process_hook.h"
#include "engine/translate.h"
#include "imaging/image_file.h"
#include "platform/files.h"
#include "platform/folder_helpers.h"
#include "special/catalogue.h"
#include "special/operations.h"
#include "special/program_launch.h"
#include "special/resize_steps.h"

namespace braxel {
namespace {

bool HasWildcard(const std::string& text) { return text.find('*') != std::string::npos; }

bool ShouldLog(const Session& session, const clsConversionOptions& item, int32_t result) {
  return result != 0 || !session.sLogFile.empty() || !item.sLogFile.empty();
}

// Fails the item with a check code and the text the checks report for it.
void FailAsChecked(clsConversionOptions& item, int32_t code) {
  item.lErr = code;
  item.sErr = CommandLineItemErrorText(item);
}

// An image process on one file: the conversion path with the process applied to every image.
int32_t ProcessImageFile(clsConversionOptions& record, const ConversionRunOptions& options) {
  std::optional<FileTimes> inputTimes;
  if (options.bRetainInputFileTimeStamp) inputTimes = ReadFileTimeStamps(record.sOriginalFile);
  imaging::ImageFile file;
  ApplyRunOptions(file, options);
  file.SetLoadSizeHint(ResizeLoadHint(record));  // a JPEG made smaller is decoded smaller
  const int32_t result =
      PerformConversionItemPrimary(record, file, options.bTryAutodetectIfFailed, options.pageWorkers);
  if (result == 0) PostProcessConvertedFile(record, options, inputTimes, /*mayRemoveInput=*/true,
                                            /*deleteBeforeMove=*/true);
  return result;
}

// An image process on one file, any thread: the record's result, which is also returned.
int32_t RunImageProcessOnFile(clsConversionOptions& record, const ConversionRunOptions& options) {
  record.lErr = 0;
  record.sErr.clear();
  // Nothing would run for an identifier without an operation: the file must not count as
  // processed (and its input must not be deleted or moved).
  if (!IsValidSpecialProcess(record.lSpecialProcess)) {
    FailAsChecked(record, -101);
    return record.lErr;
  }
  return ProcessImageFile(record, options);
}

}  // namespace

bool IsImageProcess(int32_t id) { return id != SP_LAUNCH_PROGRAM && id != SP_RUN_JOB_FILE; }

int32_t PerformSpecialItemForFile(Session& session, clsConversionOptions& record,
                                  const ConversionRunOptions& options) {
  const int32_t id = record.lSpecialProcess;
  record.lErr = 0;
  record.sErr.clear();
  if (id == SP_RUN_JOB_FILE) {
    if (!session.loadJobFile || !session.loadJobFile(record.sTargetFile, record.lTargetFileType)) {
      record.lErr = kConvErrFileList;
      record.sErr = Translate("File: ") + record.sTargetFile + Translate(" does not exist");
    }
    return record.lErr;
  }
  if (id == SP_LAUNCH_PROGRAM) {
    record.lErr = LaunchProgramItem(session, record);
    record.sErr = LaunchResultText(record);
    return record.lErr;
  }
  return RunImageProcessOnFile(record, options);
}

int32_t PerformBlockSpecialized(Session& session, int jobNumber, clsConversionOptions& item) {
  const int32_t id = item.lSpecialProcess;
  const bool imageProcess = IsImageProcess(id);
  std::vector<std::string> files;
  if (imageProcess && !BuildItemFileList(session, jobNumber, item, files)) return kConvErrFileList;
  if (!session.bRunning) {
    item.sErr = Translate("Conversion Process paused.");
    item.lErr = 0;
  }
  const ConversionRunOptions options = TakeRunOptions(session);

  if (!imageProcess || !HasWildcard(item.sOriginalFile)) {
    if (imageProcess && files.empty()) return 0;  // the input belongs to another shard's share
    session.lFilesDone = 0;
    session.lFilesTotal = 1;
    ShowCurrentFile(session, item.sOriginalFile);
    session.DoEvents();
    if (imageProcess && HasWildcard(item.sTargetFile)) {
      FailAsChecked(item, -5);
    } else if (imageProcess && options.bSkipProcessedFiles && FileExists(item.sTargetFile)) {
      // Only an image process has an output file; a launch's output field holds its arguments.
      item.lErr = 0;
      item.sErr.clear();
    } else {
      PerformSpecialItemForFile(session, item, options);
    }
    if (ShouldLog(session, item, item.lErr)) LogConversionError(session, jobNumber, item);
    if (id == SP_LAUNCH_PROGRAM && item.lErr == 0) LogExitCode(session, jobNumber, item);
    session.lFilesDone = 1;
    ShowElapsedTime(session);
    if (!session.bRunning) session.lResumeFileIndex = 0;
    return item.lErr;
  }

  if (!HasWildcard(item.sTargetFile)) {
    FailAsChecked(item, -2);
    LogConversionError(session, jobNumber, item);
    return item.lErr;
  }
  OutputNaming naming = ComputeOutputNaming(item);
  // The outputs are saved in the item's format, so they carry its extension.
  naming.sOutputExtension = GetExtensionForFormat(item.lTargetFileType);
  clsConversionOptions work = MakePerFileItem(item, ItemShape::kFolderToFolder);

  int32_t result = 0;
  FileRunSteps steps;
  // Identifiers 1 and 100 have no file list, so every file here is an image process.
  steps.convert = [](clsConversionOptions& record, const ConversionRunOptions& runOptions) {
    return RunImageProcessOnFile(record, runOptions);
  };
  steps.commit = [&](clsConversionOptions& record, int32_t fileResult) {
    if (record.lErr != 0) {
      item.sErr = record.sErr;
      item.lErr = record.lErr;
    }
    if (ShouldLog(session, record, fileResult)) LogConversionError(session, jobNumber, record);
    if (result == -1) return false;  // files that were already under way when -1 came
    if (fileResult == -1) {
      result = -1;
      return false;
    }
    if (fileResult != 0) result = fileResult;
    return true;
  };
  RunItemFiles(session, files, naming, work, options, /*inOrderOnly=*/false, steps);
  return result;
}

void InstallSpecialProcesses() {
  SetSpecialProcessHandler(ApplyItemSpecialProcess);
  SetSpecialItemCheck(CheckSpecialItem);
}

void InstallSpecialProcessRun(Session& session) {
  session.performBlockSpecialized = [&session](int jobNumber, clsConversionOptions& item) {
    return PerformBlockSpecialized(session, jobNumber, item);
  };
}

}  // namespace braxel
