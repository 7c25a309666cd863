// SPDX-License-Identifier: GPL-3.0-or-later
// The file loop that the conversion run and the special-process run share: the files of one
// item, converted by a pool of workers and committed in file order, so that everything the
// session shows (panels, log rows, log-file lines, the item's result, the resume position after
// a pause) is what a run converting one file after another gives.
//
// The calling thread dispatches and commits: it lets the session's pending events run (so a
// window stays responsive and Pause arrives), names each output and creates its folder, decides
// skipped files, and commits results in order. Workers only convert. At most two files per
// worker are in flight, and only a worker holds decoded images, so a list of 100000 files never
// holds more than one image set per worker. Files whose inputs or outputs could meet (two inputs
// with one output name, an output that is another file's input, the page files of a split
// multi-page input, the place an input is moved to) never run at the same time: the later one
// waits until the earlier one is committed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/conversion.h"
#include "engine/conversion_item.h"
#include "engine/file_list.h"
#include "engine/session.h"

namespace braxel {

// The number of workers for a list of `files` files: `requested` (0 or less: every processor the
// process may run on), never more than the files, at least 1.
int WorkerCountFor(int32_t requested, size_t files);

struct FileRunSteps {
  // Converts one file (the record named by ApplyOutputName) with the run's options and returns
  // its result. Runs on a worker thread when the run has several workers: it reads only its
  // arguments and what it captured by value, never the session. The options name the run's
  // workers as page workers, for the pages of a split input.
  std::function<int32_t(clsConversionOptions& record, const ConversionRunOptions& options)> convert;
  // Takes one file's outcome on the calling thread, in file order (a skipped file with result
  // 0): logs it and keeps the item's result. False stops the run: no further file starts, the
  // files already started finish and are committed.
  std::function<bool(clsConversionOptions& record, int32_t result)> commit;
};

// Runs `files` (the item's list, in order) from the session's resume position (consumed), each
// file in a copy of `perFile` named by `naming`. A file whose output exists is skipped when the
// options say so. `inOrderOnly` converts one file after another on the calling thread, as
// many inputs converted into one output need. Shows progress in the session's panels before
// each commit (current file, percentage) and after it (files done, elapsed time). A pause
// (bRunning false after the pending events ran) stops dispatching; the files in flight finish;
// the resume position then follows ResumePositionAfterPause.
void RunItemFiles(Session& session, const std::vector<std::string>& files, OutputNaming& naming,
                  const clsConversionOptions& perFile, const ConversionRunOptions& options,
                  bool inOrderOnly, const FileRunSteps& steps);

}  // namespace braxel
