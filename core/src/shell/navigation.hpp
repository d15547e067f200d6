#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace razide::shell {

enum class NavigationVerdict { Allow, Download, OpenInBrowser, Refuse };

// What the window does with a navigation to `uri`: the trusted origins load
// in place; blob and data URLs (the page's own file downloads) are saved.
NavigationVerdict judge_navigation(const std::string& uri, const std::vector<std::string>& trusted_origins);
// What it does with a link that asks for a new window: http and https open in
// the user's browser, nothing else opens.
NavigationVerdict judge_new_window(const std::string& uri);

// Applies both rules to `view`, and saves responses the view cannot show.
// `trusted_origins` must outlive the view.
void guard_navigation(WebKitWebView* view, GtkWindow* window, const std::vector<std::string>& trusted_origins);

}  // namespace razide::shell
