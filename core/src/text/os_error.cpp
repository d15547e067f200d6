/*
 * Formats an errno value as the system's message followed by the number.
 */
#include "text/os_error.hpp"

#include <cstring>

namespace razide::text {

std::string os_error(int code) { return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"; }

}  // namespace razide::text
