// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion run of an item, the conversion of one file and its post-processing.
#include "engine/conversion.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/alternate.h"
#include "engine/conversion_options.h"
#include "engine/file_list.h"
#include "engine/file_run.h"
#include "engine/formats.h"
#include "engine/item_checks.h"
#include "engine/logging.h"
#include "engine/page_range.h"
#include "engine/session.h"
#include "engine/shard.h"
#include "engine/special_process_hook.h"
#include "engine/translate.h"
#include "engine/worker_pool.h"
#include "imaging/alternate/alternate_image.h"
#include "platform/clock.h"
#include "platform/folder_helpers.h"
#include "platform/path.h"
#include "platform/text.h"

namespace braxel {
namespace {

using imaging::Image;
using imaging::ImageFile;

void SetError(clsConversionOptions& item, int32_t code, std::string_view message) {
  item.lErr = code;
  item.sErr = Translate(message);
}

void SetLoadError(clsConversionOptions& item) {
  SetError(item, kConvErrLoad, "Unsupported source image file format. Unable to load image.");
}

// -103; when the operating system refused a write, its reason follows the message.
void SetConvertError(clsConversionOptions& item, int osError = 0) {
  SetError(item, kConvErrConvert, "Unable to convert");
  AppendOsReason(item, osError);
}

// -103 for a failed save: the operating system's reason, or the format's limit the image
// exceeds, follows the message.
void SetConvertError(clsConversionOptions& item, const ImageFile& file) {
  SetConvertError(item, file.lastOsError());
  if (file.lastOsError() == 0 && !file.lastFormatLimit().empty()) item.sErr += " - " + file.lastFormatLimit();
}

// True when another attempt, or the alternate library, cannot do better: the storage refused the
// write, the image exceeds what the output format holds, or the codec's module cannot be loaded
// (the alternate library reads none of those formats).
bool RefusalIsFinal(const ImageFile& file) {
  return IsStorageRefusal(file.lastOsError()) || !file.lastFormatLimit().empty() || !file.missingModule().empty();
}

// -110 for the page at `position` of the page list (counted from 0); only when no other error
// is pending.
void SetFrameError(clsConversionOptions& item, size_t position) {
  if (item.lErr != 0) return;
  item.lErr = kConvErrFrame;
  item.sErr = Translate("Unable to load frame") + " " + std::to_string(position) + ". " +
              Translate("Check Options Button");
}

// Creates the output's folder when missing; -100 when it still does not exist.
void EnsureOutputFolder(clsConversionOptions& item) {
  const std::string folder = ParentFolder(item.sTargetFile);
  if (folder.empty() || FolderExists(folder)) return;
  CreateFolderPath(folder);
  if (!FolderExists(folder)) SetError(item, kConvErrOutputFolder, "Output folder does not exist");
}

// Page `page` (1 = first) of a file. Page numbers below 1 (a range such as "1,,3" names page 0)
// never load.
bool LoadPage(ImageFile& file, const std::string& path, int32_t page, Image& image) {
  if (page < 1) return false;
  return file.LoadImagePage(path, page - 1, image);
}

// Passes the image through the special process; a failed operation is a failed conversion,
// reported with the operation's reason.
bool Process(clsConversionOptions& item, Image& image) {
  const Status status = ApplySpecialProcess(item, image);
  if (status) return true;
  if (item.lErr == 0) {
    SetConvertError(item);
    if (!status.message().empty()) item.sErr += ": " + status.message();
  }
  return false;
}

std::vector<int32_t> AllPages(ImageFile& file, const std::string& path) {
  std::vector<int32_t> pages;
  const int count = file.GetPageCount(path);
  for (int p = 1; p <= count; ++p) pages.push_back(p);
  return pages;
}

// What one run of a TIFF path left behind.
struct PathOutcome {
  bool lastOk = false;    // the last save or page operation succeeded
  bool finished = false;  // the path returned early: no common tail, no second attempt
};

// The temporary multi-page file of paths B and D, next to the output.
std::string MultiPageTempFile(const std::string& target) { return target + ".TIF"; }

// Gives up a multi-page write: the unfinished file and a completed temporary file are removed,
// the output stays as it was.
PathOutcome Abandon(ImageFile& file, const std::string& temp) {
  file.AbandonMultiPage();
  file.SetMultiPageMode(false);
  if (PathEntryExists(temp)) RemoveFile(temp);
  return PathOutcome{false, true};
}

// Copies every page of the existing output into the multi-page temporary file (the first page
// starts it). False with -101 when a page cannot be loaded, -103 when one cannot be written.
bool CopyExistingPages(clsConversionOptions& item, ImageFile& file, const std::string& temp) {
  const int count = file.GetPageCount(item.sTargetFile);
  if (count <= 0) {
    SetLoadError(item);
    return false;
  }
  Image page;
  for (int p = 0; p < count; ++p) {
    if (!file.LoadImagePage(item.sTargetFile, p, page)) {
      SetLoadError(item);
      return false;
    }
    const bool written =
        p == 0 ? file.SaveImageAs(temp, kTiffFormatCode, page) : file.AppendTiffPage(page, false);
    if (!written) {
      SetConvertError(item, file);
      return false;
    }
  }
  return true;
}

// Moves the completed temporary file over the output; on failure the temporary file goes.
bool ReplaceOutput(const std::string& temp, const std::string& target) {
  if (MoveFileOverwrite(temp, target)) return true;
  if (PathEntryExists(temp)) RemoveFile(temp);
  return false;
}

// Path B: a TIFF output from another format, appended to the existing output or replacing it.
PathOutcome WriteTiffFromOtherFormat(clsConversionOptions& item, ImageFile& file, bool append) {
  Image image;
  if (append && FileExists(item.sTargetFile)) {
    file.SetMultiPageMode(true);
    const std::string temp = MultiPageTempFile(item.sTargetFile);
    if (!CopyExistingPages(item, file, temp)) return Abandon(file, temp);
    if (!file.LoadImageFile(item.sOriginalFile, image)) {
      SetLoadError(item);
      return Abandon(file, temp);
    }
    if (!Process(item, image)) return Abandon(file, temp);
    if (!file.AppendTiffPage(image, true)) {
      // Completing may still have written the old pages: that file must not replace the output.
      if (PathEntryExists(temp)) RemoveFile(temp);
      return PathOutcome{false, false};
    }
    return PathOutcome{ReplaceOutput(temp, item.sTargetFile), false};
  }
  file.SetMultiPageMode(false);
  if (!file.LoadImageFile(item.sOriginalFile, image)) {
    SetLoadError(item);
    return PathOutcome{false, true};
  }
  if (!Process(item, image)) return PathOutcome{false, false};
  return PathOutcome{SaveImageByFormat(item, file, kTiffFormatCode, item.sTargetFile, image),
                     false};
}

// What converting one page of a split did, for replaying it on the item in page order.
struct PageStep {
  enum class Kind { kNotLoaded, kNotProcessed, kNotSaved, kSaved } kind = Kind::kNotLoaded;
  int32_t lErr = 0;
  std::string sErr;
  std::unique_ptr<ImageFile> file;  // the helper's, for the outcome of its save
  bool saveTried = false;           // SaveImageAs ran (the output format has a code)
};

// Converts `page` of the item's input to `pageTarget` on any thread, with a copy of the item and
// an ImageFile set up like `settings`, into `step`.
void ConvertPage(const clsConversionOptions& item, const ImageFile& settings, int32_t page,
                 const std::string& pageTarget, PageStep& step) {
  clsConversionOptions record = item;
  record.lErr = 0;
  record.sErr.clear();
  record.sTargetFile = pageTarget;
  step.file = std::make_unique<ImageFile>(settings.limits());
  step.file->CopySettingsFrom(settings);
  Image image;
  if (!LoadPage(*step.file, record.sOriginalFile, page, image)) {
    step.kind = PageStep::Kind::kNotLoaded;
    return;
  }
  if (!Process(record, image)) {
    step.kind = PageStep::Kind::kNotProcessed;
  } else {
    step.saveTried = record.lTargetFileType >= 1 && record.lTargetFileType <= 11;
    step.kind = SaveImageByFormat(record, *step.file, record.lTargetFileType, pageTarget, image)
                    ? PageStep::Kind::kSaved
                    : PageStep::Kind::kNotSaved;
  }
  step.lErr = record.lErr;
  step.sErr = record.sErr;
}

// Path C: the selected pages of a TIFF input, each saved on its own (suffixed names for more
// than one page). With page workers the pages are converted side by side, and their results are
// then applied to the item in page order as the loop of one page after another applies them.
PathOutcome SplitTiffPages(clsConversionOptions& item, ImageFile& file,
                           const ConversionOptions& options, const std::string& target,
                           WorkerPool* pageWorkers) {
  file.SetMultiPageMode(false);
  const std::string range = Trim(options.sPageRange);
  const std::vector<int32_t> pages = range.empty() || range.find('*') != std::string::npos
                                         ? AllPages(file, item.sOriginalFile)
                                         : ParsePageNumbers(range);
  const bool suffixed = pages.size() > 1;
  const std::string folder = GetFolderPart(target);
  const std::string base = BaseNameOf(target);
  const std::string extension = GetExtension(FileNameOf(target));
  const auto pageTarget = [&](size_t i) {
    if (!suffixed) return item.sTargetFile;
    std::string name = folder + base + "-" + std::to_string(pages[i]);
    if (!extension.empty()) name += "." + extension;
    return name;
  };
  PathOutcome outcome;
  if (pageWorkers && suffixed) {
    std::vector<PageStep> steps(pages.size());
    std::vector<std::string> targets;
    for (size_t i = 0; i < pages.size(); ++i) targets.push_back(pageTarget(i));
    ShareWork(pageWorkers, static_cast<int>(pages.size()), [&](int i) {
      const auto at = static_cast<size_t>(i);
      ConvertPage(item, file, pages[at], targets[at], steps[at]);
    });
    const ImageFile* lastSave = nullptr;
    for (size_t i = 0; i < pages.size(); ++i) {
      item.sTargetFile = targets[i];
      const PageStep& step = steps[i];
      if (step.kind == PageStep::Kind::kNotLoaded) {
        SetFrameError(item, i);
        continue;
      }
      // A failed process reports itself only when no other error is pending; a save's result
      // always replaces the item's.
      if (step.kind != PageStep::Kind::kNotProcessed || item.lErr == 0) {
        item.lErr = step.lErr;
        item.sErr = step.sErr;
      }
      outcome.lastOk = step.kind == PageStep::Kind::kSaved;
      if (step.saveTried) lastSave = step.file.get();
    }
    if (lastSave) file.TakeOutcomeOf(*lastSave);
    return outcome;
  }
  Image image;
  for (size_t i = 0; i < pages.size(); ++i) {
    item.sTargetFile = pageTarget(i);
    if (LoadPage(file, item.sOriginalFile, pages[i], image)) {
      outcome.lastOk = Process(item, image) &&
                       SaveImageByFormat(item, file, item.lTargetFileType, item.sTargetFile, image);
    } else {
      SetFrameError(item, i);
    }
  }
  return outcome;
}

// Path D: the selected pages of a TIFF input appended to a TIFF output (which may not exist yet).
PathOutcome AppendTiffPages(clsConversionOptions& item, ImageFile& file,
                            const ConversionOptions& options) {
  const std::vector<int32_t> pages = options.sPageRange.find('*') != std::string::npos
                                         ? AllPages(file, item.sOriginalFile)
                                         : ParsePageNumbers(options.sPageRange);
  const bool existed = FileExists(item.sTargetFile);
  const int inputPages = file.GetPageCount(item.sOriginalFile);
  const bool multiPage = existed || !(inputPages <= 1 || pages.size() == 1);
  file.SetMultiPageMode(multiPage);
  const std::string temp = MultiPageTempFile(item.sTargetFile);
  if (existed && !CopyExistingPages(item, file, temp)) return Abandon(file, temp);

  PathOutcome outcome;
  bool completed = false;  // the temporary file is whole
  Image image;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (!LoadPage(file, item.sOriginalFile, pages[i], image)) {
      SetFrameError(item, i);
      continue;
    }
    if (!Process(item, image)) {
      outcome.lastOk = false;
      continue;
    }
    const bool last = i + 1 == pages.size();
    if (i > 0 || existed) {
      outcome.lastOk = file.AppendTiffPage(image, last);
      if (!outcome.lastOk) {
        // A page that cannot be written would leave a file with a page missing.
        if (item.lErr == 0) SetConvertError(item, file);
        Abandon(file, temp);
        return PathOutcome{false, false};
      }
      completed = last;
    } else {
      outcome.lastOk = file.SaveImageAs(temp, kTiffFormatCode, image);
      completed = outcome.lastOk && !multiPage;
    }
  }
  if (!completed) {
    // The last selected page did not load, so the multi-page file was never completed.
    Abandon(file, temp);
    return PathOutcome{false, false};
  }
  outcome.lastOk = ReplaceOutput(temp, item.sTargetFile);
  return outcome;
}

}  // namespace

