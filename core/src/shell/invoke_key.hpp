#pragma once
#include <expected>
#include <string>

namespace razide::shell {

// The per-run key that the bridge script holds and every call must carry:
// 16 random bytes in Z85, 20 characters.
std::expected<std::string, std::string> make_invoke_key();

}  // namespace razide::shell
