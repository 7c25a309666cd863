// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler window's model: section frmScheduler in its key order and dialects, refused
// settings at save, Begin and End, the job file button and its history, and a schedule saved as
// running that restarts when the model is loaded again.
#include "scheduler/scheduler_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "scheduler/scheduler_test_support.h"
#include "support/recording_prompter.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::FakeSchedulerClock;
using test::LocalSeconds;
using test::ReadWholeFile;
using test::RecordingPrompter;
using test::ScopedTimeZone;
using test::TempDir;

// Stands in for the scheduler window. The file picker asserts the title and filter it receives and
// returns the preset picked value. Each focus request after an error and each lock change is
// recorded in order for the tests to compare.
class ScriptedSchedulerWindow : public SchedulerWindow {
 public:
  std::string PickFile(const std::string& title, const std::string& filter) override {
    EXPECT_EQ(title, "Select .BXJ Job File");
    EXPECT_EQ(filter, "BXJ Job File (*.bxj)|*.bxj");
    return picked;
  }
  void FocusAfterScheduleError(int32_t code) override { focused.push_back(code); }
  void ScheduleControlsLocked(bool locked) override { lockStates.push_back(locked); }
  std::string picked;
  std::vector<int32_t> focused;
  std::vector<bool> lockStates;
};

// Before each test, SetUp installs the recording prompter so every message shown is captured as a
// string, attaches the window, and sets the model up on the INI path. TearDown uninstalls the
// prompter so no other test reports to it.
class SchedulerModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentPrompter(prompter);
    model.SetWindow(&window);
    model.SetUpScheduler(ini);
  }
  void TearDown() override { SetCurrentPrompter(nullptr); }
  // Members are initialized in declaration order. dir must come before ini and job, which are
  // built from it, and clock and lists must come before model, which is bound to them.
  TempDir dir;
  const std::string ini = dir.Sub("QV_SearchHistory.INI");
  const std::string job = dir.WriteFile("nightly.bxj", "");
  // Local times in these tests, such as the calendar targets, are read as Europe/Berlin time.
  ScopedTimeZone zone{"Europe/Berlin"};
  FakeSchedulerClock clock;
  std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
  // The program run under test: the main window's history lists and the scheduler's model.
  HistoryLists lists;
  SchedulerModel model{clock, lists};
  ScriptedSchedulerWindow window;

  // An earlier run of the program: the loaded model begins the schedule `edit` describes, with
  // restart on load set, and the program exits (history and section written).
  void BeginAndExit(const std::function<void(ScheduleSettings&)>& edit) {
    // These local lists and this model shadow the fixture's. The earlier run therefore shares only
    // the clock and the INI file with the model under test, and nothing held in memory.
    HistoryLists lists;
    SchedulerModel model(clock, lists);
    model.Load(ini);
    EXPECT_FALSE(model.scheduler().TimerEnabled());
    model.settings.cbScheduledJobFile = job;  // typed, not chosen with the button
    model.settings.chkPersistRunning = 1;
    edit(model.settings);
    // An ASSERT inside this helper returns from the helper alone. A refused Begin or failed Unload
    // is reported, but the calling test carries on.
    ASSERT_EQ(model.cmdStartTimer_Click(), 0);
    ASSERT_TRUE(model.Unload());
  }
};

// Keys come back in the order the file stores them, and the round-trip test compares that order
// with a fixed list.
std::vector<std::string> SectionKeys(const std::string& ini) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : GetProfileSection(ini, "frmScheduler")) keys.push_back(key);
  return keys;
}

