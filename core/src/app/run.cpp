/*
 * Configures the shell builder with the dialog plugin, a database setup step, the command handler
 * and a command context. It then builds the application context on its own thread, and builds and
 * runs the application. Any start-up failure prints a message to standard error and exits with
 * status 101.
 */
#include "app/run.hpp"

#include <cstdlib>
#include <iostream>

#include "app/context_thread.hpp"
#include "app/identity.hpp"
#include "secrets/system_secret_store.hpp"
#include "shell/shell.hpp"
#include "store/database.hpp"

namespace razide::app {
namespace {

constexpr int kStartupFailure = 101;

[[noreturn]] void fail_startup(const std::string& message) {
  std::cerr << message << std::endl;
  std::exit(kStartupFailure);
}

// Fills in the database handle that starts out null in the registered command context. Failing to
// find the data folder or to open the database is returned to the builder as text.
std::expected<void, std::string> setup_database(commands::CommandContext& state) {
  auto folder = store::resolve_data_folder();
  if (!folder) return std::unexpected(folder.error());
  auto db = store::setup_database(*folder);
  if (!db) return std::unexpected(db.error());
  state.db = *db;
  return {};
}

// The public service hosts; only a test build may point them at local fakes.
net::Endpoints service_endpoints() {
#ifdef RAZIDE_ALLOW_AUTOMATION
  // An empty variable counts as unset. An unreadable endpoints file ends start-up rather than
  // falling back to the public hosts.
  if (const char* file = std::getenv("RAZIDE_TEST_ENDPOINTS"); file && *file) {
    auto loaded = net::load_endpoints_file(file);
    if (!loaded) fail_startup(loaded.error());
    return *loaded;
  }
#endif
  return {};
}

shell::ContentSource content_source() {
#ifdef RAZIDE_DEV_SERVER
  // Only the exact value "1" selects the development server.
  if (const char* dev = std::getenv("RAZIDE_DUDADOR_DEV"); dev && std::string_view(dev) == "1") {
    return shell::ContentSource::DevServer;
  }
#endif
  return shell::ContentSource::Embedded;
}

}  // namespace

void run() {
  shell::Builder builder;
  builder.dialog_plugin();
  builder.setup(setup_database);
  builder.invoke_handler(commands::invoke_handler);
  builder.command_context(commands::CommandContext{
      .db = nullptr,
      .secrets = secrets::make_system_secret_store(),
      .endpoints = std::make_shared<const net::Endpoints>(service_endpoints()),
  });
  builder.content_source(content_source());

  auto context = build_app_context_on_thread();
  if (!context) {
    if (context.error().kind == ContextFailure::ThreadNotStarted) {
      fail_startup("unable to create thread with 8MiB stack: " + context.error().text);
    }
    fail_startup("the generated application context failed during its creation: " + context.error().text);
  }

  auto application = builder.build(std::move(*context));
  if (!application) fail_startup("error while running " + std::string(kProductName) + ": " + application.error());
  (*application)->run();
}

}  // namespace razide::app
