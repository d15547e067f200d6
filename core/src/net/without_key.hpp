#pragma once
#include <string>
#include <string_view>

namespace razide::net {

// The message with every copy of the key taken out: as read, percent-encoded and
// form-encoded. A failure text can carry the key wherever a request held it (a
// query string, a header a server echoes back); the user must never see it.
std::string without_key(std::string message, std::string_view key);

}  // namespace razide::net
