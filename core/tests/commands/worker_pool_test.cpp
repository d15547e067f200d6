/*
 * Tests WorkerPool through post. A posted job must start even while every earlier job is blocked,
 * and destroying the pool must return without waiting for a blocked job, which still runs to its
 * end afterwards. Jobs block in the HoldGate's pass() until release(), and await_waiting(n) lets
 * the test wait until n of them are blocked there.
 */
#include "commands/worker_pool.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "support/loopback_server.hpp"

namespace razide::commands {
namespace {

using namespace std::chrono_literals;

// With eight jobs blocked, the ninth still completes, so the pool cannot be serving jobs with a
// fixed set of eight or fewer threads.
TEST(WorkerPool, AJobRunsWhileEveryEarlierJobIsStuck) {
  WorkerPool pool;
  testing::HoldGate gate;
  gate.hold();
  constexpr int kStuck = 8;
  std::vector<std::promise<void>> finishing(kStuck);
  std::vector<std::future<void>> finished;
  for (auto& done : finishing) {
    finished.push_back(done.get_future());
    pool.post([&gate, &done] {
      gate.pass();
      done.set_value();
    });
  }
  gate.await_waiting(kStuck);

  std::promise<void> last;
  pool.post([&last] { last.set_value(); });
  last.get_future().get();
  // None of the blocked jobs has finished, so the ninth did not run after them.
  for (auto& done : finished) EXPECT_EQ(done.wait_for(0s), std::future_status::timeout);

  gate.release();
  for (auto& done : finished) done.get();
}

TEST(WorkerPool, GoingAwayDoesNotWaitForAStuckJobWhichStillEnds) {
  auto pool = std::make_unique<WorkerPool>();
  testing::HoldGate gate;
  gate.hold();
  auto captured = std::make_shared<int>(0);
  std::promise<void> finished;
  pool->post([&gate, &finished, captured] {
    gate.pass();
    finished.set_value();
  });
  gate.await_waiting(1);

  // Destruction runs on another thread, so a pool that waits would show up as a timeout rather
  // than a hang.
  auto destroyed = std::async(std::launch::async, [&pool] { pool.reset(); });
  // A generous bound only so that a pool that waits fails instead of hanging.
  const bool returned = destroyed.wait_for(60s) == std::future_status::ready;
  // The gate is released only after the timed wait, so the pool's return cannot depend on the job
  // being freed.
  gate.release();
  EXPECT_TRUE(returned) << "the pool waited for its stuck job";
  destroyed.get();

  // The job finishes even though its pool is gone. The loop then waits until the worker lets go of
  // the job's shared_ptr capture and use_count falls back to 1.
  finished.get_future().get();
  // The thread drops the job, and with it its captures, once the job is done.
  while (captured.use_count() > 1) std::this_thread::yield();
}

}  // namespace
}  // namespace razide::commands
