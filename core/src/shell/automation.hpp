#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/app_context.hpp"

namespace razide::shell {

// Test builds only: lets WebKitWebDriver drive the window's own view. The
// view must have been created as controlled by automation.
void allow_automation(WebKitWebContext* context, WebKitWebView* view, GtkWindow* window,
                      const app::PackageIdentity& package);

}  // namespace razide::shell
