// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler window's model: Begin, End, the job file button and the settings section.
#include "scheduler/scheduler_model.h"

#include <span>
#include <vector>

#include "engine/process_state.h"
#include "engine/prompter.h"
#include "engine/translate.h"
#include "platform/files.h"
#include "platform/text.h"
#include "scheduler/scheduler_settings.h"
#include "settings/main_settings.h"

namespace braxel {
namespace {

void Tell(const std::string& text) { CurrentPrompter().Information("", Translate(text)); }

}  // namespace

void SchedulerModel::BindSession(Session& session, std::function<void(bool)> onTimerChanged) {
  scheduler_.TimerEnabledChanged = [&session,
                                    onTimerChanged = std::move(onTimerChanged)](bool enabled) {
    session.bSchedulerEnabled = enabled;
    if (onTimerChanged) onTimerChanged(enabled);
  };
  session.bSchedulerEnabled = scheduler_.TimerEnabled();
  session.stopScheduler = [this] { EndTimer(); };
}

void SchedulerModel::Load(const std::string& iniFile) {
  ReadIniFileScheduler(iniFile);
  SetUpScheduler(iniFile);
  if (settings.chkPersistRunning != 0) {
    SetUpScheduler(iniFile);
    cmdStartTimer_Click();
  }
}

void SchedulerModel::ReadIniFileScheduler(const std::string& iniFile) {
  iniFile_ = iniFile;
  settings = ReadSchedulerSettings(SettingsReader(iniFile));
}

void SchedulerModel::SetUpScheduler(const std::string& iniFile) {
  iniFile_ = iniFile;
  lists_.CreateScheduleList(iniFile);
  ShowJobFileList();
}

MruComboContents SchedulerModel::JobFileList() const { return ComboFromMRU(History()); }

void SchedulerModel::ShowJobFileList() {
  const MruComboContents list = JobFileList();
  if (list.selected >= 0)
    settings.cbScheduledJobFile = list.items[static_cast<size_t>(list.selected)];
}

void SchedulerModel::ShowScheduleError(int32_t code) {
  Tell(ScheduleErrorText(code));
  if (window_) window_->FocusAfterScheduleError(code);
}

int32_t SchedulerModel::cmdStartTimer_Click() {
  if (locked_) return 0;  // Begin is disabled while a schedule is active
  Schedule schedule;
  const int32_t code = ValidateScheduleInput(settings, &schedule);
  if (code != 0) {
    ShowScheduleError(code);
    return code;
  }

  if (schedule.mode == ScheduleMode::kTimeBased) {
    scheduler_.StartRelativeTimer(schedule);
  } else {
    // The whole sentence, number included, is the text the translator looks up.
    static constexpr const char* kShorterMonths[] = {
        TranslatableText(
            "If a month has fewer than 29 days then the job will run on the last day of the month"),
        TranslatableText(
            "If a month has fewer than 30 days then the job will run on the last day of the month"),
        TranslatableText(
            "If a month has fewer than 31 days then the job will run on the last day of the month"),
    };
    if (schedule.kind == CalendarKind::kMonthly && schedule.dayOfMonth >= 29)
      Tell(kShorterMonths[schedule.dayOfMonth - 29]);
    settings.dtTargetComplete = scheduler_.StartCalendarTimer(schedule);
    settings.dtUserTargetTime = scheduler_.dtUserTargetTime();
  }

  locked_ = true;
  if (window_) window_->ScheduleControlsLocked(true);
  // The running job file becomes the newest entry of the history, which the window shows as its
  // job file when it loads again: a schedule restarted on load runs the same job even when its
  // path was typed rather than chosen with the file button.
  History().AddUniqueItemToCollection(schedule.jobFile);
  History().WriteCollectionToIniFile();
  scheduler_.StartTimer();
  return 0;
}

void SchedulerModel::EndTimer() {
  scheduler_.EndTimer();
  locked_ = false;
  if (window_) window_->ScheduleControlsLocked(false);
}

bool SchedulerModel::cmdSelectScheduledJobFile_Click() {
  if (!window_) return false;
  const std::string path =
      window_->PickFile(Translate("Select .BXJ Job File"), kScheduledJobFileFilter);
  if (path.empty()) {
    Tell("Please select a job file");
    return false;
  }
  if (!FileExists(path)) {
    Tell("Job file does not exist");
    return false;
  }
  History().AddUniqueItemToCollection(path);
  settings.cbScheduledJobFile = path;
  ShowJobFileList();
  return true;
}

namespace {

// The section a save writes: everything when the settings pass the checks, otherwise only
// restart on load switched off.
ProfileSectionValues SectionToSave(ScheduleSettings& settings) {
  const int32_t code = ValidateScheduleInput(settings);
  if (code == 0) return SchedulerSectionValues(settings);
  if (code == schedule_error::kNoWeekday) Tell(ScheduleErrorText(code));
  return ProfileSectionValues{kSchedulerSection, {{"chkPersistRunning", "0"}}};
}

}  // namespace

bool SchedulerModel::SaveIniFileScheduler() {
  if (Process().bCommandLineMode || iniFile_.empty()) return false;
  const ProfileSectionValues section = SectionToSave(settings);
  return WriteProfileSections(iniFile_, std::span(&section, 1));
}

bool SchedulerModel::Unload() {
  if (Process().bCommandLineMode || iniFile_.empty()) return false;
  std::vector<ProfileSectionValues> sections;
  if (auto history = History().SectionToWrite()) sections.push_back(std::move(*history));
  sections.push_back(SectionToSave(settings));
  const bool written = WriteProfileSections(iniFile_, sections);
  History().Release();
  return written;
}

}  // namespace braxel
