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
using razide::testing::ollama_text_reply;
using razide::testing::TestContext;

constexpr const char* kNotAProfile =
    "That text doesn't look like a professional profile. Check the file or paste the text directly.";

struct FakeClaude {
  FakeModelServer server;
  TestContext ctx;
  explicit FakeClaude(std::string reply_text)
      : server(always({200, anthropic_text_reply(reply_text)})), ctx(testing::endpoints_at(server.url())) {
    ctx.secrets->write("anthropic_api_key", "sk-test");
  }
};

TEST(ExtractProfileTest, SendsTheTextAsItIsAndReturnsTheBareObject) {
  FakeClaude claude("Here is the profile:\n```json\n{\"skills\":[\"C++\"],\"name\":\"Ada\",\"education\":[]}\n```");
  const std::string source = "  Ada Lovelace\nAnalyst\t\n";
  auto profile = claude.ctx.call("ai_extract_profile", {{"sourceText", source}});
  ASSERT_TRUE(profile.has_value()) << profile.error();
  EXPECT_EQ(profile->dump(), R"({"education":[],"name":"Ada","skills":["C++"]})");

  const auto received = claude.server.received();
  ASSERT_EQ(received.size(), 1u);
  const json body = json::parse(received[0].body);
  EXPECT_EQ(body["system"], std::string(kResumeParsingPrompt));
  EXPECT_EQ(received[0].anthropic_user_text(), source);
  EXPECT_EQ(body["model"], "claude-sonnet-4-6");
}

TEST(ExtractProfileTest, ATopLevelErrorMemberMeansNoProfile) {
  for (const char* reply : {R"({"error": "not_a_profile"})", R"({"name":"Ada","skills":[],"error":null})",
                            R"({"error": {"reason": "x"}})"}) {
    FakeClaude claude(reply);
    auto profile = claude.ctx.call("ai_extract_profile", {{"sourceText", "recipe for bread"}});
    ASSERT_FALSE(profile.has_value()) << reply;
    EXPECT_EQ(profile.error(), kNotAProfile);
  }
  FakeClaude nested(R"({"name":"Ada","experience":[{"error":"x"}]})");
  auto profile = nested.ctx.call("ai_extract_profile", {{"sourceText", "cv"}});
  ASSERT_TRUE(profile.has_value()) << profile.error();
  EXPECT_EQ(profile->dump(), R"({"experience":[{"error":"x"}],"name":"Ada"})");
}

TEST(ExtractProfileTest, ModelAndReplyFailuresAreTheCommandsMessage) {
  FakeClaude empty("");
  auto profile = empty.ctx.call("ai_extract_profile", {{"sourceText", ""}});
  ASSERT_FALSE(profile.has_value());
  EXPECT_EQ(profile.error(), "Model returned no JSON object.");
  EXPECT_EQ(empty.server.received().at(0).anthropic_user_text(), "");

  FakeModelServer refusing(
      always({401, R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})"}));
  TestContext ctx(testing::endpoints_at(refusing.url()));
  ctx.secrets->write("anthropic_api_key", "bad");
  profile = ctx.call("ai_extract_profile", {{"sourceText", "cv"}});
  ASSERT_FALSE(profile.has_value());
  EXPECT_EQ(profile.error(), "Anthropic API error (401 Unauthorized): invalid x-api-key");
}

TEST(ExtractProfileTest, BadArgumentsMakeNoCall) {
  FakeClaude claude("{}");
  for (const json& args :
       {json::object(), json{{"sourceText", nullptr}}, json{{"sourceText", 3}}, json{{"source_text", "cv"}}}) {
    auto profile = claude.ctx.call("ai_extract_profile", args);
    ASSERT_FALSE(profile.has_value()) << args.dump();
    EXPECT_TRUE(profile.error().starts_with("invalid args `sourceText` for command `ai_extract_profile`: "))
        << profile.error();
  }
  EXPECT_TRUE(claude.server.received().empty());
}

TEST(BuildQueriesTest, FillsTheTemplateAndReturnsThePlanUnchecked) {
  const std::string plan =
      R"({"queries":[{"query":"q1","location":null,"rationale":"r","tier":"primary"},{"query":"q2"}],)"
      R"("interpretation":{"notes":"n","target_titles":["A"]}})";
  FakeClaude claude("Sure! " + plan);
  auto reply = claude.ctx.call("ai_build_queries", {{"profileJson", "{\"name\":\"Ada\"}"}, {"prefsJson", "not json"}});
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(reply->dump(),
            R"({"interpretation":{"notes":"n","target_titles":["A"]},)"
            R"("queries":[{"location":null,"query":"q1","rationale":"r","tier":"primary"},{"query":"q2"}]})");

  const auto received = claude.server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(json::parse(received[0].body)["system"], std::string(kSearchStrategistPrompt));
  EXPECT_EQ(received[0].anthropic_user_text(),
            "CANDIDATE PROFILE:\n{\"name\":\"Ada\"}\n\nPREFERENCES (locations, salary, free-form intent):\nnot json");
}

TEST(BuildQueriesTest, ArgumentsAreDecodedInOrderBeforeAnyCall) {
  FakeClaude claude("{}");
  auto reply = claude.ctx.call("ai_build_queries", {{"prefsJson", 1}});
  ASSERT_FALSE(reply.has_value());
  EXPECT_TRUE(reply.error().starts_with("invalid args `profileJson` for command `ai_build_queries`: "))
      << reply.error();
  reply = claude.ctx.call("ai_build_queries", {{"profileJson", "{}"}, {"prefsJson", 1}});
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(),
            "invalid args `prefsJson` for command `ai_build_queries`: invalid type: integer `1`, expected a string");
  EXPECT_TRUE(claude.server.received().empty());
}

TEST(BuildQueriesTest, OllamaEngineFromTheSettingsServesTheCommand) {
  FakeModelServer ollama(always({200, ollama_text_reply(R"({"queries":[]})")}));
  TestContext ctx;  // no Anthropic key: Ollama needs none
  testing::store_ai_settings(ctx,
                             {{"provider", "ollama"}, {"ollama_url", ollama.url() + "/"}, {"ollama_model", "qwen2"}});
  auto reply = ctx.call("ai_build_queries", {{"profileJson", "{}"}, {"prefsJson", "{}"}});
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(reply->dump(), R"({"queries":[]})");
  const auto received = ollama.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].path, "/api/chat");
  const json body = json::parse(received[0].body);
  EXPECT_EQ(body["model"], "qwen2");
  EXPECT_EQ(body["messages"][0]["content"], std::string(kSearchStrategistPrompt));
  EXPECT_EQ(body["messages"][1]["content"],
            "CANDIDATE PROFILE:\n{}\n\nPREFERENCES (locations, salary, free-form intent):\n{}");
}

}  // namespace
}  // namespace razide::ai
