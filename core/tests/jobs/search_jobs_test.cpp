#include "jobs/search_jobs.hpp"

#include <gtest/gtest.h>

#include "jobs/fake_serpapi.hpp"
#include "support/test_context.hpp"

namespace razide::jobs {
namespace {

using json = nlohmann::ordered_json;
using testing::FakeSerpApi;
using testing::ScopedEnv;
using testing::TestContext;

constexpr const char* kKey = "7f3a9c1e5b2d4f6a8c0e1b3d5f7a9c2e4b6d8f0a1c3e5b7d9f2a4c6e8b0d1f3a";

// A google_jobs reply as SerpApi sends it, trimmed to the members that matter
// plus a few that the search ignores.
constexpr const char* kReply = R"json({
  "search_metadata": {"id": "6762a1f0c3b1d2e3f4a5b6c7", "status": "Success", "total_time_taken": 1.31},
  "search_parameters": {"q": "senior engineer", "engine": "google_jobs", "google_domain": "google.com", "hl": "en"},
  "jobs_results": [
    {
      "title": "Senior Engineer",
      "company_name": "Acme",
      "location": "  Remote ",
      "via": "LinkedIn",
      "share_link": "https://www.google.com/search?ibp=htl;jobs&q=senior+engineer#share1",
      "thumbnail": "https://encrypted-tbn0.gstatic.com/images?q=tbn:abc",
      "extensions": ["3 days ago", "Full-time", "$150K–$180K a year"],
      "detected_extensions": {"posted_at": "3 days ago", "schedule_type": "Full-time", "salary": "$150K–$180K a year"},
      "description": "Build the platform.\nOwn the roadmap.",
      "job_highlights": [{"title": "Qualifications", "items": ["8+ years"]}],
      "apply_options": [
        {"title": "LinkedIn", "link": "https://www.linkedin.com/jobs/view/1"},
        {"title": "Indeed", "link": "https://www.indeed.com/viewjob?jk=2"}
      ],
      "job_id": "eyJqb2JfdGl0bGUiOiJTZW5pb3IgRW5naW5lZXIifQ=="
    },
    {
      "title": "Data Analyst",
      "company_name": "Globex",
      "location": "New York, NY",
      "via": "Glassdoor",
      "share_link": "https://www.google.com/search?ibp=htl;jobs&q=data+analyst#share2",
      "extensions": ["5 hours ago", "Part-time", "Health insurance"],
      "detected_extensions": {"posted_at": "5 hours ago", "schedule_type": "Part-time", "health_insurance": true},
      "description": "Dashboards.",
      "job_id": "eyJqb2JfdGl0bGUiOiJEYXRhIEFuYWx5c3QifQ=="
    },
    {
      "title": "Nurse Practitioner",
      "company_name": "Initech",
      "location": "Austin, TX",
      "via": "ZipRecruiter",
      "share_link": "https://www.google.com/search?ibp=htl;jobs&q=nurse#share3",
      "extensions": ["2 days ago", 7, "Full-time", "$55–$65 an hour", "$9 lunch"],
      "detected_extensions": {"posted_at": "2 days ago", "schedule_type": "Full-time"},
      "apply_options": [],
      "job_id": "eyJqb2JfdGl0bGUiOiJOdXJzZSJ9"
    },
    "sponsored",
    {
      "title": "SENIOR ENGINEER",
      "company_name": "ACME",
      "location": "Remote",
      "via": "Indeed",
      "apply_options": [{"title": "Indeed", "link": "https://www.indeed.com/viewjob?jk=9"}]
    },
    {
      "title": "C++ Dev & Lead*",
      "company_name": "Société Générale",
      "location": "Zürich",
      "via": "Company site"
    },
    {
      "title": "ΑΡΧΙΤΕΚΤΟΝΑΣ",
      "company_name": "ΟΜΙΛΟΣ",
      "location": "İstanbul",
      "apply_options": [{"title": "Kariyer"}, {"title": "Other", "link": "https://later.example/apply"}],
      "share_link": "https://www.google.com/search?ibp=htl;jobs#share7"
    },
    {
      "title": "Senior Engineer",
      "company_name": "Acme",
      "location": "\tRemote\n",
      "via": "Monster"
    },
    {
      "title": "",
      "company_name": "Hooli",
      "detected_extensions": {"salary": ""},
      "extensions": ["$120K a year"]
    },
    17
  ],
  "filters": [{"name": "Salary", "options": []}],
  "serpapi_pagination": {"next_page_token": "eyJmYyI6IkV1SUJDb0lC", "next": "https://serpapi.com/search.json?next_page_token=x"}
})json";

