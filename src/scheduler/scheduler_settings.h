// SPDX-License-Identifier: GPL-3.0-or-later
// Section frmScheduler of the settings file: the scheduler window's settings, keyed by its
// control names. Booleans are written "True"/"False" and read by the general truth conversion;
// check boxes as "0"/"1"; dates as "YYYY-MM-DD HH:MM:SS" (read in that form or the Windows short
// form "M/D/YYYY h:mm:ss AM"); the job file text is written only (the window's list comes from
// the history of scheduled job files).
#pragma once

#include "platform/profile.h"
#include "scheduler/schedule.h"
#include "settings/settings_values.h"

namespace braxel {

// Reads the section. Missing values give the defaults of ScheduleSettings; values of the time
// lists that are not one of their choices give the list's default; a missing date gives
// 2000-01-01 00:00:00 and a date that reads as neither stored form is absent (nullopt). Of
// each group of option buttons the last one stored as true is chosen (the first when none is).
// cbScheduledJobFile is read too, for a window whose history list is empty.
ScheduleSettings ReadSchedulerSettings(const SettingsReader& reader);

// The values of the section in the order a save writes them; an absent date is written "".
ProfileSectionValues SchedulerSectionValues(const ScheduleSettings& settings);

}  // namespace braxel
