#include "files/white_space.hpp"

#include "text/unicode.hpp"

namespace razide::files {
namespace {

bool is_ascii_white_space(unsigned char c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }

}  // namespace

std::string collapse_white_space(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  bool blank_pending = false;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[pos]);
    if (byte < 0x80) {
      ++pos;
      if (is_ascii_white_space(byte)) {
        blank_pending = true;
        continue;
      }
      if (blank_pending && !out.empty()) out.push_back(' ');
      blank_pending = false;
      out.push_back(static_cast<char>(byte));
      continue;
    }
    const char32_t c = text::decode_utf8(utf8, pos);
    if (text::is_white_space(c)) {
      blank_pending = true;
      continue;
    }
    if (blank_pending && !out.empty()) out.push_back(' ');
    blank_pending = false;
    text::append_utf8(out, c);
  }
  return out;
}

}  // namespace razide::files
