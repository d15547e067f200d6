#include "ai/call_ai.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "ai/ai_test_support.hpp"
#include "ai/fake_model_server.hpp"

namespace razide::ai {
namespace {

using razide::testing::always;
using razide::testing::anthropic_text_reply;
using razide::testing::CannedReply;
using razide::testing::FakeModelServer;
using razide::testing::ollama_text_reply;
using razide::testing::TestContext;

TEST(ClaudeCallTest, SendsTheMessagesRequestAndReturnsTheText) {
  FakeModelServer server(always({200, anthropic_text_reply("{\"ok\":true}")}));
  TestContext ctx(testing::endpoints_at(server.url()));
  ctx.secrets->write("anthropic_api_key", "sk-ant-test");

  auto text = call_ai(Claude{"claude-x"}, "System \"rules\"\n— é", "User text\twith tab", ctx.context);
  ASSERT_TRUE(text.has_value()) << text.error();
  EXPECT_EQ(*text, "{\"ok\":true}");

  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].path, "/v1/messages");
  EXPECT_EQ(received[0].body,
            "{\"max_tokens\":8192,\"messages\":[{\"content\":\"User text\\twith tab\",\"role\":\"user\"}],"
            "\"model\":\"claude-x\",\"system\":\"System \\\"rules\\\"\\n— é\"}");
  EXPECT_EQ(received[0].header("x-api-key"), "sk-ant-test");
  EXPECT_EQ(received[0].header("anthropic-version"), "2023-06-01");
  EXPECT_EQ(received[0].header("content-type"), "application/json");
}

TEST(ClaudeCallTest, JoinsTextBlocksAndSkipsOthers) {
  const std::string reply = R"({"content":[
      {"type":"thinking","thinking":"hmm","signature":"x"},
      {"type":"text","text":"A"},
      {"type":"tool_use","id":"t","name":"n","input":{}},
      {"type":"text","text":5},
      "stray",
      {"type":"text","text":"B"}],"stop_reason":"end_turn"})";
  struct Case {
    std::string body;
    std::string text;
  };
  for (const auto& [body, expected] : {Case{reply, "A\nB"}, Case{R"({"content":[]})", ""}, Case{R"({"id":"m"})", ""},
                                       Case{R"({"content":"text"})", ""}, Case{"[1,2]", ""}}) {
    FakeModelServer server(always({200, body}));
    TestContext ctx(testing::endpoints_at(server.url()));
    ctx.secrets->write("anthropic_api_key", "k");
    auto text = call_ai(Claude{"m"}, "s", "u", ctx.context);
    ASSERT_TRUE(text.has_value()) << body << ": " << text.error();
    EXPECT_EQ(*text, expected) << body;
  }
}

struct StatusCase {
  const char* name;
  CannedReply reply;
  std::string message;  // exact, or the start when `prefix_only`
  bool prefix_only = false;
};

class ClaudeStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ClaudeStatusTest, ReportsTheServiceFailure) {
  const auto& c = GetParam();
  FakeModelServer server(always(c.reply));
  TestContext ctx(testing::endpoints_at(server.url()));
  ctx.secrets->write("anthropic_api_key", "sk-secret-key");
  auto text = call_ai(Claude{"m"}, "s", "u", ctx.context);
  ASSERT_FALSE(text.has_value()) << *text;
  if (c.prefix_only) {
    EXPECT_TRUE(text.error().starts_with(c.message)) << text.error();
  } else {
    EXPECT_EQ(text.error(), c.message);
  }
  EXPECT_EQ(text.error().find("sk-secret-key"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ClaudeStatusTest,
    ::testing::Values(
        StatusCase{"unauthorized",
                   {401, R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})"},
                   "Anthropic API error (401 Unauthorized): invalid x-api-key"},
        StatusCase{"error_as_text",
                   {429, R"({"type":"error","error":"rate limited"})"},
                   "Anthropic API error (429 Too Many Requests): unknown error"},
        StatusCase{"message_not_text",
                   {400, R"({"error":{"message":42}})"},
                   "Anthropic API error (400 Bad Request): unknown error"},
        StatusCase{"no_reason_phrase",
                   {529, R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})"},
                   "Anthropic API error (529 <unknown status code>): Overloaded"},
        StatusCase{"html_page",
                   {502, "<html><body>Bad gateway</body></html>", "text/html"},
                   "error decoding response body: ",
                   true},
        StatusCase{
            "html_page_with_success", {200, "<html></html>", "text/html"}, "error decoding response body: ", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClaudeCallTest, MissingKeyMakesNoRequest) {
  FakeModelServer server(always({200, anthropic_text_reply("{}")}));
  TestContext ctx(testing::endpoints_at(server.url()));
  auto text = call_ai(Claude{"m"}, "s", "u", ctx.context);
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error(), "Missing key 'anthropic_api_key'. Add it in Settings.");
  EXPECT_TRUE(server.received().empty());
}

TEST(ClaudeCallTest, KeyThatCannotBeAHeaderIsNeverSent) {
  FakeModelServer server(always({200, anthropic_text_reply("{}")}));
  TestContext ctx(testing::endpoints_at(server.url()));
  ctx.secrets->write("anthropic_api_key", "sk-secret\r\nX-Injected: 1");
  auto text = call_ai(Claude{"m"}, "s", "u", ctx.context);
  ASSERT_FALSE(text.has_value());
  EXPECT_TRUE(text.error().starts_with("Network error reaching Anthropic: ")) << text.error();
  EXPECT_EQ(text.error().find("sk-secret"), std::string::npos);
  EXPECT_TRUE(server.received().empty());
}

TEST(ClaudeCallTest, UnreachableServiceIsANetworkError) {
  std::string closed_url;
  {
    FakeModelServer gone(always({200, "{}"}));
    closed_url = gone.url();
  }
  TestContext ctx(testing::endpoints_at(closed_url));
  ctx.secrets->write("anthropic_api_key", "k");
  auto text = call_ai(Claude{"m"}, "s", "u", ctx.context);
  ASSERT_FALSE(text.has_value());
  EXPECT_TRUE(text.error().starts_with("Network error reaching Anthropic: ")) << text.error();
  EXPECT_EQ(text.error().find("/v1/messages"), std::string::npos) << text.error();
}

TEST(OllamaCallTest, SendsTheChatRequestAndReturnsTheContent) {
  FakeModelServer server(always({200, ollama_text_reply("{\"x\":1}")}));
  TestContext ctx;
  auto text = call_ai(Ollama{server.url(), "llama3.1"}, "Sys\n", "Ü user", ctx.context);
  ASSERT_TRUE(text.has_value()) << text.error();
  EXPECT_EQ(*text, "{\"x\":1}");
  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].path, "/api/chat");
  EXPECT_EQ(received[0].body,
            "{\"messages\":[{\"content\":\"Sys\\n\",\"role\":\"system\"},{\"content\":\"Ü user\",\"role\":\"user\"}],"
            "\"model\":\"llama3.1\",\"options\":{\"temperature\":0.2},\"stream\":false}");
  EXPECT_EQ(received[0].header("content-type"), "application/json");
  EXPECT_FALSE(received[0].headers.contains("x-api-key"));
}

TEST(OllamaCallTest, AnyJsonReplyWithoutContentIsEmptyText) {
  for (const auto& reply : {CannedReply{404, R"({"error":"model \"llama9\" not found, try pulling it first"})"},
                            CannedReply{200, R"({"message":{"role":"assistant"}})"},
                            CannedReply{200, R"({"message":{"content":7}})"}, CannedReply{500, "null"}}) {
    FakeModelServer server(always(reply));
    TestContext ctx;
    auto text = call_ai(Ollama{server.url(), "llama9"}, "s", "u", ctx.context);
    ASSERT_TRUE(text.has_value()) << reply.body << ": " << text.error();
    EXPECT_EQ(*text, "") << reply.body;
  }
}

