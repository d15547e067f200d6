/*
 * Serves the web view's app scheme from an in-memory asset table. Each request gets the asset's
 * bytes and content type, or a 404, and every reply carries the configured Content-Security-Policy
 * header. register_app_scheme gives WebKit a heap SchemeData that WebKit deletes through the
 * destroy callback. policy_with_script_hashes extends a policy with a script-src directive listing
 * the given hashes.
 */
#include "shell/app_scheme.hpp"

#include <libsoup/soup.h>

#include "shell/gobject_ptr.hpp"

namespace razide::shell {
namespace {

struct SchemeData {
  // Borrowed pointer: the caller's table must outlive the scheme registration.
  const app::AssetTable* assets;
  std::string policy;
};

void respond(WebKitURISchemeRequest* request, guint status, const char* reason, std::string bytes,
             const std::string& content_type, const std::string& policy) {
  // The string moves to the heap so GBytes can use its data without a copy; the free function
  // deletes the string when the last reference to the bytes goes.
  auto* text = new std::string(std::move(bytes));
  g_autoptr(GBytes) body = g_bytes_new_with_free_func(
      text->data(), text->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, text);
  // The stream takes its own reference to the bytes, so the g_autoptr release at the end of this
  // function leaves them alive for WebKit.
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(body))));
  webkit_uri_scheme_response_set_status(response.get(), status, reason);

  // Once headers are set, WebKit takes the content type from them alone.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  soup_message_headers_replace(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto* data = static_cast<const SchemeData*>(user_data);
  g_autoptr(GUri) uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  const char* host = uri ? g_uri_get_host(uri) : nullptr;
  std::optional<app::Asset> asset;
  // Only requests for the app host look up an asset; any other host, or a URI that fails to parse,
  // leaves asset empty.
  if (host && g_str_equal(host, kAppHost)) asset = data->assets->get(g_uri_get_path(uri));
  // Every miss gets an empty text/plain 404 that still carries the policy header.
  if (!asset) return respond(request, 404, "Not Found", "", "text/plain", data->policy);
  respond(request, 200, "OK", std::move(asset->bytes), asset->content_type, data->policy);
}

}  // namespace

std::string policy_with_script_hashes(const std::string& policy, const std::vector<std::string>& hashes) {
  if (hashes.empty()) return policy;
  // With hashes {"'sha256-abc'"}, the policy "default-src 'self'" becomes "default-src 'self';
  // script-src 'self' 'sha256-abc'"; no hashes leaves the policy unchanged.
  std::string result = policy + "; script-src 'self'";
  for (const auto& hash : hashes) result += " " + hash;
  return result;
}

void register_app_scheme(WebKitWebContext* context, const app::AssetTable& assets, const std::string& policy) {
  // Not freed here: WebKit calls the destroy notify below when it drops the scheme handler.
  auto* data = new SchemeData{&assets, policy};
  webkit_web_context_register_uri_scheme(
      context, kAppScheme, serve, data, [](gpointer user_data) { delete static_cast<SchemeData*>(user_data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // A secure, CORS-enabled local scheme: module scripts load with `crossorigin`,
  // and https fonts are not mixed content.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace razide::shell
