#include "ai/parse_model_json.hpp"

#include <gtest/gtest.h>

namespace razide::ai {
namespace {

struct ReplyCase {
  const char* name;
  const char* reply;
  const char* object;            // the recovered object written compactly, or nullptr
  const char* message;           // the start of the failure message, or nullptr
  const char* detail = nullptr;  // further text the failure must carry
};

class ParseModelJsonTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ParseModelJsonTest, RecoversTheObjectOrSaysWhy) {
  const auto& c = GetParam();
  auto parsed = parse_model_json(c.reply);
  if (c.object) {
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(parsed->dump(), c.object);
  } else {
    ASSERT_FALSE(parsed.has_value()) << parsed->dump();
    EXPECT_TRUE(parsed.error().starts_with(c.message)) << parsed.error();
    if (c.detail) {
      EXPECT_NE(parsed.error().find(c.detail), std::string::npos) << parsed.error();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ParseModelJsonTest,
    ::testing::Values(
        ReplyCase{"bare", R"({"a":1})", R"({"a":1})", nullptr},
        ReplyCase{"fenced", "```json\n{\"a\": 1}\n```", R"({"a":1})", nullptr},
        ReplyCase{"plain_fence", "```\n{\"a\": [1, 2]}\n```", R"({"a":[1,2]})", nullptr},
        ReplyCase{"repeated_fences", "```json```json```{\"a\":1}``````", R"({"a":1})", nullptr},
        ReplyCase{"capital_tag_is_skipped", "```JSON\n{\"a\":1}\n```", R"({"a":1})", nullptr},
        ReplyCase{"chatter_around", "Here you go: {\"a\": 1} Hope that helps!", R"({"a":1})", nullptr},
        ReplyCase{"unicode_white_space", "\u00a0\u2003 {\"a\":\"\u00e9\"}\u3000\n", "{\"a\":\"\u00e9\"}", nullptr},
        ReplyCase{"nested_braces", "x {\"a\": {\"b\": \"}\"}} y", R"({"a":{"b":"}"}})", nullptr},
        ReplyCase{"later_duplicate_wins_and_keys_sorted", R"({"name":"A","education":[],"name":"B"})",
                  R"({"education":[],"name":"B"})", nullptr},
        ReplyCase{"empty", "", nullptr, "Model returned no JSON object."},
        ReplyCase{"blank", " \n\t\u2028 ", nullptr, "Model returned no JSON object."},
        ReplyCase{"no_brace", "I cannot help with that.", nullptr, "Model returned no JSON object."},
        ReplyCase{"only_closing", "done }", nullptr, "Model returned no JSON object."},
        ReplyCase{"never_closed", "{\"a\": 1", nullptr, "Model returned malformed JSON."},
        ReplyCase{"close_words_open", "} words {", nullptr, "Model returned malformed JSON."},
        ReplyCase{"close_then_open", "}{", nullptr, "Could not parse model output: ", "end of input"},
        ReplyCase{"two_objects", "{\"a\":1} and {\"b\":2}", nullptr,
                  "Could not parse model output: ", "expected end of input"},
        ReplyCase{"trailing_comma", "{\"a\":1,}", nullptr, "Could not parse model output: ", "line 1, column"},
        ReplyCase{"comment", "{\"a\":1 /* one */}", nullptr, "Could not parse model output: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseModelJsonTest, ReaderTextCarriesNoLibraryTag) {
  auto parsed = parse_model_json("{oops}");
  ASSERT_FALSE(parsed.has_value());
  EXPECT_EQ(parsed.error().find("[json.exception"), std::string::npos) << parsed.error();
}

}  // namespace
}  // namespace razide::ai
