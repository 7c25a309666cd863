// SPDX-License-Identifier: GPL-3.0-or-later
// A schedule as the scheduler window shows it (ScheduleSettings, the texts and choices of its
// controls) and as the engine runs it (Schedule, checked numbers), with the checks between the
// two: ValidateScheduleInput and its result codes and messages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace braxel {

enum class ScheduleMode { kTimeBased, kCalendarBased };
// What a time-based schedule does when a run ends after the next run was due.
enum class OverrunPolicy { kImmediately, kSkip };
enum class CalendarKind { kDaily, kWeekly, kMonthly };
enum class DailyVariant { kNumDays, kWeekdays };

// Bounds of the numbers of a schedule: the interval is a 32-bit count of seconds, the day and
// week spacings 16-bit counts.
inline constexpr int32_t kMaxIntervalSeconds = INT32_MAX;
inline constexpr int32_t kMaxNumDays = INT16_MAX;
inline constexpr int32_t kMaxNumWeeks = INT16_MAX;
inline constexpr int32_t kMaxNumMonths = 12;

// The window's controls, named after them. Texts are kept as typed; weekday boxes run from
// Sunday (index 0) to Saturday (index 6).
struct ScheduleSettings {
  ScheduleMode mode = ScheduleMode::kCalendarBased;  // optTimeBased / optCalendarBased
  std::string txtHours = "0", txtMinutes = "0", txtSeconds = "0";
  OverrunPolicy overrun = OverrunPolicy::kImmediately;  // optImmediately / optSkip
  CalendarKind kind = CalendarKind::kDaily;             // optDaily / optWeekly / optMonthly
  DailyVariant daily = DailyVariant::kNumDays;          // optNumDays / optWeekdays
  std::string txtNumDays = "1";
  std::string txtNumWeeks = "1";
  std::array<int, 7> chkWeekday{};  // chkSun .. chkSat, 0 or 1
  std::string txtDayOfMonth = "1";
  std::string txtNumMonths = "1";
  // Time of day of a calendar schedule: "1" to "12", "00" to "59", "AM" or "PM".
  std::string cbHours = "12", cbMinutes = "00", cbAmPm = "AM";
  std::string cbScheduledJobFile;
  int chkPersistRunning = 0;
  // The time of day and the first target of the last calendar schedule begun; nullopt when
  // unknown.
  std::optional<LocalDateTime> dtUserTargetTime;
  std::optional<LocalDateTime> dtTargetComplete;
  bool operator==(const ScheduleSettings&) const = default;
};

// A checked schedule in the form the engine runs it.
struct Schedule {
  ScheduleMode mode = ScheduleMode::kCalendarBased;
  std::string jobFile;  // strTimerFile: the job file each run opens
  // Time based.
  int32_t intervalSeconds = 0;  // 1 .. kMaxIntervalSeconds
  OverrunPolicy overrun = OverrunPolicy::kImmediately;
  // Calendar based.
  CalendarKind kind = CalendarKind::kDaily;
  DailyVariant daily = DailyVariant::kNumDays;
  int32_t numDays = 1;             // 1 .. kMaxNumDays
  int32_t numWeeks = 1;            // 1 .. kMaxNumWeeks
  int32_t numMonths = 1;           // 1 .. kMaxNumMonths
  int32_t dayOfMonth = 1;          // 1 .. 31; a month without that day runs on its last day
  int32_t hour = 0, minute = 0;    // time of day, 24-hour clock
  std::array<bool, 7> weekdays{};  // Sunday .. Saturday
};

// Result codes of ValidateScheduleInput (0: accepted).
namespace schedule_error {
inline constexpr int32_t kHours = 1, kMinutes = 2, kSeconds = 3, kNoInterval = 4, kBadInterval = 5,
                         kNoJobFile = 6, kJobFileMissing = 7;
inline constexpr int32_t kNumDays = 108, kNumWeeks = 109, kCalendarNoJobFile = 110,
                         kCalendarSelectJobFile = 111, kCalendarJobFileMissing = 112,
                         kNoWeekday = 113, kDayOfMonth = 114, kNumMonths = 115;
}  // namespace schedule_error

// Checks the settings of the chosen mode; the first failure's code, 0 when they are accepted.
// Blank interval fields become "0" and blank calendar number fields "1" in `settings` (the only
// change made to it). Numbers are decimal ("." or "," before a fraction, blanks around allowed)
// and are rounded to whole numbers, halves to even, before their range is checked: the interval
// must come to 1 .. kMaxIntervalSeconds seconds (hours, minutes and seconds each at least 0),
// the day and week spacings to at least 1 and at most their bound, the day of month to 1 .. 31
// and the month spacing to 1 .. 12. The job file must exist (folder variables expanded). A
// weekly schedule needs a ticked weekday. When `schedule` is given and the code is 0 it receives
// the schedule to run, with jobFile as typed.
//   Time based:     6 no job file; 7 the job file does not exist; then 1 hours, 2 minutes,
//                   3 seconds not a number >= 0 or too large; 4 all three zero; 5 the interval
//                   rounds to less than a second or is too long.
//   Calendar based: 110 no job file; 112 the job file does not exist; 108 days, 109 weeks,
//                   114 day of month, 115 months; 113 no weekday ticked (weekly only).
// Code 111 ("Please select a job file") is never returned here; it names the file button's
// empty choice.
int32_t ValidateScheduleInput(ScheduleSettings& settings, Schedule* schedule = nullptr);

// The message of a result code (the English text, to be translated when shown); "" for 0 and
// unknown codes.
const char* ScheduleErrorText(int32_t code);

// The interval of the hour, minute and second texts in whole seconds (halves to even), or
// nullopt when a text is not a number >= 0 or the total exceeds kMaxIntervalSeconds.
std::optional<int32_t> GetIntervalSeconds(const std::string& hours, const std::string& minutes,
                                          const std::string& seconds);

// The time of day of cbHours, cbMinutes and cbAmPm on a 24-hour clock; nullopt when they are
// not one of the list choices.
std::optional<std::pair<int32_t, int32_t>> TimeOfDayFromLists(const std::string& cbHours,
                                                              const std::string& cbMinutes,
                                                              const std::string& cbAmPm);

}  // namespace braxel
