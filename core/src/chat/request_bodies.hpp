#pragma once
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "chat/chat_msg.hpp"

namespace razide::chat {

// Request bodies of the five chat providers. Objects are sorted maps, so every
// body goes out with its keys in ascending byte order.
inline constexpr int kMaxReplyTokens = 2048;

// Appends one {role, content} object per message, in order.
void push_chat_messages(nlohmann::json& list, std::span<const ChatMsg> history);

// Gemini's conversation: "model" for exactly "assistant", "user" for every other role.
nlohmann::json gemini_contents(std::span<const ChatMsg> history);

nlohmann::json anthropic_body(std::string_view model, std::string_view system, std::span<const ChatMsg> history);
// OpenAI and xAI share one shape.
nlohmann::json chat_completions_body(std::string_view model, std::string_view system,
                                     std::span<const ChatMsg> history);
nlohmann::json gemini_body(std::string_view system, std::span<const ChatMsg> history);
nlohmann::json ollama_body(std::string_view model, std::string_view system, std::span<const ChatMsg> history);

}  // namespace razide::chat
