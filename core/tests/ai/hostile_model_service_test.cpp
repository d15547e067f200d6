#include <gtest/gtest.h>

#include "ai/ai_test_support.hpp"
#include "ai/call_ai.hpp"
#include "ai/fake_model_server.hpp"
#include "ai/parse_model_json.hpp"
#include "support/hostile_server.hpp"

namespace razide::ai {
namespace {

using razide::testing::always;
using razide::testing::anthropic_text_reply;
using razide::testing::FakeModelServer;
using razide::testing::HostileServer;
using razide::testing::TestContext;

const std::string kTooDeep =
    "error decoding response body: parse error at line 1, column 513: syntax error while parsing value - "
    "nesting deeper than 512 levels";

// A reply that cannot be held is refused with a message naming the service; the process lives on.
TEST(HostileModelServiceTest, DeepOrUnboundedRepliesFailWithAMessage) {
  struct Case {
    const char* what;
    HostileServer::Act act;
    std::string claude_error;
    std::string ollama_error;
  };
  for (const auto& c : {
           Case{"deep", testing::deep_json(100'000), kTooDeep, kTooDeep},
           Case{"endless", testing::endless_body(), "Anthropic reply is larger than 32 MiB",
                "Ollama reply is larger than 32 MiB"},
           Case{"gzip bomb", testing::gzip_bomb(40u << 20), "Anthropic reply is larger than 32 MiB",
                "Ollama reply is larger than 32 MiB"},
       }) {
    HostileServer server(c.act);
    TestContext ctx(testing::endpoints_at(server.url()));
    ctx.secrets->write("anthropic_api_key", "k");
    auto claude = call_ai(Claude{"m"}, "s", "u", ctx.context);
    ASSERT_FALSE(claude.has_value()) << c.what;
    EXPECT_EQ(claude.error(), c.claude_error) << c.what;
    auto ollama = call_ai(Ollama{server.url(), "m"}, "s", "u", ctx.context);
    ASSERT_FALSE(ollama.has_value()) << c.what;
    EXPECT_EQ(ollama.error(), c.ollama_error) << c.what;
  }
}

TEST(HostileModelServiceTest, DeepJsonInsideTheModelTextIsRefusedByTheRecovery) {
  const std::string text = "Here it is: {\"a\":" + testing::nested_arrays(90'000) + "}";
  FakeModelServer server(always({200, anthropic_text_reply(text)}));
  TestContext ctx(testing::endpoints_at(server.url()));
  ctx.secrets->write("anthropic_api_key", "k");
  auto reply = call_ai(Claude{"m"}, "s", "u", ctx.context);
  ASSERT_TRUE(reply.has_value()) << reply.error();
  auto object = parse_model_json(*reply);
  ASSERT_FALSE(object.has_value());
  EXPECT_EQ(object.error(),
            "Could not parse model output: parse error at line 1, column 517: syntax error while parsing value - "
            "nesting deeper than 512 levels");
}

TEST(HostileModelServiceTest, AnEchoedKeyNeverReachesTheMessage) {
  const std::string key = "sk-ant-api03-Se/cr+et";
  const std::string body = R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key )" +
                           key + " (sent as sk-ant-api03-Se%2Fcr%2Bet)\"}}";
  FakeModelServer server(always({401, body}));
  TestContext ctx(testing::endpoints_at(server.url()));
  ctx.secrets->write("anthropic_api_key", key);
  auto reply = call_ai(Claude{"m"}, "s", "u", ctx.context);
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "Anthropic API error (401 Unauthorized): invalid x-api-key  (sent as )");
}

TEST(HostileModelServiceTest, ARedirectIsNotFollowedWithTheKey) {
  HostileServer elsewhere(testing::deep_json(1));
  HostileServer anthropic(testing::redirect_to(elsewhere.url() + "/v1/messages"));
  TestContext ctx(testing::endpoints_at(anthropic.url()));
  ctx.secrets->write("anthropic_api_key", "sk-ant-secret");
  auto reply = call_ai(Claude{"m"}, "s", "u", ctx.context);
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "Anthropic API error (307 Temporary Redirect): unknown error");
  EXPECT_EQ(anthropic.seen().size(), 1u);
  EXPECT_TRUE(elsewhere.seen().empty());
}

}  // namespace
}  // namespace razide::ai
