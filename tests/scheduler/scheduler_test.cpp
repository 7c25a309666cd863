// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule engine driven by a fake clock: interval schedules with both overrun policies,
// sleep and clock changes, calendar schedules of every kind (daylight-saving changes under
// Europe/Berlin included), the time-remaining event and runs that outlive their tick.
#include "scheduler/scheduler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scheduler/scheduler_test_support.h"

namespace braxel {
namespace {

using test::FakeSchedulerClock;
using test::LocalSeconds;
using test::ScopedTimeZone;

struct Remaining {
  int32_t days = -1, hours = -1, minutes = -1, seconds = -1;
  bool operator==(const Remaining&) const = default;
};

// A scheduler on a fake clock whose job takes `jobMs` of test time and records when it ran.
class Harness {
 public:
  Harness() {
    scheduler.RunTheJobEvent = [this](std::string& file) {
      EXPECT_EQ(file, "/jobs/nightly.bxj");
      runsMs.push_back(clock.IntervalMs() - beginMs);
      runsLocal.push_back(FormatGeneralDate(LocalTimeOf(clock.WallSeconds())).substr(0, 16));
      if (duringRun) duringRun();
      clock.Advance(jobMs);
    };
    scheduler.DisplayTimeRemainingEvent = [this](int32_t& d, int32_t& h, int32_t& m, int32_t& s) {
      shown = {d, h, m, s};
    };
  }

  void BeginInterval(Schedule schedule) {
    schedule.jobFile = "/jobs/nightly.bxj";
    beginMs = clock.IntervalMs();
    scheduler.StartRelativeTimer(schedule);
    scheduler.StartTimer();
  }

  // Begins a calendar schedule at local time `begin`.
  LocalDateTime BeginCalendar(Schedule schedule, const std::string& begin) {
    schedule.jobFile = "/jobs/nightly.bxj";
    clock.SetWallSeconds(LocalSeconds(begin));
    beginMs = clock.IntervalMs();
    const LocalDateTime first = scheduler.StartCalendarTimer(schedule);
    scheduler.StartTimer();
    return first;
  }

  void Tick(int64_t ms = 1000) {
    clock.Advance(ms);
    scheduler.Timer1_Timer();
  }

  // Ticks until the local time `until`: every second near a target, skipping ahead to two
  // minutes before the next target otherwise.
  void TickCalendarUntil(const std::string& until) {
    const int64_t end = LocalSeconds(until);
    while (clock.WallSeconds() < end) {
      const int64_t ahead = EpochOfLocalTime(scheduler.NextCalendarRun()) - clock.WallSeconds();
      if (ahead > 180) {
        Tick(std::min<int64_t>(ahead - 120, end - clock.WallSeconds()) * 1000);
      } else {
        Tick();
      }
    }
  }

