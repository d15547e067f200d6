#pragma once
#include <string>
#include <string_view>

namespace razide::files {

// Replaces every run of Unicode White_Space by one blank and drops it at both
// ends. Ill-formed bytes come out as U+FFFD, so the result is always UTF-8.
std::string collapse_white_space(std::string_view utf8);

}  // namespace razide::files
