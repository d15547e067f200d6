#pragma once
#include <string>
#include <string_view>

namespace razide::net {

// Percent-encodes every byte outside ALPHA / DIGIT / "-" / "." / "_" / "~"
// (the unreserved characters of RFC 3986), with upper-case hex digits.
std::string percent_encode(std::string_view text);

// The application/x-www-form-urlencoded byte serialisation of the WHATWG URL
// standard: ASCII letters, digits, "*", "-", ".", "_" kept, space as "+",
// every other byte "%XX" with upper-case hex digits.
std::string form_encode(std::string_view text);

}  // namespace razide::net
