/*
 * Lets a WebDriver session take over the shell's existing window. allow_automation stores one
 * Driven record on the context, freed with the context, and hooks two signals: when a session
 * starts it receives the package name and version and answers create-web-view with the existing
 * view, and a close request from the view destroys the window, whose destroy handler quits the
 * main loop.
 */
#include "shell/automation.hpp"

namespace razide::shell {
namespace {

struct Driven {
  WebKitWebView* view;
  GtkWindow* window;
  const app::PackageIdentity* package;
};

// Returns the same view every time, so the session drives the page already loaded instead of a new
// one.
WebKitWebView* hand_over_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Driven*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  const auto* driven = static_cast<Driven*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, driven->package->package_name.c_str());
  webkit_application_info_set_version(info, driven->package->version.major, driven->package->version.minor,
                                      driven->package->version.patch);
  webkit_automation_session_set_application_info(session, info);
  // Released right after being set; the local pointer is not used again.
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(hand_over_view), data);
}

// Destroying the window fires its destroy handler, which quits gtk_main.
void on_close(WebKitWebView*, gpointer data) { gtk_widget_destroy(GTK_WIDGET(static_cast<Driven*>(data)->window)); }

}  // namespace

void allow_automation(WebKitWebContext* context, WebKitWebView* view, GtkWindow* window,
                      const app::PackageIdentity& package) {
  // Holds `package` by address, so the package must outlive the context.
  auto* driven = new Driven{view, window, &package};
  // A session may start at any time, so the data lives as long as the context.
  g_object_set_data_full(G_OBJECT(context), "razide-automation", driven,
                         [](gpointer data) { delete static_cast<Driven*>(data); });
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), driven);
  g_signal_connect(view, "close", G_CALLBACK(on_close), driven);
}

}  // namespace razide::shell
