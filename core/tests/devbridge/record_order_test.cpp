/*
 * Checks the exact reply text of many bridge commands on one BridgeWithFakes bridge. Each Case
 * names the calls that must first answer ok null, an optional model answer, the command, its
 * arguments and the expected text. In that text, date-time stamps are written as <time>. Records
 * such as saved jobs, jobs, evaluations, provider configs and chat rows come back in their field
 * order even when stored or received in another order. Settings maps, secret status and the parsed
 * query plan come back with keys in ascending order. Cases run in sequence, so later ones see the
 * account and keys that earlier ones left.
 */
#include <gtest/gtest.h>

#include <regex>
#include <utility>
#include <vector>

#include "devbridge/bridge_with_fakes.hpp"
#include "jobs/short_hash.hpp"
#include "text/unicode.hpp"

namespace razide::testing {
namespace {

using nlohmann::json;

// One listing as SerpApi's google_jobs engine sends it.
constexpr const char* kListing = R"({"jobs_results":[{"title":"Senior Engineer","company_name":"Acme",
  "location":" Remote ","via":"LinkedIn","description":"Build it.",
  "detected_extensions":{"salary":"$150K a year","posted_at":"3 days ago"},
  "apply_options":[{"title":"LinkedIn","link":"https://www.linkedin.com/jobs/view/1"}]}]})";

// The model's verdict with its members in ascending key order, not in field order.
constexpr const char* kVerdict =
    R"({"evaluations":[{"job_id":"j1","match_reasoning":"Fits.","match_score":91,"salary_estimate":null,)"
    R"("trust_flags":[],"trust_score":88,"why_bullets":["C++"]}]})";

// A query plan whose members the model wrote in an order of its own.
constexpr const char* kPlan =
    R"({"queries":[{"query":"staff engineer","location":null,"rationale":"core","tier":"primary"}],)"
    R"("interpretation":"Wants staff roles."})";

// One row of the table, run by the loop at the end of the test.
struct Case {
  const char* label;
  std::vector<std::pair<const char*, json>> before;  // calls that must succeed first
  const char* model_text;                             // what the AI engine's model answers, if it is asked
  const char* command;
  json args;
  std::string reply;  // the whole reply text, time stamps written as <time>
};

// The pattern matches the "YYYY-MM-DD HH:MM:SS" shape anywhere in the text. It is static, so it is
// compiled only once.
std::string without_time_stamps(const std::string& text) {
  static const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
  return std::regex_replace(text, stamp, "<time>");
}

// An empty subclass gives this test its own fixture name while keeping every helper of
// BridgeWithFakes.
class RecordOrder : public BridgeWithFakes {};

