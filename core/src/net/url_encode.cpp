/*
 * Percent-encodes and form-encodes text through one shared loop. The two public functions differ
 * only in which bytes they keep unchanged and whether a space becomes "+".
 */
#include "net/url_encode.hpp"

namespace razide::net {
namespace {

bool is_alphanumeric(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Every byte that `keep` accepts as it is, a space as "+" when `plus_for_space`, any other byte "%XX".
template <typename Keep>
std::string encode(std::string_view text, Keep keep, bool plus_for_space) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three output bytes per input byte ("%XX") is the worst case, so this reserve covers every
  // input and the loop never reallocates.
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (keep(c)) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ' && plus_for_space) {
      out.push_back('+');
    } else {
      out.push_back('%');
      // High nibble first, then low: the byte 0x2F becomes "%2F".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

}  // namespace

std::string percent_encode(std::string_view text) {
  return encode(
      text, [](unsigned char c) { return is_alphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~'; }, false);
}

std::string form_encode(std::string_view text) {
  // Unlike percent_encode, "*" is kept and "~" is encoded, so "~" comes out as "%7E" here.
  return encode(
      text, [](unsigned char c) { return is_alphanumeric(c) || c == '*' || c == '-' || c == '.' || c == '_'; }, true);
}

}  // namespace razide::net