json expected_job(const char* id, const char* title, const char* company, const char* location, const char* via,
                  const char* posted, json salary, const char* description, const char* apply_link) {
  return json{{"id", id},
              {"title", title},
              {"company", company},
              {"location", location},
              {"via", via},
              {"posted", posted},
              {"salary_raw", std::move(salary)},
              {"description", description},
              {"apply_link", apply_link},
              {"source_query", "senior engineer roles"}};
}

class SearchJobsTest : public ::testing::Test {
 protected:
  ScopedEnv no_samples{"RAZIDE_DUDADOR_MOCK", nullptr};
  FakeSerpApi serpapi;
  TestContext ctx{net::Endpoints{.serpapi = serpapi.http_url()}};

  void SetUp() override { ASSERT_TRUE(ctx.secrets->write("serpapi_api_key", kKey).has_value()); }
};

TEST_F(SearchJobsTest, NormalisesEveryListingAndDropsLaterDuplicates) {
  serpapi.reply(200, kReply);
  auto result = ctx.call("search_jobs", {{"query", "senior engineer"}, {"sourceQuery", "senior engineer roles"}});
  ASSERT_TRUE(result.has_value()) << result.error();

  // Identifiers: the first 16 hex digits of `printf '%s' '<title>|<company>|<location>' | sha256sum`
  // over the lower-cased texts.
  const json expected = json::array({
      expected_job("7210520d984cb8d0", "Senior Engineer", "Acme", "Remote", "LinkedIn", "3 days ago",
                   "$150K–$180K a year", "Build the platform.\nOwn the roadmap.", "https://www.linkedin.com/jobs/view/1"),
      expected_job("7ac303df4ec7f708", "Data Analyst", "Globex", "New York, NY", "Glassdoor", "5 hours ago", nullptr,
                   "Dashboards.", "https://www.google.com/search?ibp=htl;jobs&q=data+analyst#share2"),
      expected_job("61f4b20539de9805", "Nurse Practitioner", "Initech", "Austin, TX", "ZipRecruiter", "2 days ago",
                   "$55–$65 an hour", "", "https://www.google.com/search?ibp=htl;jobs&q=nurse#share3"),
      expected_job("794b2a10bd79988c", "Untitled role", "Unknown company", "", "", "", nullptr, "",
                   "https://www.google.com/search?q=Untitled+role+Unknown+company+job+apply"),
      expected_job("bb7618c7a491e3ec", "C++ Dev & Lead*", "Société Générale", "Zürich", "Company site", "", nullptr, "",
                   "https://www.google.com/search?q=C%2B%2B+Dev+%26+Lead%2A+Soci%C3%A9t%C3%A9+G%C3%A9n%C3%A9rale+job+apply"),
      // Full lower-casing: final sigmas (ς) and İ → i + U+0307.
      expected_job("fd57e39d1182d6dd", "ΑΡΧΙΤΕΚΤΟΝΑΣ", "ΟΜΙΛΟΣ", "İstanbul", "", "", nullptr, "",
                   "https://www.google.com/search?ibp=htl;jobs#share7"),
      expected_job("e4f235cf025c64e9", "", "Hooli", "", "", "", "", "",
                   "https://www.google.com/search?q=+Hooli+job+apply"),
  });
  ASSERT_EQ(*result, expected);
}

TEST_F(SearchJobsTest, RecordsKeepTheirFieldOrderAndWholeDescription) {
  auto reply = json::parse(kReply);
  const std::string long_description(50'000, 'd');
  reply["jobs_results"][0]["description"] = long_description;
  serpapi.reply(200, reply.dump());

  auto jobs = find_jobs(ctx.context, SearchInput{"senior engineer", std::nullopt, "q"});
  ASSERT_TRUE(jobs.has_value()) << jobs.error();
  EXPECT_EQ(jobs->front().description, long_description);
  const auto records = jobs_to_json(*jobs);
  std::vector<std::string> keys;
  for (const auto& [key, value] : records.front().items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "company", "location", "via", "posted", "salary_raw",
                                            "description", "apply_link", "source_query"}));
}

struct QueryCase {
  commands::json args;
  std::string target;
};

