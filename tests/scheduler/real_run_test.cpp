// SPDX-License-Identifier: GPL-3.0-or-later
// A schedule on the machine's clocks: every 2 seconds, for about 7 seconds, a real job file is
// opened, rewound and run as the main window does on RunTheJobEvent, converting its files each
// time; the log file's lines count the runs. No window: the model is driven as the window would.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/conversion_fixtures.h"
#include "engine/job_run.h"
#include "engine/session.h"
#include "job/job_commands.h"
#include "job/job_file.h"
#include "job/job_test_support.h"
#include "platform/files.h"
#include "platform/text.h"
#include "scheduler/scheduler_model.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::TempDir;

// The main window's part in opening a job without any dialog.
class NoDialogs : public JobWindow {
 public:
  std::string PickFile(const std::string&, const std::string&, const std::string&, bool) override {
    return "";
  }
  bool AddComposedItem() override { return false; }
};

TEST(RealClockSchedule, EveryTwoSecondsRunsTheJobAndConvertsItsFiles) {
  TempDir dir;
  ASSERT_FALSE(test::WriteImage(dir.Sub("in/a.png"), 8, 5).empty());
  ASSERT_FALSE(test::WriteImage(dir.Sub("in/b.png"), 8, 6).empty());
  dir.MakeDir("out");

  // A job of one conversion item: every PNG of "in" to a BMP in "out".
  const std::string job = dir.Sub("every two seconds.bxj");
  ASSERT_TRUE(test::WritePngToBmpJob(job, dir.Sub("in"), dir.Sub("out")));

  Session session;
  InstallJobFileLoader(session);
  session.sLogFile = dir.Sub("log.txt");
  NoDialogs window;
  JobFileCommands commands(session, window);

  // The scheduler window's model, bound to the session as the main window binds it.
  SystemSchedulerClock clock;
  HistoryLists lists;
  SchedulerModel model(clock, lists);
  model.BindSession(session);
  int runs = 0;
  model.scheduler().RunTheJobEvent = [&](std::string& file) {
    ++runs;
    session.bAskToSaveBXJFileBeforeExit = false;
    commands.ConversionJobOpen(file);
    ConversionJobRewind(session);
    ConversionJobBegin(session);
  };
  model.SetUpScheduler(dir.Sub("QV_SearchHistory.INI"));
  model.settings.mode = ScheduleMode::kTimeBased;
  model.settings.txtSeconds = "2";
  model.settings.cbScheduledJobFile = job;
  ASSERT_EQ(model.cmdStartTimer_Click(), 0);
  ASSERT_TRUE(session.bSchedulerEnabled);
  Scheduler& scheduler = model.scheduler();

  // The one-second timer of the window, on the real clock.
  const auto start = std::chrono::steady_clock::now();
  for (int tick = 1; tick <= 7; ++tick) {
    std::this_thread::sleep_until(start + std::chrono::seconds(tick));
    scheduler.Timer1_Timer();
  }
  // A pause of the job in the main window ends the schedule.
  ConversionJobPause(session);
  EXPECT_FALSE(session.bSchedulerEnabled);
  EXPECT_FALSE(model.Locked());

  EXPECT_GE(runs, 3);
  EXPECT_LE(runs, 4);
  EXPECT_TRUE(FileExists(dir.Sub("out/a.bmp")));
  EXPECT_TRUE(FileExists(dir.Sub("out/b.bmp")));
  // One log line per converted file per run.
  int lines = 0;
  for (const std::string& line : SplitTextLines(test::ReadWholeFile(session.sLogFile)))
    if (line.find("a.png") != std::string::npos || line.find("b.png") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 2 * runs);
}

}  // namespace
}  // namespace braxel
