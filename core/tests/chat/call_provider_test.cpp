#include <gtest/gtest.h>

#include "chat/call_provider.hpp"
#include "chat/chat_fixture.hpp"

namespace razide::chat {
namespace {

using commands::json;
using namespace std::chrono_literals;

const std::vector<ChatMsg> kHistory = {{"user", "Hi"}, {"assistant", "Hello!"}, {"user", "Help \"me\""}};

class CallProvider : public testing::ChatFixture {
 protected:
  CallProvider() {
    for (const char* name : {"anthropic_api_key", "openai_api_key", "xai_api_key", "google_api_key"}) {
      ctx.secrets->write(name, std::string("key-of-") + name);
    }
  }
  ProviderAccess access(std::chrono::milliseconds timeout = 5s) {
    return ProviderAccess{*ctx.secrets, *ctx.context.endpoints, timeout};
  }
  std::expected<std::string, std::string> call(const std::string& id, const std::string& model,
                                               std::span<const ChatMsg> history = kHistory,
                                               const std::string& ollama_url = "") {
    return call_provider(access(), ProviderCfg{id, model, true, false}, "Be brief.", history,
                         ollama_url.empty() ? ollama.base_url() : ollama_url);
  }
};

TEST_F(CallProvider, AnthropicRequestAndTextBlocks) {
  anthropic.reply(200, R"({"content":[{"type":"text","text":"First"},{"type":"tool_use","id":"t"},
                           {"type":"text","text":" second "},{"type":7,"text":"no"}]})");
  auto reply = call("anthropic", "claude-x");
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(*reply, "First\n second ");

  const auto seen = anthropic.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/v1/messages");
  EXPECT_EQ(seen[0].headers.find("x-api-key")->second, "key-of-anthropic_api_key");
  EXPECT_EQ(seen[0].headers.find("anthropic-version")->second, "2023-06-01");
  EXPECT_EQ(seen[0].headers.find("content-type")->second, "application/json");
  EXPECT_EQ(seen[0].body,
            R"({"max_tokens":2048,"messages":[{"content":"Hi","role":"user"},{"content":"Hello!","role":"assistant"},)"
            R"({"content":"Help \"me\"","role":"user"}],"model":"claude-x","system":"Be brief."})");
}

TEST_F(CallProvider, OpenAiAndXaiShareTheChatCompletionsShape) {
  for (auto* fake : {&openai, &xai}) {
    fake->reply(200, R"({"choices":[{"message":{"role":"assistant","content":"  spaced  "}},{"message":{"content":"2nd"}}]})");
  }
  for (const auto& [id, fake, key] : {std::tuple{"openai", &openai, "key-of-openai_api_key"},
                                      std::tuple{"xai", &xai, "key-of-xai_api_key"}}) {
    auto reply = call(id, "m-1");
    ASSERT_TRUE(reply.has_value()) << reply.error();
    EXPECT_EQ(*reply, "  spaced  ");
    const auto seen = fake->seen();
    ASSERT_EQ(seen.size(), 1u) << id;
    EXPECT_EQ(seen[0].target, "/v1/chat/completions");
    EXPECT_EQ(seen[0].headers.find("authorization")->second, std::string("Bearer ") + key);
    EXPECT_EQ(seen[0].headers.find("content-type")->second, "application/json");
    EXPECT_EQ(seen[0].body,
              R"({"max_tokens":2048,"messages":[{"content":"Be brief.","role":"system"},{"content":"Hi","role":"user"},)"
              R"({"content":"Hello!","role":"assistant"},{"content":"Help \"me\"","role":"user"}],"model":"m-1"})");
  }
}

TEST_F(CallProvider, GeminiMapsRolesAndJoinsParts) {
  gemini.reply(200, R"({"candidates":[{"content":{"parts":[{"text":"Hel"},{"inline":1},{"text":"lo"}]}},
                                      {"content":{"parts":[{"text":"other"}]}}]})");
  const std::vector<ChatMsg> history = {{"user", "a"}, {"assistant", "b"}, {"system", "c"}, {"Assistant", "d"}, {"", "e"}};
  auto reply = call("google", "gemini-2.5-flash", history);
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(*reply, "Hello");

  const auto seen = gemini.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/v1beta/models/gemini-2.5-flash:generateContent");
  EXPECT_EQ(seen[0].headers.find("x-goog-api-key")->second, "key-of-google_api_key");
  EXPECT_EQ(seen[0].body,
            R"({"contents":[{"parts":[{"text":"a"}],"role":"user"},{"parts":[{"text":"b"}],"role":"model"},)"
            R"({"parts":[{"text":"c"}],"role":"user"},{"parts":[{"text":"d"}],"role":"user"},)"
            R"({"parts":[{"text":"e"}],"role":"user"}],"generationConfig":{"maxOutputTokens":2048},)"
            R"("system_instruction":{"parts":[{"text":"Be brief."}]}})");
}

