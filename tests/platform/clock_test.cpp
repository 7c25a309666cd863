// SPDX-License-Identifier: GPL-3.0-or-later
// Civil dates, local times across daylight-saving changes, and the stored date forms.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace braxel {
namespace {

TEST(CivilDates, RoundTripAndWeekdays) {
  for (const int64_t days : {int64_t{-719468}, int64_t{-1}, int64_t{0}, int64_t{11016},
                             int64_t{19782}, int64_t{20000}, int64_t{250000}}) {
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    EXPECT_EQ(DaysFromCivil(y, m, d), days);
  }
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28), 2);  // 2000 is a leap year
  EXPECT_EQ(DaysFromCivil(1900, 3, 1) - DaysFromCivil(1900, 2, 28), 1);  // 1900 is not
  EXPECT_EQ(WeekdayOfDays(DaysFromCivil(2025, 6, 2)), 1);                // a Monday
  EXPECT_EQ(WeekdayOfDays(DaysFromCivil(1899, 12, 30)), 6);              // a Saturday
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

TEST(LocalTime, DaylightSavingChangesInBerlin) {
  const char* old = std::getenv("TZ");
  const std::string previous = old ? old : "";
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  auto at = [](int y, int mo, int d, int h, int mi) {
    return EpochOfLocalTime({y, mo, d, h, mi, 0, 0});
  };
  // An ordinary time, and midnight of the change days.
  EXPECT_EQ(at(2025, 6, 2, 9, 0), 1748847600);
  // 02:30 does not exist on 2025-03-30: it is moved forward by the hour to 03:30 summer time.
  EXPECT_EQ(at(2025, 3, 30, 2, 30), at(2025, 3, 30, 3, 30));
  EXPECT_EQ(LocalTimeOf(at(2025, 3, 30, 2, 30)).hour, 3);
  // 02:30 happens twice on 2025-10-26: the first time (summer time, 00:30 UTC) is taken.
  EXPECT_EQ(at(2025, 10, 26, 2, 30), 1761438600);
  EXPECT_EQ(at(2025, 10, 26, 3, 30) - at(2025, 10, 26, 2, 30), 2 * 3600);
  // Fields out of range carry over.
  EXPECT_EQ(at(2025, 1, 32, 9, 0), at(2025, 2, 1, 9, 0));
  if (old) {
    ::setenv("TZ", previous.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(StoredDates, BothFormsAndNothingElse) {
  struct Case {
    const char* text;
    const char* general;  // nullptr: not a date
  };
  const Case cases[] = {
      {"2025-06-02 09:05:07", "2025-06-02 09:05:07"},
      {"  2024-02-29 23:59:59 ", "2024-02-29 23:59:59"},
      {"1/1/2000 12:00:00 AM", "2000-01-01 00:00:00"},
      {"12/31/1999 12:30:15 PM", "1999-12-31 12:30:15"},
      {"6/2/2025 9:05 pm", "2025-06-02 21:05:00"},
      {"1899-12-30 02:30:00", "1899-12-30 02:30:00"},
      {"", nullptr},
      {"2023-02-29 00:00:00", nullptr},  // no such day
      {"2025-06-02", nullptr},
      {"2025-06-02 24:00:00", nullptr},
      {"13/1/2025 1:00:00 AM", nullptr},
      {"1/1/2025 13:00:00 PM", nullptr},
      {"1/1/2025 1:00:00", nullptr},
      {"02.06.2025 09:05:07", nullptr},
      {"1/1/25 1:00:00 AM", nullptr},  // a year of two digits is ambiguous
      {"25-06-02 09:05:07", nullptr},
      {"001/1/2025 1:00:00 AM", nullptr},
      {"2025-06-02 09:05:07 extra", nullptr},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseStoredDate(c.text);
    if (c.general == nullptr) {
      EXPECT_FALSE(parsed.has_value()) << c.text;
    } else {
      ASSERT_TRUE(parsed.has_value()) << c.text;
      EXPECT_EQ(FormatGeneralDate(*parsed), c.general);
    }
  }
  EXPECT_EQ(ParseStoredDate("2025-06-02 09:05:07")->weekday, 1);
}

}  // namespace
}  // namespace braxel
