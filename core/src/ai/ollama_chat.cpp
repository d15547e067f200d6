/*
 * Talks to an Ollama server. call_ollama builds a POST to the chat address whose JSON body holds
 * the two messages, the model, a low temperature and streaming turned off. It runs the request
 * with the caller's time bounds, decodes the reply body as JSON and pulls out the message content.
 */
#include "ai/ollama_chat.hpp"

#include <nlohmann/json.hpp>

#include "net/reply_body.hpp"

namespace razide::ai {
namespace {

using json = nlohmann::json;

std::string request_body(const Ollama& config, std::string_view system_prompt, std::string_view user_text) {
  json body = json::object();
  body["messages"] = json::array(
      {json{{"content", system_prompt}, {"role", "system"}}, json{{"content", user_text}, {"role", "user"}}});
  body["model"] = config.model;
  body["options"] = json{{"temperature", 0.2}};
  body["stream"] = false;
  return body.dump();
}

// An error reply of the server is JSON like any other and simply has no message content.
std::string reply_text(const json& reply) {
  // Any step of the path reply.message.content that is missing or of the wrong kind yields an
  // empty text, not an error.
  if (!reply.is_object()) return {};
  const auto message = reply.find("message");
  if (message == reply.end() || !message->is_object()) return {};
  const auto content = message->find("content");
  if (content == message->end() || !content->is_string()) return {};
  return content->get<std::string>();
}

}  // namespace

std::string ollama_chat_url(std::string_view base_url) {
  while (base_url.ends_with('/')) base_url.remove_suffix(1);
  return std::string(base_url) + "/api/chat";
}

std::expected<std::string, std::string> call_ollama(const Ollama& config, std::string_view system_prompt,
                                                    std::string_view user_text, const ModelCallBounds& bounds) {
  net::HttpRequest request;
  request.method = "POST";
  request.url = ollama_chat_url(config.base_url);
  request.service = "Ollama";
  request.headers = {{"content-type", "application/json"}};
  request.body = request_body(config, system_prompt, user_text);
  request.connect_timeout = bounds.connect;
  request.total_timeout = bounds.total;

  auto response = net::http_exchange(request);
  if (!response) {
    // Once the head is in, a failure belongs to reading the body and is shown alone.
    if (response.error().during_body) return std::unexpected(std::move(response.error().text));
    // Failures before the response head are wrapped with the base URL and a hint to start the
    // server, and the transport message is kept in parentheses.
    return std::unexpected("Cannot reach Ollama at " + config.base_url + ". Is `ollama serve` running? (" +
                           response.error().text + ")");
  }
  auto reply = net::decode_reply_body(response->body);
  if (!reply) return std::unexpected(reply.error());
  return reply_text(*reply);
}

}  // namespace razide::ai
