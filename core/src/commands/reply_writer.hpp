#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_context.hpp"

namespace razide::commands {

// The reply's JSON text: compact, non-ASCII written as UTF-8, invalid UTF-8
// replaced by U+FFFD; byte for byte what
// `dump(-1, ' ', false, error_handler_t::replace)` writes, but several times
// faster on large replies (plain runs copied whole into a buffer sized ahead).
std::string write_reply(const ReplyJson& value);

// JSON text that a command writes itself, straight from its rows, for lists
// too large to build as a value first.
using JsonBytes = ReplyJson::binary_t::container_type;

// Appends `text` as it is.
void append_raw(std::string_view text, JsonBytes& out);
// Appends `text` as a JSON string, escaped exactly as `write_reply` escapes it.
void append_json_string(std::string_view text, JsonBytes& out);

// The result that carries a command's own JSON text. `write_reply` copies
// the text out as it is, so the page receives the value the text holds.
ReplyJson written_reply(JsonBytes text);

// The text of a `written_reply`; nothing for any other value.
std::optional<std::string_view> written_text(const ReplyJson& value);

}  // namespace razide::commands
