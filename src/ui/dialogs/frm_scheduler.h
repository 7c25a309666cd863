// SPDX-License-Identifier: GPL-3.0-or-later
// frmScheduler: the scheduler window ("Schedule a Job"). A thin view over SchedulerModel: its
// controls show and edit the model's settings, Begin and End start and stop the schedule, and
// its one-second timer Timer1 drives the scheduler's tick whether the window is shown or hidden.
// The main window creates it once, binds it to its session, sets the scheduler's events
// (RunTheJobEvent, DisplayTimeRemainingEvent), loads it, and keeps it for the whole program run.
// Done, Escape and the window's close button only hide it; a running schedule goes on.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <string>

#include "engine/session.h"
#include "scheduler/scheduler.h"
#include "scheduler/scheduler_model.h"
#include "settings/history_lists.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace braxel::ui {

class FrmScheduler : public QDialog, private SchedulerWindow {
  Q_OBJECT
 public:
  // `clock` and `lists` (the main window's history lists) must outlive the window.
  FrmScheduler(const SchedulerClock& clock, HistoryLists& lists, QWidget* parent = nullptr);
  ~FrmScheduler() override;

  SchedulerModel& model() { return model_; }
  Scheduler& scheduler() { return model_.scheduler(); }

  // Ties the schedule to the main window's session (bSchedulerEnabled, a pause ends it).
  void BindSession(Session& session);
  // The window's load and the main window's part after it: the settings section, the job file
  // history, and Begin when restart on load is set.
  void Load(const std::string& iniFile);
  // ShowScheduler's part: the job file history read anew, then the window shown modally.
  void ShowModally(const std::string& iniFile);
  // The window's unload: the history and the settings section written.
  bool Unload();

  // Begin and End as their buttons do them.
  void cmdStartTimer_Click();
  void cmdEndTimer_Click();

  QLabel* Label1;
  QComboBox* cbScheduledJobFile;
  QPushButton* cmdSelectScheduledJobFile;
  QLabel* picScheduledJobFile;
  QTabWidget* tsScheduler;
  QRadioButton* optTimeBased;
  QRadioButton* optCalendarBased;
  QGroupBox* fraTimeBased;
  QGroupBox* fraCalendarBased;
  QLineEdit* txtHours;
  QLineEdit* txtMinutes;
  QLineEdit* txtSeconds;
  QComboBox* cbHours;
  QComboBox* cbMinutes;
  QComboBox* cbAmPm;
  QRadioButton* optDaily;
  QRadioButton* optWeekly;
  QRadioButton* optMonthly;
  QGroupBox* fraDaily;
  QGroupBox* fraWeekly;
  QGroupBox* fraMonthly;
  QRadioButton* optNumDays;
  QLineEdit* txtNumDays;
  QRadioButton* optWeekdays;
  QLineEdit* txtNumWeeks;
  // chkSun .. chkSat.
  std::array<QCheckBox*, 7> chkWeekday;
  QLineEdit* txtDayOfMonth;
  QLineEdit* txtNumMonths;
  QCheckBox* chkPersistRunning;
  QRadioButton* optImmediately;
  QRadioButton* optSkip;
  QPushButton* cmdStartTimer;
  QPushButton* cmdEndTimer;
  QPushButton* cmdDone;
  QTimer* Timer1;

 signals:
  // The schedule began or ended (the main window refreshes its commands and caption).
  void scheduleStateChanged(bool running);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // SchedulerWindow.
  std::string PickFile(const std::string& title, const std::string& filter) override;
  void FocusAfterScheduleError(int32_t code) override;
  void ScheduleControlsLocked(bool locked) override;

  void BuildLayout();
  // The controls from the model's settings and back.
  void ShowSettings();
  void TakeSettings();
  void ShowJobFileList();
  // Only the chosen mode's frame and calendar kind's frame are visible.
  void ShowChosenFrames();
  void TimerEnabledChanged(bool enabled);
  void cmdSelectScheduledJobFile_Click();

  SchedulerModel model_;
};

}  // namespace braxel::ui
