/*
 * Builds the fixed-wording texts for chat records whose JSON does not decode, and reads a string
 * or boolean field or returns the matching type error.
 */
#include "chat/reader_errors.hpp"

#include "commands/args.hpp"

namespace razide::chat {

std::string missing_field(std::string_view field) { return "missing field `" + std::string(field) + "`"; }

std::string duplicate_field(std::string_view field) { return "duplicate field `" + std::string(field) + "`"; }

// For example, invalid_length(3, "2 elements") gives "invalid length 3, expected 2 elements".
std::string invalid_length(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::expected<std::string, std::string> text_value(const nlohmann::json& value) {
  // A null value reads "invalid type: null, expected a string".
  if (!value.is_string()) return std::unexpected(commands::invalid_type(value, "a string"));
  return value.get<std::string>();
}

std::expected<bool, std::string> flag_value(const nlohmann::json& value) {
  if (!value.is_boolean()) return std::unexpected(commands::invalid_type(value, "a boolean"));
  return value.get<bool>();
}

}  // namespace razide::chat
