/*
 * Decodes a command's named JSON arguments into typed values and phrases every rejection in one
 * style. invalid_arg names the key and command around an inner reason, which invalid_type and
 * describe build from the offending value. Each accessor first finds the key through find_key, so
 * an absent key and a non-object args value are both reported as a missing required key.
 */
#include "commands/args.hpp"

#include <cmath>
#include <limits>

namespace razide::commands {
namespace {

// Names a value's JSON type for messages; strings appear quoted through dump, so the value "a"
// reads string "a" and 5 reads integer `5`.
std::string describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case json::value_t::string: return "string " + value.dump();
    case json::value_t::number_integer: return "integer `" + value.dump() + "`";
    case json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

const json* find_key(const Call& call, std::string_view key) {
  if (!call.args.is_object()) return nullptr;
  auto it = call.args.find(key);
  return it == call.args.end() ? nullptr : &*it;
}

// The full text reads: invalid args `k` for command `c`: command c missing required key k.
std::string missing(const Call& call, std::string_view key) {
  return invalid_arg(call, key, "command " + std::string(call.command) + " missing required key " + std::string(key));
}

}  // namespace

std::string invalid_arg(const Call& call, std::string_view key, std::string_view inner) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(call.command) + "`: " +
         std::string(inner);
}

std::string invalid_type(const json& value, std::string_view expected) {
  return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

std::expected<std::string, std::string> string_arg(const Call& call, std::string_view key) {
  const json* value = find_key(call, key);
  if (!value) return std::unexpected(missing(call, key));
  if (!value->is_string()) return std::unexpected(invalid_arg(call, key, invalid_type(*value, "a string")));
  return value->get<std::string>();
}

std::expected<std::optional<std::string>, std::string> optional_string_arg(const Call& call, std::string_view key) {
  const json* value = find_key(call, key);
  // An absent key and an explicit null both give an empty optional; any other non-string is
  // refused.
  if (!value || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return std::unexpected(invalid_arg(call, key, invalid_type(*value, "a string")));
  return std::optional<std::string>(value->get<std::string>());
}

std::expected<std::int64_t, std::string> i64_arg(const Call& call, std::string_view key) {
  const json* value = find_key(call, key);
  if (!value) return std::unexpected(missing(call, key));
  // The reader keeps non-negative integers unsigned; those past the signed range are refused.
  if (value->is_number_unsigned()) {
    // For example, 9223372036854775807 passes, while 9223372036854775808 is refused as an invalid
    // value rather than an invalid type.
    if (value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(value->get<std::uint64_t>());
    }
    return std::unexpected(invalid_arg(call, key, "invalid value: " + describe(*value) + ", expected i64"));
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  // Floating-point numbers are refused here even when whole, such as 3.0.
  return std::unexpected(invalid_arg(call, key, invalid_type(*value, "i64")));
}

std::expected<std::uint64_t, std::string> u64_arg(const Call& call, std::string_view key) {
  const json* value = find_key(call, key);
  if (!value) return std::unexpected(missing(call, key));
  if (value->is_number_unsigned()) return value->get<std::uint64_t>();
  if (value->is_number_integer()) {
    const auto signed_value = value->get<std::int64_t>();
    // Negative integers are stored signed, so -1 reaches this branch and is refused.
    if (signed_value >= 0) return static_cast<std::uint64_t>(signed_value);
    return std::unexpected(invalid_arg(call, key, "invalid value: " + describe(*value) + ", expected u64"));
  }
  return std::unexpected(invalid_arg(call, key, invalid_type(*value, "u64")));
}

std::expected<json, std::string> value_arg(const Call& call, std::string_view key) {
  const json* value = find_key(call, key);
  if (!value) return std::unexpected(missing(call, key));
  // Returns a copy of the value, so the result outlives the call's arguments.
  return *value;
}

}  // namespace razide::commands
