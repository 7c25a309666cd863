// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run_switches.h"

#include "engine/session.h"
#include "platform/text.h"

namespace braxel {
namespace {

// More shares than this would leave most of them empty.
constexpr int32_t kMaxShards = 1000000;

}  // namespace

std::optional<ShardSelection> ParseShard(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto index = ParseInt32(text.substr(0, slash));
  const auto count = ParseInt32(text.substr(slash + 1));
  if (!index || !count || *count < 1 || *count > kMaxShards || *index < 1 || *index > *count)
    return std::nullopt;
  return ShardSelection{*index, *count};
}

// Only "--threads" and "--shard" are taken out; a later repeat replaces the earlier value. On the
// first refused switch it returns at once, so `rest` then holds only the arguments before it.
RunSwitches TakeRunSwitches(const std::vector<std::string>& arguments) {
  RunSwitches switches;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string name = argument;
    std::optional<std::string> value;
    // Only "--" arguments split at '=', so "/S=x" passes on whole. "--shard=2/3" gives name
    // "--shard" and value "2/3"; "--shard=" gives an empty value, which is refused.
    if (const size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    if (name != "--threads" && name != "--shard") {
      switches.rest.push_back(argument);
      continue;
    }
    if (!value) {
      if (i + 1 == arguments.size()) {
        switches.error = name + " needs a value";
        return switches;
      }
      // The next argument is taken as the value whatever it is, even another "--" switch.
      value = arguments[++i];
    }
    if (name == "--threads") {
      const auto threads = ParseInt32(*value);
      // Zero is accepted; the message gives it as every processor.
      if (!threads || *threads < 0 || *threads > kMaxWorkerThreads) {
        switches.error = "--threads needs a number of workers from 0 (every processor) to " +
                         std::to_string(kMaxWorkerThreads) + ", not \"" + *value + "\"";
        return switches;
      }
      switches.threads = *threads;
    } else {
      switches.shard = ParseShard(*value);
      if (!switches.shard) {
        switches.error = "--shard needs I/N, this run's share I of N (1 <= I <= N), not \"" + *value + "\"";
        return switches;
      }
    }
  }
  return switches;
}

}  // namespace braxel
