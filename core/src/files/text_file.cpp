/*
 * Reads a file whole and accepts it only when its bytes are valid UTF-8, passing read errors
 * through unchanged.
 */
#include "files/text_file.hpp"

#include "files/file_reading.hpp"
#include "text/unicode.hpp"

namespace razide::files {

std::expected<std::string, std::string> read_utf8_text_file(const std::string& path) {
  auto content = read_whole_file(path);
  if (!content) return content;
  if (!text::is_valid_utf8(*content)) return std::unexpected(std::string(kNotUtf8Message));
  return content;
}

}  // namespace razide::files