TEST_F(SearchJobsTest, SendsTheQueryPairsInOrderFormEncoded) {
  const std::string key = kKey;
  const std::vector<QueryCase> cases = {
      {{{"query", "c++ dev & lead*"}, {"location", "Zürich "}, {"sourceQuery", "s"}},
       "/search.json?engine=google_jobs&q=c%2B%2B+dev+%26+lead*&hl=en&api_key=" + key + "&location=Z%C3%BCrich+"},
      {{{"query", " senior engineer "}, {"location", "  \u00a0 "}, {"sourceQuery", "s"}},
       "/search.json?engine=google_jobs&q=+senior+engineer+&hl=en&api_key=" + key},
      {{{"query", ""}, {"location", nullptr}, {"sourceQuery", "s"}},
       "/search.json?engine=google_jobs&q=&hl=en&api_key=" + key},
      {{{"query", "a/b?c=d~e"}, {"sourceQuery", "s"}},
       "/search.json?engine=google_jobs&q=a%2Fb%3Fc%3Dd%7Ee&hl=en&api_key=" + key},
  };
  serpapi.reply(200, R"({"jobs_results": []})");
  for (const auto& c : cases) {
    auto result = ctx.call("search_jobs", c.args);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, json::array());
  }
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.push_back(c.target);
  EXPECT_EQ(serpapi.targets(), expected);
}

TEST_F(SearchJobsTest, MissingKeyStopsBeforeAnyRequest) {
  ASSERT_TRUE(ctx.secrets->remove("serpapi_api_key").has_value());
  auto result = ctx.call("search_jobs", {{"query", "x"}, {"sourceQuery", "x"}});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Missing key 'serpapi_api_key'. Add it in Settings.");
  EXPECT_TRUE(serpapi.targets().empty());
}

TEST_F(SearchJobsTest, RefusesMissingOrMistypedArguments) {
  for (const char* args : {R"({"location": "Remote", "sourceQuery": "x"})", R"({"query": "x"})",
                           R"({"query": 5, "sourceQuery": "x"})", R"({"query": "x", "location": 3, "sourceQuery": "x"})"}) {
    auto result = ctx.call("search_jobs", commands::json::parse(args));
    ASSERT_FALSE(result.has_value()) << args;
    EXPECT_NE(result.error().find("for command `search_jobs`"), std::string::npos) << result.error();
  }
  EXPECT_TRUE(serpapi.targets().empty());
}

struct ReplyCase {
  int status;
  std::string body;
  std::string content_type;
  std::string message;  // empty: success with `listings` jobs
  std::size_t listings = 0;
};

TEST_F(SearchJobsTest, ReadsBodyThenStatusThenErrorMember) {
  const std::vector<ReplyCase> cases = {
      {401, R"({"error": "Invalid API key. Your API key should be here: https://serpapi.com/manage-api-key"})",
       "application/json",
       "SerpApi error (401 Unauthorized): Invalid API key. Your API key should be here: "
       "https://serpapi.com/manage-api-key"},
      {401, R"({"search_metadata": {}})", "application/json", "SerpApi error (401 Unauthorized): unknown error"},
      {429, R"({"error": "Your account has run out of searches."})", "application/json",
       "SerpApi error (429 Too Many Requests): Your account has run out of searches."},
      {500, R"(["error"])", "application/json", "SerpApi error (500 Internal Server Error): unknown error"},
      {599, R"({"error": 5})", "application/json", "SerpApi error (599 <unknown status code>): unknown error"},
      {200, R"({"error": "Google hasn't returned any results for this query."})", "application/json",
       "SerpApi: Google hasn't returned any results for this query."},
      {200, R"({"error": {"code": 3}, "jobs_results": [{"title": "A"}, {"title": "B"}]})", "application/json", "", 2},
      {200, R"({"search_metadata": {"status": "Success"}})", "application/json", "", 0},
      {200, R"({"jobs_results": {"title": "A"}})", "application/json", "", 0},
      {200, R"([{"title": "A"}])", "application/json", "", 0},
  };
  for (const auto& c : cases) {
    serpapi.reply(c.status, c.body, c.content_type);
    auto result = ctx.call("search_jobs", {{"query", "x"}, {"sourceQuery", "x"}});
    if (c.message.empty()) {
      ASSERT_TRUE(result.has_value()) << c.body << ": " << result.error();
      EXPECT_EQ(result->size(), c.listings) << c.body;
    } else {
      ASSERT_FALSE(result.has_value()) << c.body;
      EXPECT_EQ(result.error(), c.message);
    }
  }
}

TEST_F(SearchJobsTest, BodyThatIsNotJsonGivesTheDecodingMessageWhateverTheStatus) {
  for (int status : {502, 200}) {
    serpapi.reply(status, "<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html");
    auto result = ctx.call("search_jobs", {{"query", "x"}, {"sourceQuery", "x"}});
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().starts_with("error decoding response body: ")) << result.error();
    EXPECT_EQ(result.error().find("SerpApi"), std::string::npos) << result.error();
  }
}

}  // namespace
}  // namespace razide::jobs
