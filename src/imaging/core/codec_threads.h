// SPDX-License-Identifier: GPL-3.0-or-later
// How many threads a codec library may use for one image: the machine's cores, at most 8.
#pragma once

#include <algorithm>
#include <thread>

namespace braxel::imaging {

inline int CodecThreadCount() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

}  // namespace braxel::imaging
