#include <gtest/gtest.h>

#include <atomic>

#include "ai/ai_test_support.hpp"
#include "ai/fake_model_server.hpp"
#include "ai/prompts.hpp"

namespace razide::ai {
namespace {

using nlohmann::json;
using razide::testing::anthropic_text_reply;
using razide::testing::CannedReply;
using razide::testing::FakeModelServer;
using razide::testing::ReceivedRequest;
using razide::testing::TestContext;

std::string job_id(int n) {
  char id[17];
  std::snprintf(id, sizeof id, "%016x", n);
  return id;
}

json job(int n) {
  return {{"id", job_id(n)},
          {"title", "Engineer " + std::to_string(n)},
          {"company", "Acme"},
          {"location", "Remote"},
          {"via", "LinkedIn"},
          {"posted", "2 days ago"},
          {"salary_raw", nullptr},
          {"description", "Build things."},
          {"apply_link", "https://example.com/apply"},
          {"source_query", "rust remote"}};
}

json jobs(int count) {
  json list = json::array();
  for (int n = 1; n <= count; ++n) list.push_back(job(n));
  return list;
}

// A verdict with its members in field order, as the command replies with it.
nlohmann::ordered_json evaluation(const std::string& id, int match) {
  return {{"job_id", id},
          {"match_score", match},
          {"match_reasoning", "fits"},
          {"why_bullets", {"Rust"}},
          {"salary_estimate", nullptr},
          {"trust_score", 90},
          {"trust_flags", nlohmann::ordered_json::array()}};
}

// The JOBS array that a request's user text carries.
json jobs_sent(const ReceivedRequest& request) {
  const std::string text = request.anthropic_user_text();
  return json::parse(text.substr(text.find("\n\nJOBS:\n") + 8));
}

// Evaluates every job the request carries, with a match score of 50.
CannedReply evaluate_all(const ReceivedRequest& request, std::size_t) {
  nlohmann::ordered_json evaluations = nlohmann::ordered_json::array();
  for (const auto& sent : jobs_sent(request)) evaluations.push_back(evaluation(sent["id"], 50));
  return {200, anthropic_text_reply(nlohmann::ordered_json{{"evaluations", evaluations}}.dump())};
}

struct Evaluator {
  FakeModelServer server;
  TestContext ctx;
  explicit Evaluator(FakeModelServer::Answer answer)
      : server(std::move(answer)), ctx(testing::endpoints_at(server.url())) {
    ctx.secrets->write("anthropic_api_key", "sk-test");
  }
  commands::CommandResult evaluate(const json& list) const {
    return ctx.call("ai_evaluate_jobs", {{"profileJson", "{\"name\":\"Ada\"}"}, {"prefsJson", "{}"}, {"jobs", list}});
  }
};

TEST(EvaluateJobsTest, NoJobsMeansNoCallAndNoKey) {
  FakeModelServer server(evaluate_all);
  TestContext ctx(testing::endpoints_at(server.url()));  // no key stored
  auto result = ctx.call("ai_evaluate_jobs", {{"profileJson", "{}"}, {"prefsJson", "{}"}, {"jobs", json::array()}});
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->dump(), "[]");
  EXPECT_TRUE(server.received().empty());
}

TEST(EvaluateJobsTest, TwelveJobsMakeOneCallAndThirteenMakeTwo) {
  Evaluator twelve(evaluate_all);
  auto result = twelve.evaluate(jobs(12));
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->size(), 12u);
  EXPECT_EQ(twelve.server.received().size(), 1u);

  Evaluator thirteen(evaluate_all);
  result = thirteen.evaluate(jobs(13));
  ASSERT_TRUE(result.has_value()) << result.error();
  const auto received = thirteen.server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(jobs_sent(received[0]).size(), 12u);
  const json second = jobs_sent(received[1]);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]["id"], job_id(13));
  // Verdicts of all batches, in batch order.
  ASSERT_EQ(result->size(), 13u);
  for (int n = 1; n <= 13; ++n) EXPECT_EQ((*result)[n - 1]["job_id"], job_id(n));
}

