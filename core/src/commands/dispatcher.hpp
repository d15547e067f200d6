#pragma once
#include <functional>
#include <string>

#include "commands/command_context.hpp"
#include "commands/worker_pool.hpp"

namespace razide::commands {

// Receives a command's outcome exactly once; task commands call it from a worker thread.
using Reply = std::function<void(CommandResult)>;

// The page's calls enter here. Returns false (and replies nothing) when the name
// is no command; otherwise the call is answered exactly once: main-thread
// commands before this returns, task commands later from the pool.
bool invoke_handler(const CommandContext& context, WorkerPool& pool, const std::string& name, json args,
                    Reply reply);

// The rejection for a name that is no command.
std::string command_not_found(std::string_view name);

}  // namespace razide::commands
