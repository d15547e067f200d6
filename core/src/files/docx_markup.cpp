#include "files/docx_markup.hpp"

namespace razide::files {
namespace {

constexpr std::string_view kParagraphEnd = "</w:p>";
constexpr std::string_view kTab = "<w:tab/>";

// The replacement of a marker starting at `pos`, or 0 when none starts there.
char marker_at(std::string_view xml, std::size_t pos, std::size_t& length) {
  if (xml.substr(pos, kParagraphEnd.size()) == kParagraphEnd) {
    length = kParagraphEnd.size();
    return '\n';
  }
  if (xml.substr(pos, kTab.size()) == kTab) {
    length = kTab.size();
    return '\t';
  }
  return 0;
}

// True when the ">" at `pos` closes a marker rather than a tag.
bool closes_marker(std::string_view xml, std::size_t pos) {
  const std::string_view before = xml.substr(0, pos + 1);
  return before.ends_with(kParagraphEnd) || before.ends_with(kTab);
}

// Copies `xml` from `pos` with the markers replaced and no tag removed.
void append_with_markers(std::string& out, std::string_view xml, std::size_t pos) {
  while (pos < xml.size()) {
    const std::size_t open = xml.find('<', pos);
    if (open == std::string_view::npos) break;
    out.append(xml, pos, open - pos);
    std::size_t length = 0;
    if (const char replacement = marker_at(xml, open, length)) {
      out.push_back(replacement);
      pos = open + length;
    } else {
      out.push_back('<');
      pos = open + 1;
    }
  }
  out.append(xml, pos);
}

}  // namespace

// One pass with the result of three in sequence: every "</w:p>" becomes a line
// break, then every "<w:tab/>" a tab, then every match of <[^>]+> is deleted.
// A marker is therefore one character of a tag that surrounds it, never its end.
std::string docx_markup_to_text(std::string_view xml) {
  std::string out;
  out.reserve(xml.size());
  std::size_t pos = 0;
  while (pos < xml.size()) {
    const std::size_t open = xml.find('<', pos);
    if (open == std::string_view::npos) break;
    out.append(xml, pos, open - pos);

    std::size_t length = 0;
    if (const char replacement = marker_at(xml, open, length)) {
      out.push_back(replacement);
      pos = open + length;
      continue;
    }
    // "<>" is no tag; the scan resumes at the ">".
    if (open + 1 < xml.size() && xml[open + 1] == '>') {
      out.push_back('<');
      pos = open + 1;
      continue;
    }
    std::size_t close = xml.find('>', open + 1);
    while (close != std::string_view::npos && closes_marker(xml, close)) close = xml.find('>', close + 1);
    if (close == std::string_view::npos) {
      // With no ">" left, nothing further is a tag.
      append_with_markers(out, xml, open);
      return out;
    }
    pos = close + 1;
  }
  out.append(xml, pos);
  return out;
}

}  // namespace razide::files