TEST(OllamaCallTest, BodyThatIsNoJsonFailsWithTheDecodingErrorAlone) {
  FakeModelServer server(always({502, "<html>upstream down</html>", "text/html"}));
  TestContext ctx;
  auto text = call_ai(Ollama{server.url(), "m"}, "s", "u", ctx.context);
  ASSERT_FALSE(text.has_value());
  EXPECT_TRUE(text.error().starts_with("error decoding response body: ")) << text.error();
}

TEST(OllamaCallTest, TrailingSlashesOfTheAddressAreAllRemoved) {
  FakeModelServer server(always({200, ollama_text_reply("hi")}));
  TestContext ctx;
  for (const std::string suffix : {"", "/", "///"}) {
    auto text = call_ai(Ollama{server.url() + suffix, "m"}, "s", "u", ctx.context);
    ASSERT_TRUE(text.has_value()) << suffix << ": " << text.error();
  }
  const auto received = server.received();
  ASSERT_EQ(received.size(), 3u);
  for (const auto& request : received) EXPECT_EQ(request.path, "/api/chat");
}

TEST(OllamaCallTest, UnreachableServerNamesTheStoredAddress) {
  std::string closed_url;
  {
    FakeModelServer gone(always({200, "{}"}));
    closed_url = gone.url();
  }
  TestContext ctx;
  struct Case {
    std::string base_url;
    std::string start;
  };
  for (const auto& [base_url, start] :
       {Case{closed_url + "///", "Cannot reach Ollama at " + closed_url + "///. Is `ollama serve` running? ("},
        Case{"", "Cannot reach Ollama at . Is `ollama serve` running? ("},
        Case{"ftp://127.0.0.1:9", "Cannot reach Ollama at ftp://127.0.0.1:9. Is `ollama serve` running? ("}}) {
    auto text = call_ai(Ollama{base_url, "m"}, "s", "u", ctx.context);
    ASSERT_FALSE(text.has_value()) << base_url;
    EXPECT_TRUE(text.error().starts_with(start)) << text.error();
    EXPECT_TRUE(text.error().ends_with(")")) << text.error();
  }
}

TEST(ModelCallBoundsTest, SilentServerIsCutOffByTheTotalBound) {
  FakeModelServer server(always({200, "{}"}));
  server.hold();
  TestContext ctx(testing::endpoints_at(server.url()));
  ctx.secrets->write("anthropic_api_key", "k");
  const ModelCallBounds short_bounds{std::chrono::milliseconds(1000), std::chrono::milliseconds(300)};

  auto claude = call_ai(Claude{"m"}, "s", "u", ctx.context, short_bounds);
  ASSERT_FALSE(claude.has_value());
  EXPECT_TRUE(claude.error().starts_with("Network error reaching Anthropic: Timeout was reached")) << claude.error();

  auto ollama = call_ai(Ollama{server.url(), "m"}, "s", "u", ctx.context, short_bounds);
  ASSERT_FALSE(ollama.has_value());
  EXPECT_TRUE(ollama.error().starts_with("Cannot reach Ollama at " + server.url() +
                                         ". Is `ollama serve` running? (Timeout was reached"))
      << ollama.error();
  EXPECT_EQ(server.received().size(), 2u);  // both requests arrived; neither was answered
}

TEST(ModelCallBoundsTest, BodyThatStopsHalfWayIsCutOffToo) {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  httplib::Server server;
  server.Post("/api/chat", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(1000, "application/json", [&](std::size_t, std::size_t, httplib::DataSink& sink) {
      sink.write("{\"message\":", 11);
      std::unique_lock lock(mutex);
      done.wait(lock, [&] { return finished; });
      return false;
    });
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();

  TestContext ctx;
  auto text = call_ai(Ollama{"http://127.0.0.1:" + std::to_string(port), "m"}, "s", "u", ctx.context,
                      ModelCallBounds{std::chrono::milliseconds(1000), std::chrono::milliseconds(300)});
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_all();
  server.stop();
  listener.join();
  ASSERT_FALSE(text.has_value());
  EXPECT_NE(text.error().find("Timeout was reached"), std::string::npos) << text.error();
}

}  // namespace
}  // namespace razide::ai
