#include "commands/command_table.hpp"

#include <array>

#include "chat/chat_commands.hpp"

namespace razide::commands {
namespace {

constexpr auto M = RunsOn::Main;
constexpr auto T = RunsOn::Task;

// A body of nullptr means the command is not available in this build.
const std::array<CommandSpec, 29> kCommands = {{
    {"register_user", M, true, nullptr},
    {"login_user", M, true, nullptr},
    {"list_users", M, true, nullptr},
    {"save_profile", M, true, nullptr},
    {"get_profile", M, true, nullptr},
    {"save_preferences", M, true, nullptr},
    {"get_preferences", M, true, nullptr},
    {"save_job", M, true, nullptr},
    {"list_saved_jobs", M, true, nullptr},
    {"set_job_status", M, true, nullptr},
    {"record_search", M, true, nullptr},
    {"recent_searches", M, true, nullptr},
    {"set_secret", M, false, nullptr},
    {"secret_status", M, false, nullptr},
    {"get_ai_settings", M, true, nullptr},
    {"set_ai_settings", M, true, nullptr},
    {"extract_file_text", M, false, nullptr},
    {"ai_extract_profile", T, true, nullptr},
    {"ai_build_queries", T, true, nullptr},
    {"ai_evaluate_jobs", T, true, nullptr},
    {"ai_fallback_plan", T, true, nullptr},
    {"search_jobs", T, false, nullptr},
    {"get_chat_providers", M, true, &chat::get_chat_providers},
    {"set_chat_providers", M, true, &chat::set_chat_providers},
    {"verify_provider", T, true, &chat::verify_provider},
    {"career_chat", T, true, &chat::career_chat},
    {"append_chat_message", M, true, &chat::append_chat_message},
    {"list_chat_messages", M, true, &chat::list_chat_messages},
    {"clear_chat", M, true, &chat::clear_chat},
}};

}  // namespace

std::span<const CommandSpec> command_table() { return kCommands; }

const CommandSpec* find_command(std::string_view name) {
  for (const auto& spec : kCommands) {
    if (spec.name == name) return spec.handler ? &spec : nullptr;
  }
  return nullptr;
}

}  // namespace razide::commands
