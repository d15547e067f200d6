#include "ai/prompts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "text/unicode.hpp"

namespace razide::ai {
namespace {

struct PromptCase {
  const char* name;
  std::string_view prompt;
  std::size_t bytes;
  std::size_t line_feeds;
  std::string_view first_line;
  std::string_view last_line;
};

class PromptsTest : public ::testing::TestWithParam<PromptCase> {};

// A changed byte anywhere (a dash retyped as "-", an added line break) changes what the model is told.
TEST_P(PromptsTest, TextIsExactlyTheAgreedOne) {
  const auto& c = GetParam();
  EXPECT_EQ(c.prompt.size(), c.bytes);
  EXPECT_EQ(static_cast<std::size_t>(std::count(c.prompt.begin(), c.prompt.end(), '\n')), c.line_feeds);
  EXPECT_TRUE(c.prompt.starts_with(c.first_line));
  EXPECT_TRUE(c.prompt.ends_with(c.last_line));
  EXPECT_TRUE(text::is_valid_utf8(c.prompt));
  EXPECT_EQ(c.prompt.find('\r'), std::string_view::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, PromptsTest,
    ::testing::Values(
        PromptCase{"resume_parsing", kResumeParsingPrompt, 1306, 25,
                   "You are a resume-parsing engine inside a desktop job-search app.\n",
                   "\n- If the text is clearly not a professional profile, return {\"error\": \"not_a_profile\"}."},
        PromptCase{"search_strategist", kSearchStrategistPrompt, 1851, 28,
                   "You are the search strategist inside a desktop job-search app.\n",
                   "\n- Queries must reflect the CANDIDATE'S actual level. Do not inflate or deflate seniority."},
        PromptCase{"matching_and_safety", kMatchingAndSafetyPrompt, 2011, 28,
                   "You are the matching-and-safety engine inside a desktop job-search app.\n",
                   "\nA clean posting from a known board and named employer should score 85-100. Reserve <50 for "
                   "likely scams."},
        PromptCase{"fallback_strategist", kFallbackStrategistPrompt, 1400, 17,
                   "You are the fallback strategist inside a desktop job-search app.\n",
                   "(\"slightly below your salary floor, but fully remote and a strong skills match\")."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PromptsTest, MatchingPromptKeepsItsDashes) {
  EXPECT_EQ(text::code_point_count(kMatchingAndSafetyPrompt), 2003u);
  EXPECT_NE(kMatchingAndSafetyPrompt.find("\"$X\u2013$Y\""), std::string_view::npos);
  EXPECT_NE(kMatchingAndSafetyPrompt.find("never invent ids"), std::string_view::npos);
  EXPECT_NE(kMatchingAndSafetyPrompt.find("\u2014 never invent ids"), std::string_view::npos);
}

}  // namespace
}  // namespace razide::ai
