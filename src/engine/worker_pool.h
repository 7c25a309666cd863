// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed set of worker threads that run submitted tasks in submission order, one task per
// worker at a time. The run engine keeps one pool per session for the files of its items.
// Codecs and image operations called on a worker run on that worker alone, since the workers
// already keep the processors busy.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace braxel {

class WorkerPool {
 public:
  // Starts `threads` workers (at least 1).
  explicit WorkerPool(int threads);
  // Lets the workers finish every task already submitted, then joins them.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int size() const { return static_cast<int>(threads_.size()); }

  // Queues `task` (before every queued task with `first`); the first idle worker runs it. A
  // task must not throw: whatever it needs to report it stores itself.
  void Submit(std::function<void()> task, bool first = false);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Runs body(0) ... body(count - 1) on the calling thread, helped by idle workers of `pool`
// (none when it is null), and returns when every index has run. The caller takes part and only
// waits for indices a running helper has taken, so a worker of `pool` may call it without
// waiting for itself; helpers that start after the last index was taken do nothing. `body`
// must not throw.
void ShareWork(WorkerPool* pool, int count, const std::function<void(int)>& body);

}  // namespace braxel
