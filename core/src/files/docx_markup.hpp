#pragma once
#include <string>
#include <string_view>

namespace razide::files {

// Plain text of a WordprocessingML document part, read without an XML parser:
// paragraph ends become line breaks, tab elements tabs, and every other tag
// (anything matching <[^>]+>) is deleted. Entities stay as written.
std::string docx_markup_to_text(std::string_view document_xml);

}  // namespace razide::files
