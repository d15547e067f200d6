/*
 * UTF-8 helpers built on ICU: decoding one code point at a time, encoding, trimming white space,
 * counting, root-locale lowercasing and validation. Decoding maps each malformed sequence it steps
 * over to U+FFFD, so trimming and counting never fail on bad input.
 */
#include "text/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/locid.h>

namespace razide::text {

bool is_white_space(char32_t c) {
  return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

char32_t decode_utf8(std::string_view s, std::size_t& pos) {
  // The macro works with any index type; std::size_t keeps texts past 2 GiB exact.
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), pos, s.size(), c);
  return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

void append_utf8(std::string& out, char32_t c) {
  // For example, U+00E9 is below 0x800 and gives the two bytes 0xC3 0xA9.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string trim_white_space(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t next = begin;
    if (!is_white_space(decode_utf8(s, next))) break;
    begin = next;
  }
  std::size_t end = begin;
  std::size_t pos = begin;
  // The end moves past each code point that is not white space, so trailing white space falls
  // outside; an input that is all white space leaves begin at the size and gives an empty result.
  while (pos < s.size()) {
    const char32_t c = decode_utf8(s, pos);
    if (!is_white_space(c)) end = pos;
  }
  return std::string(s.substr(begin, end - begin));
}

std::size_t code_point_count(std::string_view s) {
  std::size_t count = 0;
  // Each decode step is counted, so a malformed sequence counts once, as its replacement.
  for (std::size_t pos = 0; pos < s.size(); ++count) decode_utf8(s, pos);
  return count;
}

std::string full_lower(std::string_view s) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  // The root locale gives language-neutral full lowercasing, which may change the byte length.
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

bool is_valid_utf8(std::string_view s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    UChar32 c = 0;
    U8_NEXT(p, i, n, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace razide::text
