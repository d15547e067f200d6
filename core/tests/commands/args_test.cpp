/*
 * Tests the argument readers that commands use. Each takes a Call holding a command name and its
 * JSON args, reads one named key and returns either the value or an error that names the key and
 * the command. i64_arg and u64_arg accept only JSON integers in range and refuse any
 * floating-point number, even one with a whole value, as well as strings and null.
 * optional_string_arg treats a missing key and null alike, while value_arg accepts any value, null
 * included, but needs the key present.
 */
#include "commands/args.hpp"

#include <gtest/gtest.h>

namespace razide::commands {
namespace {

struct I64Case {
  const char* args;
  bool accepted;
  // Only checked when accepted is false.
  const char* inner;  // part of the rejection text
};

class I64ArgTest : public ::testing::TestWithParam<I64Case> {};

TEST_P(I64ArgTest, DecodesOnlyWholeNumbersInRange) {
  const auto& c = GetParam();
  const json args = json::parse(c.args);
  auto value = i64_arg(Call{"get_profile", args}, "userId");
  EXPECT_EQ(value.has_value(), c.accepted) << c.args;
  if (!c.accepted) {
    // Every rejection has the shared prefix naming the key and command, plus a case-specific part.
    EXPECT_NE(value.error().find("invalid args `userId` for command `get_profile`"), std::string::npos);
    EXPECT_NE(value.error().find(c.inner), std::string::npos) << value.error();
  }
}

// Here 85.0 and 1e2 are refused because the JSON parser reads them as floating point, though their
// values are whole. -9223372036854775808 is the i64 minimum and passes, while 9223372036854775808,
// one above the maximum, fails as "expected i64". The key user_id does not match userId.
INSTANTIATE_TEST_SUITE_P(
    Cases, I64ArgTest,
    ::testing::Values(I64Case{R"({"userId": 7})", true, ""}, I64Case{R"({"userId": -9223372036854775808})", true, ""},
                      I64Case{R"({"userId": 1.5})", false, "floating point"},
                      I64Case{R"({"userId": 85.0})", false, "floating point"},
                      I64Case{R"({"userId": 1e2})", false, "floating point"},
                      I64Case{R"({"userId": 9223372036854775808})", false, "expected i64"},
                      I64Case{R"({"userId": "7"})", false, "string"},
                      I64Case{R"({"userId": null})", false, "null"},
                      I64Case{R"({"user_id": 7})", false, "missing required key userId"},
                      I64Case{R"({})", false, "missing required key userId"}));

TEST(ArgsTest, UnsignedRefusesNegativeAndFractions) {
  // 18446744073709551615 is the largest u64 and is accepted, and zero is accepted too. The loop
  // shows a negative number, a fraction, a numeric string and a missing key are all refused.
  const json ok = {{"found", 18446744073709551615ULL}};
  EXPECT_EQ(*u64_arg(Call{"ai_fallback_plan", ok}, "found"), 18446744073709551615ULL);
  const json zero = {{"found", 0}};
  EXPECT_EQ(*u64_arg(Call{"ai_fallback_plan", zero}, "found"), 0u);
  for (const char* bad : {R"({"found": -1})", R"({"found": 2.5})", R"({"found": "3"})", R"({})"}) {
    const json args = json::parse(bad);
    EXPECT_FALSE(u64_arg(Call{"ai_fallback_plan", args}, "found").has_value()) << bad;
  }
}

TEST(ArgsTest, OptionalTextTreatsNullAndAbsenceAlike) {
  const json absent = json::object();
  const json null_value = {{"location", nullptr}};
  const json text = {{"location", "Remote"}};
  const json number = {{"location", 5}};
  EXPECT_EQ(*optional_string_arg(Call{"search_jobs", absent}, "location"), std::nullopt);
  EXPECT_EQ(*optional_string_arg(Call{"search_jobs", null_value}, "location"), std::nullopt);
  EXPECT_EQ(*optional_string_arg(Call{"search_jobs", text}, "location"), std::optional<std::string>("Remote"));
  // A present value of the wrong type is an error, not treated as absent.
  EXPECT_FALSE(optional_string_arg(Call{"search_jobs", number}, "location").has_value());
}

TEST(ArgsTest, AnyValueAcceptsNullButNotAbsence) {
  const json null_value = {{"settings", nullptr}};
  EXPECT_TRUE(value_arg(Call{"set_ai_settings", null_value}, "settings")->is_null());
  const json absent = json::object();
  EXPECT_FALSE(value_arg(Call{"set_ai_settings", absent}, "settings").has_value());
}

}  // namespace
}  // namespace razide::commands
