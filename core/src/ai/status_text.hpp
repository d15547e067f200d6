#pragma once
#include <string>

namespace razide::ai {

// "401 Unauthorized": the status code and its standard reason phrase; the bare
// code for a status that has none (such as 529).
std::string status_text(long status);

}  // namespace razide::ai
