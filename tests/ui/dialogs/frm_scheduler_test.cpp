// SPDX-License-Identifier: GPL-3.0-or-later
// frmScheduler: its controls over the scheduler model, each refused input with its message, Begin
// and End locking and unlocking the inputs, hiding without stopping, the job file button, the
// settings section, and no second run while one is in progress.
#include "ui/dialogs/frm_scheduler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "platform/profile.h"
#include "scheduler/scheduler_test_support.h"
#include "ui/dialogs/dialog_test_support.h"

namespace braxel {
namespace {

using ui::FrmScheduler;

class FrmSchedulerTest : public test::WindowTest {
 protected:
  // The job file is created empty, because the tests need only that it exists, and the settings
  // path is left unwritten until a window saves.
  void SetUp() override {
    WindowTest::SetUp();
    job = dir.WriteFile("job.bxj", "");
    ini = dir.Sub("QV_SearchHistory.INI");
  }
  // A window loaded from the settings file, shown.
  std::unique_ptr<FrmScheduler> Open() {
    // Load reads the settings file before the window is shown, and waiting for exposure makes the
    // visibility and focus checks reliable.
    auto window = std::make_unique<FrmScheduler>(clock, lists);
    window->Load(ini);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }
  // setText sets the text directly, with no key events, so the validation sees exactly this
  // string.
  static void Type(QLineEdit* box, const char* text) { box->setText(text); }

