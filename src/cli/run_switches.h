// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own run switches, given beside the "/" switches of a command line:
// "--threads N" (workers per item; 0 every processor) and "--shard I/N" (this run's share of
// every item's files). Either may also be written "--threads=N", "--shard=I/N", anywhere among
// the arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/shard.h"

namespace braxel {

struct RunSwitches {
  std::optional<int32_t> threads;
  std::optional<ShardSelection> shard;
  std::vector<std::string> rest;  // every other argument, in order
  std::string error;              // why a run switch was refused; empty when none was
};

// Takes the run switches out of `arguments` (the program's arguments without its name).
RunSwitches TakeRunSwitches(const std::vector<std::string>& arguments);

// "I/N" with 1 <= I <= N (blanks around the numbers allowed); nullopt otherwise.
std::optional<ShardSelection> ParseShard(std::string_view text);

}  // namespace braxel
