#pragma once
#include <memory>

#include "commands/command_context.hpp"
#include "commands/command_table.hpp"
#include "commands/reply_writer.hpp"
#include "secrets/memory_secret_store.hpp"
#include "store/database.hpp"
#include "support/temp_dir.hpp"

namespace razide::testing {

// A real database file in a temporary folder, in-memory keys and the public
// endpoints unless a test replaces them.
struct TestContext {
  TempDir dir;
  std::shared_ptr<secrets::MemorySecretStore> secrets = std::make_shared<secrets::MemorySecretStore>();
  commands::CommandContext context;

  explicit TestContext(net::Endpoints endpoints = {}) {
    auto db = store::setup_database(dir.path());
    if (!db) throw std::runtime_error(db.error());
    context.db = *db;
    context.secrets = secrets;
    context.endpoints = std::make_shared<const net::Endpoints>(std::move(endpoints));
  }

  // Runs one command by name, as the page would, decoding arguments from `args`;
  // a result written as text comes back as the value the page receives.
  commands::CommandResult call(std::string_view name, const commands::json& args = commands::json::object()) const {
    const auto* spec = commands::find_command(name);
    if (!spec) throw std::runtime_error("command not available: " + std::string(name));
    auto result = spec->handler(context, commands::Call{spec->name, args});
    if (result) {
      if (const auto text = commands::written_text(*result)) *result = commands::ReplyJson::parse(*text);
    }
    return result;
  }
};

}  // namespace razide::testing