  test::FakeSchedulerClock clock;
  HistoryLists lists;
  std::string job;
  std::string ini;
};

TEST_F(FrmSchedulerTest, LoadsIdleWithTheChosenFramesOnly) {
  auto window = Open();
  EXPECT_EQ(window->windowTitle(), "Schedule a Job");
  // With no saved settings the window opens calendar based and daily, and only the frames for
  // those choices are visible.
  EXPECT_TRUE(window->optCalendarBased->isChecked());
  EXPECT_TRUE(window->optDaily->isChecked());
  EXPECT_TRUE(window->fraCalendarBased->isVisible());
  EXPECT_FALSE(window->fraTimeBased->isVisible());
  EXPECT_TRUE(window->fraDaily->isVisible());
  EXPECT_FALSE(window->fraWeekly->isVisible());
  // In the idle state Begin is enabled and End is disabled.
  EXPECT_TRUE(window->cmdStartTimer->isEnabled());
  EXPECT_FALSE(window->cmdEndTimer->isEnabled());
  EXPECT_TRUE(window->txtNumDays->isEnabled());
  EXPECT_EQ(window->tsScheduler->currentIndex(), 0);
  EXPECT_EQ(window->cbHours->currentText(), "12");
  EXPECT_EQ(window->cbAmPm->currentText(), "AM");

  // Each mode or frequency choice shows its own frame and hides the other ones.
  window->optTimeBased->click();
  EXPECT_TRUE(window->fraTimeBased->isVisible());
  EXPECT_FALSE(window->fraCalendarBased->isVisible());
  window->optCalendarBased->click();
  window->optMonthly->click();
  EXPECT_TRUE(window->fraMonthly->isVisible());
  EXPECT_FALSE(window->fraDaily->isVisible());
  window->optDaily->click();
  window->optWeekdays->click();
  // Weekdays takes no day spacing, so the days box is disabled.
  EXPECT_FALSE(window->txtNumDays->isEnabled());
}

TEST_F(FrmSchedulerTest, RefusesEachInvalidInputWithItsMessage) {
  // message is stored without the leading "|" that the prompter records, and focused names the
  // control expected to receive the focus.
  struct Case {
    const char* name;
    std::function<void(FrmScheduler&)> enter;
    const char* message;
    const char* focused;  // objectName of the control given the focus, "" for none
  };
  // This path inside the temporary directory is never created.
  const std::string missing = dir.Sub("missing.bxj");
  // The order of the cases follows the order of Begin's checks. "0.2" is a valid number but gives
  // an interval under a second, which is why its message differs from the non-number cases.
  const Case cases[] = {
      {"no interval", [](FrmScheduler& w) { w.optTimeBased->click(); },
       "Please enter a time interval", ""},
      {"negative hours",
       [](FrmScheduler& w) {
         w.optTimeBased->click();
         Type(w.txtHours, "-1");
         Type(w.txtSeconds, "5");
       },
       "Invalid time for hours", "txtHours"},
      {"minutes not a number",
       [](FrmScheduler& w) {
         w.optTimeBased->click();
         Type(w.txtMinutes, "ten");
       },
       "Invalid time for minutes", "txtMinutes"},
      {"seconds not a number",
       [](FrmScheduler& w) {
         w.optTimeBased->click();
         Type(w.txtSeconds, "1:30");
       },
       "Invalid time for seconds", "txtSeconds"},
      {"less than a second",
       [](FrmScheduler& w) {
         w.optTimeBased->click();
         Type(w.txtSeconds, "0.2");
       },
       "Please enter a valid time interval.", ""},
      {"no job file",
       [](FrmScheduler& w) {
         w.optTimeBased->click();
         Type(w.txtSeconds, "5");
         w.cbScheduledJobFile->setEditText("");
       },
       "Please enter a job file", "cmdSelectScheduledJobFile"},
      {"job file missing (time based)",
       [&missing](FrmScheduler& w) {
         w.optTimeBased->click();
         Type(w.txtSeconds, "5");
         w.cbScheduledJobFile->setEditText(QString::fromStdString(missing));
       },
       "Job file does not exist", "cmdSelectScheduledJobFile"},
      {"job file missing (calendar)",
       [&missing](FrmScheduler& w) {
         w.cbScheduledJobFile->setEditText(QString::fromStdString(missing));
       },
       "Job file does not exist", "cmdSelectScheduledJobFile"},
      {"days", [](FrmScheduler& w) { Type(w.txtNumDays, "0"); }, "Invalid number of days entered.",
       "txtNumDays"},
      {"no weekday", [](FrmScheduler& w) { w.optWeekly->click(); },
       "Please select day(s) of the week to run the job.", ""},
      {"day of month",
       [](FrmScheduler& w) {
         w.optMonthly->click();
         Type(w.txtDayOfMonth, "32");
       },
       "Date must be between 1 and 31", "txtDayOfMonth"},
      {"months",
       [](FrmScheduler& w) {
         w.optMonthly->click();
         Type(w.txtNumMonths, "13");
       },
       "Number of months must be between 1 and 12", "txtNumMonths"},
  };
  // Each case opens a fresh window with the valid job file, so only the case's own input is wrong.
  // A refused Begin must leave the timer stopped and the buttons in their idle state.
  for (const Case& c : cases) {
    prompter->shown.clear();
    auto window = Open();
    window->cbScheduledJobFile->setEditText(QString::fromStdString(job));
    c.enter(*window);
    window->cmdStartTimer->click();
    ASSERT_EQ(prompter->shown.size(), 1u) << c.name;
    EXPECT_EQ(prompter->shown[0], std::string("|") + c.message) << c.name;
    EXPECT_FALSE(window->Timer1->isActive()) << c.name;
    EXPECT_TRUE(window->cmdStartTimer->isEnabled()) << c.name;
    EXPECT_FALSE(window->cmdEndTimer->isEnabled()) << c.name;
    // The focus is checked only for cases that name a control.
    if (*c.focused) {
      EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focused) << c.name;
    }
  }
}

TEST_F(FrmSchedulerTest, BlankFieldsAreTakenAsZeroOrOneAndAHiddenSpacingIsReset) {
  auto window = Open();
  window->cbScheduledJobFile->setEditText(QString::fromStdString(job));
  window->optTimeBased->click();
  // The blank hours and the space-only minutes are written back as 0, and the 30 seconds alone
  // make a valid interval.
  Type(window->txtHours, "");
  Type(window->txtMinutes, " ");
  Type(window->txtSeconds, "30");
  window->cmdStartTimer->click();
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_EQ(window->txtHours->text(), "0");
  EXPECT_EQ(window->txtMinutes->text(), "0");
  // End stops the schedule so the next Begin is validated again.
  window->cmdEndTimer->click();

  // A wrong week spacing while the weekly frame is hidden cannot be focused: it becomes 1.
  window->optCalendarBased->click();
  // The weeks box is validated even in daily mode, and because its frame is hidden it cannot take
  // the focus, so its value is reset to 1 while the message is still shown.
  Type(window->txtNumWeeks, "x");
  window->cmdStartTimer->click();
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "|Invalid number of weeks entered.");
  EXPECT_EQ(window->txtNumWeeks->text(), "1");
}

