#pragma once
#include <string>

#include "commands/command_context.hpp"

namespace razide::commands {

// The reply's JSON text: compact, non-ASCII written as UTF-8, invalid UTF-8
// replaced by U+FFFD; byte for byte what
// `dump(-1, ' ', false, error_handler_t::replace)` writes, but several times
// faster on large replies (plain runs copied whole into a buffer sized ahead).
std::string write_reply(const ReplyJson& value);

}  // namespace razide::commands