bool SaveImageByFormat(clsConversionOptions& item, ImageFile& file, int32_t formatCode,
                       const std::string& path, const Image& image) {
  const ImageFormat* format = FindImageFormat(formatCode);
  if (!format || !format->output) {
    SetError(item, kConvErrOutputType, "Invalid output file type");
    return false;
  }
  if (!file.SaveImageAs(path, formatCode, image)) {
    SetConvertError(item, file);
    return false;
  }
  item.lErr = 0;
  item.sErr.clear();
  return true;
}

int32_t PerformConversionItemPrimary(clsConversionOptions& item, ImageFile& file,
                                     bool tryAutodetectIfFailed, WorkerPool* pageWorkers) {
  item.lErr = 0;
  item.sErr.clear();
  EnsureOutputFolder(item);

  const ConversionOptions options = ParseConversionOptions(item.sExtraParams);
  imaging::ImageTags tags;
  tags.title = options.sTitle;
  tags.description = options.sDescription;
  tags.dateTime = options.sDateTime;
  tags.author = options.sAuthor;
  tags.copyright = options.sCopyright;
  tags.equipmentModel = options.sEquipmentModel;
  tags.equipmentType = options.sEquipmentType;
  file.SetImageTags(tags);
  file.SetTiffCompression(options.lTiffCompression);
  file.SetJpegQuality(options.lJpegQuality);

  // Inputs with selectable pages (TIFF, and the frames or images of WebP, AVIF, HEIC and JPEG XL
  // files) go the TIFF input's way through the page range.
  const bool inTiff = HasSelectablePages(item.lOriginalFileType);
  const bool outTiff = item.lTargetFileType == kTiffFormatCode;

  if (!inTiff && !outTiff) {  // path A
    Image image;
    if (!file.LoadImageFile(item.sOriginalFile, image)) {
      SetLoadError(item);
      return item.lErr;
    }
    if (Process(item, image))
      SaveImageByFormat(item, file, item.lTargetFileType, item.sTargetFile, image);
    return item.lErr;
  }

  const std::string target = item.sTargetFile;
  int32_t firstErr = 0;
  std::string firstMsg;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1) {
      // The second attempt starts clean; the first attempt's result stands unless it succeeds.
      firstErr = item.lErr;
      firstMsg = item.sErr;
      item.lErr = 0;
      item.sErr.clear();
      item.sTargetFile = target;
    }
    PathOutcome outcome;
    if (!inTiff) {
      outcome = WriteTiffFromOtherFormat(item, file, options.bTiffAppend);
    } else if (!(outTiff && options.bTiffAppend)) {
      outcome = SplitTiffPages(item, file, options, target, pageWorkers);
    } else {
      outcome = AppendTiffPages(item, file, options);
    }
    file.SetMultiPageMode(false);
    if (outcome.finished) return item.lErr;
    if (item.lErr == 0 && !outcome.lastOk) SetConvertError(item, file);
    if (attempt == 1 && item.lErr != 0) {
      item.lErr = firstErr;
      item.sErr = firstMsg;
    }
    // A write refused for lack of space or permission would be refused again.
    if (item.lErr == 0 || !tryAutodetectIfFailed || RefusalIsFinal(file)) break;
  }
  return item.lErr;
}

