// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of a schedule's settings: every refused input with its code and message, blank
// fields, rounding and the bounds that keep the arithmetic in range.
#include <gtest/gtest.h>

#include <string>

#include "scheduler/schedule.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::TempDir;

// One accepted or refused input. It holds the mode to start in, a function that edits the
// otherwise valid baseline settings, and the code and message expected back. A plain function
// pointer is enough because no row's lambda captures anything.
struct CheckCase {
  const char* name;
  ScheduleMode mode;
  void (*edit)(ScheduleSettings&);
  int32_t code;
  const char* message;
};
// Googletest finds this through argument lookup, so a failing row prints its name instead of its
// bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ScheduleCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ScheduleCheck, CodeAndMessage) {
  const CheckCase& c = GetParam();
  TempDir dir;
  ScheduleSettings settings;
  settings.mode = c.mode;
  // This baseline passes in both modes: a 30-second interval and an existing, empty job file. Each
  // row then breaks one thing.
  settings.txtSeconds = "30";
  settings.cbScheduledJobFile = dir.WriteFile("job.bxj", "");
  c.edit(settings);
  Schedule schedule;
  // A marker value, so that the refused branch below can show ValidateScheduleInput wrote nothing
  // to the schedule.
  schedule.intervalSeconds = -7;
  EXPECT_EQ(ValidateScheduleInput(settings, &schedule), c.code);
  // The message is looked up by the expected code, so each row also checks the code-to-text table.
  EXPECT_STREQ(ScheduleErrorText(c.code), c.message);
  if (c.code != 0) {
    EXPECT_EQ(schedule.intervalSeconds, -7);  // untouched when refused
  }
}

constexpr auto kTime = ScheduleMode::kTimeBased;
constexpr auto kCalendar = ScheduleMode::kCalendarBased;

