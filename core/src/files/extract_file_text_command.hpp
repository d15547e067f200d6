#pragma once
#include "commands/command_context.hpp"

namespace razide::files {

// Command `extract_file_text`: argument `path` (text); result the resume text.
commands::CommandResult extract_file_text_command(const commands::CommandContext& context,
                                                  const commands::Call& call);

}  // namespace razide::files