TEST_F(CallProvider, GeminiModelNameStaysOneSegment) {
  gemini.reply(200, R"({"candidates":[]})");
  auto reply = call("google", "x/../../v1/files?key=1 \u00e9");
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(*reply, "");
  ASSERT_EQ(gemini.seen().size(), 1u);
  EXPECT_EQ(gemini.seen()[0].target, "/v1beta/models/x%2F..%2F..%2Fv1%2Ffiles%3Fkey%3D1%20%C3%A9:generateContent");
}

TEST_F(CallProvider, OllamaTrimsTrailingSlashesAndSendsNoKey) {
  ollama.reply(200, R"({"message":{"role":"assistant","content":"local answer"},"done":true})");
  auto reply = call("ollama", "llama3.1", kHistory, ollama.base_url() + "///");
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(*reply, "local answer");
  const auto seen = ollama.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/api/chat");
  EXPECT_EQ(seen[0].headers.count("authorization"), 0u);
  EXPECT_EQ(seen[0].body,
            R"({"messages":[{"content":"Be brief.","role":"system"},{"content":"Hi","role":"user"},)"
            R"({"content":"Hello!","role":"assistant"},{"content":"Help \"me\"","role":"user"}],)"
            R"("model":"llama3.1","stream":false})");
}

TEST_F(CallProvider, EmptyHistorySendsOnlyTheSystemPart) {
  anthropic.reply(200, "{}");
  for (auto* fake : {&openai, &xai, &gemini, &ollama}) fake->reply(200, "{}");
  for (const char* id : {"anthropic", "openai", "xai", "google", "ollama"}) {
    auto reply = call(id, "m", {});
    ASSERT_TRUE(reply.has_value()) << id << ": " << reply.error();
    EXPECT_EQ(*reply, "") << id;
  }
  EXPECT_EQ(json::parse(anthropic.seen()[0].body)["messages"], json::array());
  const json system_only = json::array({{{"role", "system"}, {"content", "Be brief."}}});
  EXPECT_EQ(json::parse(openai.seen()[0].body)["messages"], system_only);
  EXPECT_EQ(json::parse(xai.seen()[0].body)["messages"], system_only);
  EXPECT_EQ(json::parse(ollama.seen()[0].body)["messages"], system_only);
  EXPECT_EQ(json::parse(gemini.seen()[0].body)["contents"], json::array());
}

TEST_F(CallProvider, HeadersGoInTheDocumentedOrder) {
  using Headers = std::vector<std::pair<std::string, std::string>>;
  const std::vector<std::pair<std::string, Headers>> cases = {
      {"anthropic",
       {{"x-api-key", "key-of-anthropic_api_key"}, {"anthropic-version", "2023-06-01"}, {"content-type", "application/json"}}},
      {"openai", {{"authorization", "Bearer key-of-openai_api_key"}, {"content-type", "application/json"}}},
      {"xai", {{"authorization", "Bearer key-of-xai_api_key"}, {"content-type", "application/json"}}},
      {"google", {{"x-goog-api-key", "key-of-google_api_key"}, {"content-type", "application/json"}}},
      {"ollama", {{"content-type", "application/json"}}},
  };
  for (const auto& [id, headers] : cases) {
    auto request = build_provider_request(access(1234ms), ProviderCfg{id, "m", true, false}, "s", kHistory,
                                          "http://127.0.0.1:1/");
    ASSERT_TRUE(request.has_value()) << request.error();
    EXPECT_EQ(request->http.method, "POST");
    EXPECT_EQ(request->http.headers, headers) << id;
    EXPECT_EQ(request->http.total_timeout, 1234ms);
    EXPECT_EQ(request->http.url.find("key-of"), std::string::npos) << request->http.url;
  }
}

struct FailureCase {
  int status;
  const char* body;
  const char* content_type;
  const char* expected;  // exact message, or the start of it when it ends in "*"
};

