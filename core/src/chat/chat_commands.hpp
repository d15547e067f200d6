/*
 * Declares the career chat command handlers, each taking the shared command context and one call's
 * arguments and returning a command result for the command table.
 */
#pragma once
#include "commands/command_context.hpp"

namespace razide::chat {

// The career chat's commands, as the command table runs them.
commands::CommandResult get_chat_providers(const commands::CommandContext& context, const commands::Call& call);
// The stored list is replaced whole; getting it returns the stored list, or the default list while
// none is stored.
commands::CommandResult set_chat_providers(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult verify_provider(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult career_chat(const commands::CommandContext& context, const commands::Call& call);
// Append, list and clear all select rows by the call's userId argument, so one user's history
// never mixes with another's.
commands::CommandResult append_chat_message(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult list_chat_messages(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult clear_chat(const commands::CommandContext& context, const commands::Call& call);

}  // namespace razide::chat