// Records keep their field order in the reply text; maps and parsed model
// replies list their keys in ascending byte order.
TEST_F(RecordOrder, EveryReplyTextListsItsKeysInTheirFixedOrder) {
  // Only these three keys are saved, which is why the SecretStatus case expects google and openai
  // false and the rest true.
  for (const char* key : {"anthropic_api_key", "serpapi_api_key", "xai_api_key"}) save_key(key);
  serpapi.reply(200, kListing);
  // The expected id is the short hash of the lower-cased "title|company|location", with the
  // location already trimmed from " Remote " to "Remote".
  const std::string job_id = jobs::short_hash(text::full_lower("Senior Engineer|Acme|Remote"));
  // Salary and posting age come from detected_extensions, the link from the first apply option,
  // and source_query from the command's sourceQuery argument.
  const std::string job_text =
      R"({"id":")" + job_id +
      R"(","title":"Senior Engineer","company":"Acme","location":"Remote","via":"LinkedIn",)"
      R"("posted":"3 days ago","salary_raw":"$150K a year","description":"Build it.",)"
      R"("apply_link":"https://www.linkedin.com/jobs/view/1","source_query":"senior engineer"})";
  const json credentials = {{"username", "ann"}, {"password", "correct horse"}};

  // register_user creates account 1, and the login case then signs in to that same account. A
  // saved job's job_json keeps "b" before "a" because it is text, not a map. kVerdict arrives
  // sorted but is answered in field order. Providers stored as verified, enabled, model, id come
  // back as id, model, enabled, verified. AI settings and the query plan come back sorted by key.
  const std::vector<Case> cases = {
      {"Session from register_user", {}, nullptr, "register_user", credentials,
       R"({"ok":{"id":1,"username":"ann"}})"},
      {"Session from login_user", {}, nullptr, "login_user", credentials, R"({"ok":{"id":1,"username":"ann"}})"},
      {"SavedJob",
       {{"save_job", {{"userId", 1}, {"jobHash", "0123456789abcdef"}, {"jobJson", R"({"b":1,"a":2})"}}}},
       nullptr,
       "list_saved_jobs",
       {{"userId", 1}},
       R"({"ok":[{"id":1,"job_hash":"0123456789abcdef","job_json":"{\"b\":1,\"a\":2}","status":"saved",)"
       R"("saved_at":"<time>"}]})"},
      {"Job", {}, nullptr, "search_jobs", {{"query", "senior engineer"}, {"sourceQuery", "senior engineer"}},
       R"({"ok":[)" + job_text + "]}"},
      {"Evaluation", {}, kVerdict, "ai_evaluate_jobs",
       {{"profileJson", "{}"}, {"prefsJson", "{}"}, {"jobs", json::array({json::parse(job_text)})}},
       R"({"ok":[{"job_id":"j1","match_score":91,"match_reasoning":"Fits.","why_bullets":["C++"],)"
       R"("salary_estimate":null,"trust_score":88,"trust_flags":[]}]})"},
      {"ProviderCfg",
       {{"set_chat_providers",
         {{"providers", json::parse(R"([{"verified":true,"enabled":true,"model":"grok-4","id":"xai"}])")}}}},
       nullptr,
       "get_chat_providers",
       json::object(),
       R"({"ok":[{"id":"xai","model":"grok-4","enabled":true,"verified":true}]})"},
      {"ChatRow",
       {{"append_chat_message", {{"userId", 1}, {"role", "user"}, {"content", "hi"}, {"provider", "xai"}}}},
       nullptr,
       "list_chat_messages",
       {{"userId", 1}},
       R"({"ok":[{"role":"user","content":"hi","provider":"xai"}]})"},
      {"ChatReply", {}, nullptr, "career_chat",
       {{"messages", json::parse(R"([{"content":"hi","role":"user"}])")},
        {"profileJson", "{}"},
        {"prefsJson", "{}"},
        {"savedJobsSummary", ""}},
       R"({"ok":{"reply":"Ask for 180k.","provider_used":"xai","model_used":"grok-4","fallback_notes":[]}})"},
      {"AiSettings",
       {{"set_ai_settings",
         {{"settings",
           json::parse(R"({"provider":"claude","claude_model":"c1","ollama_model":"o1",)"
                       R"("ollama_url":"http://127.0.0.1:9/","min_results":"5"})")}}}},
       nullptr,
       "get_ai_settings",
       json::object(),
       R"({"ok":{"claude_model":"c1","min_results":"5","ollama_model":"o1","ollama_url":"http://127.0.0.1:9/",)"
       R"("provider":"claude"}})"},
      {"SecretStatus", {}, nullptr, "secret_status", json::object(),
       R"({"ok":{"anthropic_api_key":true,"google_api_key":false,"openai_api_key":false,"serpapi_api_key":true,)"
       R"("xai_api_key":true}})"},
      {"the query plan the model wrote", {}, kPlan, "ai_build_queries", {{"profileJson", "{}"}, {"prefsJson", "{}"}},
       R"({"ok":{"interpretation":"Wants staff roles.","queries":[{"location":null,"query":"staff engineer",)"
       R"("rationale":"core","tier":"primary"}]}})"},
  };

  // SCOPED_TRACE labels any failure with the case. The preparatory calls are checked one by one,
  // and the model answer is set only when the case has one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (const auto& [command, args] : c.before) EXPECT_EQ(call(command, args), R"({"ok":null})") << command;
    if (c.model_text) anthropic_says(c.model_text);
    EXPECT_EQ(without_time_stamps(call(c.command, c.args)), c.reply);
  }
}

}  // namespace
}  // namespace razide::testing
