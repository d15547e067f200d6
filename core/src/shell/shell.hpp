#pragma once
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "app/app_context.hpp"
#include "commands/dispatcher.hpp"

namespace razide::shell {

// Runs once on the main thread when the window exists, before any page call
// is delivered; registers the shared state the commands use.
using SetupHook = std::function<std::expected<void, std::string>(commands::CommandContext& state)>;
using CommandHandler = std::function<bool(const commands::CommandContext&, commands::WorkerPool&,
                                          const std::string& name, commands::json args, commands::Reply reply)>;

// Where the window takes its page from.
enum class ContentSource { Embedded, DevServer };

class Application;

// Collects what the program configures before the shell exists.
class Builder {
 public:
  Builder();
  Builder& dialog_plugin();
  Builder& setup(SetupHook hook);
  Builder& invoke_handler(CommandHandler handler);
  // The services of every command besides the store, which the setup hook adds.
  Builder& command_context(commands::CommandContext context);
  Builder& content_source(ContentSource source);

  // Initialises GTK and creates the window and its web view.
  std::expected<std::unique_ptr<Application>, std::string> build(app::AppContext context);

 private:
  std::expected<std::string, std::string> invoke_key_;
  bool dialog_plugin_ = false;
  SetupHook setup_;
  CommandHandler handler_;
  commands::CommandContext command_context_;
  ContentSource source_ = ContentSource::Embedded;
};

// The window "main" with its web view, bridge and worker pool.
class Application {
 public:
  struct Parts;
  explicit Application(std::unique_ptr<Parts> parts);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Shows the window, runs the setup hook, then the event loop until the
  // window closes; ends the process.
  [[noreturn]] void run();

 private:
  std::unique_ptr<Parts> parts_;
};

}  // namespace razide::shell
