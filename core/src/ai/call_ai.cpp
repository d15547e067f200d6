/*
 * Sends a model call to whichever engine the config holds: Claude goes through call_anthropic with
 * the command context, and Ollama goes through call_ollama without it.
 */
#include "ai/call_ai.hpp"

#include "ai/anthropic_messages.hpp"
#include "ai/ollama_chat.hpp"

namespace razide::ai {

std::expected<std::string, std::string> call_ai(AiConfig config, std::string_view system_prompt,
                                                std::string_view user_text, const commands::CommandContext& context,
                                                ModelCallBounds bounds) {
  if (auto* claude = std::get_if<Claude>(&config)) {
    return call_anthropic(*claude, system_prompt, user_text, context, bounds);
  }
  // Ollama is the only other alternative, so std::get cannot throw here.
  return call_ollama(std::get<Ollama>(config), system_prompt, user_text, bounds);
}

}  // namespace razide::ai
