#pragma once
#include <string>
#include <string_view>

namespace razide::jobs {

// The first 16 lower-case hex digits of the SHA-256 digest of the text's bytes.
std::string short_hash(std::string_view text);

}  // namespace razide::jobs
