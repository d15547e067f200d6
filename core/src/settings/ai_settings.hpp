#pragma once
#include <array>
#include <string_view>

#include "app/identity.hpp"
#include "commands/command_context.hpp"

namespace razide::settings {

// One member of the AI settings object, the settings key it is stored under,
// and the value every reader uses while no row exists.
struct AiSettingKey {
  std::string_view member;
  std::string_view key;
  std::string_view fallback;
};

inline constexpr std::array<AiSettingKey, 5> kAiSettingKeys = {{
    {"provider", "ai_provider", "claude"},
    {"claude_model", "claude_model", "claude-sonnet-4-6"},
    {"ollama_model", "ollama_model", "llama3.1"},
    {"ollama_url", "ollama_url", kLocalOllamaUrl},
    {"min_results", "min_results", "8"},
}};

// No arguments → the five AI settings as one object (keys in byte order).
commands::CommandResult get_ai_settings(const commands::CommandContext& context, const commands::Call& call);
// `settings` any JSON value → null; string members of an object are stored, all else is skipped.
commands::CommandResult set_ai_settings(const commands::CommandContext& context, const commands::Call& call);

}  // namespace razide::settings
