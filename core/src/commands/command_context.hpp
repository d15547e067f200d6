#pragma once
#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "net/endpoints.hpp"
#include "secrets/secret_store.hpp"
#include "store/db_state.hpp"

namespace razide::commands {

using json = nlohmann::json;

// What every command answers: its JSON result, or one message for the user.
// The result keeps the member order it was built with, so records go out in
// field order while maps built as `json` go out in ascending key order.
using ReplyJson = nlohmann::ordered_json;
using CommandResult = std::expected<ReplyJson, std::string>;

// The services a command body may use. Copied into tasks, so it holds only
// shared or process-long objects.
struct CommandContext {
  std::shared_ptr<store::DbState> db;  // empty until the store is open
  std::shared_ptr<secrets::SecretStore> secrets;
  std::shared_ptr<const net::Endpoints> endpoints;
};

// One call as the page sent it.
struct Call {
  std::string_view command;
  const json& args;
};

}  // namespace razide::commands
