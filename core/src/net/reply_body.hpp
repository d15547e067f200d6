#pragma once
#include <expected>
#include <nlohmann/json.hpp>
#include <string>

namespace razide::net {

// A service's reply body as JSON. Decoded before the status is looked at;
// a body that is not JSON (an HTML error page, say) gives the decoding error alone.
std::expected<nlohmann::json, std::string> decode_reply_body(const std::string& body);

}  // namespace razide::net