int32_t PerformConversionItemPrimary(clsConversionOptions& item, bool tryAutodetectIfFailed) {
  ImageFile file;
  return PerformConversionItemPrimary(item, file, tryAutodetectIfFailed);
}

void AppendOsReason(clsConversionOptions& item, int osError) {
  if (osError != 0) item.sErr += " - " + OsErrorText(osError);
}

bool IsSameFileOrPath(const std::string& a, const std::string& b) {
  return EqualsNoCase(a, b) || IsSameFile(a, b);
}

bool OutputAllowsRemovingInput(const std::string& input, const std::string& output) {
  if (!FileExists(output)) return false;
  const std::optional<uint64_t> size = GetFileSize(output);
  if (!size || *size == 0) return false;
  return !IsSameFileOrPath(input, output);
}

void PostProcessConvertedFile(const clsConversionOptions& item, const ConversionRunOptions& options,
                              const std::optional<FileTimes>& inputTimes, bool mayRemoveInput,
                              bool deleteBeforeMove) {
  const std::string& input = item.sOriginalFile;
  const std::string& output = item.sTargetFile;
  if (options.bRetainInputFileTimeStamp) {
    if (inputTimes) WriteFileTimeStamps(output, *inputTimes);
  } else {
    SetFileTimeStampsToNow(output);
  }
  if (!options.RemovesInput() || !mayRemoveInput || !OutputAllowsRemovingInput(input, output))
    return;
  const auto deleteInput = [&] {
    if (options.bDeleteOriginalFileAfterProcessing && PathEntryExists(input)) DeleteFileWithRetry(input);
  };
  if (deleteBeforeMove) deleteInput();
  if (options.bMoveOriginalFileAfterProcessing && !options.sMoveFileToFolder.empty() && PathEntryExists(input)) {
    const std::string folder = options.sMoveFileToFolder + item.sSubFolder;
    // Moving the input into the output's own place would replace the output by the input.
    if (!IsSameFileOrPath(JoinPath(folder, FileNameOf(input)), output))
      MoveFileToFolder(input, folder);
  }
  if (!deleteBeforeMove) deleteInput();
}

