/*
 * Builds and runs the GTK window that hosts the web view. Builder collects the hooks and options,
 * and build() initializes GTK, makes a web context with private data folders, registers the app
 * scheme with a policy extended by the start page's script hashes, wires a Bridge into a user
 * content manager, then creates the view and window and guards navigation to the trusted origins.
 * Everything lands in one Parts object that the bridge callback, the navigation guard and the
 * setup idle source reach by pointer, so Parts lives as long as Application. run() shows the
 * window, queues setup, loads the start page, runs gtk_main and then ends the process.
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "shell/app_scheme.hpp"
#include "shell/bridge.hpp"
#include "shell/downloads.hpp"
#include "shell/file_dialog.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/invoke_key.hpp"
#include "shell/navigation.hpp"
#include "shell/shell.hpp"
#include "store/private_files.hpp"
#ifdef RAZIDE_ALLOW_AUTOMATION
#include "shell/automation.hpp"
#endif

namespace razide::shell {
namespace {

std::string embedded_page_uri(const app::WindowSettings& window) {
  return std::string(kAppScheme) + "://" + kAppHost + "/" + window.page;
}

// Website data and caches go to the application's own folders. They are made
// private here, before WebKit's processes create them with the process's
// file-creation mask; a folder that cannot be made is left to WebKit and to
// the setup hook, which reports it.
GObjectPtr<WebKitWebContext> make_web_context(const std::string& identifier) {
  // For identifier "x" and a data folder "/home/u/.local/share" this is
  // "/home/u/.local/share/x/webview"; the cache path is built the same way.
  const auto data = std::filesystem::path(g_get_user_data_dir()) / identifier / "webview";
  const auto cache = std::filesystem::path(g_get_user_cache_dir()) / identifier / "webview";
  // The webview folder is attempted only when its parent was made private, so a failure at the
  // parent skips both.
  for (const auto& folder : {data, cache}) {
    // The application's own folder first, so that it is narrowed as well.
    if (store::make_private_folder(folder.parent_path())) (void)store::make_private_folder(folder);
  }
  GObjectPtr<WebKitWebsiteDataManager> manager(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data.c_str(), "base-cache-directory",
                   cache.c_str(), nullptr)));
  GObjectPtr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(manager.get()));
  // Web processes run sandboxed; this is set on the fresh context before any view uses it.
  webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
  return context;
}

// The image is square RGBA with 8 bits a channel, so a row is size*4 bytes: 32 px gives 128-byte
// rows and 4096 bytes in all. g_bytes_new copies the pixels and the pixbuf takes its own reference
// to the bytes, so the autoptr's release at scope end leaves them alive.
GObjectPtr<GdkPixbuf> icon_pixbuf(const app::RgbaImage& icon) {
  g_autoptr(GBytes) pixels = g_bytes_new(icon.pixels.data(), icon.pixels.size());
  return GObjectPtr<GdkPixbuf>(
      gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon.size, icon.size, icon.size * 4));
}

}  // namespace

// All state of the running window. The bridge callback and the setup idle source hold its raw
// address, so it is never moved after build() and is freed only with the Application.
struct Application::Parts {
  explicit Parts(app::AppContext context) : app(std::move(context)) {}

  app::AppContext app;
  SetupHook setup;
  CommandHandler handler;
  bool dialog_plugin = false;
  commands::CommandContext commands;
  commands::WorkerPool pool;
  std::vector<std::string> trusted_origins;
  std::string start_uri;
  GtkWindow* window = nullptr;  // owned by GTK's toplevel list
  // Owned by the window once added to it, since the container takes the view's floating reference.
  WebKitWebView* view = nullptr;
  GObjectPtr<WebKitWebContext> web_context;
  std::unique_ptr<Bridge> bridge;

  // The open-dialog command is served by the shell only when the dialog plugin was enabled on the
  // builder and the app's grant lists the command; every other call goes to the handler. The
  // lambda gets a copy of the responder so the original is still here to answer command-not-found
  // when the handler returns false.
  void deliver(const std::string& command, commands::json args, Responder responder) {
    const auto& granted = app.grant.shell_commands;
    if (dialog_plugin && command == kDialogOpenCommand &&
        std::ranges::find(granted, command) != granted.end()) {
      auto options = decode_open_options(args);
      // A decode error answers the call at once and no dialog is shown.
      if (!options) return responder.send(std::unexpected(options.error()));
      return open_file_dialog(window, *options, std::move(responder));
    }
    const bool handled = handler(commands, pool, command, std::move(args),
                                 [responder](commands::CommandResult result) { responder.send(std::move(result)); });
    if (!handled) responder.send(std::unexpected(commands::command_not_found(command)));
  }

  // Runs once as a high-priority idle source. On failure it prints the error, destroys the window
  // and exits with status 1 through quick_exit, so gtk_main never returns to run().
  static gboolean run_setup(gpointer data) {
    auto* parts = static_cast<Parts*>(data);
    if (auto ready = parts->setup(parts->commands); !ready) {
      std::cerr << "failed to set up " << parts->app.config.product_name << ": " << ready.error() << std::endl;
      gtk_widget_destroy(GTK_WIDGET(parts->window));
      std::quick_exit(1);
    }
    return G_SOURCE_REMOVE;
  }
};

// The key is made with the builder; a failure is kept and reported only by build().
Builder::Builder() : invoke_key_(make_invoke_key()) {}

Builder& Builder::dialog_plugin() {
  dialog_plugin_ = true;
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::command_context(commands::CommandContext context) {
  command_context_ = std::move(context);
  return *this;
}

Builder& Builder::content_source(ContentSource source) {
  source_ = source;
  return *this;
}

std::expected<std::unique_ptr<Application>, std::string> Builder::build(app::AppContext context) {
  // A key failure stops before GTK is touched.
  if (!invoke_key_) return std::unexpected(invoke_key_.error());
  // gtk_init_check fails when no display can be opened; the message names DISPLAY, or "(none)"
  // when it is unset.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return std::unexpected(std::string("failed to initialize GTK: cannot open display ") +
                           (display ? display : "(none)"));
  }
  g_set_prgname(context.package.package_name.c_str());
  g_set_application_name(context.config.product_name.c_str());

  auto parts = std::make_unique<Application::Parts>(std::move(context));
  parts->setup = std::move(setup_);
  parts->handler = std::move(handler_);
  parts->dialog_plugin = dialog_plugin_;
  parts->commands = std::move(command_context_);
  const app::WindowSettings& settings = parts->app.main_window();
  if (source_ == ContentSource::DevServer) {
    parts->trusted_origins = {parts->app.config.dev_url.origin()};
    parts->start_uri = parts->app.config.dev_url.text();
  } else {
    parts->trusted_origins = {std::string(kAppScheme) + "://" + kAppHost};
    parts->start_uri = embedded_page_uri(settings);
  }

  parts->web_context = make_web_context(parts->app.config.identifier);
  // Hashes are looked up by the page path with a leading slash, e.g. "/index.html", and joined
  // into the policy that the app scheme sends with its responses.
  const std::string policy = policy_with_script_hashes(parts->app.config.security_policy,
                                                       parts->app.assets.script_hashes("/" + settings.page));
  register_app_scheme(parts->web_context.get(), parts->app.assets, policy);
  save_downloads(parts->web_context.get());

  // This local reference is dropped at return; the bridge takes its own reference and the view is
  // created with the manager.
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  // Taken before `parts` moves into the Application; moving the unique_ptr keeps this address
  // valid.
  Application::Parts* raw = parts.get();
  parts->bridge = std::make_unique<Bridge>(
      content.get(), BridgeOptions{*invoke_key_, parts->trusted_origins,
                                   [raw](const std::string& command, commands::json args, Responder responder) {
                                     raw->deliver(command, std::move(args), std::move(responder));
                                   }});

#ifdef RAZIDE_ALLOW_AUTOMATION
  // Fixed when the view is made, as allow_automation requires a view created as controlled by
  // automation.
  constexpr gboolean kControlledByAutomation = TRUE;
#else
  constexpr gboolean kControlledByAutomation = FALSE;
#endif
  parts->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", parts->web_context.get(),
                                             "user-content-manager", content.get(), "is-controlled-by-automation",
                                             kControlledByAutomation, nullptr));
  // Attached before any page loads; with no view attached, page_is_trusted refuses every call.
  parts->bridge->attach(parts->view);

  parts->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(parts->window, settings.title.c_str());
  gtk_window_set_role(parts->window, settings.label.c_str());
  gtk_window_set_default_size(parts->window, static_cast<int>(settings.width), static_cast<int>(settings.height));
  // Only the minimum size is hinted; the value-initialized struct keeps the other fields zero.
  GdkGeometry limits{};
  limits.min_width = static_cast<int>(settings.min_width);
  limits.min_height = static_cast<int>(settings.min_height);
  gtk_window_set_geometry_hints(parts->window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  if (auto icon = icon_pixbuf(parts->app.default_window_icon)) gtk_window_set_icon(parts->window, icon.get());
  gtk_container_add(GTK_CONTAINER(parts->window), GTK_WIDGET(parts->view));
  // Closing the window ends gtk_main, which lets run() reach its exit.
  g_signal_connect(parts->window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  // The guard keeps a pointer to trusted_origins inside Parts.
  guard_navigation(parts->view, parts->window, parts->trusted_origins);
#ifdef RAZIDE_ALLOW_AUTOMATION
  // The package is kept by address, from Parts' app context.
  allow_automation(parts->web_context.get(), parts->view, parts->window, parts->app.package);
#endif
  return std::make_unique<Application>(std::move(parts));
}

Application::Application(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
Application::~Application() = default;

void Application::run() {
  gtk_widget_show_all(GTK_WIDGET(parts_->window));
  // Before anything else the loop does, so the store is open before the
  // first page call can arrive.
  g_idle_add_full(G_PRIORITY_HIGH, Parts::run_setup, parts_.get(), nullptr);
  // Loaded after setup is queued at high priority, so setup runs before the page's first call.
  webkit_web_view_load_uri(parts_->view, parts_->start_uri.c_str());
  gtk_main();
  // Tasks may still wait on the network; the user has closed the window, so
  // the process ends without waiting for them.
  std::fflush(nullptr);
  std::quick_exit(0);
}

}  // namespace razide::shell
