#pragma once
#include <httplib.h>

#include "commands/command_context.hpp"

namespace razide::devbridge {

// Sets the response's body to the answer's JSON text, as the window's page
// would receive it. A result the command wrote as text itself goes out from
// its own bytes, between the answer's opening and closing, not copied again.
void set_answer(httplib::Response& response, commands::ReplyJson answer);

}  // namespace razide::devbridge
