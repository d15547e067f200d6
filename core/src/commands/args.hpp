#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_context.hpp"

namespace razide::commands {

// Argument decoding by key. Each gives the value or the full rejection text,
// which names the key and the command.
std::expected<std::string, std::string> string_arg(const Call& call, std::string_view key);
std::expected<std::optional<std::string>, std::string> optional_string_arg(const Call& call, std::string_view key);
std::expected<std::int64_t, std::string> i64_arg(const Call& call, std::string_view key);
std::expected<std::uint64_t, std::string> u64_arg(const Call& call, std::string_view key);
// Any JSON value, null included; only an absent key is refused.
std::expected<json, std::string> value_arg(const Call& call, std::string_view key);

// A record (or list of records) decoded by `decode`, whose error is the
// reader's inner text; it is wrapped into the rejection for the key.
template <typename T>
std::expected<T, std::string> record_arg(const Call& call, std::string_view key,
                                         const std::function<std::expected<T, std::string>(const json&)>& decode);

// The rejection for one argument, with the reader's inner text.
std::string invalid_arg(const Call& call, std::string_view key, std::string_view inner);
// The reader's text for a value of the wrong type.
std::string invalid_type(const json& value, std::string_view expected);

template <typename T>
std::expected<T, std::string> record_arg(const Call& call, std::string_view key,
                                         const std::function<std::expected<T, std::string>(const json&)>& decode) {
  auto raw = value_arg(call, key);
  if (!raw) return std::unexpected(raw.error());
  auto decoded = decode(*raw);
  if (!decoded) return std::unexpected(invalid_arg(call, key, decoded.error()));
  return decoded;
}

}  // namespace razide::commands