TEST_F(FrmSchedulerTest, BeginLocksTheInputsEndUnlocksThemAndHidingKeepsTheSchedule) {
  auto window = Open();
  window->cbScheduledJobFile->setEditText(QString::fromStdString(job));
  window->optTimeBased->click();
  Type(window->txtSeconds, "2");
  window->cmdStartTimer->click();
  ASSERT_TRUE(prompter->shown.empty()) << prompter->shown[0];
  EXPECT_TRUE(window->Timer1->isActive());
  // The timer ticks every 1000 ms, not once per 2-second job interval.
  EXPECT_EQ(window->Timer1->interval(), 1000);
  EXPECT_FALSE(window->cmdStartTimer->isEnabled());
  EXPECT_TRUE(window->cmdEndTimer->isEnabled());
  // Every input that defines the schedule, including the job file picture and a weekday box, is
  // disabled while the schedule runs.
  for (QWidget* input : std::initializer_list<QWidget*>{
           window->txtHours, window->txtMinutes, window->txtSeconds, window->cbScheduledJobFile,
           window->cmdSelectScheduledJobFile, window->picScheduledJobFile, window->optDaily,
           window->cbHours, window->txtNumDays, window->txtNumWeeks, window->chkWeekday[3],
           window->txtDayOfMonth, window->txtNumMonths})
    EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
  // The mode choice, the persist box and optSkip stay enabled while the schedule runs.
  for (QWidget* free :
       std::initializer_list<QWidget*>{window->optTimeBased, window->optCalendarBased,
                                       window->chkPersistRunning, window->optSkip})
    EXPECT_TRUE(free->isEnabled()) << free->objectName().toStdString();
  // The running job became the newest scheduled job file.
  EXPECT_EQ(window->cbScheduledJobFile->itemText(0).toStdString(), job);

  enum class How { kDone, kEscape, kClose };
  // Done, Escape and close each only hide the window, and the window is shown again before each
  // try.
  for (How how : {How::kDone, How::kEscape, How::kClose}) {
    window->show();
    if (how == How::kDone) window->cmdDone->click();
    if (how == How::kEscape) QTest::keyClick(window->tsScheduler, Qt::Key_Escape);
    if (how == How::kClose) window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->Timer1->isActive()) << "hiding never stops the schedule";
  }

  // End stops the timer and gives back the inputs that Begin locked.
  window->cmdEndTimer->click();
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_TRUE(window->cmdStartTimer->isEnabled());
  EXPECT_FALSE(window->cmdEndTimer->isEnabled());
  EXPECT_TRUE(window->txtSeconds->isEnabled());
  EXPECT_TRUE(window->cmdSelectScheduledJobFile->isEnabled());
}

TEST_F(FrmSchedulerTest, ATickDuringARunNeverStartsASecondRun) {
  auto window = Open();
  window->cbScheduledJobFile->setEditText(QString::fromStdString(job));
  window->optTimeBased->click();
  Type(window->txtSeconds, "1");
  // runs counts the job calls, inRun is the current nesting depth and deepest is the greatest
  // depth seen.
  int runs = 0, inRun = 0, deepest = 0;
  window->scheduler().RunTheJobEvent = [&](std::string& file) {
    EXPECT_EQ(file, job);
    ++runs;
    deepest = std::max(deepest, ++inRun);
    // The run takes several intervals and lets the window's events run meanwhile, as a job
    // run does; the timer keeps firing.
    clock.Advance(5000);
    // While the handler waits here, timer ticks are still delivered, so a tick can come in the
    // middle of a run.
    QTest::qWait(120);
    --inRun;
  };
  window->cmdStartTimer->click();
  // After Begin, the timer is made to tick every 10 ms. Elapsed time comes from the fake clock, so
  // faster ticks do not shorten the schedule.
  window->Timer1->setInterval(10);  // ticks of the test's clock come fast
  // Advancing by 1000 ms makes the first 1-second interval elapse.
  clock.Advance(1000);
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs >= 3; }, 5000));
  window->cmdEndTimer->click();
  // A depth of 1 means no tick started a run while another was in progress.
  EXPECT_EQ(deepest, 1) << "a run started inside another";
}

