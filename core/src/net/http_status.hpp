#pragma once
#include <string>

namespace razide::net {

// The status code with its standard reason phrase ("401 Unauthorized"), or
// with "<unknown status code>" for a code that has none.
std::string status_text(long status);

}  // namespace razide::net
