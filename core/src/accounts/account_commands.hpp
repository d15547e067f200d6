#pragma once
#include "commands/command_context.hpp"

namespace razide::accounts {

// `username` text, `password` text → the new account's Session.
commands::CommandResult register_user(const commands::CommandContext& context, const commands::Call& call);
// `username` text, `password` text → the account's Session.
commands::CommandResult login_user(const commands::CommandContext& context, const commands::Call& call);
// No arguments → every user name, in byte order.
commands::CommandResult list_users(const commands::CommandContext& context, const commands::Call& call);

}  // namespace razide::accounts
