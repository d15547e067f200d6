#include "chat/call_provider.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "chat/reader_errors.hpp"
#include "chat/reply_text.hpp"
#include "chat/request_bodies.hpp"
#include "secrets/get_secret.hpp"

namespace razide::chat {
namespace {

using json = nlohmann::json;

enum class Wire { Anthropic, ChatCompletions, Gemini, Ollama };

struct Route {
  Wire wire;
  std::string_view key_name;  // empty for Ollama, which needs no key
  std::string base_url;
};

std::optional<Route> route_for(std::string_view id, const net::Endpoints& endpoints) {
  if (id == "anthropic") return Route{Wire::Anthropic, "anthropic_api_key", endpoints.anthropic};
  if (id == "openai") return Route{Wire::ChatCompletions, "openai_api_key", endpoints.openai};
  if (id == "xai") return Route{Wire::ChatCompletions, "xai_api_key", endpoints.xai};
  if (id == "google") return Route{Wire::Gemini, "google_api_key", endpoints.gemini};
  if (id == "ollama") return Route{Wire::Ollama, "", ""};
  return std::nullopt;
}

// A key with control characters would break the header block or smuggle extra
// headers into it, so such a key is never sent.
bool is_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

void address_request(net::HttpRequest& request, const Route& route, const ProviderCfg& provider,
                     std::string_view system, std::span<const ChatMsg> history, const std::string& key,
                     std::string_view ollama_url) {
  json body;
  switch (route.wire) {
    case Wire::Anthropic:
      request.url = route.base_url + "/v1/messages";
      request.headers = {{"x-api-key", key}, {"anthropic-version", "2023-06-01"}, {"content-type", "application/json"}};
      body = anthropic_body(provider.model, system, history);
      break;
    case Wire::ChatCompletions:
      request.url = route.base_url + "/v1/chat/completions";
      request.headers = {{"authorization", "Bearer " + key}, {"content-type", "application/json"}};
      body = chat_completions_body(provider.model, system, history);
      break;
    case Wire::Gemini:
      // The model name is one path segment: a "/" or "?" in it cannot reach the path or the query.
      request.url = route.base_url + "/v1beta/models/" + net::percent_encode(provider.model) + ":generateContent";
      request.headers = {{"x-goog-api-key", key}, {"content-type", "application/json"}};
      body = gemini_body(system, history);
      break;
    case Wire::Ollama:
      request.url = trim_trailing_slashes(ollama_url) + "/api/chat";
      request.headers = {{"content-type", "application/json"}};
      body = ollama_body(provider.model, system, history);
      break;
  }
  request.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string reply_from(Wire wire, const json& body) {
  switch (wire) {
    case Wire::Anthropic: return anthropic_reply(body);
    case Wire::ChatCompletions: return chat_completions_reply(body);
    case Wire::Gemini: return gemini_reply(body);
    case Wire::Ollama: return ollama_reply(body);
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

std::string trim_trailing_slashes(std::string_view text) {
  const auto end = text.find_last_not_of('/');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::expected<std::string, std::string> call_provider(const ProviderAccess& access, const ProviderCfg& provider,
                                                      std::string_view system, std::span<const ChatMsg> history,
                                                      std::string_view ollama_url) {
  const auto route = route_for(provider.id, access.endpoints);
  if (!route) return std::unexpected("Unknown provider '" + provider.id + "'");
  const bool cloud = route->wire != Wire::Ollama;

  std::string key;
  if (cloud) {
    auto secret = secrets::get_secret(access.secrets, route->key_name);
    if (!secret) return std::unexpected(secret.error());
    if (!is_header_value(*secret)) {
      return std::unexpected(std::string("network: the saved key is not a valid HTTP header value"));
    }
    key = std::move(*secret);
  }

  net::HttpRequest request;
  request.method = "POST";
  request.connect_timeout = std::min(net::kConnectTimeout, access.timeout);
  request.total_timeout = access.timeout;
  address_request(request, *route, provider, system, history, key, ollama_url);

  auto response = net::http_send(request);
  if (!response) {
    if (cloud) return std::unexpected("network: " + response.error());
    return std::unexpected("Ollama unreachable at " + std::string(ollama_url) + " (" + response.error() + ")");
  }

  // Decoded before the status is looked at: an HTML error page gives the decoding error.
  json body;
  try {
    body = json::parse(response->body);
  } catch (const json::exception& error) {
    return std::unexpected("error decoding response body: " + reader_error_text(error));
  }
  // Ollama's error replies carry no reply text and end as an empty reply.
  if (cloud && (response->status < 200 || response->status > 299)) return std::unexpected(api_error_text(body));
  return reply_from(route->wire, body);
}

}  // namespace razide::chat
