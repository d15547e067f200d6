#pragma once
#include "commands/command_context.hpp"

// Each account's own documents: profile, preferences, saved jobs and search
// history. The core stores and returns their texts exactly, without parsing them.
namespace razide::documents {

commands::CommandResult save_profile(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult get_profile(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult save_preferences(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult get_preferences(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult save_job(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult list_saved_jobs(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult set_job_status(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult record_search(const commands::CommandContext& context, const commands::Call& call);
commands::CommandResult recent_searches(const commands::CommandContext& context, const commands::Call& call);

}  // namespace razide::documents
