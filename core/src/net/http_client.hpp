#pragma once
#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace razide::net {

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  std::string service;  // the service's name as failure messages show it, e.g. "Anthropic"
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  std::string body;                                           // sent for POST
  std::chrono::milliseconds connect_timeout{10'000};
  std::chrono::milliseconds total_timeout{120'000};
  // A request carrying a key in a header of its own must not follow a redirect:
  // libcurl would send that header to whatever host the redirect names.
  bool follow_redirects = true;
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

// Connect bound for every request; total bounds per kind of call.
inline constexpr std::chrono::milliseconds kConnectTimeout{10'000};
// Model calls may write long replies.
inline constexpr std::chrono::milliseconds kModelTimeout{180'000};
// Search and short checks.
inline constexpr std::chrono::milliseconds kSearchTimeout{30'000};
// Largest reply body kept, counted after content decoding: far above any real
// reply, it stops an endless stream or a compressed bomb from filling memory.
inline constexpr std::size_t kMaxReplyBytes = 32u << 20;

// One request on a fresh connection: HTTP/1.1, TLS verified against the system's
// CA bundle, proxies from the environment, redirects followed unless the request
// says otherwise. Any transport failure gives the client's error text, which
// never contains the URL; a body past kMaxReplyBytes gives
// "{service} reply is larger than 32 MiB".
std::expected<HttpResponse, std::string> http_send(const HttpRequest& request);

// A transport failure of http_exchange: the client's text (never containing the
// URL) and whether the final response's head had already arrived, i.e. the
// failure came while its body was read.
struct HttpFailure {
  std::string text;
  bool during_body = false;
};

// http_send for callers that report a failure before the response head
// differently from one while reading the body.
std::expected<HttpResponse, HttpFailure> http_exchange(const HttpRequest& request);

}  // namespace razide::net
