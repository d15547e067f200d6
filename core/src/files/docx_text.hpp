#pragma once
#include <expected>
#include <string>

namespace razide::files {

// The text of a Word document (DOCX): its main document part with paragraph
// ends as line breaks, tab elements as tabs, all tags removed and then entity
// and character references decoded; white space is left as it is. Fails with a
// message for the user.
std::expected<std::string, std::string> extract_docx_text(const std::string& path);

}  // namespace razide::files
