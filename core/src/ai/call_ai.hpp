#pragma once
#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "ai/ai_config.hpp"
#include "commands/command_context.hpp"
#include "net/http_client.hpp"

namespace razide::ai {

// How long one model exchange may take. Models write long replies, so the whole
// exchange gets a generous bound; tests shorten it.
struct ModelCallBounds {
  std::chrono::milliseconds connect = net::kConnectTimeout;
  std::chrono::milliseconds total = net::kModelTimeout;
};

// One request to the configured engine with a system prompt and one user text;
// the model's reply text or the message for the user. Never retried.
std::expected<std::string, std::string> call_ai(AiConfig config, std::string_view system_prompt,
                                                std::string_view user_text, const commands::CommandContext& context,
                                                ModelCallBounds bounds = {});

}  // namespace razide::ai
