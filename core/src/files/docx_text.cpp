#include "files/docx_text.hpp"

#include "files/docx_markup.hpp"
#include "files/docx_package.hpp"
#include "files/text_file.hpp"
#include "text/unicode.hpp"

namespace razide::files {

std::expected<std::string, std::string> extract_docx_text(const std::string& path) {
  auto part = read_document_part(path);
  if (!part) return part;
  if (!text::is_valid_utf8(*part)) return std::unexpected(std::string(kNotUtf8Message));
  return docx_markup_to_text(*part);
}

}  // namespace razide::files
