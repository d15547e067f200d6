/*
 * Decodes chat messages from parsed JSON, either an object keyed by role and content or a
 * positional array of exactly two strings. A list is decoded element by element and stops at the
 * first element that fails. Every field value goes through text_value, whose error text is passed
 * on unchanged.
 */
#include "chat/chat_msg.hpp"

#include "chat/reader_errors.hpp"
#include "commands/args.hpp"

namespace razide::chat {
namespace {

using json = nlohmann::json;

std::expected<ChatMsg, std::string> from_object(const json& value) {
  ChatMsg msg;
  bool has_role = false, has_content = false;
  for (const auto& [key, field] : value.items()) {
    // Unknown keys are skipped without their values being checked.
    if (key != "role" && key != "content") continue;
    auto text = text_value(field);
    if (!text) return std::unexpected(text.error());
    (key == "role" ? msg.role : msg.content) = std::move(*text);
    (key == "role" ? has_role : has_content) = true;
  }
  // When both fields are absent, role is the one reported missing.
  if (!has_role) return std::unexpected(missing_field("role"));
  if (!has_content) return std::unexpected(missing_field("content"));
  return msg;
}

std::expected<ChatMsg, std::string> from_array(const json& value) {
  ChatMsg msg;
  for (std::size_t i = 0; i < 2; ++i) {
    // A short array fails at the first missing index, e.g. one item reads the role and then fails
    // with length 1.
    if (i >= value.size()) return std::unexpected(invalid_length(value.size(), "struct ChatMsg with 2 elements"));
    auto text = text_value(value[i]);
    if (!text) return std::unexpected(text.error());
    (i == 0 ? msg.role : msg.content) = std::move(*text);
  }
  // Extra items are reported only after both leading items decoded, so a bad second item is
  // reported instead of the length.
  if (value.size() > 2) return std::unexpected(invalid_length(value.size(), "fewer elements in array"));
  return msg;
}

}  // namespace

std::expected<ChatMsg, std::string> chat_msg_from_value(const json& value) {
  if (value.is_object()) return from_object(value);
  if (value.is_array()) return from_array(value);
  return std::unexpected(commands::invalid_type(value, "struct ChatMsg"));
}

std::expected<std::vector<ChatMsg>, std::string> chat_messages_from_value(const json& value) {
  if (!value.is_array()) return std::unexpected(commands::invalid_type(value, "a sequence"));
  std::vector<ChatMsg> messages;
  messages.reserve(value.size());
  for (const auto& item : value) {
    auto msg = chat_msg_from_value(item);
    if (!msg) return std::unexpected(msg.error());
    messages.push_back(std::move(*msg));
  }
  return messages;
}

}  // namespace razide::chat
