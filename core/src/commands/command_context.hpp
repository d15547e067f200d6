#pragma once
#include <concepts>
#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "net/endpoints.hpp"
#include "secrets/secret_store.hpp"
#include "store/db_state.hpp"

namespace razide::commands {

using json = nlohmann::json;

// A command's JSON result keeps the member order it was built with, so a
// record goes out in field order.
using ReplyJson = nlohmann::ordered_json;

// A map built as `json` (keys in ascending byte order) as a result.
inline ReplyJson sorted_reply(const json& map) { return ReplyJson(map); }

template <typename T>
struct holds_sorted_json : std::false_type {};
template <>
struct holds_sorted_json<json> : std::true_type {};
template <typename E>
struct holds_sorted_json<std::expected<json, E>> : std::true_type {};

// What every command answers: its JSON result, or one message for the user.
// It cannot be made from a `json` value: a record wrapped in `json` on its way
// out would lose its field order, so sorted maps must pass `sorted_reply` by name.
class CommandResult : public std::expected<ReplyJson, std::string> {
  using Outcome = std::expected<ReplyJson, std::string>;

 public:
  CommandResult() = default;
  template <typename T>
    requires(!std::same_as<std::remove_cvref_t<T>, CommandResult> &&
             !holds_sorted_json<std::remove_cvref_t<T>>::value && std::constructible_from<Outcome, T>)
  CommandResult(T&& value) : Outcome(std::forward<T>(value)) {}
};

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
