#include <gtest/gtest.h>

#include "ai/ai_test_support.hpp"
#include "ai/fake_model_server.hpp"
#include "ai/prompts.hpp"

namespace razide::ai {
namespace {

using nlohmann::json;
using razide::testing::always;
using razide::testing::anthropic_text_reply;
using razide::testing::FakeModelServer;
using razide::testing::TestContext;

struct FakeClaude {
  FakeModelServer server;
  TestContext ctx;
  explicit FakeClaude(const std::string& reply_text)
      : server(always({200, anthropic_text_reply(reply_text)})), ctx(testing::endpoints_at(server.url())) {
    ctx.secrets->write("anthropic_api_key", "sk-test");
  }
};

TEST(FallbackPlanTest, WritesTheTriedPlansInFieldOrder) {
  FakeClaude claude(R"({"diagnosis":"d","strategies":[],"queries":[]})");
  const json tried = json::parse(R"([
      {"tier":"primary","rationale":"r1","query":"rust remote","extra":"dropped"},
      {"query":"go","location":"Austin, TX","rationale":"r2","tier":"primary"},
      ["java",null,"r3","primary"]])");
  auto plan =
      claude.ctx.call("ai_fallback_plan", {{"profileJson", "P"}, {"prefsJson", "Q"}, {"tried", tried}, {"found", 3}});
  ASSERT_TRUE(plan.has_value()) << plan.error();

  const auto received = claude.server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(json::parse(received[0].body)["system"], std::string(kFallbackStrategistPrompt));
  EXPECT_EQ(received[0].anthropic_user_text(),
            "CANDIDATE PROFILE:\nP\n\nPREFERENCES:\nQ\n\nQUERIES ALREADY TRIED:\n"
            R"([{"query":"rust remote","location":null,"rationale":"r1","tier":"primary"},)"
            R"({"query":"go","location":"Austin, TX","rationale":"r2","tier":"primary"},)"
            R"({"query":"java","location":null,"rationale":"r3","tier":"primary"}])"
            "\n\nTOTAL RELEVANT RESULTS FOUND: 3");
}

TEST(FallbackPlanTest, EmptyTriedAndZeroFound) {
  FakeClaude claude("{}");
  ASSERT_TRUE(claude.ctx
                  .call("ai_fallback_plan",
                        {{"profileJson", "{}"}, {"prefsJson", "{}"}, {"tried", json::array()}, {"found", 0}})
                  .has_value());
  EXPECT_EQ(
      claude.server.received().at(0).anthropic_user_text(),
      "CANDIDATE PROFILE:\n{}\n\nPREFERENCES:\n{}\n\nQUERIES ALREADY TRIED:\n[]\n\nTOTAL RELEVANT RESULTS FOUND: 0");
}

TEST(FallbackPlanTest, FoundIsWrittenAsAnUnsignedInteger) {
  FakeClaude claude("{}");
  ASSERT_TRUE(claude.ctx
                  .call("ai_fallback_plan", {{"profileJson", "{}"},
                                             {"prefsJson", "{}"},
                                             {"tried", json::array()},
                                             {"found", json::parse("18446744073709551615")}})
                  .has_value());
  EXPECT_TRUE(claude.server.received().at(0).anthropic_user_text().ends_with(
      "\n\nTOTAL RELEVANT RESULTS FOUND: 18446744073709551615"));
}

TEST(FallbackPlanTest, ReturnsTheModelsPlanUnchecked) {
  FakeClaude claude(
      "Plan:\n{\"queries\":[{\"query\":\"a\",\"tier\":\"primary\"},{\"query\":\"b\"}],\"diagnosis\":\"thin\"}");
  auto plan = claude.ctx.call("ai_fallback_plan",
                              {{"profileJson", "{}"}, {"prefsJson", "{}"}, {"tried", json::array()}, {"found", 1}});
  ASSERT_TRUE(plan.has_value()) << plan.error();
  EXPECT_EQ(plan->dump(), R"({"diagnosis":"thin","queries":[{"query":"a","tier":"primary"},{"query":"b"}]})");
}

TEST(FallbackPlanTest, BadArgumentsFailBeforeAnyCall) {
  FakeClaude claude("{}");
  const json good_tried = json::parse(R"([{"query":"q","rationale":"r","tier":"primary"}])");
  struct Case {
    json tried;
    json found;
    std::string error;
  };
  for (const auto& [tried, found, error] : {
           Case{json::parse(R"([{"query":"q","rationale":"r"}])"), 1,
                "invalid args `tried` for command `ai_fallback_plan`: missing field `tier`"},
           Case{json::parse(R"([{"query":"q","tier":"primary"}])"), 1,
                "invalid args `tried` for command `ai_fallback_plan`: missing field `rationale`"},
           Case{json::parse(R"([{"query":"q","rationale":7,"tier":"primary"}])"), 1,
                "invalid args `tried` for command `ai_fallback_plan`: invalid type: integer `7`, expected a string"},
           Case{good_tried, json::parse("2.5"), "invalid args `found` for command `ai_fallback_plan`: "},
           Case{good_tried, -1, "invalid args `found` for command `ai_fallback_plan`: "},
           Case{good_tried, "3", "invalid args `found` for command `ai_fallback_plan`: "},
       }) {
    auto plan = claude.ctx.call("ai_fallback_plan",
                                {{"profileJson", "{}"}, {"prefsJson", "{}"}, {"tried", tried}, {"found", found}});
    ASSERT_FALSE(plan.has_value()) << tried.dump() << " " << found.dump();
    EXPECT_TRUE(plan.error().starts_with(error)) << plan.error();
  }
  EXPECT_TRUE(claude.server.received().empty());
}

}  // namespace
}  // namespace razide::ai
