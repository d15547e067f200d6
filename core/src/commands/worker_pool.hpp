#pragma once
#include <functional>
#include <memory>

namespace razide::commands {

// Runs task commands, each on a thread of its own, so a call that waits on a
// silent server never delays the next one: a job goes to an idle thread, or to
// a new one when every thread is busy. Threads stay for later jobs.
//
// The threads share the queue with the pool and outlive it: destroying the
// pool waits for no running job (one may be stuck until its network time-out);
// each thread ends when its job is done.
class WorkerPool {
 public:
  WorkerPool();
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(std::function<void()> job);

 private:
  struct Shared;
  static void work(const std::shared_ptr<Shared>& shared);
  // Starts one detached thread that shares the queue; false when the system refuses one.
  static bool start_thread(const std::shared_ptr<Shared>& shared);
  std::shared_ptr<Shared> shared_;
};

}  // namespace razide::commands
