/*
 * Parses a reply body as JSON and puts a fixed decoding message in front of any parse error.
 */
#include "ai/reply_body.hpp"

#include "ai/json_text.hpp"

namespace razide::ai {

std::expected<nlohmann::json, std::string> decode_reply_body(const std::string& body) {
  auto value = read_json(body);
  if (!value) return std::unexpected("error decoding response body: " + value.error());
  return value;
}

}  // namespace razide::ai
