// SPDX-License-Identifier: GPL-3.0-or-later
// Shares of a job for runs on several machines (--shard I/N): every run of the same job with
// the same N takes a disjoint share of each item's files, and the N shares together are all of
// them. A file's share follows from its path relative to the item's input folder alone, so it
// does not depend on the order of a listing, on the machine that lists it or on where the
// folder is mounted there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion_item.h"

namespace braxel {

struct ShardSelection {
  int32_t index = 1;  // 1 to count
  int32_t count = 1;  // 1: the run takes every file
  bool Splits() const { return count > 1; }
};

// The share (1 to count) of `relativePath`: a 64-bit FNV-1a hash of its bytes, with the
// platform's separators written "/", mixed and reduced modulo count. Never changes between
// versions: a changed hash would give a re-run shard other files than its first run.
int32_t ShareOfPath(std::string_view relativePath, int32_t count);

// `file`'s path relative to `inputRoot` (the item's input folder with its trailing separator),
// or `file` itself when it lies elsewhere.
std::string PathRelativeToRoot(std::string_view file, std::string_view inputRoot);

// Keeps the files of `shard`'s share in `files` (of `item`, in their order). Many inputs
// converted into one output file go whole to one share, chosen by the job number and the
// output's file name, since several runs writing one output would undo each other.
void KeepShareOfFiles(const ShardSelection& shard, int jobNumber, const clsConversionOptions& item,
                      std::vector<std::string>& files);

}  // namespace braxel
