// SPDX-License-Identifier: GPL-3.0-or-later
// The run switches --threads and --shard, taken out of the arguments before the "/" switches.
#include "cli/run_switches.h"

#include <gtest/gtest.h>

namespace braxel {
namespace {

// Each row is one argument list, with what TakeRunSwitches must take out of it and what it must
// leave behind; a failing row gives instead a fragment that the refusal text has to contain.
struct SwitchCase {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<int32_t> threads;
  std::optional<std::pair<int32_t, int32_t>> shard;
  std::vector<std::string> rest;
  const char* error;  // a fragment of the refusal, or "" when accepted
};

// Lets gtest print a failing parameter by its name instead of dumping the structure's bytes.
void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

// A switch may come first or last, with its value as the next argument or joined by "="; the rest
// keeps the remaining arguments in their order, and a double-dash switch that is not a run switch,
// such as --version, stays in it.
const SwitchCase kCases[] = {
    {"None", {"/S", "a.png", "/T", "b.jpg"}, {}, {}, {"/S", "a.png", "/T", "b.jpg"}, ""},
    {"ThreadsFirst", {"--threads", "4", "/J", "job.bxj"}, 4, {}, {"/J", "job.bxj"}, ""},
    {"ThreadsLastWithEquals", {"/J", "job.bxj", "--threads=0"}, 0, {}, {"/J", "job.bxj"}, ""},
    {"ShardAsInTheParallelExample", {"--shard", "3/8", "/J", "job.bxj", "/L", "log-3.txt"}, {}, std::pair{3, 8},
     {"/J", "job.bxj", "/L", "log-3.txt"}, ""},
    {"Both", {"--shard=1/1", "--threads", "2", "/S", "x"}, 2, std::pair{1, 1}, {"/S", "x"}, ""},
    {"ShardZero", {"--shard", "0/8"}, {}, {}, {}, "--shard needs I/N"},
    {"ShardBeyondCount", {"--shard", "9/8"}, {}, {}, {}, "not \"9/8\""},
    {"ShardWithoutSlash", {"--shard", "3"}, {}, {}, {}, "--shard needs I/N"},
    {"ShardMissingValue", {"/S", "x", "--shard"}, {}, {}, {}, "--shard needs a value"},
    {"ThreadsNegative", {"--threads", "-1"}, {}, {}, {}, "--threads needs a number"},
    {"ThreadsNotANumber", {"--threads=many"}, {}, {}, {}, "not \"many\""},
    {"ThreadsTooMany", {"--threads", "100000"}, {}, {}, {}, "from 0 (every processor) to 256"},
    {"OtherDoubleDashKept", {"--version"}, {}, {}, {"--version"}, ""},
};

class RunSwitchesTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(RunSwitchesTest, TakesTheRunSwitches) {
  const SwitchCase& c = GetParam();
  const RunSwitches s = TakeRunSwitches(c.arguments);
  // A non-empty fragment marks a refused case; only the error text is checked then, and threads,
  // shard and rest are ignored.
  if (*c.error) {
    EXPECT_NE(s.error.find(c.error), std::string::npos) << s.error;
    return;
  }
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.threads, c.threads);
  // Asserted, not just expected, so c.shard is only dereferenced below when both sides hold a
  // value.
  ASSERT_EQ(s.shard.has_value(), c.shard.has_value());
  if (s.shard) {
    EXPECT_EQ(s.shard->index, c.shard->first);
    EXPECT_EQ(s.shard->count, c.shard->second);
  }
  EXPECT_EQ(s.rest, c.rest);
}

// Each case's name becomes the test's suffix, so the names must stay unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, RunSwitchesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace braxel
