// SPDX-License-Identifier: GPL-3.0-or-later
// Time: the monotonic millisecond tick and the local date and time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace braxel {

// Milliseconds of a monotonic clock; differences never wrap.
int64_t TickCountMs();
// Milliseconds of a monotonic clock that also counts the time the machine was asleep, so an
// interval measured with it is the time a user sees pass; never goes back.
int64_t SuspendAwareTickMs();
// Seconds since the epoch of the wall clock (may jump when the clock is set).
int64_t WallClockSeconds();

struct LocalDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int weekday = 0;  // 0 Sunday .. 6 Saturday
  bool operator==(const LocalDateTime&) const = default;
};
LocalDateTime LocalNow();
// Local time of a number of seconds since the epoch.
LocalDateTime LocalTimeOf(int64_t epochSeconds);
// Civil calendar arithmetic (proleptic Gregorian, no time zone involved).
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Days from 1970-01-01 to a civil date, and back.
int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);
// 0 Sunday .. 6 Saturday.
int WeekdayOfDays(int64_t days);

// The instant of a local civil date and time (fields outside their range carry over, as with
// mktime; the weekday is ignored). A time that occurs twice when the clocks go back is its first
// occurrence; a time that does not occur because the clocks went forward is moved forward by
// the gap (02:30 on the day the clocks jump from 02:00 to 03:00 is 03:30).
int64_t EpochOfLocalTime(const LocalDateTime& t);

// "YYYY-MM-DD HH:MM:SS", the general date format of this system.
std::string FormatGeneralDate(const LocalDateTime& t);
// A stored date: "YYYY-MM-DD HH:MM:SS" or the Windows short form "M/D/YYYY h:mm:ss AM" (or
// "PM"; seconds optional, blanks around allowed). The weekday is filled in. nullopt for any
// other text or a date that does not exist.
std::optional<LocalDateTime> ParseStoredDate(std::string_view text);

}  // namespace braxel
