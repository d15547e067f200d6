/*
 * Holds the single table of page-callable commands. Each row gives a command's name, whether it
 * runs on the main thread or as a worker task, whether it needs the open store, and its body. The
 * dispatcher looks names up here and uses the other fields to decide where and whether the body
 * runs.
 */
#include "commands/command_table.hpp"

#include <array>

#include "accounts/account_commands.hpp"
#include "ai/ai_commands.hpp"
#include "chat/chat_commands.hpp"
#include "documents/document_commands.hpp"
#include "files/extract_file_text_command.hpp"
#include "jobs/search_jobs.hpp"
#include "secrets/secret_commands.hpp"
#include "settings/ai_settings.hpp"

namespace razide::commands {
namespace {

// Task rows are the four AI bodies, job search, provider verification and career chat, which the
// dispatcher posts to the worker pool.
constexpr auto M = RunsOn::Main;
constexpr auto T = RunsOn::Task;

// A body of nullptr means the command is not available in this build.
const std::array<CommandSpec, 29> kCommands = {{
    {"register_user", M, true, &accounts::register_user},
    {"login_user", M, true, &accounts::login_user},
    {"list_users", M, true, &accounts::list_users},
    {"save_profile", M, true, &documents::save_profile},
    {"get_profile", M, true, &documents::get_profile},
    {"save_preferences", M, true, &documents::save_preferences},
    {"get_preferences", M, true, &documents::get_preferences},
    {"save_job", M, true, &documents::save_job},
    {"list_saved_jobs", M, true, &documents::list_saved_jobs},
    {"set_job_status", M, true, &documents::set_job_status},
    {"record_search", M, true, &documents::record_search},
    {"recent_searches", M, true, &documents::recent_searches},
    {"set_secret", M, false, &secrets::set_secret},
    {"secret_status", M, false, &secrets::secret_status},
    {"get_ai_settings", M, true, &settings::get_ai_settings},
    {"set_ai_settings", M, true, &settings::set_ai_settings},
    {"extract_file_text", M, false, &files::extract_file_text_command},
    {"ai_extract_profile", T, true, &ai::ai_extract_profile},
    {"ai_build_queries", T, true, &ai::ai_build_queries},
    {"ai_evaluate_jobs", T, true, &ai::ai_evaluate_jobs},
    {"ai_fallback_plan", T, true, &ai::ai_fallback_plan},
    {"search_jobs", T, false, &jobs::search_jobs},
    {"get_chat_providers", M, true, &chat::get_chat_providers},
    {"set_chat_providers", M, true, &chat::set_chat_providers},
    {"verify_provider", T, true, &chat::verify_provider},
    {"career_chat", T, true, &chat::career_chat},
    {"append_chat_message", M, true, &chat::append_chat_message},
    {"list_chat_messages", M, true, &chat::list_chat_messages},
    {"clear_chat", M, true, &chat::clear_chat},
}};

}  // namespace

// Lists every row, including any whose body is null.
std::span<const CommandSpec> command_table() { return kCommands; }

// Linear scan by exact name. The first row with that name decides, and a row with a null body is
// reported the same as an unknown name.
const CommandSpec* find_command(std::string_view name) {
  for (const auto& spec : kCommands) {
    if (spec.name == name) return spec.handler ? &spec : nullptr;
  }
  return nullptr;
}

}  // namespace razide::commands
