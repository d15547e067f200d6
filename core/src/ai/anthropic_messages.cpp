/*
 * call_anthropic fetches the stored key, and send_request checks that the key can go in a header,
 * builds a POST with the model, the system prompt and a single user message, sends it without
 * following redirects, decodes the body and then checks the status. Every error text that could
 * echo the key passes through hide first. On success the reply's text blocks are joined and
 * returned; a reply with no text blocks gives an empty string.
 */
#include "ai/anthropic_messages.hpp"

#include <nlohmann/json.hpp>

#include "net/http_status.hpp"
#include "net/reply_body.hpp"
#include "net/without_key.hpp"
#include "secrets/get_secret.hpp"

namespace razide::ai {
namespace {

using json = nlohmann::json;

// A key with control characters would break the header block (or smuggle extra
// headers into it), so such a key is never sent.
bool is_header_value(std::string_view value) {
  for (unsigned char c : value) {
    // Tab is the one control byte allowed; CR, LF and DEL make the key fail, so a key such as
    // "k\r\nX: y" is refused.
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  return true;
}

std::string request_body(const Claude& config, std::string_view system_prompt, std::string_view user_text) {
  json body = json::object();
  // Caps the reply at 8192 output tokens.
  body["max_tokens"] = 8192;
  body["messages"] = json::array({json{{"content", user_text}, {"role", "user"}}});
  body["model"] = config.model;
  body["system"] = system_prompt;
  return body.dump();
}

std::string error_message(const json& reply) {
  if (reply.is_object()) {
    const auto error = reply.find("error");
    if (error != reply.end() && error->is_object()) {
      const auto message = error->find("message");
      if (message != error->end() && message->is_string()) return message->get<std::string>();
    }
  }
  // Used when the body has no string at error.message, for example a bare array or an error object
  // without a message.
  return "unknown error";
}

// Every text block in order, one line feed between them; other blocks are skipped.
std::string reply_text(const json& reply) {
  std::string text;
  if (!reply.is_object()) return text;
  const auto content = reply.find("content");
  if (content == reply.end() || !content->is_array()) return text;
  bool first = true;
  for (const auto& block : *content) {
    if (!block.is_object()) continue;
    const auto type = block.find("type");
    const auto block_text = block.find("text");
    // Blocks of any other type are skipped, so text "a", then a tool_use block, then text "b"
    // gives "a\nb".
    if (type == block.end() || *type != "text" || block_text == block.end() || !block_text->is_string()) continue;
    if (!first) text += '\n';
    text += block_text->get_ref<const std::string&>();
    first = false;
  }
  return text;
}

std::expected<std::string, std::string> send_request(const Claude& config, std::string_view system_prompt,
                                                std::string_view user_text, const std::string& key,
                                                const commands::CommandContext& context,
                                                const ModelCallBounds& bounds) {
  if (!is_header_value(key)) {
    return std::unexpected(std::string("Network error reaching Anthropic: the stored key is not a valid header value"));
  }

  net::HttpRequest request;
  request.method = "POST";
  request.url = context.endpoints->anthropic + "/v1/messages";
  request.service = "Anthropic";
  request.headers = {{"x-api-key", key}, {"anthropic-version", "2023-06-01"}, {"content-type", "application/json"}};
  request.body = request_body(config, system_prompt, user_text);
  request.connect_timeout = bounds.connect;
  request.total_timeout = bounds.total;
  // A 3xx reply is taken as it is, so it goes through decoding and the status check like any other
  // reply.
  request.follow_redirects = false;

  // What the client, the reader or the server says may echo the key; the user must never see it.
  const auto hide = [&key](std::string text) { return net::without_key(std::move(text), key); };
  auto response = net::http_exchange(request);
  if (!response) {
    // Once the head is in, a failure belongs to reading the body and is shown alone.
    if (response.error().during_body) return std::unexpected(hide(std::move(response.error().text)));
    return std::unexpected("Network error reaching Anthropic: " + hide(std::move(response.error().text)));
  }
  // The body is decoded before the status is checked, so an error reply whose body does not decode
  // reports the decode error, not the status.
  auto reply = net::decode_reply_body(response->body);
  if (!reply) return std::unexpected(hide(std::move(reply.error())));
  if (response->status < 200 || response->status > 299) {
    return std::unexpected("Anthropic API error (" + net::status_text(response->status) +
                           "): " + hide(error_message(*reply)));
  }
  return reply_text(*reply);
}

}  // namespace

std::expected<std::string, std::string> call_anthropic(const Claude& config, std::string_view system_prompt,
                                                       std::string_view user_text,
                                                       const commands::CommandContext& context,
                                                       const ModelCallBounds& bounds) {
  // A missing or unreadable key returns get_secret's error before any request is made.
  auto key = secrets::get_secret(*context.secrets, "anthropic_api_key");
  if (!key) return std::unexpected(key.error());
  return send_request(config, system_prompt, user_text, *key, context, bounds);
}

}  // namespace razide::ai
