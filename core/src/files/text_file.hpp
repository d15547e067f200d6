#pragma once
#include <expected>
#include <string>
#include <string_view>

namespace razide::files {

// The read error for bytes that are not UTF-8; text is never guessed in another character set.
inline constexpr std::string_view kNotUtf8Message = "The file does not contain valid UTF-8 text.";

// A plain-text or Markdown file as UTF-8 text; a leading byte-order mark stays.
std::expected<std::string, std::string> read_utf8_text_file(const std::string& path);

}  // namespace razide::files
