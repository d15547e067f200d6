/*
 * Builds each provider's JSON request body from a system prompt and the chat history, keeping the
 * history's order. Anthropic takes the prompt as a top-level system field. The chat-completions
 * and Ollama shapes put it first as a system-role message. Gemini carries it in
 * system_instruction, beside a contents list with its own role names.
 */
#include "chat/request_bodies.hpp"

namespace razide::chat {
namespace {

using json = nlohmann::json;

json system_message(std::string_view system) { return json{{"role", "system"}, {"content", system}}; }

}  // namespace

void push_chat_messages(json& list, std::span<const ChatMsg> history) {
  // Roles are copied verbatim, so a history entry with role "system" goes out as one more system
  // message after the prompt.
  for (const auto& msg : history) list.push_back(json{{"role", msg.role}, {"content", msg.content}});
}

json gemini_contents(std::span<const ChatMsg> history) {
  auto contents = json::array();
  for (const auto& msg : history) {
    contents.push_back(json{{"role", msg.role == "assistant" ? "model" : "user"},
                            {"parts", json::array({json{{"text", msg.content}}})}});
  }
  return contents;
}

json anthropic_body(std::string_view model, std::string_view system, std::span<const ChatMsg> history) {
  json body = json::object();
  body["model"] = model;
  body["max_tokens"] = kMaxReplyTokens;
  body["system"] = system;
  body["messages"] = json::array();
  push_chat_messages(body["messages"], history);
  return body;
}

json chat_completions_body(std::string_view model, std::string_view system, std::span<const ChatMsg> history) {
  json body = json::object();
  body["model"] = model;
  body["max_tokens"] = kMaxReplyTokens;
  body["messages"] = json::array({system_message(system)});
  push_chat_messages(body["messages"], history);
  return body;
}

json gemini_body(std::string_view system, std::span<const ChatMsg> history) {
  json body = json::object();
  body["system_instruction"] = json{{"parts", json::array({json{{"text", system}}})}};
  body["contents"] = gemini_contents(history);
  body["generationConfig"] = json{{"maxOutputTokens", kMaxReplyTokens}};
  return body;
}

json ollama_body(std::string_view model, std::string_view system, std::span<const ChatMsg> history) {
  json body = json::object();
  body["model"] = model;
  // Asks for the whole reply in one response; unlike the other three shapes, this body sets no
  // reply-token limit.
  body["stream"] = false;
  body["messages"] = json::array({system_message(system)});
  push_chat_messages(body["messages"], history);
  return body;
}

}  // namespace razide::chat
