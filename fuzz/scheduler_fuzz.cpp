// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of the scheduler's readers: the stored date forms and section frmScheduler
// of a settings file, then the schedule it describes run for a few hundred ticks on a fake
// clock, so every number the checks let through meets the date arithmetic.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/profile.h"
#include "scheduler/schedule.h"
#include "scheduler/scheduler.h"
#include "scheduler/scheduler_settings.h"
#include "settings/settings_values.h"

namespace {

using namespace braxel;

class FuzzClock final : public SchedulerClock {
 public:
  int64_t WallSeconds() const override { return wall; }
  int64_t IntervalMs() const override { return monotonic; }
  int64_t wall = 0;
  int64_t monotonic = 0;
};

// An existing file, so the checks look at the numbers rather than stop at the job file.
const std::string& ExistingJobFile() {
  static const std::string path = [] {
    std::string p = "/tmp/braxel-scheduler-fuzz.bxj";
    if (FILE* f = std::fopen(p.c_str(), "w")) std::fclose(f);
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)ParseStoredDate(text);

  ScheduleSettings settings =
      ReadSchedulerSettings(SettingsReader(ProfileDocument::FromText(text)));
  settings.cbScheduledJobFile = ExistingJobFile();
  Schedule schedule;
  if (ValidateScheduleInput(settings, &schedule) != 0) return 0;

  // Start somewhere between 1970 and about 2300, and move the clocks by steps from the input:
  // a second, a minute, an hour, or a day at a time.
  FuzzClock clock;
  uint64_t seed = 1469598103934665603ull;
  for (const uint8_t byte : text) seed = (seed ^ byte) * 1099511628211ull;
  clock.wall = static_cast<int64_t>(seed % 10'000'000'000ull);
  Scheduler scheduler(clock);
  scheduler.RunTheJobEvent = [&](std::string&) { clock.monotonic += 1500; };
  if (schedule.mode == ScheduleMode::kTimeBased) {
    scheduler.StartRelativeTimer(schedule);
  } else {
    scheduler.StartCalendarTimer(schedule);
  }
  scheduler.StartTimer();
  static constexpr int64_t kSteps[] = {1, 60, 3600, 86400};
  for (size_t i = 0; i < 300; ++i) {
    const int64_t step = kSteps[(seed >> (2 * (i % 32))) & 3];
    clock.wall += step;
    clock.monotonic += step * 1000;
    scheduler.Timer1_Timer();
  }
  return 0;
}