TEST(EvaluateJobsTest, EachBatchSendsTheSameHeadingsAndItsCompactJobs) {
  Evaluator evaluator(evaluate_all);
  json list = json::array();
  json first = job(1);
  first["description"] = std::string(1600, 'a');
  first["salary_raw"] = "$120k";
  list.push_back(first);
  json second = job(2);
  std::string accents;
  for (int i = 0; i < 1600; ++i) accents += "\u00e9";
  second["description"] = accents;
  second["salary_raw"] = "";
  list.push_back(second);
  json third = job(3);
  third.erase("salary_raw");
  third["description"] = "\"quoted\"\n\u2014 line";
  list.push_back(third);

  ASSERT_TRUE(evaluator.evaluate(list).has_value());
  const auto received = evaluator.server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(json::parse(received[0].body)["system"], std::string(kMatchingAndSafetyPrompt));

  std::string cut_accents;
  for (int i = 0; i < 1500; ++i) cut_accents += "\u00e9";
  const std::string expected_jobs =
      R"([{"company":"Acme","description":")" + std::string(1500, 'a') + R"(","id":")" + job_id(1) +
      R"(","location":"Remote","posted":"2 days ago","salary":"$120k","title":"Engineer 1","via":"LinkedIn"},)" +
      R"({"company":"Acme","description":")" + cut_accents + R"(","id":")" + job_id(2) +
      R"(","location":"Remote","posted":"2 days ago","salary":"","title":"Engineer 2","via":"LinkedIn"},)" +
      R"({"company":"Acme","description":"\"quoted\"\n)" + "\u2014" + R"( line","id":")" + job_id(3) +
      R"(","location":"Remote","posted":"2 days ago","salary":null,"title":"Engineer 3","via":"LinkedIn"}])";
  EXPECT_EQ(received[0].anthropic_user_text(),
            "CANDIDATE PROFILE:\n{\"name\":\"Ada\"}\n\nPREFERENCES:\n{}\n\nJOBS:\n" + expected_jobs);
}

TEST(EvaluateJobsTest, ReturnsTheModelsVerdictsAsTheyCame) {
  // Fewer verdicts than jobs, an unknown id, a repeated id, a score above 100: all kept.
  const nlohmann::ordered_json evaluations = {evaluation(job_id(1), 150), evaluation("ffffffffffffffff", 10),
                                              evaluation(job_id(1), 20)};
  Evaluator evaluator([&](const ReceivedRequest&, std::size_t) {
    return CannedReply{
        200, anthropic_text_reply("```json\n" + nlohmann::ordered_json{{"evaluations", evaluations}}.dump() + "\n```")};
  });
  auto result = evaluator.evaluate(jobs(12));
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->dump(), evaluations.dump());
}

TEST(EvaluateJobsTest, AFailingLaterBatchDiscardsTheEarlierVerdicts) {
  Evaluator evaluator([](const ReceivedRequest& request, std::size_t index) {
    if (index == 1) {
      return CannedReply{500, R"({"type":"error","error":{"type":"api_error","message":"Internal server error"}})"};
    }
    return evaluate_all(request, index);
  });
  auto result = evaluator.evaluate(jobs(25));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Anthropic API error (500 Internal Server Error): Internal server error");
  EXPECT_EQ(evaluator.server.received().size(), 2u);  // the third batch is never sent
}

