// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed set of worker threads that run submitted tasks in submission order, one task per
// worker at a time. The run engine keeps one pool per session for the files of its items.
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

  // Queues `task`; the first idle worker runs it. A task must not throw: whatever it needs to
  // report it stores itself.
  void Submit(std::function<void()> task);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace braxel
