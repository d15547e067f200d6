#pragma once
#include <expected>
#include <string>

namespace razide::files {

// The text of every page of the PDF at `path`, in reading order, pages
// separated by line breaks; or the reason it cannot be read.
std::expected<std::string, std::string> extract_pdf_text(const std::string& path);

}  // namespace razide::files