TEST_F(FrmSchedulerTest, TheFileButtonAndItsPictureChooseAJobFile) {
  auto window = Open();
  const std::string other = dir.WriteFile("other.bxj", "");
  // The answers are used in order: an empty one, a file that is absent, then other, then job.
  desktop->files = {"", dir.Sub("gone.bxj"), other, job};
  window->cmdSelectScheduledJobFile->click();
  // The empty answer gives "Please select a job file", and the absent file gives "Job file does
  // not exist".
  window->cmdSelectScheduledJobFile->click();
  ASSERT_EQ(prompter->shown.size(), 2u);
  EXPECT_EQ(prompter->shown[0], "|Please select a job file");
  EXPECT_EQ(prompter->shown[1], "|Job file does not exist");
  EXPECT_EQ(desktop->fileTitles[0], "Select .BXJ Job File");
  EXPECT_EQ(desktop->filters[0], "BXJ Job File (*.bxj)|*.bxj");

  window->cmdSelectScheduledJobFile->click();
  // Clicking the picture opens the same picker and takes the fourth answer.
  QTest::mouseClick(window->picScheduledJobFile, Qt::LeftButton);
  EXPECT_EQ(prompter->shown.size(), 2u);
  EXPECT_EQ(window->cbScheduledJobFile->currentText().toStdString(), job);
  // Refused answers are not added to the list, so it holds only the two accepted files, job
  // newest.
  ASSERT_EQ(window->cbScheduledJobFile->count(), 2);
  EXPECT_EQ(window->cbScheduledJobFile->itemText(0).toStdString(), job) << "newest first";
  EXPECT_EQ(window->cbScheduledJobFile->itemText(1).toStdString(), other);
}

TEST_F(FrmSchedulerTest, SettingsSurviveAndRestartOnLoadBeginsAgain) {
  {
    auto window = Open();
    window->cbScheduledJobFile->setEditText(QString::fromStdString(job));
    window->optTimeBased->click();
    Type(window->txtMinutes, "90");
    window->optSkip->click();
    // The persist box is ticked, so a schedule running at Unload restarts when the window is
    // loaded again.
    window->chkPersistRunning->click();
    // Tab 1 is selected before Unload, but the reopened window shows tab 0.
    window->tsScheduler->setCurrentIndex(1);
    window->cmdStartTimer->click();
    // Unload writes the controls to the settings file.
    ASSERT_TRUE(window->Unload());
  }
  EXPECT_EQ(GetProfileString(ini, "frmScheduler", "txtMinutes", "", 500), "90");
  // Option buttons are stored as "True" or "False".
  EXPECT_EQ(GetProfileString(ini, "frmScheduler", "optSkip", "", 500), "True");
  // Fresh history lists mean the job file seen after reopening has to come from what was saved.
  lists = HistoryLists();
  auto again = Open();
  EXPECT_TRUE(again->optTimeBased->isChecked());
  EXPECT_TRUE(again->optSkip->isChecked());
  EXPECT_EQ(again->txtMinutes->text(), "90");
  EXPECT_EQ(again->cbScheduledJobFile->currentText().toStdString(), job);
  EXPECT_EQ(again->tsScheduler->currentIndex(), 0);
  // The timer is running again right after Load, because it was running with persist ticked at
  // Unload.
  EXPECT_TRUE(again->Timer1->isActive()) << "restarted on load";
  EXPECT_FALSE(again->cmdStartTimer->isEnabled());
  again->cmdEndTimer->click();
}

TEST_F(FrmSchedulerTest, CtrlTabCyclesTheTwoTabs) {
  auto window = Open();
  window->txtNumDays->setFocus();
  // Ctrl+Tab from a control inside the tabs moves to the next tab and wraps from the last to the
  // first, and Ctrl+Shift+Backtab moves back.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(window->tsScheduler->currentIndex(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(window->tsScheduler->currentIndex(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window->tsScheduler->currentIndex(), 1);
}

}  // namespace
}  // namespace braxel
