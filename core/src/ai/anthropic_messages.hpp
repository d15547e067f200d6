#pragma once
#include <expected>
#include <string>
#include <string_view>

#include "ai/ai_config.hpp"
#include "ai/call_ai.hpp"

namespace razide::ai {

// One Anthropic Messages request with the stored Anthropic key; the joined text blocks of the reply.
std::expected<std::string, std::string> call_anthropic(const Claude& config, std::string_view system_prompt,
                                                       std::string_view user_text,
                                                       const commands::CommandContext& context,
                                                       const ModelCallBounds& bounds);

}  // namespace razide::ai
