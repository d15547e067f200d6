/*
 * Decides what the view may load. guard_navigation connects decide-policy with a heap Guard
 * holding the window and a pointer to the trusted origins, freed when the handler is disconnected.
 * decide sends navigations to judge_navigation and new-window requests to judge_new_window, and
 * turns responses WebKit cannot show into downloads; apply maps each verdict onto use, download,
 * ignore, or ignore after opening the address in the desktop browser.
 */
#include "shell/navigation.hpp"

#include <algorithm>

#include "shell/bridge.hpp"

namespace razide::shell {
namespace {

struct Guard {
  GtkWindow* window;
  const std::vector<std::string>* trusted_origins;
};

// Lowercased so "HTTP:" and "http:" compare equal; empty when the URI has no scheme.
std::string scheme_of(const std::string& uri) {
  g_autofree char* scheme = g_uri_parse_scheme(uri.c_str());
  if (!scheme) return "";
  g_autofree char* lower = g_ascii_strdown(scheme, -1);
  return lower;
}

const char* uri_of(WebKitNavigationPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

void open_in_browser(GtkWindow* window, const std::string& uri) {
  g_autoptr(GError) error = nullptr;
  // A missing browser is the desktop's concern; the page stays as it is.
  gtk_show_uri_on_window(window, uri.c_str(), GDK_CURRENT_TIME, &error);
}

void apply(WebKitPolicyDecision* decision, NavigationVerdict verdict, const Guard& guard, const char* uri) {
  switch (verdict) {
    case NavigationVerdict::Allow:
      webkit_policy_decision_use(decision);
      return;
    case NavigationVerdict::Download:
      webkit_policy_decision_download(decision);
      return;
    case NavigationVerdict::OpenInBrowser:
      open_in_browser(guard.window, uri);
      // The request is ignored after the handoff, so the view stays on its page.
      webkit_policy_decision_ignore(decision);
      return;
    case NavigationVerdict::Refuse:
      webkit_policy_decision_ignore(decision);
      return;
  }
}

gboolean decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  const auto& guard = *static_cast<const Guard*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      const char* uri = uri_of(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      apply(decision, judge_navigation(uri ? uri : "", *guard.trusted_origins), guard, uri);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      const char* uri = uri_of(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      apply(decision, judge_new_window(uri ? uri : ""), guard, uri);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      // FALSE leaves responses WebKit can display to its default handling.
      if (webkit_response_policy_decision_is_mime_type_supported(response)) return FALSE;
      webkit_policy_decision_download(decision);
      return TRUE;
    }
  }
  // Other decision types are left to WebKit's default.
  return FALSE;
}

}  // namespace

NavigationVerdict judge_navigation(const std::string& uri, const std::vector<std::string>& trusted_origins) {
  const std::string scheme = scheme_of(uri);
  // blob and data navigations are downloaded instead of shown, whatever origin they come from.
  if (scheme == "blob" || scheme == "data") return NavigationVerdict::Download;
  const std::string origin = origin_of(uri.c_str());
  if (!origin.empty() && std::ranges::find(trusted_origins, origin) != trusted_origins.end()) {
    return NavigationVerdict::Allow;
  }
  return NavigationVerdict::Refuse;
}

NavigationVerdict judge_new_window(const std::string& uri) {
  const std::string scheme = scheme_of(uri);
  if ((scheme == "http" || scheme == "https") && !origin_of(uri.c_str()).empty()) {
    return NavigationVerdict::OpenInBrowser;
  }
  return NavigationVerdict::Refuse;
}

void guard_navigation(WebKitWebView* view, GtkWindow* window, const std::vector<std::string>& trusted_origins) {
  // The trusted origins are held by pointer, so the vector must outlive the view's handler.
  g_signal_connect_data(view, "decide-policy", G_CALLBACK(decide), new Guard{window, &trusted_origins},
                        [](gpointer data, GClosure*) { delete static_cast<Guard*>(data); }, GConnectFlags{});
}

}  // namespace razide::shell
