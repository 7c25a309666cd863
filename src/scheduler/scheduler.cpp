// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule engine: first and next targets, the tick and the overrun policies.
#include "scheduler/scheduler.h"

#include <algorithm>

#include "engine/translate.h"

namespace braxel {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Whole seconds from `fromMs` to `toMs`, rounded to the nearest: a tick that a timer delivers
// a few milliseconds early or late still meets its second.
int64_t SecondsBetweenMs(int64_t fromMs, int64_t toMs) {
  return FloorDiv(toMs - fromMs + 500, 1000);
}

// Minute boundaries crossed from `from` to `to` (epoch seconds).
int64_t MinutesBetween(int64_t from, int64_t to) { return FloorDiv(to, 60) - FloorDiv(from, 60); }

int64_t DaysOf(const LocalDateTime& t) { return DaysFromCivil(t.year, t.month, t.day); }

// A civil date plus whole months, the day kept and clamped to the target month's last day.
void AddMonths(int& year, int& month, int& day, int32_t months) {
  const int64_t index = static_cast<int64_t>(year) * 12 + (month - 1) + months;
  year = static_cast<int>(FloorDiv(index, 12));
  month = static_cast<int>(index - static_cast<int64_t>(year) * 12) + 1;
  day = std::min(day, DaysInMonth(year, month));
}

}  // namespace

std::string TimeRemainingCaption(int32_t days, int32_t hours, int32_t minutes, int32_t seconds) {
  if (days == 0 && hours == 0 && minutes == 0 && seconds == 0) return Translate("Job is Running");
  std::string caption;
  if (days != 0) caption += std::to_string(days) + " " + Translate("days") + " : ";
  if (hours != 0) caption += std::to_string(hours) + " " + Translate("hours") + " : ";
  if (minutes != 0) caption += std::to_string(minutes) + " " + Translate("minutes") + " : ";
  return caption + std::to_string(seconds) + " " + Translate("seconds") + " " +
         Translate("before next run") + ".";
}

LocalDateTime Scheduler::AtTimeOfDay(int64_t days) const {
  LocalDateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = schedule_.hour;
  t.minute = schedule_.minute;
  t.second = 0;
  t.weekday = WeekdayOfDays(days);
  return t;
}

int64_t Scheduler::TargetSeconds(const LocalDateTime& target) const {
  return EpochOfLocalTime(target);
}

LocalDateTime Scheduler::dtUserTargetTime() const {
  // The zero date of a date-time that holds only a time of day.
  return AtTimeOfDay(DaysFromCivil(1899, 12, 30));
}

void Scheduler::StartRelativeTimer(const Schedule& schedule) {
  schedule_ = schedule;
  started_ = true;
  ++generation_;
  const int64_t now = clock_.IntervalMs();
  nextRelativeRunMs_ = now + static_cast<int64_t>(schedule_.intervalSeconds) * 1000;
  lastTickEndMs_ = now;
}

LocalDateTime Scheduler::StartCalendarTimer(const Schedule& schedule) {
  schedule_ = schedule;
  started_ = true;
  ++generation_;
  // Every schedule begun gets its first weekly computation, not only the first one after load:
  // otherwise a second Begin could skip a week that the first would have run.
  firstWeeklyComputation_ = true;
  nextCalendarRun_ = FindFirstCalendarTargetDate();
  return nextCalendarRun_;
}

void Scheduler::StartTimer() {
  if (!started_) return;
  const bool changed = !enabled_;
  enabled_ = true;
  if (schedule_.mode == ScheduleMode::kTimeBased) lastTickEndMs_ = clock_.IntervalMs();
  if (changed && TimerEnabledChanged) TimerEnabledChanged(true);
}

void Scheduler::EndTimer() {
  const bool changed = enabled_;
  enabled_ = false;
  ++generation_;
  if (changed && TimerEnabledChanged) TimerEnabledChanged(false);
}

