#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "devbridge/bridge_with_fakes.hpp"

namespace razide::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class TaskIndependence : public BridgeWithFakes {
 protected:
  // Starts a call on a connection of its own; its answer arrives through the future.
  std::future<DevbridgeProcess::Answer> start(const std::string& command, json args) {
    return std::async(std::launch::async, [this, command, args = std::move(args)] {
      httplib::Client own{"127.0.0.1", bridge.port()};
      own.set_read_timeout(120, 0);
      return bridge.invoke(own, command, args);
    });
  }

  void hold_all() {
    for (auto* fake : {&anthropic, &xai, &openai}) fake->hold();
    serpapi.hold();
  }
  void release_all() {
    for (auto* fake : {&anthropic, &xai, &openai}) fake->release();
    serpapi.release();
  }

  // Opens the fakes when it goes, so held calls end even when a check fails.
  struct ReleaseAtEnd {
    TaskIndependence& test;
    ~ReleaseAtEnd() { test.release_all(); }
  };
};

// Four silent servers hold four kinds of call three times over, more calls at
// once than a small fixed set of threads would serve; one more call must still
// answer at once.
TEST_F(TaskIndependence, ACallAnswersAtOnceWhileFourSilentServersHoldEarlierCalls) {
  for (const char* key : {"anthropic_api_key", "serpapi_api_key", "xai_api_key", "openai_api_key"}) save_key(key);
  ASSERT_EQ(call("set_chat_providers", {{"providers", json::parse(R"([["xai","grok-4",true]])")}}),
            R"({"ok":null})");
  anthropic_says(R"({"name":"Ann"})");
  serpapi.reply(200, R"({"jobs_results":[]})");
  hold_all();
  std::vector<std::future<DevbridgeProcess::Answer>> held;
  const ReleaseAtEnd release_at_end{*this};
  constexpr std::size_t kRounds = 3;
  for (std::size_t round = 0; round < kRounds; ++round) {
    held.push_back(start("ai_extract_profile", {{"sourceText", "Ann, engineer"}}));
    held.push_back(start("search_jobs", {{"query", "engineer"}, {"sourceQuery", "engineer"}}));
    held.push_back(
        start("verify_provider", {{"provider", {{"id", "openai"}, {"model", "gpt-4o-mini"}, {"enabled", true}}}}));
    held.push_back(start("career_chat", {{"messages", json::array({{"user", "hi"}})},
                                         {"profileJson", "{}"},
                                         {"prefsJson", "{}"},
                                         {"savedJobsSummary", ""}}));
  }
  for (auto* fake : {&anthropic, &xai, &openai}) fake->await_held(kRounds);
  serpapi.await_held(kRounds);

  // No key is saved for google, so this task fails without touching the network.
  EXPECT_EQ(
      call("verify_provider", {{"provider", {{"id", "google"}, {"model", "gemini-2.5-flash"}, {"enabled", true}}}}),
      R"({"error":"No API key saved for google yet. Paste one above and click Save keys first."})");
  for (auto& call : held) EXPECT_EQ(call.wait_for(0s), std::future_status::timeout);

  release_all();
  const std::vector<std::string> answers = {
      R"({"ok":{"name":"Ann"}})",
      R"({"ok":[]})",
      R"({"ok":"Connected )" "\u2014" R"( openai responded via model gpt-4o-mini."})",
      R"({"ok":{"reply":"Ask for 180k.","provider_used":"xai","model_used":"grok-4","fallback_notes":[]}})",
  };
  for (std::size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i].get().text, answers[i % answers.size()]) << i;
}

}  // namespace
}  // namespace razide::testing