  FakeSchedulerClock clock;
  Scheduler scheduler{clock};
  int64_t jobMs = 0;
  int64_t beginMs = 0;
  std::vector<int64_t> runsMs;         // interval clock, after Begin
  std::vector<std::string> runsLocal;  // local "YYYY-MM-DD HH:MM"
  std::function<void()> duringRun;
  Remaining shown;
};

Schedule Interval(int32_t seconds, OverrunPolicy policy) {
  Schedule s;
  s.mode = ScheduleMode::kTimeBased;
  s.intervalSeconds = seconds;
  s.overrun = policy;
  return s;
}

Schedule Calendar(CalendarKind kind, int hour, int minute) {
  Schedule s;
  s.mode = ScheduleMode::kCalendarBased;
  s.kind = kind;
  s.hour = hour;
  s.minute = minute;
  return s;
}

Schedule Daily(int hour, int minute, int32_t numDays = 1) {
  Schedule s = Calendar(CalendarKind::kDaily, hour, minute);
  s.numDays = numDays;
  return s;
}

Schedule EveryWeekday(int hour, int minute) {
  Schedule s = Calendar(CalendarKind::kDaily, hour, minute);
  s.daily = DailyVariant::kWeekdays;
  return s;
}

// `days` lists weekday indexes, 0 Sunday .. 6 Saturday.
Schedule Weekly(int hour, int minute, int32_t numWeeks, std::initializer_list<int> days) {
  Schedule s = Calendar(CalendarKind::kWeekly, hour, minute);
  s.numWeeks = numWeeks;
  for (const int d : days) s.weekdays[static_cast<size_t>(d)] = true;
  return s;
}

Schedule Monthly(int hour, int minute, int32_t day, int32_t numMonths = 1) {
  Schedule s = Calendar(CalendarKind::kMonthly, hour, minute);
  s.dayOfMonth = day;
  s.numMonths = numMonths;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Interval schedules.

struct IntervalCase {
  const char* name;
  Schedule schedule;
  int64_t jobMs;
  int64_t tickMs;
  int64_t untilSeconds;
  // Before the first tick at or after this second, the clocks move on without ticks.
  int64_t eventAtSecond;
  int64_t sleepSeconds;     // the machine sleeps: both clocks move
  int64_t wallJumpSeconds;  // the wall clock is set: only it moves
  std::vector<int64_t> runsMs;
};
void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

class IntervalSchedule : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalSchedule, RunsAtTheExpectedTimes) {
  const IntervalCase& c = GetParam();
  ScopedTimeZone zone("Europe/Berlin");
  Harness h;
  h.jobMs = c.jobMs;
  h.BeginInterval(c.schedule);
  bool eventDone = c.eventAtSecond == 0;
  while (h.clock.IntervalMs() - h.beginMs < c.untilSeconds * 1000) {
    if (!eventDone && h.clock.IntervalMs() - h.beginMs >= c.eventAtSecond * 1000) {
      h.clock.Advance(c.sleepSeconds * 1000);
      h.clock.JumpWall(c.wallJumpSeconds * 1000);
      eventDone = true;
    }
    h.Tick(c.tickMs);
  }
  EXPECT_EQ(h.runsMs, c.runsMs);
}

// clang-format off
const IntervalCase kIntervalCases[] = {
    // 1 h 30 min 15 s: the first run one interval after Begin.
    {"HourAndAHalf", Interval(5415, OverrunPolicy::kImmediately), 0, 1000, 10831, 0, 0, 0, {5415000, 10830000}},
    {"EveryTwoSeconds", Interval(2, OverrunPolicy::kImmediately), 0, 1000, 7, 0, 0, 0, {2000, 4000, 6000}},
    // A timer that fires a few milliseconds early still meets each second.
    {"EarlyTicks", Interval(2, OverrunPolicy::kImmediately), 0, 997, 6, 0, 0, 0, {1994, 3988, 5982}},
    // A 150-second job on a 60-second interval: with the immediate policy runs follow one
    // another back to back (the targets lag behind); with the skip policy the next run waits
    // for the first interval boundary still to come (t+240, then t+420).
    {"OverrunImmediately", Interval(60, OverrunPolicy::kImmediately), 150000, 1000, 600, 0, 0, 0,
     {60000, 211000, 362000, 513000}},
    {"OverrunSkip", Interval(60, OverrunPolicy::kSkip), 150000, 1000, 599, 0, 0, 0, {60000, 240000, 420000}},
    {"ShortJobSkip", Interval(60, OverrunPolicy::kSkip), 2000, 1000, 185, 0, 0, 0, {60000, 120000, 180000}},
    // An hour asleep: one run to catch up on waking, then the rhythm of the schedule again.
    {"SleepImmediately", Interval(60, OverrunPolicy::kImmediately), 0, 1000, 3850, 125, 3600, 0,
     {60000, 120000, 3726000, 3780000, 3840000}},
    {"SleepSkip", Interval(60, OverrunPolicy::kSkip), 0, 1000, 3850, 125, 3600, 0,
     {60000, 120000, 3726000, 3780000, 3840000}},
    // Setting the wall clock forward or back does not move an interval schedule.
    {"WallClockForward", Interval(60, OverrunPolicy::kImmediately), 0, 1000, 185, 125, 0, 86400,
     {60000, 120000, 180000}},
    {"WallClockBack", Interval(60, OverrunPolicy::kSkip), 0, 1000, 185, 125, 0, -86400, {60000, 120000, 180000}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, IntervalSchedule, ::testing::ValuesIn(kIntervalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntervalSchedule, ATickDuringARunStartsNoSecondRun) {
  Harness h;
  h.jobMs = 5000;
  // The run lets pending events run: ticks arrive while it works, well past the next target.
  h.duringRun = [&] {
    for (int i = 0; i < 5; ++i) h.Tick();
  };
  h.BeginInterval(Interval(2, OverrunPolicy::kSkip));
  h.Tick();
  h.Tick();
  // One run at 2 s that ended at 12 s; the ticks inside it did nothing; the skip policy then
  // moved on to the first target not in the past, 12 s.
  EXPECT_EQ(h.runsMs, (std::vector<int64_t>{2000}));
  EXPECT_EQ(h.clock.IntervalMs() - h.beginMs, 12000);
  EXPECT_EQ(h.scheduler.NextRelativeRunMs() - h.beginMs, 12000);
}

TEST(IntervalSchedule, EndDuringARunStopsEverything) {
  Harness h;
  h.duringRun = [&] { h.scheduler.EndTimer(); };
  std::vector<bool> timerStates;
  h.scheduler.TimerEnabledChanged = [&](bool on) { timerStates.push_back(on); };
  h.BeginInterval(Interval(2, OverrunPolicy::kImmediately));
  for (int i = 0; i < 6; ++i) h.Tick();
  EXPECT_EQ(h.runsMs, (std::vector<int64_t>{2000}));
  EXPECT_FALSE(h.scheduler.TimerEnabled());
  EXPECT_EQ(timerStates, (std::vector<bool>{true, false}));
}

TEST(TimeRemaining, ShownEveryTickAndZeroWhenDue) {
  Harness h;
  // One day, one hour, one minute and two seconds: after the first tick one of each is left.
  h.BeginInterval(Interval(86400 + 3600 + 60 + 2, OverrunPolicy::kImmediately));
  h.Tick();
  EXPECT_EQ(h.shown, (Remaining{1, 1, 1, 1}));
  h.Tick();
  EXPECT_EQ(h.shown, (Remaining{1, 1, 1, 0}));
  h.clock.Advance((86400 + 3600 + 60 - 1) * 1000);
  h.Tick();
  EXPECT_EQ(h.shown, (Remaining{0, 0, 0, 0}));
  EXPECT_EQ(h.runsMs.size(), 1u);

  // A calendar target whose minute has begun but whose second has passed also shows zeros.
  ScopedTimeZone zone("Europe/Berlin");
  Harness c;
  c.BeginCalendar(Daily(9, 0), "2025-06-02 09:00:40");
  c.Tick();
  EXPECT_EQ(c.shown, (Remaining{0, 0, 0, 0}));
  EXPECT_EQ(c.runsLocal, (std::vector<std::string>{"2025-06-02 09:00"}));
  c.Tick();
  EXPECT_EQ(c.shown, (Remaining{0, 23, 59, 18}));
}

TEST(TimeRemaining, Caption) {
  EXPECT_EQ(TimeRemainingCaption(1, 1, 1, 1),
            "1 days : 1 hours : 1 minutes : 1 seconds before next run.");
  EXPECT_EQ(TimeRemainingCaption(0, 2, 0, 0), "2 hours : 0 seconds before next run.");
  EXPECT_EQ(TimeRemainingCaption(0, 0, 0, 59), "59 seconds before next run.");
  EXPECT_EQ(TimeRemainingCaption(0, 0, 0, 0), "Job is Running");
}

// ---------------------------------------------------------------------------------------------
// Calendar schedules (local time of Europe/Berlin).

struct CalendarCase {
  const char* name;
  Schedule schedule;
  const char* begin;
  const char* until;
  std::vector<std::string> runs;  // local "YYYY-MM-DD HH:MM"
};
void PrintTo(const CalendarCase& c, std::ostream* os) { *os << c.name; }

class CalendarSchedule : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(CalendarSchedule, RunsOnTheExpectedDays) {
  const CalendarCase& c = GetParam();
  ScopedTimeZone zone("Europe/Berlin");
  Harness h;
  h.BeginCalendar(c.schedule, c.begin);
  h.TickCalendarUntil(c.until);
  EXPECT_EQ(h.runsLocal, c.runs);
}

constexpr int kSun = 0, kMon = 1, kWed = 3, kFri = 5;

// clang-format off
const CalendarCase kCalendarCases[] = {
    // Begun within the target minute: runs in that minute; begun after it: tomorrow.
    {"DailyBegunWithinTheMinute", Daily(9, 0), "2025-06-02 09:00:40", "2025-06-04 12:00:00",
     {"2025-06-02 09:00", "2025-06-03 09:00", "2025-06-04 09:00"}},
    {"DailyBegunAfterTheMinute", Daily(9, 0), "2025-06-02 09:01:00", "2025-06-04 12:00:00",
     {"2025-06-03 09:00", "2025-06-04 09:00"}},
    {"EveryThreeDays", Daily(21, 15, 3), "2025-06-02 08:00:00", "2025-06-12 00:00:00",
     {"2025-06-02 21:15", "2025-06-05 21:15", "2025-06-08 21:15", "2025-06-11 21:15"}},
    // 2025-06-06 is a Friday: Saturday and Sunday are passed over without a run.
    {"EveryWeekday", EveryWeekday(9, 0), "2025-06-05 10:00:00", "2025-06-10 12:00:00",
     {"2025-06-06 09:00", "2025-06-09 09:00", "2025-06-10 09:00"}},
    // 2025-06-04 is a Wednesday.
    {"WeeklyWednesdayBegunAfterTheTime", Weekly(9, 0, 1, {kWed}), "2025-06-04 10:00:00", "2025-06-19 00:00:00",
     {"2025-06-11 09:00", "2025-06-18 09:00"}},
    {"WeeklyWednesdayBegunBeforeTheTime", Weekly(9, 0, 1, {kWed}), "2025-06-04 08:00:00", "2025-06-12 00:00:00",
     {"2025-06-04 09:00", "2025-06-11 09:00"}},
    {"WeeklyWednesdayEveryThreeWeeks", Weekly(9, 0, 3, {kWed}), "2025-06-04 08:00:00", "2025-07-17 00:00:00",
     {"2025-06-04 09:00", "2025-06-25 09:00", "2025-07-16 09:00"}},
    // Monday and Friday of every other week (2025-06-02 is a Monday, 2025-06-07 a Saturday).
    {"WeeklyMondayFridayEveryOtherWeek", Weekly(9, 0, 2, {kMon, kFri}), "2025-06-02 08:00:00",
     "2025-07-01 00:00:00",
     {"2025-06-02 09:00", "2025-06-06 09:00", "2025-06-16 09:00", "2025-06-20 09:00", "2025-06-30 09:00"}},
    {"WeeklyMondayFridayBegunOnSaturday", Weekly(9, 0, 2, {kMon, kFri}), "2025-06-07 10:00:00",
     "2025-06-28 00:00:00", {"2025-06-09 09:00", "2025-06-13 09:00", "2025-06-23 09:00", "2025-06-27 09:00"}},
    {"WeeklySundayOnly", Weekly(23, 59, 1, {kSun}), "2025-06-01 23:58:30", "2025-06-16 00:00:00",
     {"2025-06-01 23:59", "2025-06-08 23:59", "2025-06-15 23:59"}},
    // Day 31 runs on the last day of shorter months.
    {"MonthlyThirtyFirst", Monthly(9, 0, 31), "2025-04-15 10:00:00", "2025-08-01 00:00:00",
     {"2025-04-30 09:00", "2025-05-31 09:00", "2025-06-30 09:00", "2025-07-31 09:00"}},
    {"MonthlyThirtiethFromJanuary31", Monthly(9, 0, 30), "2023-01-31 10:00:00", "2023-05-01 00:00:00",
     {"2023-02-28 09:00", "2023-03-30 09:00", "2023-04-30 09:00"}},
    {"MonthlyThirtiethLeapYear", Monthly(9, 0, 30), "2024-01-31 10:00:00", "2024-04-01 00:00:00",
     {"2024-02-29 09:00", "2024-03-30 09:00"}},
    {"MonthlyFifteenthBegunOnThe20th", Monthly(9, 0, 15), "2025-03-20 10:00:00", "2025-05-16 00:00:00",
     {"2025-04-15 09:00", "2025-05-15 09:00"}},
    {"EveryThreeMonths", Monthly(6, 30, 1, 3), "2025-01-15 10:00:00", "2025-12-31 00:00:00",
     {"2025-02-01 06:30", "2025-05-01 06:30", "2025-08-01 06:30", "2025-11-01 06:30"}},
    {"TwelveMonthsAcrossALeapDay", Monthly(9, 0, 29, 12), "2024-02-01 10:00:00", "2026-03-01 00:00:00",
     {"2024-02-29 09:00", "2025-02-28 09:00", "2026-02-28 09:00"}},
    // Daylight-saving changes: 02:30 does not exist on 2025-03-30 (it runs at 03:30, once) and
    // happens twice on 2025-10-26 (it runs once). The next days run at 02:30 again.
    {"DailyAcrossSpringForward", Daily(2, 30), "2025-03-28 12:00:00", "2025-04-01 12:00:00",
     {"2025-03-29 02:30", "2025-03-30 03:30", "2025-03-31 02:30", "2025-04-01 02:30"}},
    {"DailyAcrossFallBack", Daily(2, 30), "2025-10-24 12:00:00", "2025-10-28 12:00:00",
     {"2025-10-25 02:30", "2025-10-26 02:30", "2025-10-27 02:30", "2025-10-28 02:30"}},
    {"WeeklyAcrossFallBack", Weekly(2, 30, 1, {kSun}), "2025-10-18 12:00:00", "2025-11-03 00:00:00",
     {"2025-10-19 02:30", "2025-10-26 02:30", "2025-11-02 02:30"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, CalendarSchedule, ::testing::ValuesIn(kCalendarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalendarSchedule, DailyAcrossDaylightSavingTicksEverySecond) {
  // The same as the table's daylight-saving rows, but with a tick every second through the
  // night of each change, so the repeated hour is ticked through too.
  ScopedTimeZone zone("Europe/Berlin");
  for (const auto& [begin, runs] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"2025-03-30 00:00:00", {"2025-03-30 03:30"}},
           {"2025-10-26 00:00:00", {"2025-10-26 02:30"}}}) {
    Harness h;
    h.BeginCalendar(Daily(2, 30), begin);
    for (int i = 0; i < 6 * 3600; ++i) h.Tick();
    EXPECT_EQ(h.runsLocal, runs) << begin;
  }
}

TEST(CalendarSchedule, FirstTargets) {
  ScopedTimeZone zone("Europe/Berlin");
  struct Case {
    Schedule schedule;
    const char* begin;
    const char* first;
  };
  const Case cases[] = {
      {Daily(9, 0), "2025-06-02 09:00:40", "2025-06-02 09:00:00"},
      {Daily(9, 0), "2025-06-02 09:01:00", "2025-06-03 09:00:00"},
      {Monthly(9, 0, 31), "2025-04-15 10:00:00", "2025-04-30 09:00:00"},
      {Monthly(9, 0, 30), "2024-01-31 10:00:00", "2024-02-29 09:00:00"},
      {Monthly(9, 0, 15), "2025-03-20 10:00:00", "2025-04-15 09:00:00"},
      {Monthly(9, 0, 31), "2025-12-31 08:00:00", "2025-12-31 09:00:00"},
      {Weekly(9, 0, 1, {kWed}), "2025-06-04 10:00:00", "2025-06-11 09:00:00"},
      {Weekly(9, 0, 1, {kWed}), "2025-06-04 08:00:00", "2025-06-04 09:00:00"},
  };
  for (const Case& c : cases) {
    Harness h;
    EXPECT_EQ(FormatGeneralDate(h.BeginCalendar(c.schedule, c.begin)), c.first) << c.begin;
  }
}

TEST(CalendarSchedule, WeeklyRunEndingInItsOwnSecondDoesNotRunAgain) {
  ScopedTimeZone zone("Europe/Berlin");
  Harness h;
  h.BeginCalendar(Weekly(9, 0, 1, {kWed}), "2025-06-04 08:59:59");
  for (int i = 0; i < 120; ++i) h.Tick();  // the run takes no time at all
  EXPECT_EQ(h.runsLocal, (std::vector<std::string>{"2025-06-04 09:00"}));
  EXPECT_EQ(FormatGeneralDate(h.scheduler.NextCalendarRun()), "2025-06-11 09:00:00");
}

TEST(CalendarSchedule, ClockSetBackDuringAWeeklyRunDoesNotRepeatIt) {
  ScopedTimeZone zone("Europe/Berlin");
  Harness h;
  h.duringRun = [&] { h.clock.JumpWall(-3600 * 1000); };
  h.BeginCalendar(Weekly(9, 0, 1, {kWed}), "2025-06-04 08:59:00");
  for (int i = 0; i < 3 * 3600; ++i) h.Tick();
  EXPECT_EQ(h.runsLocal, (std::vector<std::string>{"2025-06-04 09:00"}));
  EXPECT_EQ(FormatGeneralDate(h.scheduler.NextCalendarRun()), "2025-06-11 09:00:00");
}

TEST(CalendarSchedule, MissedTargetsArePassedOverOnAnyDay) {
  // The program was not running (or the machine slept) across the target: the first tick
  // afterwards runs nothing and moves on to the first target still to come.
  ScopedTimeZone zone("Europe/Berlin");
  struct Case {
    const char* name;
    Schedule schedule;
    const char* next;
  };
  const Case cases[] = {
      {"daily", Daily(9, 0), "2025-06-19 09:00:00"},
      {"every five days", Daily(9, 0, 5), "2025-06-22 09:00:00"},
      {"weekday", EveryWeekday(9, 0), "2025-06-19 09:00:00"},
      {"weekly", Weekly(9, 0, 1, {kWed}), "2025-06-25 09:00:00"},
      {"monthly", Monthly(9, 0, 2), "2025-07-02 09:00:00"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.BeginCalendar(c.schedule, "2025-06-02 08:00:00");
    h.clock.Advance(int64_t{17} * 86400 * 1000);  // 2025-06-19 08:00, no ticks meanwhile
    h.Tick();
    EXPECT_TRUE(h.runsLocal.empty()) << c.name;
    EXPECT_EQ(FormatGeneralDate(h.scheduler.NextCalendarRun()), c.next) << c.name;
  }
}

TEST(CalendarSchedule, EveryBeginComputesTheFirstWeekAfresh) {
  // Monday and Friday of every other week, begun on a Saturday: the first run is the coming
  // Monday, also when a schedule was begun and ended before.
  ScopedTimeZone zone("Europe/Berlin");
  Harness h;
  const Schedule schedule = Weekly(9, 0, 2, {kMon, kFri});
  EXPECT_EQ(FormatGeneralDate(h.BeginCalendar(schedule, "2025-06-07 10:00:00")),
            "2025-06-09 09:00:00");
  h.scheduler.EndTimer();
  EXPECT_EQ(FormatGeneralDate(h.BeginCalendar(schedule, "2025-06-07 10:05:00")),
            "2025-06-09 09:00:00");
}

TEST(CalendarSchedule, LargestSpacingsStayInRange) {
  ScopedTimeZone zone("UTC");
  Harness h;
  h.BeginCalendar(Daily(9, 0, kMaxNumDays), "2025-06-02 08:00:00");
  h.TickCalendarUntil("2025-06-02 10:00:00");
  EXPECT_EQ(FormatGeneralDate(h.scheduler.NextCalendarRun()), "2115-02-18 09:00:00");

  Harness w;
  w.BeginCalendar(Weekly(9, 0, kMaxNumWeeks, {kMon}), "2025-06-02 08:00:00");
  w.TickCalendarUntil("2025-06-02 10:00:00");
  EXPECT_EQ(w.runsLocal.size(), 1u);
  EXPECT_EQ(w.scheduler.NextCalendarRun().year, 2653);
  int32_t days = 0, hours = 0, minutes = 0, seconds = 0;
  w.scheduler.DisplayTimeRemainingEvent = [&](int32_t& d, int32_t& hh, int32_t& m, int32_t& s) {
    days = d, hours = hh, minutes = m, seconds = s;
  };
  w.Tick();
  EXPECT_EQ(days, 7 * kMaxNumWeeks - 1);
}

}  // namespace
}  // namespace braxel
