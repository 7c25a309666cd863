// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing section frmScheduler.
#include "scheduler/scheduler_settings.h"

#include <array>

#include "platform/text.h"
#include "settings/main_settings.h"

namespace braxel {
namespace {

// The seven check-box keys, Sunday first; an index here is also the index into chkWeekday, and
// both the read and the write loop over this array, so reordering it would move which day each
// stored flag belongs to.
constexpr std::array<const char*, 7> kWeekdayKeys = {"chkSun", "chkMon", "chkTue", "chkWed",
                                                     "chkThu", "chkFri", "chkSat"};

// The date 1/1/2000 12:00:00 AM, given when a date is missing.
constexpr LocalDateTime kDefaultDate{2000, 1, 1, 0, 0, 0, 6};

// Tells a missing date from a bad one: a missing key gives kDefaultDate, while a present value
// longer than kMaxSettingLength is rejected as nullopt before any parsing, and any other value is
// whatever ParseStoredDate makes of it.
std::optional<LocalDateTime> ReadDate(const SettingsReader& reader, const char* key) {
  const auto value = reader.document().Value(kSchedulerSection, key);
  if (!value) return kDefaultDate;
  if (value->size() > kMaxSettingLength) return std::nullopt;
  return ParseStoredDate(*value);
}

// A value of a drop-down list: kept when it is one of the list's choices.
std::string ListChoice(const SettingsReader& reader, const char* key, const std::string& fallback,
                       bool (*isChoice)(const std::string&)) {
  // reader.Text supplies the fallback for a missing key; only a present value is then checked, and
  // the fallback itself is never passed to isChoice.
  const std::string value = reader.Text(kSchedulerSection, key, fallback);
  return isChoice(value) ? value : fallback;
}

// Only the canonical text of 1 to 12 passes: "7" is kept, "07" fails the comparison with
// std::to_string(7), and "13" fails the range.
bool IsHourChoice(const std::string& v) {
  const auto n = ParseInt32(v);
  return n && *n >= 1 && *n <= 12 && v == std::to_string(*n);
}

// Exactly two digits with the first from 0 to 5, so "00" to "59" pass, while "7" (one digit) and
// "60" fail.
bool IsMinuteChoice(const std::string& v) {
  return v.size() == 2 && v[0] >= '0' && v[0] <= '5' && v[1] >= '0' && v[1] <= '9';
}

// Case-sensitive, so "am" or "pm" fall back to the default.
bool IsAmPmChoice(const std::string& v) { return v == "AM" || v == "PM"; }

}  // namespace

// Every fallback comes from a default-constructed ScheduleSettings, so changing a default there
// changes what a missing key reads as.
ScheduleSettings ReadSchedulerSettings(const SettingsReader& reader) {
  const ScheduleSettings defaults;
  ScheduleSettings s;
  auto flag = [&](const char* key, bool fallback) {
    return reader.GeneralBoolean(kSchedulerSection, key, fallback);
  };
  auto text = [&](const char* key, const std::string& fallback) {
    return reader.Text(kSchedulerSection, key, fallback);
  };

  // Choosing an option button clears the others of its group, so the last one read wins.
  if (flag("optTimeBased", false)) s.mode = ScheduleMode::kTimeBased;
  // Read after optTimeBased so it takes precedence: with both stored True the mode is
  // calendar-based, and only optCalendarBased stored False lets optTimeBased win.
  if (flag("optCalendarBased", true)) s.mode = ScheduleMode::kCalendarBased;
  s.txtHours = text("txtHours", defaults.txtHours);
  s.txtMinutes = text("txtMinutes", defaults.txtMinutes);
  s.txtSeconds = text("txtSeconds", defaults.txtSeconds);
  // The three calendar kinds follow the same last-one-wins rule: optWeekly and optMonthly both
  // True gives kMonthly.
  if (flag("optDaily", true)) s.kind = CalendarKind::kDaily;
  if (flag("optWeekly", false)) s.kind = CalendarKind::kWeekly;
  if (flag("optMonthly", false)) s.kind = CalendarKind::kMonthly;
  s.cbHours = ListChoice(reader, "cbHours", defaults.cbHours, IsHourChoice);
  s.cbMinutes = ListChoice(reader, "cbMinutes", defaults.cbMinutes, IsMinuteChoice);
  s.cbAmPm = ListChoice(reader, "cbAmPm", defaults.cbAmPm, IsAmPmChoice);
  // txtNumDays is read between the two option buttons; only the order of optNumDays before
  // optWeekdays decides which variant wins.
  if (flag("optNumDays", true)) s.daily = DailyVariant::kNumDays;
  s.txtNumDays = text("txtNumDays", defaults.txtNumDays);
  if (flag("optWeekdays", false)) s.daily = DailyVariant::kWeekdays;
  s.txtNumWeeks = text("txtNumWeeks", defaults.txtNumWeeks);
  // Any nonzero integer becomes 1, and a missing key becomes 0, so chkWeekday holds only 0 or 1.
  for (size_t i = 0; i < kWeekdayKeys.size(); ++i)
    s.chkWeekday[i] = reader.Integer(kSchedulerSection, kWeekdayKeys[i], 0) != 0 ? 1 : 0;
  s.txtDayOfMonth = text("txtDayOfMonth", defaults.txtDayOfMonth);
  s.txtNumMonths = text("txtNumMonths", defaults.txtNumMonths);
  // Unlike the weekday boxes, this integer is kept as read and not reduced to 0 or 1.
  s.chkPersistRunning = reader.Integer(kSchedulerSection, "chkPersistRunning", 0);
  if (flag("optImmediately", true)) s.overrun = OverrunPolicy::kImmediately;
  if (flag("optSkip", false)) s.overrun = OverrunPolicy::kSkip;
  // Both dates go through ReadDate, so each is either parsed, kDefaultDate when missing, or
  // nullopt when unreadable.
  s.dtUserTargetTime = ReadDate(reader, "dtUserTargetTime");
  s.dtTargetComplete = ReadDate(reader, "dtTargetComplete");
  // Fallback is the empty text rather than a ScheduleSettings default.
  s.cbScheduledJobFile = text("cbScheduledJobFile", "");
  return s;
}

// The mode is written as two complementary booleans from one test, so any mode other than
// kTimeBased is written as calendar-based.
ProfileSectionValues SchedulerSectionValues(const ScheduleSettings& s) {
  const bool timeBased = s.mode == ScheduleMode::kTimeBased;
  // nullopt becomes the empty text; a present date is formatted by FormatGeneralDate.
  auto date = [](const std::optional<LocalDateTime>& d) {
    return d ? FormatGeneralDate(*d) : std::string();
  };
  ProfileSectionValues section{kSchedulerSection, {}};
  auto& v = section.values;
  v.emplace_back("chkPersistRunning", std::to_string(s.chkPersistRunning));
  v.emplace_back("optTimeBased", BooleanText(timeBased));
  v.emplace_back("optCalendarBased", BooleanText(!timeBased));
  v.emplace_back("txtHours", s.txtHours);
  v.emplace_back("txtMinutes", s.txtMinutes);
  v.emplace_back("txtSeconds", s.txtSeconds);
  v.emplace_back("optImmediately", BooleanText(s.overrun == OverrunPolicy::kImmediately));
  v.emplace_back("optSkip", BooleanText(s.overrun == OverrunPolicy::kSkip));
  v.emplace_back("optDaily", BooleanText(s.kind == CalendarKind::kDaily));
  v.emplace_back("optWeekly", BooleanText(s.kind == CalendarKind::kWeekly));
  v.emplace_back("optMonthly", BooleanText(s.kind == CalendarKind::kMonthly));
  v.emplace_back("cbHours", s.cbHours);
  v.emplace_back("cbMinutes", s.cbMinutes);
  v.emplace_back("cbAmPm", s.cbAmPm);
  v.emplace_back("optNumDays", BooleanText(s.daily == DailyVariant::kNumDays));
  v.emplace_back("txtNumDays", s.txtNumDays);
  v.emplace_back("optWeekdays", BooleanText(s.daily == DailyVariant::kWeekdays));
  v.emplace_back("txtNumWeeks", s.txtNumWeeks);
  // Each weekday is written "1" or "0" regardless of what integer was stored in chkWeekday.
  for (size_t i = 0; i < kWeekdayKeys.size(); ++i)
    v.emplace_back(kWeekdayKeys[i], s.chkWeekday[i] != 0 ? "1" : "0");
  v.emplace_back("txtDayOfMonth", s.txtDayOfMonth);
  v.emplace_back("txtNumMonths", s.txtNumMonths);
  v.emplace_back("cbScheduledJobFile", s.cbScheduledJobFile);
  v.emplace_back("dtUserTargetTime", date(s.dtUserTargetTime));
  v.emplace_back("dtTargetComplete", date(s.dtTargetComplete));
  return section;
}

}  // namespace braxel
