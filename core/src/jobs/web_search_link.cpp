/*
 * Builds a web-search link for a job from its title and company, encoding the query text one byte
 * at a time.
 */
#include "jobs/web_search_link.hpp"

namespace razide::jobs {

std::string encode_query_byte(unsigned char byte) {
  const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                    byte == '-' || byte == '.' || byte == '_';
  if (kept) return std::string(1, static_cast<char>(byte));
  if (byte == ' ') return "+";
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Multi-byte UTF-8 characters are encoded byte by byte: "é" is C3 A9 and becomes "%C3%A9".
  return {'%', kHex[byte >> 4], kHex[byte & 0xF]};
}

std::string web_search_link(std::string_view title, std::string_view company) {
  // Example: "Dev" and "Acme Co" give q=Dev+Acme+Co+job+apply.
  const std::string words = std::string(title) + " " + std::string(company) + " job apply";
  std::string link = "https://www.google.com/search?q=";
  for (unsigned char byte : words) link += encode_query_byte(byte);
  return link;
}

}  // namespace razide::jobs
