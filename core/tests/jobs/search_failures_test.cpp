#include <gtest/gtest.h>

#include "jobs/fake_serpapi.hpp"
#include "jobs/search_jobs.hpp"
#include "support/hostile_server.hpp"
#include "support/test_context.hpp"

namespace razide::jobs {
namespace {

using namespace std::chrono_literals;
using testing::FakeSerpApi;
using testing::RefusingPort;
using testing::ScopedEnv;
using testing::TestContext;

constexpr const char* kKey = "c0ffee1234abcd5678ef90aa12bb34cc56dd78ee90ff11a2b3c4d5e6f7a8b9c0";

// Every way the exchange can fail must give a message without the key, which
// the request carries in its query string.
class SearchFailureTest : public ::testing::Test {
 protected:
  ScopedEnv no_samples{"RAZIDE_DUDADOR_MOCK", nullptr};

  std::string failure(const std::string& serpapi_base, std::chrono::milliseconds timeout = net::kSearchTimeout) {
    TestContext ctx{net::Endpoints{.serpapi = serpapi_base}};
    EXPECT_TRUE(ctx.secrets->write("serpapi_api_key", kKey).has_value());
    auto jobs = find_jobs(ctx.context, SearchInput{"site reliability", "Remote", "q"}, timeout);
    EXPECT_FALSE(jobs.has_value());
    return jobs ? std::string() : jobs.error();
  }
};

TEST_F(SearchFailureTest, RefusedConnection) {
  RefusingPort port;
  const auto message = failure(port.http_url());
  EXPECT_TRUE(message.starts_with("Network error reaching SerpApi: ")) << message;
  EXPECT_EQ(message.find(kKey), std::string::npos) << message;
}

TEST_F(SearchFailureTest, UnresolvableHost) {
  const auto message = failure("https://serpapi.invalid");
  EXPECT_TRUE(message.starts_with("Network error reaching SerpApi: ")) << message;
  EXPECT_EQ(message.find(kKey), std::string::npos) << message;
}

TEST_F(SearchFailureTest, SilentServerTimesOut) {
  FakeSerpApi serpapi;
  serpapi.hold();
  const auto started = std::chrono::steady_clock::now();
  const auto message = failure(serpapi.http_url(), 300ms);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "the time-out did not bound the call";
  EXPECT_TRUE(message.starts_with("Network error reaching SerpApi: ")) << message;
  EXPECT_NE(message.find("imed out"), std::string::npos) << message;
  EXPECT_EQ(message.find(kKey), std::string::npos) << message;
  EXPECT_EQ(serpapi.targets().size(), 1u);
}

TEST_F(SearchFailureTest, TimeOutWhileReadingTheBodyGivesTheClientTextAlone) {
  FakeSerpApi serpapi;
  serpapi.reply(200, R"({"jobs_results": [{"title": "Senior Engineer", "company_name": "Acme"}]})");
  serpapi.stall_body();
  const auto message = failure(serpapi.http_url(), 300ms);
  EXPECT_FALSE(message.starts_with("Network error")) << message;
  EXPECT_NE(message.find("imed out"), std::string::npos) << message;
  EXPECT_EQ(message.find(kKey), std::string::npos) << message;
}

TEST_F(SearchFailureTest, RedirectToARefusedPortFailsBeforeTheHead) {
  FakeSerpApi serpapi;
  RefusingPort port;
  serpapi.reply(302, "");
  serpapi.redirect(port.http_url() + "/search.json");
  const auto message = failure(serpapi.http_url());
  EXPECT_TRUE(message.starts_with("Network error reaching SerpApi: ")) << message;
  EXPECT_EQ(message.find(kKey), std::string::npos) << message;
}

TEST_F(SearchFailureTest, TlsHandshakeWithPlainHttpServer) {
  FakeSerpApi plain_http;
  const auto message = failure("https://127.0.0.1:" + std::to_string(plain_http.port()));
  EXPECT_TRUE(message.starts_with("Network error reaching SerpApi: ")) << message;
  EXPECT_EQ(message.find(kKey), std::string::npos) << message;
  EXPECT_TRUE(plain_http.targets().empty());
}

TEST_F(SearchFailureTest, MalformedBodyEchoingTheRequest) {
  FakeSerpApi serpapi;
  // An unterminated string: the JSON reader quotes what it read last.
  serpapi.reply(200, std::string(R"({"request": "/search.json?engine=google_jobs&api_key=)") + kKey,
                "application/json");
  const auto message = failure(serpapi.http_url());
  EXPECT_TRUE(message.starts_with("error decoding response body: ")) << message;
  EXPECT_EQ(message.find(kKey), std::string::npos) << message;
}

TEST_F(SearchFailureTest, ServerErrorTextEchoingTheKey) {
  FakeSerpApi serpapi;
  serpapi.reply(401, std::string(R"({"error": "Invalid API key )") + kKey + R"(."})");
  const auto message = failure(serpapi.http_url());
  EXPECT_TRUE(message.starts_with("SerpApi error (401 Unauthorized): Invalid API key")) << message;
  EXPECT_EQ(message.find(kKey), std::string::npos) << message;
}

TEST_F(SearchFailureTest, DeepOrUnboundedRepliesFailWithAMessage) {
  struct Case {
    const char* what;
    testing::HostileServer::Act act;
    std::string message;
  };
  for (const auto& c : {
           Case{"deep", testing::deep_json(100'000),
                "error decoding response body: parse error at line 1, column 513: syntax error while parsing value - "
                "nesting deeper than 512 levels"},
           Case{"endless", testing::endless_body(), "SerpApi reply is larger than 32 MiB"},
           Case{"gzip bomb", testing::gzip_bomb(40u << 20), "SerpApi reply is larger than 32 MiB"},
       }) {
    testing::HostileServer serpapi(c.act);
    EXPECT_EQ(failure(serpapi.url()), c.message) << c.what;
    EXPECT_EQ(serpapi.seen().size(), 1u) << c.what;
  }
}

}  // namespace
}  // namespace razide::jobs
