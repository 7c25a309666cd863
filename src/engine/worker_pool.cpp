// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "imaging/core/codec_threads.h"

namespace braxel {

WorkerPool::WorkerPool(int threads) {
  const int count = std::max(threads, 1);
  threads_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Submit(std::function<void()> task, bool first) {
  {
    std::lock_guard lock(mutex_);
    if (first) {
      tasks_.push_front(std::move(task));
    } else {
      tasks_.push_back(std::move(task));
    }
  }
  wake_.notify_one();
}

void WorkerPool::Work() {
  // Each worker converts files of its own: codecs and image operations run on the worker alone.
  imaging::SetWorkThreadsOfThisThread(1);
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // stopping, and nothing left to do
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

namespace {

// The indices of one ShareWork call; helpers hold it, so it outlives a caller that returned.
struct SharedIndices {
  explicit SharedIndices(int total) : count(total) {}
  const int count;
  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable allDone;
  int done = 0;  // under mutex
  const std::function<void(int)>* body = nullptr;

  // Runs indices until none is left.
  void Take() {
    for (int index = next.fetch_add(1); index < count; index = next.fetch_add(1)) {
      (*body)(index);
      std::lock_guard lock(mutex);
      if (++done == count) allDone.notify_all();
    }
  }
};

}  // namespace

void ShareWork(WorkerPool* pool, int count, const std::function<void(int)>& body) {
  if (count <= 0) return;
  auto shared = std::make_shared<SharedIndices>(count);
  shared->body = &body;
  // Offered first, so an idle worker helps with a file in hand before it starts another.
  const int helpers = pool ? std::min(count - 1, pool->size()) : 0;
  for (int i = 0; i < helpers; ++i) pool->Submit([shared] { shared->Take(); }, /*first=*/true);
  shared->Take();
  std::unique_lock lock(shared->mutex);
  shared->allDone.wait(lock, [&] { return shared->done == count; });
}

}  // namespace braxel
