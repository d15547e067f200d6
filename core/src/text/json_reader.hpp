#pragma once
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace razide::text {

// The JSON reader's own wording of an error, without the library's "[json.exception.…]" tag.
std::string reader_error_text(const nlohmann::json::exception& error);

// One strict JSON value (RFC 8259, nothing but white space after it), or the reader's error text.
std::expected<nlohmann::json, std::string> read_json(std::string_view text);

}  // namespace razide::text
