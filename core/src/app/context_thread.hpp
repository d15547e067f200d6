#pragma once
#include <cstddef>
#include <expected>
#include <string>

#include "app/app_context.hpp"

namespace razide::app {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

enum class ContextFailure { ThreadNotStarted, BuildFailed };

struct ContextError {
  ContextFailure kind;
  std::string text;
};

// Builds the application context on a thread of its own with an 8 MiB stack
// and waits for it.
std::expected<AppContext, ContextError> build_app_context_on_thread();

}  // namespace razide::app
