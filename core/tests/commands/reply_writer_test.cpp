#include "commands/reply_writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace razide::commands {
namespace {

// What the reply path wrote before: the library's own compact dump.
std::string library_dump(const ReplyJson& value) {
  return value.dump(-1, ' ', false, ReplyJson::error_handler_t::replace);
}

std::string bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

TEST(ReplyWriterTest, AwkwardTextIsWrittenExactlyAsTheLibraryDumpsIt) {
  std::string every_control;
  for (char c = 0; c < 0x20; ++c) every_control += c;
  const std::vector<std::string> texts = {
      "",
      "plain text",
      R"({"quoted":"a \"b\" c","path":"C:\\dir\\"})",
      every_control,
      "delete \x7f stays",
      "line\u2028separator\u2029paragraph",
      "caf\u00e9 \u65e5\u672c \U0001F600 \U0010FFFF",
      bytes({0x80}),                          // a lone continuation byte
      bytes({'a', 0xC0, 0xAF, 'b'}),          // an overlong slash
      bytes({0xE0, 0x80, 0x80}),              // an overlong NUL
      bytes({0xED, 0xA0, 0x80, 'x'}),         // a UTF-16 surrogate
      bytes({0xF4, 0x90, 0x80, 0x80}),        // past U+10FFFF
      bytes({0xF5, 0xFF, 0xFE, 'z'}),         // bytes that never start a character
      bytes({'e', 0xE2, 0x82}),               // cut short at the end
      bytes({0xE2, 0x82, 'A', 0xF0, 0x9F}),   // cut short by ASCII, then at the end
      bytes({0xE2, 0xC3, 0xA9}),              // cut short by the start of another character
      bytes({0xF0, 0x9F, 0x98, '"', 0x5C}),   // cut short by a quote and a backslash
      bytes({0xC3, 0xA9, 0x00, 0xC3}),        // a NUL between characters
  };
  for (const auto& text : texts) {
    const ReplyJson value = text;
    EXPECT_EQ(write_reply(value), library_dump(value)) << ::testing::PrintToString(text);
    ReplyJson keyed = ReplyJson::object();
    keyed[text] = text;
    EXPECT_EQ(write_reply(keyed), library_dump(keyed)) << "as a member name: " << ::testing::PrintToString(text);
  }
}

TEST(ReplyWriterTest, RandomByteStringsMatchTheLibraryDump) {
  // Bytes drawn mostly from the classes where UTF-8 decoding can go wrong.
  const std::vector<unsigned char> alphabet = {'a', '"', '\\', 0x00, 0x1F, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                                               0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF3, 0xF4,
                                               0xF5, 0xFF};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) text += static_cast<char>(alphabet[pick(random)]);
    const ReplyJson value = text;
    ASSERT_EQ(write_reply(value), library_dump(value)) << ::testing::PrintToString(text);
  }
}

TEST(ReplyWriterTest, EveryKindOfValueKeepsItsFormAndMemberOrder) {
  ReplyJson record = ReplyJson::object();
  record["zeta"] = nullptr;
  record["alpha"] = true;
  record["mid"] = false;
  record["min"] = std::numeric_limits<std::int64_t>::min();
  record["max"] = std::numeric_limits<std::int64_t>::max();
  record["unsigned"] = std::numeric_limits<std::uint64_t>::max();
  record["zero"] = 0;
  record["floats"] = {1.5, -0.0, 1e300, 0.1, std::numeric_limits<double>::infinity()};
  record["empty_list"] = ReplyJson::array();
  record["empty_map"] = ReplyJson::object();
  record["nested"] = {{{"b", {1, {2, {3}}}}, {"a", "x"}}};
  record["binary"] = ReplyJson::binary({1, 2, 3}, 7);
  const ReplyJson reply = {{"ok", ReplyJson::array({record, record})}};
  const std::string written = write_reply(reply);
  EXPECT_EQ(written, library_dump(reply));
  EXPECT_TRUE(written.starts_with(R"({"ok":[{"zeta":null,"alpha":true,)")) << written;
}

}  // namespace
}  // namespace razide::commands
