// SPDX-License-Identifier: GPL-3.0-or-later
// How many threads a codec library or an image operation may use for one image: the machine's
// cores (codecs: at most 8), unless the calling thread set its own number.
#pragma once

#include <algorithm>
#include <thread>

namespace braxel::imaging {

namespace detail {
inline thread_local unsigned tWorkThreads = 0;
}  // namespace detail

// Sets the threads work on one image may use when it runs on this thread (0: the default). The
// workers of a run that converts files side by side set 1: the files already use the cores.
inline void SetWorkThreadsOfThisThread(unsigned threads) { detail::tWorkThreads = threads; }
// This thread's number, 0 when it set none.
inline unsigned WorkThreadsOfThisThread() { return detail::tWorkThreads; }

inline int CodecThreadCount() {
  if (WorkThreadsOfThisThread() > 0) return static_cast<int>(WorkThreadsOfThisThread());
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

}  // namespace braxel::imaging
