// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule engine without a window: the first and next run times of a running schedule,
// the one-second tick that starts runs, and the events the main window binds. The window (or
// any other owner) drives Timer1_Timer once a second while TimerEnabled() is true.
//
// Time comes from an injected clock: calendar targets are local civil date-times compared with
// the wall clock (so a daily 02:30 run stays at 02:30 across daylight-saving changes), intervals
// are measured on a monotonic clock that counts time asleep and ignores changes of the wall
// clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "scheduler/schedule.h"

namespace braxel {

// The frame window's caption for a DisplayTimeRemainingEvent: "1 days : 1 hours : 1 minutes :
// 1 seconds before next run." (days, hours and minutes only when not zero; the words
// translated), or "Job is Running" when all four are zero.
std::string TimeRemainingCaption(int32_t days, int32_t hours, int32_t minutes, int32_t seconds);

class SchedulerClock {
 public:
  virtual ~SchedulerClock() = default;
  // Seconds since the epoch of the wall clock; calendar targets are compared with it.
  virtual int64_t WallSeconds() const = 0;
  // Milliseconds of a clock that never goes back; intervals are measured with it.
  virtual int64_t IntervalMs() const = 0;
};

// The machine's clocks: the wall clock, and a monotonic clock that counts suspended time.
class SystemSchedulerClock final : public SchedulerClock {
 public:
  int64_t WallSeconds() const override { return WallClockSeconds(); }
  int64_t IntervalMs() const override { return SuspendAwareTickMs(); }
};

class Scheduler {
 public:
  // `clock` must outlive the scheduler.
  explicit Scheduler(const SchedulerClock& clock) : clock_(clock) {}

  // Raised when a run is due, with the job file to run; returns when the run has finished.
  // Ticks that arrive meanwhile (a run lets pending events run) are ignored.
  std::function<void(std::string& strTimerFile)> RunTheJobEvent;
  // Raised on every tick of an active schedule, before any run of that tick, with the time left
  // to the next run; all four are 0 when a run is due.
  std::function<void(int32_t& lngDays, int32_t& lngHours, int32_t& lngMinutes, int32_t& lngSeconds)>
      DisplayTimeRemainingEvent;
  // Raised when the tick is enabled or disabled, so the owner starts or stops its timer.
  std::function<void(bool enabled)> TimerEnabledChanged;

  // Time based: the first run comes one interval after now.
  void StartRelativeTimer(const Schedule& schedule);
  // Calendar based: computes and returns the first target (FindFirstCalendarTargetDate).
  LocalDateTime StartCalendarTimer(const Schedule& schedule);
  // Arms the tick for the schedule last started; a schedule must have been started.
  void StartTimer();
  // Disables the tick; a run in progress finishes, and nothing of its tick happens afterwards.
  void EndTimer();
  bool TimerEnabled() const { return enabled_; }
  // True while RunTheJobEvent is being handled.
  bool RunInProgress() const { return inRun_; }

  // The one-second tick.
  void Timer1_Timer();

  // The first calendar target: today (or tomorrow when the time of day has passed by a minute
  // boundary) at the time of day; for weekly and monthly schedules the first matching day.
  LocalDateTime FindFirstCalendarTargetDate();
  // The next weekly target after `nowSeconds` (a wall-clock instant): the first ticked weekday
  // that is still to come, N weeks on when the rotation passes the start of a week after the
  // first computation. Clears the first-weekly-computation flag.
  LocalDateTime WeeklyFindNextTargetDate(int64_t nowSeconds);
  // The current calendar target plus N months, on day D (clamped to the month's last day).
  LocalDateTime MonthlyFindNextTargetDate() const;

  const Schedule& schedule() const { return schedule_; }
  // The time of day of the calendar schedule (its date part is the zero date 1899-12-30).
  LocalDateTime dtUserTargetTime() const;
  // The next calendar target; meaningful for a calendar schedule only.
  const LocalDateTime& NextCalendarRun() const { return nextCalendarRun_; }
  // The next interval target on the interval clock; meaningful for a time-based schedule only.
  int64_t NextRelativeRunMs() const { return nextRelativeRunMs_; }

 private:
  void TickTimeBased();
  void TickCalendar();
  // Raises DisplayTimeRemainingEvent for `secondsPast` seconds after the target (negative while
  // the target is ahead).
  void ReportTimeRemaining(int64_t secondsPast);
  // Raises RunTheJobEvent; false when the schedule was ended or restarted during the run.
  bool RunTheJob();
  int64_t TargetSeconds(const LocalDateTime& target) const;
  LocalDateTime AtTimeOfDay(int64_t days) const;

  const SchedulerClock& clock_;
  Schedule schedule_;
  bool started_ = false;
  bool enabled_ = false;
  bool inRun_ = false;
  // Incremented by every start and end, so a tick whose run outlived its schedule stops there.
  uint64_t generation_ = 0;
  bool firstWeeklyComputation_ = true;
  int64_t nextRelativeRunMs_ = 0;
  // The interval clock when the previous tick ended (or the schedule started).
  int64_t lastTickEndMs_ = 0;
  LocalDateTime nextCalendarRun_;
};

}  // namespace braxel
