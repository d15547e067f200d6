#pragma once
#include "commands/command_context.hpp"

namespace razide::ai {

// The four AI commands; each decodes its arguments, then makes its model calls.
commands::CommandResult ai_extract_profile(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult ai_build_queries(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult ai_evaluate_jobs(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult ai_fallback_plan(const commands::CommandContext& context, const commands::Call& call);

}  // namespace razide::ai
