/*
 * Percent-encodes text for a URL query. ASCII letters, digits and "*-._" are kept, space becomes
 * "+", and every other byte becomes "%XX" in upper-case hex. For example, "a&b c" becomes
 * "a%26b+c".
 */
#include "net/form_encode.hpp"

namespace razide::net {

std::string form_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
        c == '.' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

}  // namespace razide::net
