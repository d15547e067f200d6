#pragma once
#include <memory>
#include <string>
#include <variant>

#include "store/db_state.hpp"

namespace razide::ai {

// The Anthropic Messages service with this model.
struct Claude {
  std::string model;
};

// An Ollama server at `base_url` with this model.
struct Ollama {
  std::string base_url;
  std::string model;
};

// The engine of one model call, chosen from the stored AI settings each time.
using AiConfig = std::variant<Claude, Ollama>;

// Reads the settings afresh; missing rows and an unusable store give the defaults.
// Only the exact text "ollama" selects Ollama; anything else means Claude.
AiConfig load_ai_config(const std::shared_ptr<store::DbState>& db);

}  // namespace razide::ai