TEST_F(SchedulerModelTest, SectionRoundTripsInItsKeyOrder) {
  ScheduleSettings& s = model.settings;
  s.mode = ScheduleMode::kTimeBased;
  s.txtHours = "1";
  s.txtMinutes = "30";
  s.txtSeconds = "15";
  s.overrun = OverrunPolicy::kSkip;
  s.kind = CalendarKind::kWeekly;
  s.daily = DailyVariant::kWeekdays;
  s.txtNumDays = "3";
  s.txtNumWeeks = "2";
  s.chkWeekday = {0, 1, 0, 0, 0, 1, 0};
  s.txtDayOfMonth = "31";
  s.txtNumMonths = "6";
  s.cbHours = "2";
  s.cbMinutes = "30";
  s.cbAmPm = "PM";
  s.cbScheduledJobFile = job;
  s.chkPersistRunning = 1;
  // Only a time of day is kept here, on the date 1899-12-30, which is also how Begin stores it in
  // BeginAndEnd below.
  s.dtUserTargetTime = LocalDateTime{1899, 12, 30, 14, 30, 0, 6};
  // An absent completion target is still written as a key and reads back as absent.
  s.dtTargetComplete = std::nullopt;
  ASSERT_TRUE(model.SaveIniFileScheduler());

  EXPECT_EQ(SectionKeys(ini), (std::vector<std::string>{"chkPersistRunning",
                                                        "optTimeBased",
                                                        "optCalendarBased",
                                                        "txtHours",
                                                        "txtMinutes",
                                                        "txtSeconds",
                                                        "optImmediately",
                                                        "optSkip",
                                                        "optDaily",
                                                        "optWeekly",
                                                        "optMonthly",
                                                        "cbHours",
                                                        "cbMinutes",
                                                        "cbAmPm",
                                                        "optNumDays",
                                                        "txtNumDays",
                                                        "optWeekdays",
                                                        "txtNumWeeks",
                                                        "chkSun",
                                                        "chkMon",
                                                        "chkTue",
                                                        "chkWed",
                                                        "chkThu",
                                                        "chkFri",
                                                        "chkSat",
                                                        "txtDayOfMonth",
                                                        "txtNumMonths",
                                                        "cbScheduledJobFile",
                                                        "dtUserTargetTime",
                                                        "dtTargetComplete"}));
  // Option buttons are stored as True or False, checkboxes as 1 or 0, and dates in year-month-day
  // form with seconds.
  EXPECT_EQ(GetProfileString(ini, "frmScheduler", "optTimeBased", "?"), "True");
  EXPECT_EQ(GetProfileString(ini, "frmScheduler", "optCalendarBased", "?"), "False");
  EXPECT_EQ(GetProfileString(ini, "frmScheduler", "chkMon", "?"), "1");
  EXPECT_EQ(GetProfileString(ini, "frmScheduler", "dtUserTargetTime", "?"), "1899-12-30 14:30:00");

  HistoryLists otherLists;
  SchedulerModel again(clock, otherLists);
  again.ReadIniFileScheduler(ini);
  // A fresh model with its own lists restores every setting from the section alone.
  EXPECT_EQ(again.settings, s);
}

