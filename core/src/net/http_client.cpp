/*
 * Performs one HTTP/1.1 exchange with libcurl. It builds a handle and header list owned by
 * unique_ptrs, limits protocols to HTTP and HTTPS, and applies the request's timeouts and redirect
 * choice. It then collects the body through a size-limited sink while a header callback counts
 * completed response heads. Afterwards an overflow is reported first, then a curl error. The curl
 * error's detail is dropped if it holds part of the URL, and the error is marked during_body once
 * the final head has arrived; otherwise the status is read. http_send makes the same exchange but
 * keeps only the failure text.
 */
#include "net/http_client.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace razide::net {
namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void global_init_once() {
  static std::once_flag once;
  // Runs once even when several threads start requests at the same time, before any handle is
  // made.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// interim marks that the head being read has a 1xx status, so its closing blank line is not
// counted.
struct HeadCount {
  long completed = 0;
  bool interim = false;
};

struct BodySink {
  std::string* body;
  bool overflowed = false;
};

// Receives the body after content decoding; refusing a piece makes libcurl stop the transfer.
size_t collect_body(char* data, size_t size, size_t count, void* target) {
  auto& sink = *static_cast<BodySink*>(target);
  // size * count is one piece. When the body is 10 bytes below kMaxReplyBytes, an 11-byte piece
  // sets overflowed and aborts the transfer, and the body keeps what it already held.
  if (sink.body->size() + size * count > kMaxReplyBytes) {
    sink.overflowed = true;
    return 0;
  }
  sink.body->append(data, size * count);
  return size * count;
}

// curl's detail text names hosts and sometimes the URL; the short text for the
// code never does, so the detail is kept only when it holds no part of the URL.
std::string failure_text(CURLcode code, const char* detail, const std::string& url) {
  std::string text = curl_easy_strerror(code);
  const std::string extra = detail ? detail : "";
  const auto query = url.find('?');
  const std::string path_and_query = url.substr(std::min(url.find('/', url.find("://") + 3), url.size()));
  // A path of just "/" is not matched, since any detail containing a slash would match it.
  const bool leaks = !extra.empty() &&
                     (extra.find(url) != std::string::npos ||
                      (query != std::string::npos && extra.find(url.substr(query)) != std::string::npos) ||
                      (path_and_query.size() > 1 && extra.find(path_and_query) != std::string::npos));
  // A detail that only repeats the code's text is not appended twice.
  if (!extra.empty() && !leaks && extra != text) text += ": " + extra;
  return text;
}

// Counts the response heads that ended, leaving out interim (1xx) ones; with the
// number of redirects followed it tells whether the final head has arrived.
size_t count_heads(char* data, size_t size, size_t count, void* target) {
  const std::string_view line(data, size * count);
  auto& heads = *static_cast<HeadCount*>(target);
  if (line.starts_with("HTTP/")) {
    const auto space = line.find(' ');
    // A status line such as "HTTP/1.1 100 Continue" marks the head interim; any other status line
    // clears the mark.
    heads.interim = space != std::string_view::npos && line.substr(space + 1).starts_with('1');
  } else if ((line == "\r\n" || line == "\n") && !heads.interim) {
    ++heads.completed;
  }
  return size * count;
}

}  // namespace

std::expected<HttpResponse, std::string> http_send(const HttpRequest& request) {
  auto response = http_exchange(request);
  if (!response) return std::unexpected(std::move(response.error().text));
  return std::move(*response);
}

std::expected<HttpResponse, HttpFailure> http_exchange(const HttpRequest& request) {
  global_init_once();
  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) return std::unexpected(HttpFailure{"could not start an HTTP client"});
  CURL* curl = handle.get();

  std::unique_ptr<curl_slist, SlistDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    curl_slist* appended = curl_slist_append(headers.get(), line.c_str());
    // On failure the list built so far is still owned by headers and is freed on return.
    if (!appended) return std::unexpected(HttpFailure{"out of memory"});
    // curl_slist_append returns the same head for a non-empty list, and reset would free the old
    // pointer even when it is equal; releasing first prevents that.
    headers.release();
    headers.reset(appended);
  }
  // libcurl adds "Expect: 100-continue" to larger bodies; servers do not need it.
  {
    // An empty "Expect:" header tells libcurl to send no Expect header; if appending fails, the
    // request goes on without it.
    curl_slist* appended = curl_slist_append(headers.get(), "Expect:");
    if (appended) {
      headers.release();
      headers.reset(appended);
    }
  }

  HttpResponse response;
  // libcurl writes its detail text here on failure; zeroed so that no detail reads as an empty
  // string.
  char error_buffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
  // At most 10 redirects are followed, and only when following is on.
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
  // Keeps libcurl's timeouts from using signals, which matters when several threads run transfers.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // An empty list accepts every encoding this libcurl supports, and the body is decoded before
  // collect_body sees it.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_body);
  BodySink sink{&response.body};
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  HeadCount heads;
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, count_heads);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &heads);
  // A proxy's answer to CONNECT is no response head of the request's own.
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // Any method other than "POST" is sent as GET.
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The size is set explicitly, so the whole body is sent even if it holds NUL bytes; request
    // outlives the transfer, which ends within this call.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode code = curl_easy_perform(curl);
  // Checked before the code, since refusing a piece also makes curl report a write error; an
  // overflow always happens during the body.
  if (sink.overflowed) {
    return std::unexpected(HttpFailure{request.service + " reply is larger than " +
                                           std::to_string(kMaxReplyBytes >> 20) + " MiB",
                                       true});
  }
  if (code != CURLE_OK) {
    long redirects = 0;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
    // heads.completed > redirects means the final head had arrived before the failure. For
    // example, one redirect and two completed heads means the body was being read.
    return std::unexpected(HttpFailure{failure_text(code, error_buffer, request.url), heads.completed > redirects});
  }
  // The status of the last response, after any redirects that were followed.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

}  // namespace razide::net
