// SPDX-License-Identifier: GPL-3.0-or-later
// The state of one job session, without any window: the to-do and log grids, the run state,
// the run options, the job file state and the status-bar panels. A batch run uses it headless;
// the main window binds its widgets to the same object. Only the run's file loop and row walk
// touch it; per-file conversion work never does.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/conversion_item.h"
#include "engine/grid.h"
#include "engine/shard.h"

namespace braxel {

class WorkerPool;

// The most workers a run starts; more would only wait on the same disks.
inline constexpr int32_t kMaxWorkerThreads = 256;

// Status-bar panels the run writes (by number).
namespace panel {
inline constexpr int kRow = 3, kProgress = 6, kCurrentFile = 8, kElapsed = 11, kLoading = 2;
inline constexpr int kCount = 12;
}  // namespace panel

// A number with exactly one decimal and at least one digit before it ("##0.0", "#0.0"): the
// form of elapsed seconds and percentages in the panels and reports.
std::string FormatOneDecimal(double value);

struct StatusPanel {
  std::string text;
  int picture = 0;  // 0 none; otherwise the index in the window's picture list
  bool enabled = true;
};

struct Session {
  Session();

  Grid fgToDo{todo::kColumns};
  Grid fgLog{logcol::kColumns};

  // Run state.
  bool bRunning = false;
  int64_t lTotalTimeStart = 0;
  int32_t lResumeFileIndex = 0;
  std::string sCurrentFile;
  // Progress of the item in hand: files handled and the length of its file list.
  int32_t lFilesDone = 0;
  int32_t lFilesTotal = 0;
  bool bCurrentActionItemDirty = false;
  bool bSchedulerEnabled = false;
  bool bWindowVisible = false;

  // Run options (the options window; section frmMain of the settings file).
  bool bSkipProcessedFiles = false;
  bool bRetainInputFileTimeStamp = false;
  bool bMoveOriginalFileAfterProcessing = false;
  std::string sMoveFileToFolder;
  bool bDeleteOriginalFileAfterProcessing = false;
  bool bTryAutodetectIfFailed = false;
  // Photos are turned upright by the orientation they declare (EXIF, TIFF) when loaded.
  bool bAutoRotateByExif = true;
  std::string sLogFile;
  // Workers converting the files of an item: 0 every processor the process may use, 1 one file
  // after another on the calling thread. The settings and the command line give 0 by default.
  int32_t lWorkerThreads = 1;
  // The share of every item's files this run takes (--shard I/N); by default all of them.
  ShardSelection shard;
  // The workers of the file runs, started by the first item that needs them.
  std::shared_ptr<WorkerPool> workers;

  // Job file state: "*" for a new, unnamed job.
  std::string sCurrentJobFile = "*";
  bool bAskToSaveBXJFileBeforeExit = false;

  std::array<StatusPanel, panel::kCount> panels;

  // Lets pending window events run (no-op without a window).
  std::function<void()> doEvents;
  // Called after panels or grids changed so a window can repaint (optional).
  std::function<void()> onChanged;
  // Loads a job file into fgToDo from a first task (set by the layer that owns job files);
  // the run engine calls it for reload rows. False when nothing was loaded.
  std::function<bool(const std::string& path, int firstTask)> loadJobFile;
  // Runs a special-process item (set by the special-process layer); without it such an item
  // gets the result of an unknown action.
  std::function<int32_t(int jobNumber, clsConversionOptions& item)> performBlockSpecialized;

  // Stores the item being edited into its row (the window's update); false when refused.
  std::function<bool()> updateCurrentItem;
  // Adds the item being composed in the window as a new row; false when refused.
  std::function<bool()> addComposedItem;
  // Stops the scheduler's timer when a pause arrives while it is enabled.
  std::function<void()> stopScheduler;
  // The blink timer of a completed run.
  bool timerRunning = false;

  void Changed() const {
    if (onChanged) onChanged();
  }
  void DoEvents() const {
    if (doEvents) doEvents();
  }
  void SetPanel(int index, std::string text) {
    if (index >= 0 && index < panel::kCount) panels[static_cast<size_t>(index)].text = std::move(text);
  }
};

// Shows the seconds since the job started (lTotalTimeStart) in the elapsed-time panel.
void ShowElapsedTime(Session& session);
// Shows the input in hand in the current-file panel and keeps it as sCurrentFile.
void ShowCurrentFile(Session& session, const std::string& file);

}  // namespace braxel
