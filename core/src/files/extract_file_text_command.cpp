/*
 * Wraps extract_file_text as a command: it reads the path argument, and the reply is the extracted
 * text or that function's user-facing message.
 */
#include "files/extract_file_text_command.hpp"

#include "commands/args.hpp"
#include "files/extract_file_text.hpp"

namespace razide::files {

commands::CommandResult extract_file_text_command(const commands::CommandContext&, const commands::Call& call) {
  auto path = commands::string_arg(call, "path");
  if (!path) return std::unexpected(path.error());
  auto text = extract_file_text(*path);
  if (!text) return std::unexpected(text.error());
  return std::move(*text);
}

}  // namespace razide::files
