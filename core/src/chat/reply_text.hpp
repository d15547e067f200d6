#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace razide::chat {

// Where each provider's decoded reply holds its text. A missing member, a lookup
// in something that is not an object or list, or an empty list gives the empty
// text; none of these fails.

// The `text` of every "text" block, one line feed between them.
std::string anthropic_reply_text(const nlohmann::json& content);
// The `text` of every part that has one, run together.
std::string gemini_reply_text(const nlohmann::json& parts);

std::string anthropic_reply(const nlohmann::json& body);
// OpenAI and xAI: choices[0].message.content.
std::string chat_completions_reply(const nlohmann::json& body);
std::string gemini_reply(const nlohmann::json& body);
std::string ollama_reply(const nlohmann::json& body);

}  // namespace razide::chat