int32_t ConvertOneFile(clsConversionOptions& item, const ConversionRunOptions& options) {
  // Read before the conversion, which reads the input and may change its access time.
  std::optional<FileTimes> inputTimes;
  if (options.bRetainInputFileTimeStamp) inputTimes = ReadFileTimeStamps(item.sOriginalFile);

  const std::string target = item.sTargetFile;
  const bool appendsToExisting = item.lTargetFileType == kTiffFormatCode &&
                                 ParseConversionOptions(item.sExtraParams).bTiffAppend &&
                                 FileExists(target);
  ImageFile file;
  ApplyRunOptions(file, options);
  int32_t result =
      PerformConversionItemPrimary(item, file, options.bTryAutodetectIfFailed, options.pageWorkers);
  bool complete = true;
  // The alternate library would meet the same full disk or closed folder, or an image too large
  // for the output format: a refused write is reported with its reason instead of being tried
  // again. A codec module of the program that cannot be loaded is named after the message.
  if (result != 0 && !file.missingModule().empty()) item.sErr += " - " + file.missingModule();
  if (result != 0 && !appendsToExisting && !RefusalIsFinal(file)) {
    item.sErr.clear();
    item.lErr = 0;
    item.sTargetFile = target;  // the page names of a split belong to the failed attempt
    imaging::AltWorkingImage work;
    work.SetDurableWrites(options.RemovesInput());
    work.SetAutoRotateByExif(options.bAutoRotateByExif);
    result = PerformConversionItemAlternate(item, work);
    // The alternate library reads only the first page: the other pages of the input are not in
    // the output, so the input must stay.
    complete = file.GetPageCount(item.sOriginalFile) <= 1;
  }
  if (result == 0) PostProcessConvertedFile(item, options, inputTimes, complete);
  return result;
}

