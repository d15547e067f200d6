#pragma once
#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace razide::chat {

// The JSON reader's wording for records that do not decode, shared by the chat records.
std::string missing_field(std::string_view field);
std::string duplicate_field(std::string_view field);
std::string invalid_length(std::size_t length, std::string_view expected);

// A field's value when it has the expected JSON type; null is refused like any other type.
std::expected<std::string, std::string> text_value(const nlohmann::json& value);
std::expected<bool, std::string> flag_value(const nlohmann::json& value);


}  // namespace razide::chat
