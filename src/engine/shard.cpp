// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/shard.h"

#include <algorithm>

#include "engine/file_list.h"
#include "platform/path.h"

namespace braxel {

// Every path lands in exactly one share from 1 to count, and the result depends only on the bytes
// of the relative path, so separate machines agree on it.
int32_t ShareOfPath(std::string_view relativePath, int32_t count) {
  // With count 1 or less every path falls in share 1, which matches the default index of 1.
  if (count <= 1) return 1;
  uint64_t hash = 14695981039346656037ull;  // FNV-1a offset basis
  for (const char c : relativePath) {
    // Hashing the separator as '/' gives "a\b.jpg" on Windows the same share as "a/b.jpg"
    // elsewhere.
    const char portable = c == kPathSeparator ? '/' : c;
    hash ^= static_cast<unsigned char>(portable);
    hash *= 1099511628211ull;  // FNV prime
  }
  // FNV's low bits mix poorly for short texts; a final avalanche spreads every input bit.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53ull;
  hash ^= hash >> 33;
  // A remainder of 0 to count - 1 becomes a share of 1 to count; with count 4, a remainder of 3
  // gives share 4.
  return static_cast<int32_t>(hash % static_cast<uint64_t>(count)) + 1;
}

std::string PathRelativeToRoot(std::string_view file, std::string_view inputRoot) {
  // The strict size test leaves a file equal to the root unchanged instead of returning an empty
  // path, and an empty root leaves every path whole.
  if (!inputRoot.empty() && file.size() > inputRoot.size() && file.starts_with(inputRoot))
    return std::string(file.substr(inputRoot.size()));
  return std::string(file);
}

void KeepShareOfFiles(const ShardSelection& shard, int jobNumber, const clsConversionOptions& item,
                      std::vector<std::string>& files) {
  if (!shard.Splits()) return;
  if (GetItemShape(item) == ItemShape::kManyToOne) {
    // Job 3 writing "out.pdf" uses the key "#3:out.pdf", so a run keeps either all of that item's
    // files or none of them.
    const std::string key = "#" + std::to_string(jobNumber) + ":" + FileNameOf(item.sTargetFile);
    if (ShareOfPath(key, shard.count) != shard.index) files.clear();
    return;
  }
  const std::string root = ComputeOutputNaming(item).sInputRoot;
  // erase_if removes files from other shares and keeps the remaining ones in their listed order.
  std::erase_if(files, [&](const std::string& file) {
    return ShareOfPath(PathRelativeToRoot(file, root), shard.count) != shard.index;
  });
}

}  // namespace braxel
