/*
 * Tests collapse_white_space on UTF-8 input: every character with the White_Space property
 * separates words, each run becomes one blank and runs at either end disappear. All other
 * characters, control characters included, pass through unchanged, and ill-formed bytes come out
 * as U+FFFD.
 */
#include "files/white_space.hpp"

#include <gtest/gtest.h>

#include "text/unicode.hpp"

namespace razide::files {
namespace {

// Encodes one scalar value so the tables can list code points instead of byte sequences.
std::string utf8(char32_t c) {
  std::string out;
  text::append_utf8(out, c);
  return out;
}

TEST(CollapseWhiteSpaceTest, EveryWhiteSpaceCharacterSeparatesWordsByOneBlank) {
  const char32_t white_space[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                  0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                  0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t c : white_space) {
    // The trailing character must vanish and the inner one become a single blank.
    EXPECT_EQ(collapse_white_space("a" + utf8(c) + "b" + utf8(c)), "a b") << std::hex << static_cast<int>(c);
  }
}

TEST(CollapseWhiteSpaceTest, OtherCharactersStayUnchanged) {
  // Zero-width space, Mongolian vowel separator, byte-order mark, word joiner,
  // and control characters have no White_Space property.
  const char32_t kept[] = {0x200B, 0x180E, 0xFEFF, 0x2060, 0x01, 0x1F, 0x7F, 0x00, 0x1D49C};
  for (char32_t c : kept) {
    const std::string word = "a" + utf8(c) + "b";
    EXPECT_EQ(collapse_white_space(word), word) << std::hex << static_cast<int>(c);
  }
}

TEST(CollapseWhiteSpaceTest, RunsBecomeOneBlankAndEndsDisappear) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\n\r\u00a0\u3000", ""},
      {"\n\tJordan\u00a0 \t Example\r\n\u2029", "Jordan Example"},
      {"one\u2028\u2029two  three", "one two three"},
      {"noblank", "noblank"},
  };
  for (const auto& c : cases) EXPECT_EQ(collapse_white_space(c.input), c.expected) << c.input;
}

TEST(CollapseWhiteSpaceTest, IllFormedBytesBecomeReplacementCharacters) {
  // The lone byte after "caf" yields one replacement character, and the three-byte sequence yields
  // three, one per byte.
  EXPECT_EQ(collapse_white_space("caf\xE9 \xED\xA0\x80!"), "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD!");
  // Other ill-formed input only needs to come out as valid UTF-8.
  EXPECT_TRUE(text::is_valid_utf8(collapse_white_space("\xC0\x80 \xF4\x90\x80\x80")));
}

}  // namespace
}  // namespace razide::files
