#pragma once
#include <string>

namespace razide::text {

// The system's text for an errno value, followed by " (os error N)".
std::string os_error(int code);

}  // namespace razide::text
