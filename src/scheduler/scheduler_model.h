// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler window's model without the window: the settings its controls show, Begin and
// End, the job file button, the history of scheduled job files, and the settings section read
// at load (restarting a schedule saved as running) and written at unload. The window binds its
// controls to `settings`, drives scheduler().Timer1_Timer() once a second while the tick is
// enabled, and supplies the file dialog and focus steps through SchedulerWindow. Messages go
// through the current prompter, translated.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/session.h"
#include "scheduler/schedule.h"
#include "scheduler/scheduler.h"
#include "settings/history_lists.h"

namespace braxel {

// What the window supplies to the model.
class SchedulerWindow {
 public:
  virtual ~SchedulerWindow() = default;
  // The file dialog: the chosen path, or "" when cancelled.
  virtual std::string PickFile(const std::string& title, const std::string& filter) = 0;
  // After the message of a refused Begin: focus and select the control the code names (only
  // while the window is visible).
  virtual void FocusAfterScheduleError(int32_t /*code*/) {}
  // LockScheduleControls (true) or ResetSchedulerForm (false).
  virtual void ScheduleControlsLocked(bool /*locked*/) {}
};

inline constexpr const char* kScheduledJobFileFilter = "BXJ Job File (*.bxj)|*.bxj";

class SchedulerModel {
 public:
  // `clock` and `lists` (the main window's history lists) must outlive the model.
  SchedulerModel(const SchedulerClock& clock, HistoryLists& lists)
      : scheduler_(clock), lists_(lists) {}

  // The controls' values.
  ScheduleSettings settings;

  // Ties the schedule to the main window's session: bSchedulerEnabled follows the tick (then
  // `onTimerChanged`, if given, runs, so the window can start or stop its timer), and a pause of
  // the job ends the schedule.
  void BindSession(Session& session, std::function<void(bool enabled)> onTimerChanged = nullptr);

  Scheduler& scheduler() { return scheduler_; }
  const Scheduler& scheduler() const { return scheduler_; }
  void SetWindow(SchedulerWindow* window) { window_ = window; }

  // The window's load and the main window's part after it: ReadIniFileScheduler, SetUpScheduler,
  // and, when chkPersistRunning is set, SetUpScheduler again and Begin. A schedule saved as
  // running therefore starts afresh: its first run is computed from the settings and the
  // current time, past targets are not replayed.
  void Load(const std::string& iniFile);
  // Loads section frmScheduler into `settings`.
  void ReadIniFileScheduler(const std::string& iniFile);
  // A fresh history list mruScheduleSource from the settings file, shown newest first with the
  // newest as the job file text (the saved job file text when the list is empty).
  void SetUpScheduler(const std::string& iniFile);
  // The job file list as the window's combo box shows it.
  MruComboContents JobFileList() const;

  // Begin (cmdStartTimer_Click): checks the settings; a refused schedule shows its message and
  // stays idle (the code is returned). Otherwise the first run is computed, the inputs lock, the
  // job file becomes the newest history entry and the history is written, and the tick is
  // enabled. A monthly schedule on day 29, 30 or 31 first tells that shorter months run on
  // their last day.
  int32_t cmdStartTimer_Click();
  // End (cmdEndTimer_Click): disables the tick and unlocks the inputs. Also what a pause of the
  // job in the main window does to an active schedule.
  void EndTimer();
  // True while a schedule is active (the inputs are locked).
  bool Locked() const { return locked_; }

  // The file button: the dialog's choice becomes the job file when it exists and is added to the
  // history; "" or a missing file shows its message. True when a file was taken.
  bool cmdSelectScheduledJobFile_Click();

  // SaveIniFileScheduler: when the settings are refused by the checks, writes only
  // chkPersistRunning = "0" (a weekly schedule without a weekday tells so first); otherwise the
  // whole section. True when written.
  bool SaveIniFileScheduler();
  // The window's unload: the history list is shut down and the section saved, in one save.
  bool Unload();

 private:
  void ShowScheduleError(int32_t code);
  clsMRU& History() { return lists_[HistoryId::mruScheduleSource]; }
  const clsMRU& History() const { return lists_[HistoryId::mruScheduleSource]; }
  void ShowJobFileList();

  Scheduler scheduler_;
  HistoryLists& lists_;
  SchedulerWindow* window_ = nullptr;
  std::string iniFile_;
  bool locked_ = false;
};

}  // namespace braxel
