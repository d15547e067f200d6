#include "chat/call_provider.hpp"

#include <nlohmann/json.hpp>

#include "chat/reply_text.hpp"
#include "net/reply_body.hpp"
#include "net/without_key.hpp"

namespace razide::chat {
namespace {

using json = nlohmann::json;

std::string reply_from(ProviderWire wire, const json& body) {
  switch (wire) {
    case ProviderWire::Anthropic: return anthropic_reply(body);
    case ProviderWire::ChatCompletions: return chat_completions_reply(body);
    case ProviderWire::Gemini: return gemini_reply(body);
    case ProviderWire::Ollama: return ollama_reply(body);
  }
  return std::string();
}

// The error's `message`, or the error itself where a service (xAI) sends it as plain text.
std::string api_error_text(const json& body) {
  if (body.is_object()) {
    const auto error = body.find("error");
    if (error != body.end() && error->is_string()) return error->get<std::string>();
    if (error != body.end() && error->is_object()) {
      const auto message = error->find("message");
      if (message != error->end() && message->is_string()) return message->get<std::string>();
    }
  }
  return "API error";
}

}  // namespace

std::expected<std::string, std::string> call_provider(const ProviderAccess& access, const ProviderCfg& provider,
                                                      std::string_view system, std::span<const ChatMsg> history,
                                                      std::string_view ollama_url) {
  auto request = build_provider_request(access, provider, system, history, ollama_url);
  if (!request) return std::unexpected(request.error());
  const bool cloud = request->wire != ProviderWire::Ollama;
  // What the client, the reader or the service says may echo the key; the user must never see it.
  const auto hide = [&request](std::string text) { return net::without_key(std::move(text), request->key); };

  auto response = net::http_exchange(request->http);
  if (!response) {
    // Once the head is in, a failure belongs to reading the body and is shown alone.
    if (response.error().during_body) return std::unexpected(hide(std::move(response.error().text)));
    if (cloud) return std::unexpected("network: " + hide(std::move(response.error().text)));
    return std::unexpected("Ollama unreachable at " + std::string(ollama_url) + " (" + response.error().text + ")");
  }

  // Decoded before the status is looked at: an HTML error page gives the decoding error.
  auto body = net::decode_reply_body(response->body);
  if (!body) return std::unexpected(hide(std::move(body.error())));
  // Ollama's error replies are not failures: they hold no reply text and end as an empty reply.
  if (cloud && (response->status < 200 || response->status > 299)) return std::unexpected(hide(api_error_text(*body)));
  return reply_from(request->wire, *body);
}

}  // namespace razide::chat
