#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "commands/command_table.hpp"
#include "store/sqlite.hpp"
#include "support/test_context.hpp"

namespace razide::testing {

// Stores AI settings as the settings screen does: through `set_ai_settings`
// where that command is available, else by writing the rows it would write.
inline void store_ai_settings(const TestContext& ctx, const nlohmann::json& settings) {
  if (commands::find_command("set_ai_settings")) {
    auto stored = ctx.call("set_ai_settings", {{"settings", settings}});
    if (!stored) throw std::runtime_error(stored.error());
    return;
  }
  static constexpr std::pair<const char*, const char*> kKeys[] = {{"provider", "ai_provider"},
                                                                   {"claude_model", "claude_model"},
                                                                   {"ollama_model", "ollama_model"},
                                                                   {"ollama_url", "ollama_url"},
                                                                   {"min_results", "min_results"}};
  auto guard = ctx.context.db->lock();
  if (!guard) throw std::runtime_error(guard.error());
  for (const auto& [member, key] : kKeys) {
    if (!settings.contains(member) || !settings[member].is_string()) continue;
    auto statement = store::Statement::prepare(
        guard->connection(), "INSERT INTO app_settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
    if (!statement || !statement->bind_text(1, key) || !statement->bind_text(2, settings[member].get<std::string>()) ||
        !statement->run()) {
      throw std::runtime_error("could not store the AI settings");
    }
  }
}

// A context whose Anthropic endpoint is a fake server, with a stored key.
inline net::Endpoints endpoints_at(const std::string& anthropic_url) {
  net::Endpoints endpoints;
  endpoints.anthropic = anthropic_url;
  return endpoints;
}

}  // namespace razide::testing
