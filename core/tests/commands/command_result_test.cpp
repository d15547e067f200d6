#include <expected>
#include <string>
#include <type_traits>

#include "commands/command_context.hpp"

namespace razide::commands {
namespace {

// A record built in field order and wrapped in the sorted `json` on its way
// out would reach the page re-sorted; such a return must not compile.
static_assert(!std::is_constructible_v<CommandResult, json>);
static_assert(!std::is_convertible_v<const json&, CommandResult>);
static_assert(!std::is_constructible_v<CommandResult, std::expected<json, std::string>>);

// Records, plain values, messages and sorted maps passed by name still make a result.
static_assert(std::is_convertible_v<ReplyJson, CommandResult>);
static_assert(std::is_convertible_v<std::string, CommandResult>);
static_assert(std::is_convertible_v<std::nullptr_t, CommandResult>);
static_assert(std::is_convertible_v<std::unexpected<std::string>, CommandResult>);
static_assert(std::is_convertible_v<decltype(sorted_reply(json())), CommandResult>);

}  // namespace
}  // namespace razide::commands
