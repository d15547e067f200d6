/*
 * Parses a reply body with the shared JSON reader and prefixes any parse failure with a fixed
 * decoding label.
 */
#include "net/reply_body.hpp"

#include "text/json_reader.hpp"

namespace razide::net {

std::expected<nlohmann::json, std::string> decode_reply_body(const std::string& body) {
  auto value = text::read_json(body);
  if (!value) return std::unexpected("error decoding response body: " + value.error());
  return value;
}

}  // namespace razide::net
