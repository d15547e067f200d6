#pragma once
#include <span>
#include <string_view>

#include "commands/command_context.hpp"

namespace razide::commands {

enum class RunsOn { Main, Task };

// A command body: decodes its own arguments (in the documented order) and
// returns its result or message. The store, when needed, is in the context.
using Handler = CommandResult (*)(const CommandContext&, const Call&);

struct CommandSpec {
  std::string_view name;
  RunsOn runs;
  bool needs_store;
  Handler handler;
};

// Every command the page may call; the names live only here.
std::span<const CommandSpec> command_table();

// The command with exactly this name, or nullptr.
const CommandSpec* find_command(std::string_view name);

}  // namespace razide::commands
