#pragma once
#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace razide::text {

// Deepest nesting of arrays and objects the reader accepts. Copying, writing and
// destroying a value recurse once per level, so outside input nested deeper
// would exhaust the stack; real documents stay far below this.
inline constexpr std::size_t kMaxJsonDepth = 512;

// The JSON reader's own wording of an error, without the library's "[json.exception.…]" tag.
std::string reader_error_text(const nlohmann::json::exception& error);

// The reader's error for a container opened past kMaxJsonDepth, placed at the
// end of the first `consumed` bytes of `text`.
std::string nesting_error_text(std::string_view text, std::size_t consumed);

// One strict JSON value (RFC 8259, nothing but white space after it, nested at
// most kMaxJsonDepth deep), or the reader's error text.
std::expected<nlohmann::json, std::string> read_json(std::string_view text);

}  // namespace razide::text
