/*
 * Calls each provider directly through call_provider against loopback servers that misbehave:
 * replies nested too deep, bodies with no end, compressed bodies that expand past the size cap,
 * and redirects. Further tests make each cloud provider echo the key, raw and percent-encoded, in
 * its error body. They check that call_provider, verify_provider and a full career chat turn all
 * return the message with the key removed. A last test shows that a too-deeply nested stored
 * provider list fails the turn with the JSON reader's text.
 */
#include <gtest/gtest.h>

#include "chat/call_provider.hpp"
#include "chat/chat_fixture.hpp"
#include "support/hostile_server.hpp"

namespace razide::chat {
namespace {

using commands::json;
using testing::HostileServer;

// One-message history shared by every direct call.
const std::vector<ChatMsg> kHistory = {{"user", "Hi"}};

// Pairs a provider id with the service name its size-cap error uses.
struct Provider {
  std::string id;
  std::string service;  // as failure messages name it
};
const std::vector<Provider> kProviders = {
    {"anthropic", "Anthropic"}, {"openai", "OpenAI"}, {"xai", "xAI"}, {"google", "Gemini"}, {"ollama", "Ollama"}};

// Every provider, cloud and local, behind one hostile server.
class HostileProvider : public ::testing::Test {
 protected:
  // Builds a fresh context per call, with all four cloud endpoints at the server and a key for
  // each. The server URL is also passed as the final argument, which is how the ollama entry
  // reaches the same server.
  std::expected<std::string, std::string> call(const HostileServer& server, const std::string& id) {
    testing::TestContext ctx{net::Endpoints{server.url(), server.url(), server.url(), server.url(), ""}};
    for (const char* name : {"anthropic_api_key", "openai_api_key", "xai_api_key", "google_api_key"}) {
      ctx.secrets->write(name, "the-key");
    }
    const ProviderAccess access{*ctx.secrets, *ctx.context.endpoints};
    return call_provider(access, ProviderCfg{id, "m", true, false}, "s", kHistory, server.url());
  }
};

TEST_F(HostileProvider, DeepOrUnboundedRepliesFailWithAMessageNamingTheService) {
  // 100,000 levels is far past the 512-level reader limit. 40u << 20 is 40 MiB, which is over the
  // 32 MiB reply cap once expanded.
  HostileServer deep(testing::deep_json(100'000));
  HostileServer endless(testing::endless_body());
  HostileServer bomb(testing::gzip_bomb(40u << 20));
  for (const auto& [id, service] : kProviders) {
    auto reply = call(deep, id);
    ASSERT_FALSE(reply.has_value()) << id;
    // The depth error is the JSON reader's own text and is identical for every provider, while
    // size failures name the service.
    EXPECT_EQ(reply.error(),
              "error decoding response body: parse error at line 1, column 513: syntax error while parsing value - "
              "nesting deeper than 512 levels");
    for (const auto* server : {&endless, &bomb}) {
      reply = call(*server, id);
      ASSERT_FALSE(reply.has_value()) << id;
      EXPECT_EQ(reply.error(), service + " reply is larger than 32 MiB");
    }
  }
}

// Each cloud provider gets a server that answers with a redirect. The call must fail with the
// generic API error after exactly one request. The redirect target must never see a request, so
// the key is not carried on. ollama sends no key and is skipped.
TEST_F(HostileProvider, CloudRedirectsAreNotFollowedWithTheKey) {
  HostileServer elsewhere(testing::deep_json(1));
  for (const auto& [id, service] : kProviders) {
    if (id == "ollama") continue;
    HostileServer provider(testing::redirect_to(elsewhere.url() + "/collect"));
    auto reply = call(provider, id);
    ASSERT_FALSE(reply.has_value()) << id;
    EXPECT_EQ(reply.error(), "API error") << id;
    EXPECT_EQ(provider.seen().size(), 1u) << id;
  }
  EXPECT_TRUE(elsewhere.seen().empty());
}

// Real error bodies of each service, the key echoed in them raw and percent-encoded.
class EchoedKeys : public testing::ChatFixture {
 protected:
  // Contains / and +, whose percent-encoded form is kEncoded, so both forms can be checked.
  static constexpr const char* kKey = "k3y/with+signs";
  static constexpr const char* kEncoded = "k3y%2Fwith%2Bsigns";

  EchoedKeys() {
    for (const char* name : {"anthropic_api_key", "openai_api_key", "xai_api_key", "google_api_key"}) {
      ctx.secrets->write(name, kKey);
    }
    const std::string both = std::string(kKey) + " / " + kEncoded;
    anthropic.reply(401, R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key )" +
                             both + "\"}}");
    openai.reply(401, R"({"error":{"message":"Incorrect API key provided: )" + both +
                          R"(.","type":"invalid_request_error","param":null,"code":"invalid_api_key"}})");
    xai.reply(400, R"({"code":"invalid-argument","error":"Incorrect API key provided: )" + both + "\"}");
    gemini.reply(400, R"({"error":{"code":400,"message":"API key not valid: )" + both +
                          R"(","status":"INVALID_ARGUMENT"}})");
  }
};

