#include "chat/call_provider.hpp"

#include <nlohmann/json.hpp>

#include "chat/reader_errors.hpp"
#include "text/json_reader.hpp"
#include "chat/reply_text.hpp"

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

std::string api_error_text(const json& body) {
  if (body.is_object()) {
    const auto error = body.find("error");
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

  auto response = net::http_send(request->http);
  if (!response) {
    if (cloud) return std::unexpected("network: " + response.error());
    return std::unexpected("Ollama unreachable at " + std::string(ollama_url) + " (" + response.error() + ")");
  }

  // Decoded before the status is looked at: an HTML error page gives the decoding error.
  json body;
  try {
    body = json::parse(response->body);
  } catch (const json::exception& error) {
    return std::unexpected("error decoding response body: " + text::reader_error_text(error));
  }
  // Ollama's error replies are not failures: they hold no reply text and end as an empty reply.
  if (cloud && (response->status < 200 || response->status > 299)) return std::unexpected(api_error_text(body));
  return reply_from(request->wire, body);
}

}  // namespace razide::chat
