#include "files/docx_text.hpp"

#include "files/docx_markup.hpp"
#include "files/docx_package.hpp"
#include "files/text_file.hpp"
#include "files/xml_references.hpp"
#include "text/unicode.hpp"

namespace razide::files {

std::expected<std::string, std::string> extract_docx_text(const std::string& path) {
  auto part = read_document_part(path);
  if (!part) return part;
  if (!text::is_valid_utf8(*part)) return std::unexpected(std::string(kNotUtf8Message));
  // After the tags are gone, so that "&lt;b&gt;" in the text stays text.
  return decode_xml_references(docx_markup_to_text(*part));
}

}  // namespace razide::files