void ApplyRunOptions(imaging::ImageFile& file, const ConversionRunOptions& options) {
  file.SetDurableWrites(options.RemovesInput());
  file.SetAutoRotateByExif(options.bAutoRotateByExif);
}

ConversionRunOptions TakeRunOptions(Session& session) {
  if (!session.sMoveFileToFolder.empty() && !EndsWithSeparator(session.sMoveFileToFolder))
    session.sMoveFileToFolder += kPathSeparatorText;
  ConversionRunOptions options;
  options.bSkipProcessedFiles = session.bSkipProcessedFiles;
  options.bRetainInputFileTimeStamp = session.bRetainInputFileTimeStamp;
  options.bMoveOriginalFileAfterProcessing = session.bMoveOriginalFileAfterProcessing;
  options.sMoveFileToFolder = session.sMoveFileToFolder;
  options.bDeleteOriginalFileAfterProcessing = session.bDeleteOriginalFileAfterProcessing;
  options.bTryAutodetectIfFailed = session.bTryAutodetectIfFailed;
  options.bAutoRotateByExif = session.bAutoRotateByExif;
  return options;
}

namespace {

bool ShouldLog(const Session& session, const clsConversionOptions& item, int32_t result) {
  return result != 0 || !session.sLogFile.empty() || !item.sLogFile.empty();
}

}  // namespace

