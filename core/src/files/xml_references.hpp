#pragma once
#include <string>
#include <string_view>

namespace razide::files {

// Replaces the five predefined XML entities (&amp; &lt; &gt; &quot; &apos;) and
// numeric character references (&#233; &#xE9;) by the characters they stand
// for, in one pass: "&amp;lt;" becomes "&lt;". A reference that names no
// Unicode scalar value, or NUL, and anything else that starts with "&" stay as
// written, so no text of the document is lost or invented.
std::string decode_xml_references(std::string_view text);

}  // namespace razide::files