TEST_F(SchedulerModelTest, ReadsDefaultsAndEveryStoredDialect) {
  // With no file, every setting keeps its default except the two dates. When their keys are
  // missing, both read as midnight of 2000-01-01.
  model.ReadIniFileScheduler(ini);  // no file yet
  ScheduleSettings expected;
  expected.dtUserTargetTime = expected.dtTargetComplete = LocalDateTime{2000, 1, 1, 0, 0, 0, 6};
  EXPECT_EQ(model.settings, expected);

  // These are older spellings. -1, TRUE and True read as true, 0 and false read as false, and 1
  // reads as true for optWeekdays. A checkbox counts as checked for any nonzero number, so
  // chkTue=2 becomes 1 and chkWed=x becomes 0.
  dir.WriteFile("QV_SearchHistory.INI",
                "[frmScheduler]\n"
                "optTimeBased=-1\noptCalendarBased=0\n"
                "optDaily=TRUE\noptWeekly=True\noptMonthly=false\n"
                "cbHours=13\ncbMinutes=7\ncbAmPm=PM\n"
                "optNumDays=0\noptWeekdays=1\n"
                "chkMon=1\nchkTue=2\nchkWed=x\n"
                "optImmediately=True\noptSkip=-1\n"
                "chkPersistRunning=1\n"
                "dtUserTargetTime=12/30/1899 2:30:00 PM\n"
                "dtTargetComplete=31.12.2025 09:00\n");
  model.ReadIniFileScheduler(ini);
  const ScheduleSettings& s = model.settings;
  EXPECT_EQ(s.mode, ScheduleMode::kTimeBased);
  EXPECT_EQ(s.kind, CalendarKind::kWeekly);  // the last of the group stored as true
  EXPECT_EQ(s.daily, DailyVariant::kWeekdays);
  EXPECT_EQ(s.overrun, OverrunPolicy::kSkip);
  EXPECT_EQ(s.cbHours, "12");  // not a choice of the list: its default
  // 7 is not among the minute choices either, so the minutes fall back to "00".
  EXPECT_EQ(s.cbMinutes, "00");
  EXPECT_EQ(s.cbAmPm, "PM");
  EXPECT_EQ(s.chkWeekday, (std::array<int, 7>{0, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(s.chkPersistRunning, 1);
  EXPECT_EQ(s.dtUserTargetTime, (LocalDateTime{1899, 12, 30, 14, 30, 0, 6}));
  EXPECT_EQ(s.dtTargetComplete, std::nullopt);  // neither stored form: absent
}

// A save whose settings are refused writes chkPersistRunning as 0 and keeps the values stored
// before. A refused schedule is therefore not restarted on the next load.
TEST_F(SchedulerModelTest, RefusedSettingsSaveOnlyRestartOff) {
  model.settings.mode = ScheduleMode::kTimeBased;
  model.settings.txtSeconds = "5";
  model.settings.cbScheduledJobFile = job;
  model.settings.chkPersistRunning = 1;
  ASSERT_TRUE(model.SaveIniFileScheduler());

  // 0.4 s rounds to a zero interval, which is refused with code 5 and shows no message.
  model.settings.txtSeconds = "0.4";
  ASSERT_TRUE(model.SaveIniFileScheduler());
  EXPECT_EQ(GetProfileString(ini, "frmScheduler", "chkPersistRunning", "?"), "0");
  EXPECT_EQ(GetProfileString(ini, "frmScheduler", "txtSeconds", "?"), "5");
  EXPECT_TRUE(prompter->shown.empty());

  // A weekly schedule without a weekday says so while saving.
  model.settings.mode = ScheduleMode::kCalendarBased;
  model.settings.kind = CalendarKind::kWeekly;
  model.settings.chkPersistRunning = 1;
  ASSERT_TRUE(model.SaveIniFileScheduler());
  EXPECT_EQ(prompter->shown,
            (std::vector<std::string>{"|Please select day(s) of the week to run the job."}));
  EXPECT_EQ(GetProfileString(ini, "frmScheduler", "chkPersistRunning", "?"), "0");
  // The refused calendar kind was not written either: optWeekly still holds the earlier False.
  EXPECT_EQ(GetProfileString(ini, "frmScheduler", "optWeekly", "?"), "False");
}

// A refused Begin returns the check's code, shows its message and asks the window to focus for
// that code. It neither locks the controls nor starts the timer.
TEST_F(SchedulerModelTest, BeginRefusedShowsTheMessageAndStaysIdle) {
  model.settings.mode = ScheduleMode::kTimeBased;
  model.settings.txtSeconds = "2";
  model.settings.cbScheduledJobFile = dir.Sub("gone.bxj");
  EXPECT_EQ(model.cmdStartTimer_Click(), 7);
  EXPECT_EQ(prompter->shown, (std::vector<std::string>{"|Job file does not exist"}));
  EXPECT_EQ(window.focused, (std::vector<int32_t>{7}));
  EXPECT_FALSE(model.Locked());
  EXPECT_FALSE(model.scheduler().TimerEnabled());
  EXPECT_TRUE(window.lockStates.empty());
}

// With the mode left at its default, a Begin at 10:00 on 2025-04-15 computes a calendar target.
// Day 31 also shows the shorter-month warning.
TEST_F(SchedulerModelTest, BeginAndEnd) {
  clock.SetWallSeconds(LocalSeconds("2025-04-15 10:00:00"));
  model.settings.kind = CalendarKind::kMonthly;
  model.settings.txtDayOfMonth = "31";
  model.settings.cbHours = "9";
  model.settings.cbMinutes = "00";
  model.settings.cbAmPm = "AM";
  model.settings.cbScheduledJobFile = job;
  ASSERT_EQ(model.cmdStartTimer_Click(), 0);
  EXPECT_EQ(prompter->shown,
            (std::vector<std::string>{"|If a month has fewer than 31 days then the job will run on "
                                      "the last day of the month"}));
  EXPECT_TRUE(model.Locked());
  EXPECT_TRUE(model.scheduler().TimerEnabled());
  // April has 30 days, so day 31 runs on 2025-04-30 at 09:00.
  EXPECT_EQ(FormatGeneralDate(*model.settings.dtTargetComplete), "2025-04-30 09:00:00");
  // The time of day alone is kept as the user's target, on 1899-12-30.
  EXPECT_EQ(FormatGeneralDate(*model.settings.dtUserTargetTime), "1899-12-30 09:00:00");
  // The job file is now the history's newest entry, and the history was written.
  EXPECT_EQ(GetProfileString(ini, "mruScheduleSource", "mruScheduleSource1", "?"), job);
  // The entry after the single job file reads MRU_DONE, which closes the stored history.
  EXPECT_EQ(GetProfileString(ini, "mruScheduleSource", "mruScheduleSource2", "?"), "MRU_DONE");

  model.EndTimer();
  EXPECT_FALSE(model.Locked());
  EXPECT_FALSE(model.scheduler().TimerEnabled());
  // The window saw one lock at Begin and one unlock at End.
  EXPECT_EQ(window.lockStates, (std::vector<bool>{true, false}));
}

// An empty pick gives the select message and a missing file gives the does-not-exist message;
// neither is added to the history. Valid picks go to the front of the list, with the newest
// selected.
TEST_F(SchedulerModelTest, JobFileButton) {
  const std::string other = dir.WriteFile("other.bxj", "");

  window.picked = "";
  EXPECT_FALSE(model.cmdSelectScheduledJobFile_Click());
  window.picked = dir.Sub("gone.bxj");
  EXPECT_FALSE(model.cmdSelectScheduledJobFile_Click());
  EXPECT_EQ(prompter->shown,
            (std::vector<std::string>{"|Please select a job file", "|Job file does not exist"}));
  EXPECT_EQ(model.JobFileList().items.size(), 0u);

  window.picked = job;
  EXPECT_TRUE(model.cmdSelectScheduledJobFile_Click());
  window.picked = other;
  EXPECT_TRUE(model.cmdSelectScheduledJobFile_Click());
  EXPECT_EQ(model.settings.cbScheduledJobFile, other);
  const MruComboContents list = model.JobFileList();
  EXPECT_EQ(list.items, (std::vector<std::string>{other, job}));
  EXPECT_EQ(list.selected, 0);
}

// A schedule saved as running starts afresh when the model loads again: its first run is
// computed from the settings and the time of the new load.
TEST_F(SchedulerModelTest, ScheduleSavedAsRunningRestartsOnLoad) {
  // An earlier run began a 2-second interval schedule and exited; an hour passes before the
  // reload.
  BeginAndExit([](ScheduleSettings& s) {
    s.mode = ScheduleMode::kTimeBased;
    s.txtSeconds = "2";
  });
  clock.Advance(3600 * 1000);

  std::vector<std::string> runs;
  model.scheduler().RunTheJobEvent = [&](std::string& file) { runs.push_back(file); };
  model.Load(ini);
  EXPECT_TRUE(model.scheduler().TimerEnabled());
  EXPECT_TRUE(model.Locked());
  EXPECT_EQ(model.settings.cbScheduledJobFile, job);
  // The first run is one interval after this load, IntervalMs + 2000, not two seconds after the
  // Begin an hour earlier.
  EXPECT_EQ(model.scheduler().NextRelativeRunMs(), clock.IntervalMs() + 2000);
  // Four one-second ticks reach the targets at +2 s and +4 s, so the job runs twice.
  for (int i = 0; i < 4; ++i) {
    clock.Advance(1000);
    model.scheduler().Timer1_Timer();
  }
  EXPECT_EQ(runs, (std::vector<std::string>{job, job}));
}

TEST_F(SchedulerModelTest, CalendarScheduleRestartsFromTheTimeOfLoad) {
  clock.SetWallSeconds(LocalSeconds("2025-06-02 08:00:00"));
  // Begun at 08:00 with hour 9 and the other fields at their defaults, the first target is 09:00
  // on the same day, and that is what was stored.
  BeginAndExit([](ScheduleSettings& s) { s.cbHours = "9"; });
  EXPECT_EQ(GetProfileString(ini, "frmScheduler", "dtTargetComplete", "?"), "2025-06-02 09:00:00");
  // The program starts again three days later: the old target is not replayed.
  clock.SetWallSeconds(LocalSeconds("2025-06-05 10:00:00"));
  model.Load(ini);
  EXPECT_TRUE(model.scheduler().TimerEnabled());
  // At 10:00 on 2025-06-05 that day's 09:00 has already passed, so the next target is 2025-06-06
  // 09:00.
  EXPECT_EQ(FormatGeneralDate(*model.settings.dtTargetComplete), "2025-06-06 09:00:00");
}

// With privacy mode on, the history supplies no job file, so the restart takes it from the
// section's cbScheduledJobFile. The INI stays byte-for-byte the same, so loading wrote nothing.
TEST_F(SchedulerModelTest, RestartInPrivacyModeUsesTheSavedJobFile) {
  BeginAndExit([](ScheduleSettings& s) {
    s.mode = ScheduleMode::kTimeBased;
    s.txtMinutes = "5";
  });
  const std::string stored = ReadWholeFile(ini);
  lists.SetEnablePrivacyMode(true);  // no history is read or written
  model.Load(ini);
  EXPECT_TRUE(model.scheduler().TimerEnabled());
  EXPECT_EQ(model.scheduler().schedule().jobFile, job);
  // 5 minutes is 300 seconds.
  EXPECT_EQ(model.scheduler().schedule().intervalSeconds, 300);
  EXPECT_EQ(ReadWholeFile(ini), stored);
}

}  // namespace
}  // namespace braxel
