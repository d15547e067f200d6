#pragma once
#include <nlohmann/json.hpp>

#include "commands/command_context.hpp"

namespace razide::ai {

// A command's successful reply of a JSON value, checked to be writable as compact JSON text.
commands::CommandResult to_json_response(nlohmann::json value);

}  // namespace razide::ai
