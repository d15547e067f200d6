#include "files/docx_markup.hpp"

namespace razide::files {
namespace {

std::string replace_all(std::string_view text, std::string_view marker, std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, from)) {
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + marker.size();
  }
  out.append(text, from);
  return out;
}

// Deletes every non-overlapping match of <[^>]+>, scanning from the start.
// A plain scanner rather than a regex engine: one pass, linear on any input.
std::string strip_tags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('<', pos);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('>', open + 1);
    // With no ">" left, no later "<" can start a tag either.
    if (close == std::string_view::npos) break;
    if (close == open + 1) {
      // "<>" is no tag; the scan resumes after the "<".
      out.append(text, pos, close - pos);
      pos = close;
      continue;
    }
    out.append(text, pos, open - pos);
    pos = close + 1;
  }
  out.append(text, pos);
  return out;
}

}  // namespace

std::string docx_markup_to_text(std::string_view document_xml) {
  const std::string with_paragraphs = replace_all(document_xml, "</w:p>", "\n");
  const std::string with_tabs = replace_all(with_paragraphs, "<w:tab/>", "\t");
  return strip_tags(with_tabs);
}

}  // namespace razide::files
