#pragma once
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace razide::chat {

// One message of a conversation; the role is carried as given ("user", "assistant" by convention).
struct ChatMsg {
  std::string role;
  std::string content;

  bool operator==(const ChatMsg&) const = default;
};

// An object with string members `role` and `content` (others ignored), or an
// array of exactly those two strings. The error is the reader's text.
std::expected<ChatMsg, std::string> chat_msg_from_value(const nlohmann::json& value);

// A JSON array of messages, oldest first; the first bad element is the error.
std::expected<std::vector<ChatMsg>, std::string> chat_messages_from_value(const nlohmann::json& value);

}  // namespace razide::chat
