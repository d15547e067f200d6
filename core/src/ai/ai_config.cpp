/*
 * Picks the model engine from the stored settings on every call: ai_provider chooses the variant,
 * and the model and Ollama URL settings each fall back to their own fixed default when absent.
 */
#include "ai/ai_config.hpp"

#include "app/identity.hpp"
#include "settings/get_setting.hpp"

namespace razide::ai {

AiConfig load_ai_config(const std::shared_ptr<store::DbState>& db) {
  const std::string provider = settings::get_setting(db, "ai_provider", "claude");
  if (provider == "ollama") {
    std::string base_url = settings::get_setting(db, "ollama_url", kLocalOllamaUrl);
    std::string model = settings::get_setting(db, "ollama_model", "llama3.1");
    return Ollama{std::move(base_url), std::move(model)};
  }
  return Claude{settings::get_setting(db, "claude_model", "claude-sonnet-4-6")};
}

}  // namespace razide::ai
