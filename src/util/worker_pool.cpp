/*
 * Runs queued jobs on a fixed set of threads that wait on one condition variable for work or for
 * the stop flag.
 */
#include "util/worker_pool.h"

#include "util/callback_guard.h"

namespace vantrel {

WorkerPool::WorkerPool(std::size_t threads) {
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) {
    // Each thread enters run() at once and works until the destructor sets stopping_.
    threads_.emplace_back([this] { run(); });
  }
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void WorkerPool::submit(std::function<void()> job) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  // Notifying after unlocking wakes one waiting worker; a worker busy with a job sees the new one
  // when it next checks the queue.
  wake_.notify_one();
}

void WorkerPool::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // The stop flag is checked before the queue, so jobs still queued are dropped once stopping
      // is set, while a job already taken runs to its end before join returns.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // The job runs outside the lock, so other workers can take jobs meanwhile.
    guarded("задача пула потоков", job);
  }
}

}  // namespace vantrel