LocalDateTime Scheduler::FindFirstCalendarTargetDate() {
  const int64_t nowSeconds = clock_.WallSeconds();
  const LocalDateTime now = LocalTimeOf(nowSeconds);
  const int64_t today = DaysOf(now);
  // The time of day has passed when a minute boundary lies between it and the current time.
  const bool passed = (now.hour * 60 + now.minute) - (schedule_.hour * 60 + schedule_.minute) > 0;
  LocalDateTime target = AtTimeOfDay(passed ? today + 1 : today);

  if (schedule_.kind == CalendarKind::kWeekly) {
    target = WeeklyFindNextTargetDate(nowSeconds);
  } else if (schedule_.kind == CalendarKind::kMonthly) {
    int year = now.year, month = now.month;
    int day = std::min<int>(schedule_.dayOfMonth, DaysInMonth(year, month));
    if (day < now.day) AddMonths(year, month, day, 1);
    target = AtTimeOfDay(DaysFromCivil(year, month, day));
  }
  return target;
}

LocalDateTime Scheduler::WeeklyFindNextTargetDate(int64_t nowSeconds) {
  const LocalDateTime now = LocalTimeOf(nowSeconds);
  const int64_t today = DaysOf(now);
  const int f = now.weekday + 1;  // 1 Sunday .. 7 Saturday
  const int nowSecondOfDay = now.hour * 3600 + now.minute * 60 + now.second;
  const int targetSecondOfDay = schedule_.hour * 3600 + schedule_.minute * 60;

  int d = 0;
  if (schedule_.weekdays[static_cast<size_t>(f - 1)] && nowSecondOfDay < targetSecondOfDay) {
    d = f;
  } else {
    for (int step = 1; step <= 7 && d == 0; ++step) {
      const int w = (f - 1 + step) % 7 + 1;
      if (schedule_.weekdays[static_cast<size_t>(w - 1)]) d = w;
    }
  }
  if (d == 0) d = f;  // no weekday ticked: the checks refuse such a schedule

  const int64_t n = schedule_.numWeeks;
  int64_t days = 0;
  if (f < d) {
    days = d - f;
  } else if (f == d) {
    days = nowSecondOfDay > targetSecondOfDay ? 7 * n : 0;
  } else if (n < 2 || firstWeeklyComputation_) {
    days = 7 - (f - d);
  } else {
    days = 7 * (n - 1) + 7 - (f - d);
  }
  firstWeeklyComputation_ = false;
  return AtTimeOfDay(today + days);
}

LocalDateTime Scheduler::MonthlyFindNextTargetDate() const {
  int year = nextCalendarRun_.year, month = nextCalendarRun_.month, day = nextCalendarRun_.day;
  AddMonths(year, month, day, schedule_.numMonths);
  day = std::min<int>(schedule_.dayOfMonth, DaysInMonth(year, month));
  return AtTimeOfDay(DaysFromCivil(year, month, day));
}

void Scheduler::ReportTimeRemaining(int64_t secondsPast) {
  int32_t days = 0, hours = 0, minutes = 0, seconds = 0;
  // A target that is due or past has no time remaining: the run is starting.
  if (secondsPast < 0) {
    const int64_t s = -secondsPast;
    days = static_cast<int32_t>(s / kSecondsPerDay);
    hours = static_cast<int32_t>(s % kSecondsPerDay / 3600);
    minutes = static_cast<int32_t>(s % 3600 / 60);
    seconds = static_cast<int32_t>(s % 60);
  }
  if (DisplayTimeRemainingEvent) DisplayTimeRemainingEvent(days, hours, minutes, seconds);
}

bool Scheduler::RunTheJob() {
  const uint64_t generation = generation_;
  std::string file = schedule_.jobFile;
  inRun_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inRun_};
  if (RunTheJobEvent) RunTheJobEvent(file);
  return enabled_ && generation == generation_;
}

void Scheduler::Timer1_Timer() {
  if (!enabled_ || inRun_) return;
  if (schedule_.mode == ScheduleMode::kTimeBased) {
    TickTimeBased();
  } else {
    TickCalendar();
  }
}