bool BuildItemFileList(Session& session, int jobNumber, clsConversionOptions& item,
                       std::vector<std::string>& files) {
  ScanControl scan;
  scan.doEvents = [&session] { session.DoEvents(); };
  scan.isRunning = [&session] { return session.bRunning; };
  scan.showStatus = [&session](const std::string& text) {
    session.SetPanel(panel::kCurrentFile, text);
    if (session.onChanged) session.onChanged();
  };
  if (BuildFileList(item, files, scan)) {
    KeepShareOfFiles(session.shard, jobNumber, item, files);
    return true;
  }
  item.lErr = kConvErrFileList;
  LogConversionError(session, jobNumber, item);
  return false;
}

int32_t PerformBlockConversion(Session& session, int jobNumber, clsConversionOptions& item) {
  // One input with a wildcard output (a shape the checks refuse when a row is edited, but a
  // hand-made job file can hold) names no output file: it fails as the checks would, before
  // anything is listed or written.
  if (GetItemShape(item) == ItemShape::kRejected) {
    item.lErr = kCheckErrWildcardOutput;
    item.sErr = CommandLineItemErrorText(item);
    LogConversionError(session, jobNumber, item);
    return item.lErr;
  }
  std::vector<std::string> files;
  if (!BuildItemFileList(session, jobNumber, item, files)) return kConvErrFileList;
  if (!session.bRunning) {
    item.sErr = Translate("Conversion Process paused.");
    item.lErr = 0;
  }
  const std::string targetFolder = ParentFolder(item.sTargetFile);
  if (!targetFolder.empty() && !FolderExists(targetFolder)) CreateFolderPath(targetFolder);

  const ConversionRunOptions options = TakeRunOptions(session);
  const ItemShape shape = GetItemShape(item);

  if (shape != ItemShape::kFolderToFolder && shape != ItemShape::kManyToOne) {
    if (files.empty()) return 0;  // the input belongs to another shard's share
    session.lFilesDone = 0;
    session.lFilesTotal = 1;
    ShowCurrentFile(session, item.sOriginalFile);
    session.DoEvents();
    if (options.bSkipProcessedFiles && FileExists(item.sTargetFile)) {
      item.lErr = 0;
      item.sErr.clear();
    } else {
      ConvertOneFile(item, options);
    }
    if (ShouldLog(session, item, item.lErr)) LogConversionError(session, jobNumber, item);
    session.lFilesDone = 1;
    ShowElapsedTime(session);
    return item.lErr;
  }

  OutputNaming naming = ComputeOutputNaming(item);
  clsConversionOptions perFile = MakePerFileItem(item, shape);
  // Many inputs into one output keep only the last input unless pages are appended to a TIFF:
  // deleting the inputs would then lose all but that one.
  ConversionRunOptions fileOptions = options;
  if (shape == ItemShape::kManyToOne &&
      !(item.lTargetFileType == kTiffFormatCode && ParseConversionOptions(item.sExtraParams).bTiffAppend))
    fileOptions.bDeleteOriginalFileAfterProcessing = false;
  int32_t itemResult = 0;
  FileRunSteps steps;
  steps.convert = [](clsConversionOptions& record, const ConversionRunOptions& runOptions) {
    return ConvertOneFile(record, runOptions);
  };
  steps.commit = [&](clsConversionOptions& record, int32_t result) {
    if (ShouldLog(session, record, result)) {
      LogConversionError(session, jobNumber, record);
      itemResult = result;
      item.lErr = record.lErr;
      item.sErr = record.sErr;
    }
    return true;
  };
  // Many inputs into one output are converted in their order: each one builds on, or replaces,
  // what the one before wrote.
  RunItemFiles(session, files, naming, perFile, fileOptions, shape == ItemShape::kManyToOne, steps);
  return itemResult;
}

int32_t ResumePositionAfterPause(int32_t position, int32_t inputsRemoved) {
  if (position < 3) return 0;
  const int32_t resume = position - 1 - inputsRemoved;
  return resume > 1 ? resume : 0;
}

}  // namespace braxel