// clang-format off
const CheckCase kCheckCases[] = {
    {"Accepted", kTime, [](ScheduleSettings&) {}, 0, ""},
    {"NoInterval", kTime, [](ScheduleSettings& s) { s.txtSeconds = "0"; }, 4, "Please enter a time interval"},
    {"NegativeHours", kTime, [](ScheduleSettings& s) { s.txtHours = "-1"; }, 1, "Invalid time for hours"},
    {"HoursBeyondTheLargestInterval", kTime, [](ScheduleSettings& s) { s.txtHours = "600000"; }, 1,
     "Invalid time for hours"},
    {"HoursInExponentForm", kTime, [](ScheduleSettings& s) { s.txtHours = "1e3"; }, 1, "Invalid time for hours"},
    {"MinutesNotANumber", kTime, [](ScheduleSettings& s) { s.txtMinutes = "ten"; }, 2, "Invalid time for minutes"},
    {"NegativeSeconds", kTime, [](ScheduleSettings& s) { s.txtSeconds = "-5"; }, 3, "Invalid time for seconds"},
    // 0.4 s would round to a zero interval.
    {"FractionOfASecond", kTime, [](ScheduleSettings& s) { s.txtSeconds = "0.4"; }, 5,
     "Please enter a valid time interval."},
    // Each field within range, the sum beyond a 32-bit count of seconds.
    {"IntervalTooLong", kTime,
     [](ScheduleSettings& s) {
       // 596523 h is 2147482800 s, still within int32. Adding 59 min (3540 s) gives 2147486340,
       // above 2147483647. So only the sum is refused, with code 5 rather than the hours field's
       // own code.
       s.txtHours = "596523";
       s.txtMinutes = "59";
     },
     5, "Please enter a valid time interval."},
    {"NoJobFile", kTime, [](ScheduleSettings& s) { s.cbScheduledJobFile = ""; }, 6, "Please enter a job file"},
    {"JobFileMissing", kTime, [](ScheduleSettings& s) { s.cbScheduledJobFile = "/nonexistent/job.bxj"; }, 7,
     "Job file does not exist"},
    // The job file is reported before the interval.
    {"JobFileBeforeInterval", kTime,
     [](ScheduleSettings& s) {
       // Both the job file and the hours are wrong; code 7 shows that the file is checked first.
       s.cbScheduledJobFile = "/nonexistent/job.bxj";
       s.txtHours = "-1";
     },
     7, "Job file does not exist"},
    {"CalendarAccepted", kCalendar, [](ScheduleSettings&) {}, 0, ""},
    {"CalendarNoJobFile", kCalendar, [](ScheduleSettings& s) { s.cbScheduledJobFile = ""; }, 110,
     "Please enter a job file"},
    {"CalendarJobFileMissing", kCalendar, [](ScheduleSettings& s) { s.cbScheduledJobFile = "/nonexistent/j.bxj"; },
     112, "Job file does not exist"},
    {"ZeroDays", kCalendar, [](ScheduleSettings& s) { s.txtNumDays = "0"; }, 108, "Invalid number of days entered."},
    // 0.4 days would round to 0, and a daily run would repeat within its minute.
    {"FractionOfADay", kCalendar, [](ScheduleSettings& s) { s.txtNumDays = "0.4"; }, 108,
     "Invalid number of days entered."},
    {"DaysBeyondSixteenBits", kCalendar, [](ScheduleSettings& s) { s.txtNumDays = "40000"; }, 108,
     "Invalid number of days entered."},
    // Halves round to even: 0.5 weeks is 0 weeks.
    {"HalfAWeek", kCalendar, [](ScheduleSettings& s) { s.txtNumWeeks = "0,5"; }, 109,
     "Invalid number of weeks entered."},
    {"WeeksNotANumber", kCalendar, [](ScheduleSettings& s) { s.txtNumWeeks = "2w"; }, 109,
     "Invalid number of weeks entered."},
    {"DayThirtyTwo", kCalendar, [](ScheduleSettings& s) { s.txtDayOfMonth = "32"; }, 114,
     "Date must be between 1 and 31"},
    {"DayZero", kCalendar, [](ScheduleSettings& s) { s.txtDayOfMonth = "0"; }, 114, "Date must be between 1 and 31"},
    {"ThirteenMonths", kCalendar, [](ScheduleSettings& s) { s.txtNumMonths = "13"; }, 115,
     "Number of months must be between 1 and 12"},
    // Every number is checked whatever the calendar kind.
    {"MonthsCheckedForADailySchedule", kCalendar, [](ScheduleSettings& s) { s.txtNumMonths = "-1"; }, 115,
     "Number of months must be between 1 and 12"},
    {"WeeklyWithoutAWeekday", kCalendar, [](ScheduleSettings& s) { s.kind = CalendarKind::kWeekly; }, 113,
     "Please select day(s) of the week to run the job."},
    {"MonthlyNeedsNoWeekday", kCalendar, [](ScheduleSettings& s) { s.kind = CalendarKind::kMonthly; }, 0, ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ScheduleCheck, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No table row produces code 111, yet it has text. Code 0 and a code without text, 8, give the
// empty string.
TEST(ScheduleCheckText, EveryCodeHasItsMessage) {
  EXPECT_STREQ(ScheduleErrorText(111), "Please select a job file");
  EXPECT_STREQ(ScheduleErrorText(0), "");
  EXPECT_STREQ(ScheduleErrorText(8), "");
}

TEST(ScheduleCheckValues, BlankFieldsRoundingAndTheScheduleToRun) {
  TempDir dir;
  const std::string job = dir.WriteFile("job.bxj", "");

  // Blank interval fields are accepted and rewritten in the settings object itself, which
  // ValidateScheduleInput receives as a modifiable argument.
  ScheduleSettings time;
  time.mode = ScheduleMode::kTimeBased;
  time.txtHours = "1";
  time.txtMinutes = " ";
  time.txtSeconds = "";
  time.overrun = OverrunPolicy::kSkip;
  time.cbScheduledJobFile = job;
  Schedule schedule;
  ASSERT_EQ(ValidateScheduleInput(time, &schedule), 0);
  EXPECT_EQ(time.txtMinutes, "0");  // blank interval fields become "0"
  EXPECT_EQ(time.txtSeconds, "0");
  // With 1 h and blank minutes and seconds, the interval is 1 × 3600 = 3600.
  EXPECT_EQ(schedule.intervalSeconds, 3600);
  EXPECT_EQ(schedule.overrun, OverrunPolicy::kSkip);
  EXPECT_EQ(schedule.jobFile, job);

  // Calendar numbers are validated and copied for every field, and their blanks default to 1
  // instead of 0.
  ScheduleSettings calendar;
  calendar.kind = CalendarKind::kWeekly;
  calendar.chkWeekday[1] = calendar.chkWeekday[5] = 1;
  calendar.txtNumDays = "  ";
  calendar.txtNumWeeks = "2.5";  // halves to even
  calendar.txtDayOfMonth = "";
  // Spaces around a number are accepted.
  calendar.txtNumMonths = " 12 ";
  // 12 PM gives hour 12 and "05" gives minute 5, matching TimeOfDayFromLists below.
  calendar.cbHours = "12";
  calendar.cbMinutes = "05";
  calendar.cbAmPm = "PM";
  calendar.cbScheduledJobFile = job;
  ASSERT_EQ(ValidateScheduleInput(calendar, &schedule), 0);
  EXPECT_EQ(calendar.txtNumDays, "1");  // blank calendar numbers become "1"
  EXPECT_EQ(calendar.txtDayOfMonth, "1");
  EXPECT_EQ(schedule.numDays, 1);
  // 2.5 weeks becomes 2, not 3.
  EXPECT_EQ(schedule.numWeeks, 2);
  EXPECT_EQ(schedule.numMonths, 12);
  EXPECT_EQ(schedule.hour, 12);
  EXPECT_EQ(schedule.minute, 5);
  // Nonzero checkbox values become true weekday flags: index 1 is Monday and 5 is Friday, while 0,
  // Sunday, stays off.
  EXPECT_TRUE(schedule.weekdays[1] && schedule.weekdays[5] && !schedule.weekdays[0]);
}

TEST(ScheduleCheckValues, IntervalAndTimeOfDay) {
  // 1 h 30 min 15 s is 3600 + 1800 + 15 = 5415.
  EXPECT_EQ(GetIntervalSeconds("1", "30", "15"), 5415);
  EXPECT_EQ(GetIntervalSeconds("0", "0", "2.5"), 2);  // halves to even
  // A comma works as the decimal separator, so 0,5 h is 1800 s.
  EXPECT_EQ(GetIntervalSeconds("0,5", "0", "0"), 1800);
  // 596523 h, or 2147482800 s, is the largest whole-hour interval within int32. One hour more is
  // 2147486400 and gives nullopt.
  EXPECT_EQ(GetIntervalSeconds("596523", "0", "0"), 596523 * 3600);
  EXPECT_EQ(GetIntervalSeconds("596524", "0", "0"), std::nullopt);
  // A blank field gives nullopt here; only ValidateScheduleInput first turns blanks into "0".
  EXPECT_EQ(GetIntervalSeconds("", "0", "0"), std::nullopt);

  using TimeOfDay = std::optional<std::pair<int32_t, int32_t>>;
  // Hours are read on a 12-hour clock: 12 AM is hour 0, 12 PM stays 12, and other PM hours add 12,
  // so 11 PM is 23.
  EXPECT_EQ(TimeOfDayFromLists("12", "00", "AM"), (TimeOfDay{{0, 0}}));
  EXPECT_EQ(TimeOfDayFromLists("12", "30", "PM"), (TimeOfDay{{12, 30}}));
  EXPECT_EQ(TimeOfDayFromLists("2", "30", "AM"), (TimeOfDay{{2, 30}}));
  EXPECT_EQ(TimeOfDayFromLists("11", "59", "PM"), (TimeOfDay{{23, 59}}));
  // An hour above 12, minute 60 and any marker other than AM or PM all give nullopt.
  EXPECT_EQ(TimeOfDayFromLists("13", "00", "AM"), std::nullopt);
  EXPECT_EQ(TimeOfDayFromLists("1", "60", "AM"), std::nullopt);
  EXPECT_EQ(TimeOfDayFromLists("1", "00", "XM"), std::nullopt);
}

}  // namespace
}  // namespace braxel
