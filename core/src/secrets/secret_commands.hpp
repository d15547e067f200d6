#pragma once
#include "commands/command_context.hpp"

namespace razide::secrets {

// `name` text, `value` text → null. A blank value deletes the stored key.
commands::CommandResult set_secret(const commands::CommandContext& context, const commands::Call& call);
// No arguments → whether each of the five keys can be read, never their texts.
commands::CommandResult secret_status(const commands::CommandContext& context, const commands::Call& call);

}  // namespace razide::secrets
