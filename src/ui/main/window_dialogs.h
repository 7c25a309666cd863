// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs of the main window, hooked into it: Options, Language, privacy mode, the
// conversion options, the type-mismatch notice, the prompt with "Never show this message again",
// and the scheduler window, which lives as long as the frame window. The scheduler's events drive
// the main window: each tick shows the time left in the frame's caption, and a due run opens the
// job file, rewinds it and runs it.
#pragma once

#include <QObject>
#include <memory>

#include "scheduler/scheduler.h"

namespace braxel::ui {

class FrmMainMDI;
class FrmScheduler;

class WindowDialogs : public QObject {
  Q_OBJECT
 public:
  // Creates the scheduler window, binds it to the main window's session, sets the main window's
  // dialog hooks and loads the scheduler (restarting a schedule saved as running). `clock`, when
  // given, must outlive the frame; otherwise the machine's clocks are used. The frame owns the
  // result.
  static WindowDialogs* Install(FrmMainMDI& frame, const SchedulerClock* clock = nullptr);
  ~WindowDialogs() override;

  FrmScheduler* scheduler() const { return scheduler_; }

 private:
  WindowDialogs(FrmMainMDI& frame, const SchedulerClock* clock);
  // ShowScheduler: the scheduler window shown modally; afterwards the commands are refreshed and,
  // without a running schedule, the frame's caption is the product's name again.
  void ShowScheduler();

  FrmMainMDI& frame_;
  std::unique_ptr<SystemSchedulerClock> systemClock_;
  FrmScheduler* scheduler_ = nullptr;
};

}  // namespace braxel::ui
