#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrel {

// A fixed set of threads that run submitted jobs in order of submission. Jobs still queued when the
// pool is destroyed are dropped; running ones finish first. A job that throws is reported like any
// guarded callback and its thread runs on.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> job);

 private:
  void run();

  // A plain flag under the mutex rather than the threads' stop tokens: with the MinGW-w64 threads a stop
  // request could miss a worker that was just going to wait, and the destructor's join then never ended.
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
};

}  // namespace vantrel
