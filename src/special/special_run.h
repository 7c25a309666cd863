// SPDX-License-Identifier: GPL-3.0-or-later
// The special-process item run: an item's input files, their mirrored output paths, the image
// process or program launch per file, progress, logging, pause and resume; and the installation
// of the special-process layer into the engine's hooks.
#pragma once

#include <cstdint>

#include "engine/conversion.h"
#include "engine/conversion_item.h"
#include "engine/session.h"

namespace braxel {

// True for every identifier except 100 (launch a program) and 1 (load a job file).
bool IsImageProcess(int32_t id);

// Runs one special-process item (the session's performBlockSpecialized). A folder item runs over
// its file list: each input's output is the output folder + the input's subfolder + its base name
// + the extension of the item's format (folders created when missing), or next to the input with
// "save to the input folder". Returns -10000 when the file list cannot be built, -1 when a file's
// result -1 stopped the list, otherwise the last non-zero file result (0 when none); a single
// input (and a launch) gives the item's own lErr. Failed files are logged, every file when a log
// file is set; a launch that ran logs its program's exit code too. Skipping files whose output
// exists applies to image processes only. A pause between files records the resume position
// (ResumePositionAfterPause); a run that starts from it consumes it.
//
// Items the checks refuse never run as if they succeeded: a wildcard input with a single output
// fails with -2, a single input with a wildcard output with -5, and an identifier that is neither
// an image process, a launch nor a job-file load with -101.
int32_t PerformBlockSpecialized(Session& session, int jobNumber, clsConversionOptions& item);

// Runs the item on one file and returns its lErr: identifier 1 loads the job file named by
// sTargetFile from the task in lTargetFileType; 100 launches the program (lErr the launch result,
// sErr its text); an image process loads every image of the input, applies the process and saves
// sTargetFile in the output format with the conversion options of sExtraParams, then keeps the
// input's time stamps and deletes, then moves, the input as the run options say (only when the
// output was written completely and is not the input itself).
int32_t PerformSpecialItemForFile(Session& session, clsConversionOptions& record,
                                  const ConversionRunOptions& options);

// Registers the operation handler and the item check in the engine. Call once at start-up,
// before any item is checked or converted.
void InstallSpecialProcesses();
// Points the session's performBlockSpecialized at PerformBlockSpecialized.
void InstallSpecialProcessRun(Session& session);

}  // namespace braxel
