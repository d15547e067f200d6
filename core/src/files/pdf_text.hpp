#pragma once
#include <cstddef>
#include <expected>
#include <string>

namespace razide::files {

// The text of the PDF at `path`, in reading order, pages separated by line
// breaks; or the reason it cannot be read. Pages are read only until the text
// so far, with its white space collapsed, holds `enough_characters` scalar
// values: the pages after that cannot change its first `enough_characters`.
std::expected<std::string, std::string> extract_pdf_text(const std::string& path, std::size_t enough_characters);

}  // namespace razide::files
