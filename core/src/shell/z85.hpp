#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace razide::shell {

// ZeroMQ's Z85 text form: 5 characters per 4 bytes; the input length must be
// a multiple of 4.
std::string z85_encode(std::span<const std::uint8_t> bytes);

}  // namespace razide::shell