void Scheduler::TickTimeBased() {
  const int64_t interval = static_cast<int64_t>(schedule_.intervalSeconds) * 1000;
  const int64_t now = clock_.IntervalMs();
  const int64_t dueLimit = now + 500;  // a target within half a second is due

  // Targets that fell due while no tick came are counted. More than one means the machine
  // slept or the ticks were held up: that time is caught up with one run (the last of those
  // targets) and the rhythm continues from there. Targets still owed from runs that overran
  // their interval stay owed, and the immediate policy works them off run by run.
  int64_t firstIdle = nextRelativeRunMs_;
  if (firstIdle <= lastTickEndMs_)
    firstIdle += (FloorDiv(lastTickEndMs_ - firstIdle, interval) + 1) * interval;
  if (firstIdle <= dueLimit) {
    const int64_t idleTargets = (dueLimit - firstIdle) / interval + 1;
    if (idleTargets >= 2) nextRelativeRunMs_ = firstIdle + (idleTargets - 1) * interval;
  }

  const int64_t secondsPast = SecondsBetweenMs(nextRelativeRunMs_, now);
  ReportTimeRemaining(secondsPast);
  if (secondsPast < 0) {
    lastTickEndMs_ = now;
    return;
  }
  if (!RunTheJob()) return;

  // The next target follows the previous one, not the end of the run.
  nextRelativeRunMs_ += interval;
  if (schedule_.overrun == OverrunPolicy::kSkip) {
    const int64_t after = clock_.IntervalMs();
    if (SecondsBetweenMs(nextRelativeRunMs_, after) >= 1)
      nextRelativeRunMs_ += (FloorDiv(after - nextRelativeRunMs_ - 500, interval) + 1) * interval;
  }
  lastTickEndMs_ = clock_.IntervalMs();
}

void Scheduler::TickCalendar() {
  const int64_t now = clock_.WallSeconds();
  const int64_t target = TargetSeconds(nextCalendarRun_);
  const int64_t late = MinutesBetween(target, now);
  ReportTimeRemaining(now - target);
  if (late < 0) return;

  // A run happens only in a tick within the target's minute; a target whose minute has passed
  // (the program was not running, the machine slept, the clock was set forward) is passed
  // over, and the schedule moves on to its first target still to come.
  switch (schedule_.kind) {
    case CalendarKind::kDaily: {
      const bool everyWeekday = schedule_.daily == DailyVariant::kWeekdays;
      const int64_t step = everyWeekday ? 1 : schedule_.numDays;
      // Every weekday: a target on a Saturday or Sunday passes without a run.
      const int weekday = nextCalendarRun_.weekday;
      const bool weekend = everyWeekday && (weekday == 0 || weekday == 6);
      if (late == 0 && !weekend && !RunTheJob()) return;
      int64_t days = DaysOf(nextCalendarRun_) + step;
      const int64_t after = clock_.WallSeconds();
      const int64_t today = DaysOf(LocalTimeOf(after));
      if (days < today) days += (today - days) / step * step;
      nextCalendarRun_ = AtTimeOfDay(days);
      while (MinutesBetween(TargetSeconds(nextCalendarRun_), after) > 0)
        nextCalendarRun_ = AtTimeOfDay(days += step);
      break;
    }
    case CalendarKind::kWeekly: {
      if (late == 0 && !RunTheJob()) return;
      // From the current time, but at least one second after the target just handled: a run
      // that ended within its target's second, or a clock set back during the run, would
      // otherwise find the same target again.
      nextCalendarRun_ = WeeklyFindNextTargetDate(std::max(clock_.WallSeconds(), target + 1));
      break;
    }
    case CalendarKind::kMonthly: {
      if (late == 0 && !RunTheJob()) return;
      const int64_t after = clock_.WallSeconds();
      do {
        nextCalendarRun_ = MonthlyFindNextTargetDate();
      } while (MinutesBetween(TargetSeconds(nextCalendarRun_), after) > 0);
      break;
    }
  }
}

}  // namespace braxel
