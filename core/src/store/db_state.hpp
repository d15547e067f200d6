#pragma once
#include <sqlite3.h>

#include <atomic>
#include <exception>
#include <expected>
#include <mutex>
#include <string>

#include "store/sqlite.hpp"

namespace razide::store {

inline constexpr const char* kPoisonedLockMessage = "poisoned lock: another task failed inside";

// The one shared database connection, serialised by one mutex. A holder that
// leaves its scope through an exception marks the state poisoned for good,
// since its statements may have stopped half-way.
class DbState {
 public:
  explicit DbState(Connection connection) : connection_(std::move(connection)) {}

  class Guard {
   public:
    Guard(DbState& state) : state_(&state), lock_(state.mutex_), exceptions_(std::uncaught_exceptions()) {}
    Guard(Guard&&) = default;
    ~Guard() {
      if (state_ && lock_.owns_lock() && std::uncaught_exceptions() > exceptions_) state_->poisoned_ = true;
    }
    sqlite3* connection() const { return state_->connection_.get(); }

   private:
    DbState* state_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  // The locked connection, or the poisoned-lock message.
  std::expected<Guard, std::string> lock() {
    Guard guard(*this);
    if (poisoned_) return std::unexpected(std::string(kPoisonedLockMessage));
    return guard;
  }

  bool poisoned() const { return poisoned_; }
  // For a command body that failed unexpectedly while holding the lock.
  void mark_poisoned() { poisoned_ = true; }

 private:
  Connection connection_;
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
};

}  // namespace razide::store
