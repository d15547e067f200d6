#pragma once
#include <expected>
#include <string>
#include <string_view>

#include "ai/ai_config.hpp"
#include "ai/call_ai.hpp"

namespace razide::ai {

// One non-streaming Ollama chat request; the reply's message content, empty when it has none.
std::expected<std::string, std::string> call_ollama(const Ollama& config, std::string_view system_prompt,
                                                    std::string_view user_text, const ModelCallBounds& bounds);

// The chat address for a base URL: every trailing "/" removed, then "/api/chat".
std::string ollama_chat_url(std::string_view base_url);

}  // namespace razide::ai
