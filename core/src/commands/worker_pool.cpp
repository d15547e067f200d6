#include "commands/worker_pool.hpp"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace razide::commands {

struct WorkerPool::Shared {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> jobs;
  // Threads waiting for a job, a thread being started included.
  std::size_t idle = 0;
  bool stopping = false;
};

void WorkerPool::work(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->ready.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
    if (shared->jobs.empty()) break;
    auto job = std::move(shared->jobs.front());
    shared->jobs.pop_front();
    --shared->idle;
    lock.unlock();
    job();
    // The job's captures (its reply among them) go before the thread counts as idle again.
    job = nullptr;
    lock.lock();
    ++shared->idle;
  }
  --shared->idle;
}

bool WorkerPool::start_thread(const std::shared_ptr<Shared>& shared) {
  try {
    std::thread([shared] { work(shared); }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

WorkerPool::WorkerPool() : shared_(std::make_shared<Shared>()) {
  // One thread from the start, so a job always has a thread that will reach it.
  shared_->idle = 1;
  std::thread([shared = shared_] { work(shared); }).detach();
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->ready.notify_all();
}

void WorkerPool::post(std::function<void()> job) {
  bool needs_thread = false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back(std::move(job));
    needs_thread = shared_->jobs.size() > shared_->idle;
    if (needs_thread) ++shared_->idle;
  }
  if (!needs_thread) {
    shared_->ready.notify_one();
    return;
  }
  if (!start_thread(shared_)) {
    // The job waits for the first busy thread that comes free.
    std::lock_guard lock(shared_->mutex);
    --shared_->idle;
  }
}

}  // namespace razide::commands
