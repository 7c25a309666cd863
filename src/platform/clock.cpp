// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/text.h"

namespace braxel {
namespace {

// Carries the fields into struct tm's offsets (years from 1900, months from 0); tm_isdst of -1
// leaves it to mktime to decide whether daylight saving time applies, and the weekday is not
// copied.
struct tm ToTm(const LocalDateTime& t) {
  struct tm tm {};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  return tm;
}

// Reads an unsigned decimal number of 1 to `maxDigits` digits at `pos`.
std::optional<int> ReadNumber(std::string_view text, size_t& pos, size_t maxDigits) {
  // Stops after `maxDigits` digits even when more follow: with 4, "20241" yields 2024 and leaves
  // `pos` on the "1". When no digit is read, `pos` is unchanged and nullopt is returned.
  size_t digits = 0;
  int value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < maxDigits) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1..12 gives 0, so a later day check against it fails for every day.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Howard Hinnant's days_from_civil and civil_from_days: eras of 400 years of 146097 days.
int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, so the leap day is the last day of its year. Worked example:
  // 2000-03-01 gives y 2000, era 5, yoe 0, doy 0, doe 0, so 730485 - 719468 = 11017.
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  // Rounds the division down for negative years, so that `yoe` stays within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  // The inverse of DaysFromCivil: 719468 is the day count from 0000-03-01 to 1970-01-01, and `mp`
  // is the month counted from March.
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int WeekdayOfDays(int64_t days) {
  // 1970-01-01 was a Thursday (4).
  const int64_t w = (days + 4) % 7;
  // C++ % keeps the sign of `days`: day -5 gives -1, which is corrected to 6 (Saturday).
  return static_cast<int>(w < 0 ? w + 7 : w);
}

int64_t TickCountMs() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Nanoseconds are truncated to whole milliseconds.
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t SuspendAwareTickMs() {
  struct timespec ts;
  // Falls back to the monotonic clock when CLOCK_BOOTTIME cannot be read.
  if (::clock_gettime(CLOCK_BOOTTIME, &ts) != 0) ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t WallClockSeconds() { return static_cast<int64_t>(::time(nullptr)); }

LocalDateTime LocalTimeOf(int64_t epochSeconds) {
  const time_t t = static_cast<time_t>(epochSeconds);
  struct tm tm {};
  ::localtime_r(&t, &tm);
  // localtime_r supplies tm_wday, so the weekday needs no calculation here.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

LocalDateTime LocalNow() { return LocalTimeOf(WallClockSeconds()); }

int64_t EpochOfLocalTime(const LocalDateTime& t) {
  // Normalise the fields first, then look at the UTC offsets in force around that time: each
  // offset gives one candidate instant, which is valid when the local time there is the one
  // asked for under that very offset. mktime's own choice for repeated or skipped times varies
  // with its internal state, so it is not used for them.
  struct tm asked = ToTm(t);
  // mktime's result is used only to find the offsets in force near the time, and as a fallback
  // instant.
  const time_t guess = ::mktime(&asked);
  struct tm normal = ToTm(t);
  normal.tm_isdst = 0;
  // Subtracting an offset east of UTC from this value gives the instant at which that offset shows
  // the asked fields.
  const time_t asUtc = ::timegm(&normal);  // the local fields read as if they were UTC
  std::vector<long> offsets;
  // A day before and after the guess catches the offsets on both sides of a nearby clock change.
  for (const time_t probe : {guess, guess - 86400, guess + 86400}) {
    struct tm local {};
    ::localtime_r(&probe, &local);
    if (std::find(offsets.begin(), offsets.end(), local.tm_gmtoff) == offsets.end())
      offsets.push_back(local.tm_gmtoff);
  }
  std::optional<int64_t> valid;
  int64_t latest = static_cast<int64_t>(guess);
  bool first = true;
  for (const long offset : offsets) {
    const time_t candidate = asUtc - offset;
    struct tm local {};
    ::localtime_r(&candidate, &local);
    const bool matches = local.tm_gmtoff == offset && local.tm_year == normal.tm_year &&
                         local.tm_mon == normal.tm_mon && local.tm_mday == normal.tm_mday &&
                         local.tm_hour == normal.tm_hour && local.tm_min == normal.tm_min &&
                         local.tm_sec == normal.tm_sec;
    // The earliest matching instant is the first occurrence of a time that repeats.
    if (matches && (!valid || candidate < *valid)) valid = candidate;
    if (first || candidate > latest) latest = candidate;
    first = false;
  }
  // In a skipped hour no candidate matches. With offsets +3600 and +7200, the later candidate,
  // asUtc - 3600, read under +7200 is 03:30 for an asked 02:30.
  return valid ? *valid : latest;
}

std::string FormatGeneralDate(const LocalDateTime& t) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buffer;
}

std::optional<LocalDateTime> ParseStoredDate(std::string_view text) {
  // Trimming lets blanks surround the date.
  const std::string trimmed = Trim(text);
  const std::string_view s = trimmed;
  LocalDateTime t;
  size_t pos = 0;
  const auto first = ReadNumber(s, pos, 4);
  if (!first) return std::nullopt;
  // `pos` started at 0, so it now equals the number of digits in the first number.
  const size_t firstDigits = pos;
  if (pos < s.size() && s[pos] == '-') {
    if (firstDigits != 4) return std::nullopt;
    // YYYY-MM-DD HH:MM:SS
    ++pos;
    const auto month = ReadNumber(s, pos, 2);
    if (!month || !Expect(s, pos, '-')) return std::nullopt;
    const auto day = ReadNumber(s, pos, 2);
    if (!day || !Expect(s, pos, ' ')) return std::nullopt;
    const auto hour = ReadNumber(s, pos, 2);
    if (!hour || !Expect(s, pos, ':')) return std::nullopt;
    const auto minute = ReadNumber(s, pos, 2);
    if (!minute || !Expect(s, pos, ':')) return std::nullopt;
    const auto second = ReadNumber(s, pos, 2);
    // Nothing may follow the seconds.
    if (!second || pos != s.size()) return std::nullopt;
    t = {*first, *month, *day, *hour, *minute, *second, 0};
  } else {
    // M/D/YYYY h:mm[:ss] AM
    if (firstDigits > 2 || !Expect(s, pos, '/')) return std::nullopt;
    const auto day = ReadNumber(s, pos, 2);
    if (!day || !Expect(s, pos, '/')) return std::nullopt;
    const size_t yearStart = pos;
    const auto year = ReadNumber(s, pos, 4);
    // The year must have exactly four digits and be followed by at least one blank.
    if (!year || pos - yearStart != 4 || !Expect(s, pos, ' ')) return std::nullopt;
    while (pos < s.size() && s[pos] == ' ') ++pos;
    const auto hour = ReadNumber(s, pos, 2);
    if (!hour || !Expect(s, pos, ':')) return std::nullopt;
    const auto minute = ReadNumber(s, pos, 2);
    if (!minute) return std::nullopt;
    std::optional<int> second = 0;
    if (pos < s.size() && s[pos] == ':') {
      ++pos;
      second = ReadNumber(s, pos, 2);
      if (!second) return std::nullopt;
    }
    while (pos < s.size() && s[pos] == ' ') ++pos;
    // The marker is case-insensitive, so "5/7/2024 3:05 pm" parses as 15:05:00.
    const std::string marker = ToUpperAscii(s.substr(pos));
    if ((marker != "AM" && marker != "PM") || *hour < 1 || *hour > 12) return std::nullopt;
    // 12 AM becomes hour 0 and 12 PM stays 12; 1 PM becomes 13.
    const int hour24 = *hour % 12 + (marker == "PM" ? 12 : 0);
    t = {*year, *first, *day, hour24, *minute, *second, 0};
  }
  // Rejects dates that do not exist, such as February 30 or February 29 of a non-leap year, and
  // hours or minutes out of range.
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
      t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  t.weekday = WeekdayOfDays(DaysFromCivil(t.year, t.month, t.day));
  return t;
}

}  // namespace braxel