TEST_F(EchoedKeys, NoFailureMessageCarriesTheKey) {
  // Each expected message is the service's error text with both key forms cut out, leaving the
  // spaces and slash that surrounded them.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"anthropic", "invalid x-api-key  / "},
      {"openai", "Incorrect API key provided:  / ."},
      {"xai", "Incorrect API key provided:  / "},
      {"google", "API key not valid:  / "},
  };
  for (const auto& [id, message] : expected) {
    const ProviderAccess access{*ctx.secrets, *ctx.context.endpoints};
    auto reply = call_provider(access, ProviderCfg{id, "m", true, false}, "s", kHistory, "");
    ASSERT_FALSE(reply.has_value()) << id;
    EXPECT_EQ(reply.error(), message) << id;

    // verify_provider must report the same scrubbed text as a direct call.
    auto verified = ctx.call("verify_provider", {{"provider", {{"id", id}, {"model", "m"}, {"enabled", true}}}});
    ASSERT_FALSE(verified.has_value()) << id;
    EXPECT_EQ(verified.error(), message) << id;
  }

  // Four-field entries enable every cloud provider for a full turn. The combined error must
  // contain no part of the key and must list each scrubbed message in stored order.
  set_setting("chat_providers", R"([["anthropic","a",true,false],["openai","o",true,false],)"
                                R"(["xai","x",true,false],["google","g",true,false]])");
  auto turn = ctx.call("career_chat", {{"messages", json::array({{{"role", "user"}, {"content", "Hi"}}})},
                                       {"profileJson", "{}"},
                                       {"prefsJson", "{}"},
                                       {"savedJobsSummary", ""}});
  ASSERT_FALSE(turn.has_value());
  EXPECT_EQ(turn.error().find("k3y"), std::string::npos) << turn.error();
  EXPECT_EQ(turn.error(), "Every enabled provider failed:\n"
                          "anthropic: invalid x-api-key  /  \u2014 trying next provider\n"
                          "openai: Incorrect API key provided:  / . \u2014 trying next provider\n"
                          "xai: Incorrect API key provided:  /  \u2014 trying next provider\n"
                          "google: API key not valid:  /  \u2014 trying next provider");
}

TEST_F(EchoedKeys, XaiPlainTextErrorIsTheMessage) {
  // A string error field from xai is returned as the message, unchanged.
  xai.reply(400, R"({"code":"invalid-argument","error":"Incorrect API key provided: xa***yz. You can obtain an API key from https://console.x.ai."})");
  const ProviderAccess access{*ctx.secrets, *ctx.context.endpoints};
  auto reply = call_provider(access, ProviderCfg{"xai", "grok-4", true, false}, "s", kHistory, "");
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(),
            "Incorrect API key provided: xa***yz. You can obtain an API key from https://console.x.ai.");
  // Any other kind of `error` still gives the generic text.
  xai.reply(400, R"({"code":"invalid-argument","error":7})");
  reply = call_provider(access, ProviderCfg{"xai", "grok-4", true, false}, "s", kHistory, "");
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "API error");
}

// Fixture with no additions, used only to group the stored-list test.
class StoredList : public testing::ChatFixture {};

TEST_F(StoredList, NestedTooDeepFailsTheTurnWithTheReaderText) {
  // 1000 opening brackets then 1000 closing ones exceed the reader's depth limit.
  // get_chat_providers and career_chat both fail with the reader's text, and no request is sent.
  set_setting("chat_providers", std::string(1000, '[') + std::string(1000, ']'));
  const std::string reader_text =
      "parse error at line 1, column 513: syntax error while parsing value - nesting deeper than 512 levels";
  auto list = ctx.call("get_chat_providers");
  ASSERT_FALSE(list.has_value());
  EXPECT_EQ(list.error(), reader_text);
  auto turn = ctx.call("career_chat", {{"messages", json::array()},
                                       {"profileJson", "{}"},
                                       {"prefsJson", "{}"},
                                       {"savedJobsSummary", ""}});
  ASSERT_FALSE(turn.has_value());
  EXPECT_EQ(turn.error(), reader_text);
  EXPECT_EQ(request_count(), 0u);
}

}  // namespace
}  // namespace razide::chat
