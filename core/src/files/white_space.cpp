/*
 * Walks UTF-8 text once, copying words and turning each run of white space into a pending blank.
 * The blank is written only when a later word follows, so runs at both ends vanish.
 */
#include "files/white_space.hpp"

#include "text/unicode.hpp"

namespace razide::files {
namespace {

// Tab, line feed, vertical tab, form feed, carriage return and space.
bool is_ascii_white_space(unsigned char c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }

}  // namespace

std::string collapse_white_space(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  bool blank_pending = false;
  auto start_word = [&] {
    // The out.empty() check drops the blank before the first word; a blank still pending at the
    // end is never written.
    if (blank_pending && !out.empty()) out.push_back(' ');
    blank_pending = false;
  };
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[pos]);
    if (byte < 0x80) {
      if (is_ascii_white_space(byte)) {
        blank_pending = true;
        ++pos;
        continue;
      }
      // Copy the whole run of visible ASCII at once: most resume text is ASCII.
      std::size_t end = pos + 1;
      while (end < utf8.size()) {
        const auto next = static_cast<unsigned char>(utf8[end]);
        if (next >= 0x80 || is_ascii_white_space(next)) break;
        ++end;
      }
      start_word();
      out.append(utf8, pos, end - pos);
      pos = end;
      continue;
    }
    const std::size_t start = pos;
    const char32_t c = text::decode_utf8(utf8, pos);
    if (text::is_white_space(c)) {
      blank_pending = true;
      continue;
    }
    start_word();
    // Ill-formed bytes decode to U+FFFD and must not be copied, so the character is encoded fresh.
    // A genuine U+FFFD comes out as the same three bytes either way.
    if (c == U'\uFFFD') {
      text::append_utf8(out, c);
    } else {
      out.append(utf8, start, pos - start);
    }
  }
  return out;
}

}  // namespace razide::files
