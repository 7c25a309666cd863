// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of a schedule's settings and their messages.
#include "scheduler/schedule.h"

#include <cmath>
#include <cstdlib>

#include "platform/files.h"
#include "platform/folder_helpers.h"
#include "platform/text.h"

namespace braxel {
namespace {

// A decimal number as typed into a text box: optional sign, digits, "." or "," before an
// optional fraction, blanks around; nullopt for anything else.
std::optional<double> NumberOf(const std::string& text) {
  // Only spaces are removed, so a tab anywhere makes the text invalid.
  std::string s = TrimBlanks(text);
  if (s.empty()) return std::nullopt;
  size_t pos = 0;
  if (s[pos] == '+' || s[pos] == '-') ++pos;
  size_t digits = 0;
  bool separator = false;
  for (size_t i = pos; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      ++digits;
    } else if ((s[i] == '.' || s[i] == ',') && !separator) {
      separator = true;
      // The comma is rewritten as ".", so "1,5" is read as 1.5.
      s[i] = '.';
    } else {
      return std::nullopt;
    }
  }
  // A sign or a separator with no digits, as in "-" or ".", is not a number.
  if (digits == 0) return std::nullopt;
  const double value = std::strtod(s.c_str(), nullptr);
  // A long enough string of digits overflows to infinity and is rejected here.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The whole-number value of a text (halves to even) when it is a number within [low, high].
std::optional<int32_t> WholeNumberIn(const std::string& text, int32_t low, int32_t high) {
  const auto value = NumberOf(text);
  if (!value) return std::nullopt;
  // In the default rounding mode halves go to even: 2.5 gives 2 and 3.5 gives 4. The bounds are
  // checked after rounding, so 0.6 passes a low bound of 1.
  const double rounded = std::nearbyint(*value);
  if (rounded < low || rounded > high) return std::nullopt;
  return static_cast<int32_t>(rounded);
}

bool IsBlankField(const std::string& text) { return text.empty() || text == " "; }

bool JobFileExists(const std::string& path) { return FileExists(ExpandFolderVariables(path)); }

// Blank fields are written back as "0" into the caller's settings. The first failing interval
// check sets the code, and a job file problem then replaces it.
int32_t ValidateTimeBased(ScheduleSettings& s, Schedule* schedule) {
  using namespace schedule_error;
  for (std::string* field : {&s.txtHours, &s.txtMinutes, &s.txtSeconds})
    if (IsBlankField(*field)) *field = "0";

  // Each field on its own may not exceed the whole interval's bound, so the sum below stays
  // far inside a double's exact range.
  const auto hours = NumberOf(s.txtHours);
  const auto minutes = NumberOf(s.txtMinutes);
  const auto seconds = NumberOf(s.txtSeconds);
  int32_t code = 0;
  if (!hours || *hours < 0 || *hours * 3600 > kMaxIntervalSeconds) {
    code = kHours;
  } else if (!minutes || *minutes < 0 || *minutes * 60 > kMaxIntervalSeconds) {
    code = kMinutes;
  } else if (!seconds || *seconds < 0 || *seconds > kMaxIntervalSeconds) {
    code = kSeconds;
  } else if (*hours == 0 && *minutes == 0 && *seconds == 0) {
    code = kNoInterval;
  } else {
    // A fraction of a second would round to a zero interval, and the skip policy could then
    // never find a target in the future.
    const auto interval = GetIntervalSeconds(s.txtHours, s.txtMinutes, s.txtSeconds);
    // For example 0.4 seconds rounds to a zero interval and gives kBadInterval.
    if (!interval || *interval < 1) code = kBadInterval;
  }

  // A problem with the job file is reported before one with the interval.
  if (s.cbScheduledJobFile.empty()) {
    code = kNoJobFile;
  } else if (!JobFileExists(s.cbScheduledJobFile)) {
    code = kJobFileMissing;
  }
  // The schedule is filled only on success and only when the caller asked for it.
  if (code == 0 && schedule) {
    *schedule = Schedule{};
    schedule->mode = ScheduleMode::kTimeBased;
    schedule->jobFile = s.cbScheduledJobFile;
    // A code of 0 means the interval was computed successfully above, so this optional has a
    // value.
    schedule->intervalSeconds = *GetIntervalSeconds(s.txtHours, s.txtMinutes, s.txtSeconds);
    schedule->overrun = s.overrun;
  }
  return code;
}

// Blank fields become "1" in the caller's settings. Unlike the time-based check, each failure
// returns at once, and the job file is checked before the numbers.
int32_t ValidateCalendar(ScheduleSettings& s, Schedule* schedule) {
  using namespace schedule_error;
  for (std::string* field : {&s.txtNumDays, &s.txtNumWeeks, &s.txtDayOfMonth, &s.txtNumMonths})
    if (Trim(*field).empty()) *field = "1";

  if (s.cbScheduledJobFile.empty()) return kCalendarNoJobFile;
  if (!JobFileExists(s.cbScheduledJobFile)) return kCalendarJobFileMissing;
  const auto numDays = WholeNumberIn(s.txtNumDays, 1, kMaxNumDays);
  if (!numDays) return kNumDays;
  const auto numWeeks = WholeNumberIn(s.txtNumWeeks, 1, kMaxNumWeeks);
  if (!numWeeks) return kNumWeeks;
  const auto dayOfMonth = WholeNumberIn(s.txtDayOfMonth, 1, 31);
  if (!dayOfMonth) return kDayOfMonth;
  const auto numMonths = WholeNumberIn(s.txtNumMonths, 1, kMaxNumMonths);
  if (!numMonths) return kNumMonths;
  bool anyWeekday = false;
  for (const int box : s.chkWeekday) anyWeekday = anyWeekday || box != 0;
  // The weekday boxes matter only for a weekly schedule.
  if (s.kind == CalendarKind::kWeekly && !anyWeekday) return kNoWeekday;

  if (schedule) {
    *schedule = Schedule{};
    schedule->mode = ScheduleMode::kCalendarBased;
    schedule->jobFile = s.cbScheduledJobFile;
    schedule->kind = s.kind;
    schedule->daily = s.daily;
    schedule->numDays = *numDays;
    schedule->numWeeks = *numWeeks;
    schedule->dayOfMonth = *dayOfMonth;
    schedule->numMonths = *numMonths;
    // The lists hold only valid choices; anything else is taken as their first choice.
    const auto time = TimeOfDayFromLists(s.cbHours, s.cbMinutes, s.cbAmPm);
    schedule->hour = time ? time->first : 0;
    schedule->minute = time ? time->second : 0;
    for (size_t i = 0; i < 7; ++i) schedule->weekdays[i] = s.chkWeekday[i] != 0;
  }
  return 0;
}

// The message of each result code (the untranslated text).
struct CodeText {
  int32_t code;
  const char* text;
};
constexpr CodeText kScheduleErrorTexts[] = {
    {schedule_error::kHours, TranslatableText("Invalid time for hours")},
    {schedule_error::kMinutes, TranslatableText("Invalid time for minutes")},
    {schedule_error::kSeconds, TranslatableText("Invalid time for seconds")},
    {schedule_error::kNoInterval, TranslatableText("Please enter a time interval")},
    {schedule_error::kBadInterval, TranslatableText("Please enter a valid time interval.")},
    {schedule_error::kNoJobFile, TranslatableText("Please enter a job file")},
    {schedule_error::kJobFileMissing, TranslatableText("Job file does not exist")},
    {schedule_error::kNumDays, TranslatableText("Invalid number of days entered.")},
    {schedule_error::kNumWeeks, TranslatableText("Invalid number of weeks entered.")},
    {schedule_error::kCalendarNoJobFile, TranslatableText("Please enter a job file")},
    {schedule_error::kCalendarSelectJobFile, TranslatableText("Please select a job file")},
    {schedule_error::kCalendarJobFileMissing, TranslatableText("Job file does not exist")},
    {schedule_error::kNoWeekday,
     TranslatableText("Please select day(s) of the week to run the job.")},
    {schedule_error::kDayOfMonth, TranslatableText("Date must be between 1 and 31")},
    {schedule_error::kNumMonths, TranslatableText("Number of months must be between 1 and 12")},
};

}  // namespace

// Each field is bounded before the sum, so an enormous entry cannot overflow. "1", "30" and "0.5"
// give 5400.5, which rounds to the even 5400.
std::optional<int32_t> GetIntervalSeconds(const std::string& hours, const std::string& minutes,
                                          const std::string& seconds) {
  const auto h = NumberOf(hours), m = NumberOf(minutes), s = NumberOf(seconds);
  if (!h || !m || !s || *h < 0 || *m < 0 || *s < 0) return std::nullopt;
  if (*h * 3600 > kMaxIntervalSeconds || *m * 60 > kMaxIntervalSeconds || *s > kMaxIntervalSeconds)
    return std::nullopt;
  const double total = std::nearbyint(*h * 3600 + *m * 60 + *s);
  // Fields that pass on their own can still add up to more than the bound.
  if (total > kMaxIntervalSeconds) return std::nullopt;
  return static_cast<int32_t>(total);
}

std::optional<std::pair<int32_t, int32_t>> TimeOfDayFromLists(const std::string& cbHours,
                                                              const std::string& cbMinutes,
                                                              const std::string& cbAmPm) {
  const auto hour = ParseInt32(cbHours);
  const auto minute = ParseInt32(cbMinutes);
  const std::string marker = ToUpperAscii(Trim(cbAmPm));
  if (!hour || *hour < 1 || *hour > 12 || !minute || *minute < 0 || *minute > 59)
    return std::nullopt;
  if (marker != "AM" && marker != "PM") return std::nullopt;
  // 12-hour to 24-hour time: 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
  return std::make_pair(*hour % 12 + (marker == "PM" ? 12 : 0), *minute);
}

int32_t ValidateScheduleInput(ScheduleSettings& settings, Schedule* schedule) {
  // Any mode other than time-based is checked as calendar-based.
  return settings.mode == ScheduleMode::kTimeBased ? ValidateTimeBased(settings, schedule)
                                                   : ValidateCalendar(settings, schedule);
}

// An unknown code, including 0 for success, gives an empty string.
const char* ScheduleErrorText(int32_t code) {
  for (const CodeText& entry : kScheduleErrorTexts)
    if (entry.code == code) return entry.text;
  return "";
}

}  // namespace braxel
