#pragma once
#include <string_view>

namespace razide::chat {

// The list in force until the user stores one: only Anthropic switched on.
// Always decoded before use, so only its content matters.
inline constexpr std::string_view kDefaultChatProviders =
    "[\n"
    "  {\"id\":\"anthropic\",\"model\":\"claude-sonnet-4-6\",\"enabled\":true,\"verified\":false},\n"
    "  {\"id\":\"xai\",\"model\":\"grok-4\",\"enabled\":false,\"verified\":false},\n"
    "  {\"id\":\"google\",\"model\":\"gemini-2.5-flash\",\"enabled\":false,\"verified\":false},\n"
    "  {\"id\":\"openai\",\"model\":\"gpt-4o-mini\",\"enabled\":false,\"verified\":false},\n"
    "  {\"id\":\"ollama\",\"model\":\"llama3.1\",\"enabled\":false,\"verified\":false}\n"
    "]";

}  // namespace razide::chat
