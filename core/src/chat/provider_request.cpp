/*
 * Turns one provider entry into a ready HTTP request. The id picks a route that gives the wire
 * format, the secret name, the base URL and a service name. The key is then fetched and checked,
 * and the URL, headers and body are set for that wire format. Cloud routes need a stored key,
 * while Ollama uses the caller's URL and sends no key. Timeouts come from the access settings,
 * with the connect timeout never longer than the total.
 */
#include "chat/provider_request.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "chat/request_bodies.hpp"
#include "net/url_encode.hpp"
#include "secrets/get_secret.hpp"

namespace razide::chat {
namespace {

using json = nlohmann::json;

struct Route {
  ProviderWire wire;
  std::string_view key_name;  // empty for Ollama, which needs no key
  std::string base_url;
  std::string_view service;  // the name failure messages give it
};

// Ids are matched exactly, so an id with different letter case is unknown.
std::optional<Route> route_for(std::string_view id, const net::Endpoints& endpoints) {
  if (id == "anthropic") return Route{ProviderWire::Anthropic, "anthropic_api_key", endpoints.anthropic, "Anthropic"};
  if (id == "openai") return Route{ProviderWire::ChatCompletions, "openai_api_key", endpoints.openai, "OpenAI"};
  if (id == "xai") return Route{ProviderWire::ChatCompletions, "xai_api_key", endpoints.xai, "xAI"};
  if (id == "google") return Route{ProviderWire::Gemini, "google_api_key", endpoints.gemini, "Gemini"};
  // Ollama's base URL stays empty here; the request uses the ollama_url argument instead.
  if (id == "ollama") return Route{ProviderWire::Ollama, "", "", "Ollama"};
  return std::nullopt;
}

// A key with control characters would break the header block or smuggle extra
// headers into it, so such a key is never sent.
bool is_header_value(std::string_view value) {
  // Tab is the only control character allowed, e.g. a pasted key ending in a newline is refused.
  return std::none_of(value.begin(), value.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

}  // namespace

std::string trim_trailing_slashes(std::string_view text) {
  // Example: "abc//" becomes "abc", and a text of only slashes becomes empty.
  const auto end = text.find_last_not_of('/');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::expected<ProviderRequest, std::string> build_provider_request(const ProviderAccess& access,
                                                                   const ProviderCfg& provider,
                                                                   std::string_view system,
                                                                   std::span<const ChatMsg> history,
                                                                   std::string_view ollama_url) {
  const auto route = route_for(provider.id, access.endpoints);
  // An unknown id fails before any secret is read.
  if (!route) return std::unexpected("Unknown provider '" + provider.id + "'");

  std::string key;
  if (route->wire != ProviderWire::Ollama) {
    auto secret = secrets::get_secret(access.secrets, route->key_name);
    if (!secret) return std::unexpected(secret.error());
    if (!is_header_value(*secret)) {
      return std::unexpected(std::string("network: the saved key is not a valid HTTP header value"));
    }
    key = std::move(*secret);
  }

  // The key moves into the request, and the headers below are built from that copy.
  ProviderRequest request{route->wire, {}, std::move(key)};
  net::HttpRequest& http = request.http;
  http.method = "POST";
  http.service = route->service;
  // The cloud services take the key in a header, which must not follow a redirect to another host.
  http.follow_redirects = route->wire == ProviderWire::Ollama;
  // If access.timeout is shorter than kConnectTimeout, the connect phase gets the shorter value as
  // well.
  http.connect_timeout = std::min(net::kConnectTimeout, access.timeout);
  http.total_timeout = access.timeout;
  json body;
  switch (route->wire) {
    case ProviderWire::Anthropic:
      http.url = route->base_url + "/v1/messages";
      http.headers = {{"x-api-key", request.key}, {"anthropic-version", "2023-06-01"}, {"content-type", "application/json"}};
      body = anthropic_body(provider.model, system, history);
      break;
    case ProviderWire::ChatCompletions:
      http.url = route->base_url + "/v1/chat/completions";
      http.headers = {{"authorization", "Bearer " + request.key}, {"content-type", "application/json"}};
      body = chat_completions_body(provider.model, system, history);
      break;
    case ProviderWire::Gemini:
      // The model name is one path segment: a "/" or "?" in it cannot reach the path or the query.
      http.url = route->base_url + "/v1beta/models/" + net::percent_encode(provider.model) + ":generateContent";
      http.headers = {{"x-goog-api-key", request.key}, {"content-type", "application/json"}};
      // The Gemini body carries no model; the model appears only in the URL path.
      body = gemini_body(system, history);
      break;
    case ProviderWire::Ollama:
      // Trailing slashes are dropped so the path joins with a single slash, e.g. "host/" gives
      // "host/api/chat".
      http.url = trim_trailing_slashes(ollama_url) + "/api/chat";
      http.headers = {{"content-type", "application/json"}};
      body = ollama_body(provider.model, system, history);
      break;
  }
  // Compact body; invalid UTF-8 in the system text or the history is replaced instead of throwing.
  http.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  return request;
}

}  // namespace razide::chat