TEST(EvaluateJobsTest, ShapeFailuresNameTheProblem) {
  struct Case {
    std::string reply;
    std::string message;
  };
  const std::string valid_rest =
      R"("match_reasoning":"m","why_bullets":[],"salary_estimate":null,"trust_score":9,"trust_flags":[])";
  for (
      const auto& [reply, message] :
      {Case{R"({"verdicts":[]})", "Bad evaluation shape from model: invalid type: null, expected a sequence"},
       Case{R"({"evaluations":[{"job_id":"a","match_score":85.0,)" + valid_rest + "}]}",
            "Bad evaluation shape from model: invalid type: floating point `85.0`, expected u8"},
       Case{R"({"evaluations":[{"job_id":"a","match_score":256,)" + valid_rest + "}]}",
            "Bad evaluation shape from model: invalid value: integer `256`, expected u8"},
       Case{R"({"evaluations":[{"job_id":"a","match_score":"85",)" + valid_rest + "}]}",
            "Bad evaluation shape from model: invalid type: string \"85\", expected u8"},
       Case{R"({"evaluations":[{"job_id":"a","match_score":-1,)" + valid_rest + "}]}",
            "Bad evaluation shape from model: invalid value: integer `-1`, expected u8"},
       Case{
           R"({"evaluations":[{"job_id":"a","match_score":1,"match_reasoning":"m","why_bullets":[],"trust_score":2}]})",
           "Bad evaluation shape from model: missing field `trust_flags`"},
       Case{"no json here", "Model returned no JSON object."}}) {
    Evaluator evaluator([&](const ReceivedRequest&, std::size_t) {
      return CannedReply{200, anthropic_text_reply(reply)};
    });
    auto result = evaluator.evaluate(jobs(1));
    ASSERT_FALSE(result.has_value()) << reply;
    EXPECT_EQ(result.error(), message);
  }
}

TEST(EvaluateJobsTest, SettingsAreReadAgainForEveryBatch) {
  TestContext* context = nullptr;
  Evaluator evaluator([&](const ReceivedRequest& request, std::size_t index) {
    // A change saved in Settings while the first batch is with the model.
    if (index == 0) testing::store_ai_settings(*context, {{"claude_model", "claude-changed"}});
    return evaluate_all(request, index);
  });
  context = &evaluator.ctx;
  ASSERT_TRUE(evaluator.evaluate(jobs(13)).has_value());
  const auto received = evaluator.server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(json::parse(received[0].body)["model"], "claude-sonnet-4-6");
  EXPECT_EQ(json::parse(received[1].body)["model"], "claude-changed");
}

TEST(EvaluateJobsTest, AJobThatIsNoJobFailsBeforeAnyCall) {
  Evaluator evaluator(evaluate_all);
  json list = jobs(2);
  list[1]["title"] = 5;
  auto result = evaluator.evaluate(list);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(),
            "invalid args `jobs` for command `ai_evaluate_jobs`: invalid type: integer `5`, expected a string");

  list = jobs(1);
  list[0].erase("apply_link");
  result = evaluator.evaluate(list);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "invalid args `jobs` for command `ai_evaluate_jobs`: missing field `apply_link`");

  result = evaluator.evaluate(json::object());
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(),
            "invalid args `jobs` for command `ai_evaluate_jobs`: invalid type: map, expected a sequence");
  EXPECT_TRUE(evaluator.server.received().empty());
}

TEST(EvaluateJobsTest, JobsInArrayFormAreAccepted) {
  Evaluator evaluator(evaluate_all);
  const json list = {{job_id(7), "T", "C", "L", "V", "P", nullptr, "D", "A", "S"}};
  auto result = evaluator.evaluate(list);
  ASSERT_TRUE(result.has_value()) << result.error();
  ASSERT_EQ(result->size(), 1u);
  EXPECT_EQ((*result)[0]["job_id"], job_id(7));
}

TEST(EvaluateJobsTest, ConcurrentEvaluationsEachGetTheirOwnReply) {
  Evaluator evaluator(evaluate_all);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int start : {1, 100}) {
    threads.emplace_back([&, start] {
      json list = json::array();
      for (int n = start; n < start + 14; ++n) list.push_back(job(n));
      auto result = evaluator.evaluate(list);
      if (!result || result->size() != 14u || (*result)[13]["job_id"] != job_id(start + 13)) ++failures;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(evaluator.server.received().size(), 4u);
}

}  // namespace
}  // namespace razide::ai