class CloudFailures : public CallProvider, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CloudFailures, BecomeOneMessage) {
  const auto& c = GetParam();
  openai.reply(c.status, c.body, c.content_type);
  auto reply = call("openai", "m");
  ASSERT_FALSE(reply.has_value());
  std::string expected = c.expected;
  if (expected.ends_with('*')) {
    expected.pop_back();
    EXPECT_TRUE(reply.error().starts_with(expected)) << reply.error();
  } else {
    EXPECT_EQ(reply.error(), expected);
  }
  EXPECT_EQ(reply.error().find("401"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloudFailures,
    ::testing::Values(FailureCase{401, R"({"error":{"message":"Incorrect API key provided"}})", "application/json",
                                  "Incorrect API key provided"},
                      FailureCase{429, R"({"error":"slow down"})", "application/json", "slow down"},
                      FailureCase{429, R"({"error":["slow down"]})", "application/json", "API error"},
                      FailureCase{500, R"({"error":{"message":42}})", "application/json", "API error"},
                      FailureCase{502, "<html>Bad gateway</html>", "text/html", "error decoding response body: *"},
                      FailureCase{200, "not json", "text/plain", "error decoding response body: *"}));

TEST_F(CallProvider, ReplyWithoutTextIsEmptyNotAFailure) {
  anthropic.reply(200, R"({"content":[{"type":"tool_use","id":"t"}]})");
  EXPECT_EQ(call("anthropic", "m").value(), "");
  anthropic.reply(200, R"({"id":"msg"})");
  EXPECT_EQ(call("anthropic", "m").value(), "");
  openai.reply(200, R"({"choices":[{"message":{"content":null}}]})");
  EXPECT_EQ(call("openai", "m").value(), "");
  openai.reply(200, R"({"choices":[]})");
  EXPECT_EQ(call("openai", "m").value(), "");
  gemini.reply(200, R"({"promptFeedback":{}})");
  EXPECT_EQ(call("google", "m").value(), "");
  ollama.reply(404, R"({"error":"model 'nope' not found"})");
  EXPECT_EQ(call("ollama", "nope").value(), "");
}

TEST_F(CallProvider, UnknownIdTouchesNeitherKeysNorNetwork) {
  for (const char* id : {"Anthropic", " openai", "mistral", ""}) {
    auto reply = call(id, "m");
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error(), std::string("Unknown provider '") + id + "'");
  }
  EXPECT_EQ(request_count(), 0u);
}

TEST_F(CallProvider, MissingKeyStopsBeforeSending) {
  ASSERT_TRUE(ctx.secrets->remove("google_api_key").has_value());
  auto reply = call("google", "gemini-2.5-flash");
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "Missing key 'google_api_key'. Add it in Settings.");
  EXPECT_EQ(gemini.seen().size(), 0u);
}

TEST_F(CallProvider, UnreachableServersAreNamedWithoutTheKey) {
  const net::Endpoints closed{"http://127.0.0.1:9", "http://127.0.0.1:9", "http://127.0.0.1:9",
                              "http://127.0.0.1:9", "http://127.0.0.1:9"};
  const ProviderAccess to_closed{*ctx.secrets, closed, 5s};
  for (const char* id : {"anthropic", "openai", "xai", "google"}) {
    auto reply = call_provider(to_closed, ProviderCfg{id, "m", true, false}, "s", kHistory, "");
    ASSERT_FALSE(reply.has_value());
    EXPECT_TRUE(reply.error().starts_with("network: ")) << reply.error();
    EXPECT_EQ(reply.error().find("key-of"), std::string::npos) << reply.error();
  }
  for (const std::string address : {"http://127.0.0.1:9///", "", "not a url"}) {
    auto reply = call_provider(to_closed, ProviderCfg{"ollama", "m", true, false}, "s", kHistory, address);
    ASSERT_FALSE(reply.has_value());
    EXPECT_TRUE(reply.error().starts_with("Ollama unreachable at " + address + " (")) << reply.error();
    EXPECT_TRUE(reply.error().ends_with(")")) << reply.error();
  }
}

TEST_F(CallProvider, KeyWithLineBreakIsNeverSent) {
  ctx.secrets->write("xai_api_key", "abc\r\nX-Injected: 1");
  auto reply = call("xai", "m");
  ASSERT_FALSE(reply.has_value());
  EXPECT_TRUE(reply.error().starts_with("network: ")) << reply.error();
  EXPECT_EQ(reply.error().find("abc"), std::string::npos);
  EXPECT_EQ(xai.seen().size(), 0u);
}

TEST_F(CallProvider, SilentServerIsCutOffByTheBound) {
  anthropic.go_silent();
  const auto started = std::chrono::steady_clock::now();
  auto reply = call_provider(access(300ms), ProviderCfg{"anthropic", "m", true, false}, "s", kHistory, "");
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(reply.has_value());
  EXPECT_TRUE(reply.error().starts_with("network: ")) << reply.error();
  EXPECT_LT(waited, 3s);
}

}  // namespace
}  // namespace razide::chat
