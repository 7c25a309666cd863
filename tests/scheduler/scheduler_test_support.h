// SPDX-License-Identifier: GPL-3.0-or-later
// Test helpers of the scheduler: a clock the test moves by hand and a time zone set for one test.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "scheduler/scheduler.h"

namespace braxel::test {

// Both clocks in milliseconds of test time. Advance moves both (time passing, or the machine
// asleep); JumpWall sets the wall clock alone (the user changed the clock).
class FakeSchedulerClock final : public SchedulerClock {
 public:
  int64_t WallSeconds() const override {
    return wallMs_ >= 0 ? wallMs_ / 1000 : -((-wallMs_ + 999) / 1000);
  }
  int64_t IntervalMs() const override { return monotonicMs_; }
  void Advance(int64_t ms) {
    wallMs_ += ms;
    monotonicMs_ += ms;
  }
  void JumpWall(int64_t ms) { wallMs_ += ms; }
  void SetWallSeconds(int64_t seconds) { wallMs_ = seconds * 1000; }

 private:
  int64_t wallMs_ = 0;
  int64_t monotonicMs_ = 1'000'000;
};

// Sets TZ for the lifetime of the object and restores it afterwards.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

// "YYYY-MM-DD HH:MM:SS" local time as an epoch second (the test's time zone).
inline int64_t LocalSeconds(const std::string& text) {
  return EpochOfLocalTime(*ParseStoredDate(text));
}

}  // namespace braxel::test
