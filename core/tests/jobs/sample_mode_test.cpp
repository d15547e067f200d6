#include <gtest/gtest.h>

#include "jobs/fake_serpapi.hpp"
#include "support/test_context.hpp"

namespace razide::jobs {
namespace {

using json = nlohmann::ordered_json;
using testing::FakeSerpApi;
using testing::ScopedEnv;
using testing::TestContext;

json sample(const char* id, const char* title, const char* source_query) {
  return json{{"id", id},
              {"title", title},
              {"company", "Example Corp"},
              {"location", "Remote"},
              {"via", "via Sample Data"},
              {"posted", "1 day ago"},
              {"salary_raw", "$140,000\u2013$175,000"},
              {"description",
               "Sample listing shown because RAZIDE_DUDADOR_MOCK=1 and no SerpApi key is set. Add your key in "
               "Settings to search live postings."},
              {"apply_link", "https://serpapi.com/google-jobs-api"},
              {"source_query", source_query}};
}

// Identifiers: `printf '%s' mock0 | sha256sum` and so on.
json samples(const char* source_query) {
  return json::array({
      sample("09d56ddfb830cc97", "[SAMPLE] Senior Automation Engineer", source_query),
      sample("bc8bd8b9c712d413", "[SAMPLE] Technical Project Manager, AI Platforms", source_query),
      sample("b37ed244c19de6a1", "[SAMPLE] Product Owner \u2014 Workflow Automation", source_query),
  });
}

class SampleModeTest : public ::testing::Test {
 protected:
  FakeSerpApi serpapi;
  TestContext ctx{net::Endpoints{.serpapi = serpapi.http_url()}};

  void SetUp() override { serpapi.reply(200, R"({"jobs_results": [{"title": "Live"}]})"); }
};

TEST_F(SampleModeTest, SwitchOnWithoutKeyGivesTheSamples) {
  ScopedEnv samples_on{"RAZIDE_DUDADOR_MOCK", "1"};
  auto result = ctx.call("search_jobs", {{"query", "anything"}, {"sourceQuery", "first"}});
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(*result, samples("first"));

  auto other = ctx.call("search_jobs", {{"query", "else"}, {"location", "Berlin"}, {"sourceQuery", "second"}});
  ASSERT_TRUE(other.has_value()) << other.error();
  EXPECT_EQ(*other, samples("second"));
  EXPECT_TRUE(serpapi.targets().empty());
}

TEST_F(SampleModeTest, SwitchOnWithKeySendsNothing) {
  ScopedEnv samples_on{"RAZIDE_DUDADOR_MOCK", "1"};
  ASSERT_TRUE(ctx.secrets->write("serpapi_api_key", "k").has_value());
  auto result = ctx.call("search_jobs", {{"query", "q"}, {"sourceQuery", "s"}});
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(*result, samples("s"));
  EXPECT_TRUE(serpapi.targets().empty());
}

TEST_F(SampleModeTest, OnlyExactlyOneSwitchesOn) {
  ASSERT_TRUE(ctx.secrets->write("serpapi_api_key", "k").has_value());
  const std::vector<std::optional<std::string>> values = {"1 ", "true", "01", " 1", "", std::nullopt};
  for (const auto& value : values) {
    ScopedEnv env{"RAZIDE_DUDADOR_MOCK", value ? value->c_str() : nullptr};
    auto result = ctx.call("search_jobs", {{"query", "q"}, {"sourceQuery", "s"}});
    ASSERT_TRUE(result.has_value()) << result.error();
    ASSERT_EQ(result->size(), 1u) << (value ? *value : "unset");
    EXPECT_EQ((*result)[0]["title"], "Live");
  }
  EXPECT_EQ(serpapi.targets().size(), values.size());
}

TEST_F(SampleModeTest, SwitchOffWithoutKeyAsksForTheKey) {
  ScopedEnv env{"RAZIDE_DUDADOR_MOCK", "true"};
  auto result = ctx.call("search_jobs", {{"query", "q"}, {"sourceQuery", "s"}});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Missing key 'serpapi_api_key'. Add it in Settings.");
}

}  // namespace
}  // namespace razide::jobs
