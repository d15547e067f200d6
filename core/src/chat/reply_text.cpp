/*
 * Pulls the reply text out of each provider's decoded JSON response by walking a fixed member
 * path. The private helpers each accept a null pointer and pass on null or empty, so a chain such
 * as member(member(first_item(...))) stops quietly at the first missing step and yields the empty
 * text.
 */
#include "chat/reply_text.hpp"

#include <string_view>

namespace razide::chat {
namespace {

using json = nlohmann::json;

// Null for a null input, a non-object or an absent name, which lets lookups nest without a check
// between them.
const json* member(const json* value, std::string_view name) {
  if (!value || !value->is_object()) return nullptr;
  const auto found = value->find(name);
  return found == value->end() ? nullptr : &*found;
}

const json* first_item(const json* value) {
  if (!value || !value->is_array() || value->empty()) return nullptr;
  return &value->front();
}

std::string text_or_empty(const json* value) {
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace

std::string anthropic_reply_text(const json& content) {
  std::string text;
  bool first = true;
  for (const auto& block : content) {
    const json* type = member(&block, "type");
    const json* block_text = member(&block, "text");
    // Blocks of another type or without a string text are skipped and add no separator: a "text"
    // block "a", then a tool block, then a "text" block "b" gives "a\nb".
    if (!type || *type != "text" || !block_text || !block_text->is_string()) continue;
    if (!first) text += '\n';
    text += block_text->get_ref<const std::string&>();
    first = false;
  }
  return text;
}

std::string gemini_reply_text(const json& parts) {
  std::string text;
  for (const auto& part : parts) {
    const json* part_text = member(&part, "text");
    if (part_text && part_text->is_string()) text += part_text->get_ref<const std::string&>();
  }
  return text;
}

std::string anthropic_reply(const json& body) {
  const json* content = member(&body, "content");
  return content && content->is_array() ? anthropic_reply_text(*content) : std::string();
}

std::string chat_completions_reply(const json& body) {
  return text_or_empty(member(member(first_item(member(&body, "choices")), "message"), "content"));
}

std::string gemini_reply(const json& body) {
  const json* parts = member(member(first_item(member(&body, "candidates")), "content"), "parts");
  return parts && parts->is_array() ? gemini_reply_text(*parts) : std::string();
}

std::string ollama_reply(const json& body) { return text_or_empty(member(member(&body, "message"), "content")); }

}  // namespace razide::chat
