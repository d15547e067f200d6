/*
 * Exercises one career chat turn end to end against loopback provider servers. The system prompt
 * is the assistant text plus profile, preferences and saved-jobs sections. Enabled providers are
 * tried in stored order, with entries for a preferred id moved to the front. The first non-empty
 * reply wins, and each failure before it leaves a note. Tests also cover the command layer
 * decoding its arguments, the key never reaching an error, and store failures stopping a turn
 * before any request is sent.
 */
#include <gtest/gtest.h>

#include "chat/career_chat.hpp"
#include "chat/career_prompt.hpp"
#include "chat/chat_fixture.hpp"

namespace razide::chat {
namespace {

using commands::json;
using namespace std::chrono_literals;

// Every fallback note and every line of the all-failed error ends with this suffix, so
// expectations build each line as id, colon, reason, then this text.
const std::string kNoteEnd = " \u2014 trying next provider";

class CareerChat : public testing::ChatFixture {
 protected:
  // Writes the same key under all four cloud key names, so no cloud entry fails for a missing key.
  // Also points the local-model URL at its loopback server; the silent-provider test shows that
  // the trailing slash still yields the path /api/chat.
  CareerChat() {
    for (const char* name : {"anthropic_api_key", "openai_api_key", "xai_api_key", "google_api_key"}) {
      ctx.secrets->write(name, kSecret);
    }
    set_setting("ollama_url", ollama.base_url() + "/");
  }

  // Stores the list through the same command the app uses; lists here are [id, model, enabled]
  // triples. The assertion aborts the test on error because every later step assumes the list is
  // stored.
  void enable(const json& providers) {
    auto stored = ctx.call("set_chat_providers", {{"providers", providers}});
    ASSERT_TRUE(stored.has_value()) << stored.error();
  }

  // One user message, the profile JSON, the preferences JSON, a saved-jobs summary and an optional
  // preferred id; the three section texts reappear verbatim in the system prompt checked by later
  // tests.
  ChatTurn turn(std::optional<std::string> preferred = std::nullopt) {
    return ChatTurn{{{"user", "What should I ask for?"}}, R"({"name":"Ana"})", R"({"locations":["Remote"]})",
                    "Staff engineer at Acme", std::move(preferred)};
  }

  static constexpr const char* kSecret = "sk-very-secret-0042";
};

// The prompt constant's length and both ends are pinned, so any edit to its text shows here. The
// assembled prompt appends three headed sections separated by blank lines. An empty saved-jobs
// summary becomes (none yet), while a single space counts as non-empty and is kept as is.
TEST(CareerPrompt, IsTheAssistantTextThenTheThreeSections) {
  EXPECT_EQ(kCareerAssistantPrompt.size(), 1242u);
  EXPECT_TRUE(kCareerAssistantPrompt.starts_with(
      "You are the career assistant inside Razide_Dudador, a desktop job-search app.\nYou are given"));
  EXPECT_TRUE(kCareerAssistantPrompt.ends_with(
      "tailored to their profile, in plain professional language."));
  EXPECT_EQ(career_system_prompt("null", "{}", "- Dev at Co"),
            std::string(kCareerAssistantPrompt) +
                "\n\n=== CANDIDATE PROFILE ===\nnull\n\n=== PREFERENCES ===\n{}\n\n=== SAVED JOBS ===\n- Dev at Co");
  EXPECT_TRUE(career_system_prompt("p", "q", "").ends_with("\n=== SAVED JOBS ===\n(none yet)"));
  EXPECT_TRUE(career_system_prompt("p", "q", " ").ends_with("\n=== SAVED JOBS ===\n "));
}

// Matching entries move forward in their own order (x1 before x2), and the rest keep theirs. An id
// that matches nothing, or an empty id, leaves the already sorted list unchanged.
TEST(SortPreferredFirst, MovesMatchesForwardAndKeepsTheRestInOrder) {
  std::vector<ProviderCfg> list = {{"anthropic", "a1", true, false}, {"xai", "x1", true, false},
                                   {"google", "g1", true, false}, {"xai", "x2", true, false},
                                   {"openai", "o1", true, false}};
  sort_preferred_first(list, "xai");
  std::vector<std::string> models;
  for (const auto& cfg : list) models.push_back(cfg.model);
  EXPECT_EQ(models, (std::vector<std::string>{"x1", "x2", "a1", "g1", "o1"}));
  sort_preferred_first(list, "nobody");
  sort_preferred_first(list, "");
  models.clear();
  for (const auto& cfg : list) models.push_back(cfg.model);
  EXPECT_EQ(models, (std::vector<std::string>{"x1", "x2", "a1", "g1", "o1"}));
}

// anthropic answers 500, so it is skipped with a note giving only API error. xai's reply is
// returned untrimmed, surrounding whitespace included. google is never asked because the loop
// stops at the first answer. Both providers that were asked received the same system prompt, each
// in its own request shape.
TEST_F(CareerChat, FirstWorkingProviderAnswersWithNotesForTheOthers) {
  enable(json::parse(R"([["anthropic","claude-x",true],["xai","grok-x",true],["google","gem-x",true]])"));
  anthropic.reply(500, R"({"type":"error"})");
  xai.reply(200, R"({"choices":[{"message":{"content":"\n  Ask for 180k.  \n"}}]})");

  auto reply = run_career_chat(ctx.context, turn());
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(reply->reply, "\n  Ask for 180k.  \n");
  EXPECT_EQ(reply->provider_used, "xai");
  EXPECT_EQ(reply->model_used, "grok-x");
  EXPECT_EQ(reply->fallback_notes, (std::vector<std::string>{"anthropic: API error" + kNoteEnd}));
  EXPECT_EQ(gemini.seen().size(), 0u);

  const auto system = json::parse(xai.seen().at(0).body)["messages"][0]["content"].get<std::string>();
  EXPECT_EQ(system, career_system_prompt(R"({"name":"Ana"})", R"({"locations":["Remote"]})", "Staff engineer at Acme"));
  EXPECT_EQ(json::parse(anthropic.seen().at(0).body)["system"], system);
}

// All four answer 503, so every case ends in the combined error, listing providers in the order
// they were tried. Preferring google puts it first, followed by the rest in stored order.
// Preferring the disabled openai neither moves it up nor asks it, so the order matches having no
// preference.
TEST_F(CareerChat, PreferredProviderIsTriedFirstAndEveryEnabledOneStillFollows) {
  enable(json::parse(R"([["anthropic","a",true],["openai","o",false],["xai","x",true],["google","g",true]])"));
  for (auto* fake : {&anthropic, &openai, &xai, &gemini}) fake->reply(503, R"({"error":{"message":"overloaded"}})");

  const std::vector<std::pair<std::optional<std::string>, std::vector<std::string>>> cases = {
      {"google", {"google", "anthropic", "xai"}},
      {"openai", {"anthropic", "xai", "google"}},
      {std::nullopt, {"anthropic", "xai", "google"}},
  };
  for (const auto& [preferred, order] : cases) {
    auto reply = run_career_chat(ctx.context, turn(preferred));
    ASSERT_FALSE(reply.has_value());
    std::string expected = "Every enabled provider failed:";
    for (const auto& id : order) expected += "\n" + id + ": overloaded" + kNoteEnd;
    EXPECT_EQ(reply.error(), expected);
  }
  EXPECT_EQ(openai.seen().size(), 0u);
}

// xai appears twice, and preferring it moves both of its entries ahead of anthropic, each asked
// with its own model. A reply that is only whitespace, or an empty content array, counts as an
// empty response and falls over to the next entry.
TEST_F(CareerChat, RepeatedEntryIsAskedOncePerOccurrence) {
  enable(json::parse(R"([["xai","first",true],["anthropic","a",true],["xai","second",true]])"));
  xai.reply(200, R"({"choices":[{"message":{"content":" \t\r\n"}}]})");
  anthropic.reply(200, R"({"content":[]})");

  auto reply = run_career_chat(ctx.context, turn("xai"));
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "Every enabled provider failed:\nxai: empty response" + kNoteEnd +
                               "\nxai: empty response" + kNoteEnd + "\nanthropic: empty response" + kNoteEnd);
  const auto seen = xai.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(json::parse(seen[0].body)["model"], "first");
  EXPECT_EQ(json::parse(seen[1].body)["model"], "second");
}

// anthropic accepts the request but never answers. With a 400 ms budget, the call is cut off as a
// network failure and the local model answers instead. The 5 s bound shows the turn did not wait
// out the server's own 10 s hold.
TEST_F(CareerChat, SilentProviderIsCutOffAndTheNextOneAnswers) {
  enable(json::parse(R"([["anthropic","a",true],["ollama","llama3.1",true]])"));
  anthropic.go_silent();
  ollama.reply(200, R"({"message":{"content":"From the local model."}})");

  const auto started = std::chrono::steady_clock::now();
  auto reply = run_career_chat(ctx.context, turn(), 400ms);
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(reply->provider_used, "ollama");
  EXPECT_EQ(reply->reply, "From the local model.");
  ASSERT_EQ(reply->fallback_notes.size(), 1u);
  EXPECT_TRUE(reply->fallback_notes[0].starts_with("anthropic: network: ")) << reply->fallback_notes[0];
  EXPECT_TRUE(reply->fallback_notes[0].ends_with(kNoteEnd));
  EXPECT_LT(waited, 5s);
  EXPECT_EQ(ollama.seen().at(0).target, "/api/chat");
}

// Each provider fails a different way: a 401 with a key-related message, an HTML 502, a bare 400,
// and a hang. The combined error must not contain the key. The google request carries the key only
// in the x-goog-api-key header, never in the URL.
TEST_F(CareerChat, KeyNeverAppearsInAnyMessage) {
  enable(json::parse(R"([["anthropic","a",true],["openai","o",true],["xai","x",true],["google","g",true]])"));
  anthropic.reply(401, R"({"error":{"type":"authentication_error","message":"invalid x-api-key"}})");
  openai.reply(502, "<html>proxy</html>", "text/html");
  xai.reply(400, "{}");
  gemini.go_silent();

  auto reply = run_career_chat(ctx.context, turn(), 300ms);
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error().find(kSecret), std::string::npos) << reply.error();
  EXPECT_EQ(gemini.seen().at(0).headers.find("x-goog-api-key")->second, kSecret);
  EXPECT_EQ(gemini.seen().at(0).target.find(kSecret), std::string::npos);
}

// Both an empty list and a list with every entry disabled give the settings hint, even when a
// preferred id is passed, and no server sees a request.
TEST_F(CareerChat, NothingEnabledMeansNoRequest) {
  for (const char* list : {"[]", R"([["anthropic","a",false],["ollama","l",false]])"}) {
    enable(json::parse(list));
    auto reply = run_career_chat(ctx.context, turn("anthropic"));
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error(), "No AI providers are enabled. Open Settings \u2192 AI providers.");
  }
  EXPECT_EQ(request_count(), 0u);
}

// No list is stored, so the command uses its default. The error shows anthropic as the only entry
// tried, and with its key removed it fails with the missing-key message rather than a network
// error.
TEST_F(CareerChat, DefaultListWithoutAKeyReportsTheMissingKey) {
  ASSERT_TRUE(ctx.secrets->remove("anthropic_api_key").has_value());
  auto reply = ctx.call("career_chat", {{"messages", json::array()},
                                        {"profileJson", "null"},
                                        {"prefsJson", "{}"},
                                        {"savedJobsSummary", ""}});
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(),
            "Every enabled provider failed:\nanthropic: Missing key 'anthropic_api_key'. Add it in Settings." + kNoteEnd);
}

// A poisoned store lock fails the turn with the lock's own message before any provider is asked.
TEST_F(CareerChat, PoisonedStoreStopsTheTurn) {
  ctx.context.db->mark_poisoned();
  auto reply = run_career_chat(ctx.context, turn());
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "poisoned lock: another task failed inside");
  EXPECT_EQ(request_count(), 0u);
}

// A truncated JSON list in settings fails the turn with exactly the error get_chat_providers
// reports, so both read the stored list the same way.
TEST_F(CareerChat, UndecodableStoredListFailsTheTurn) {
  set_setting("chat_providers", "[{\"id\":\"xai\"");
  auto reply = run_career_chat(ctx.context, turn());
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), ctx.call("get_chat_providers").error());
  EXPECT_EQ(request_count(), 0u);
}

// Messages may be [role, content] pairs or objects. google receives them as contents, with
// assistant mapped to model, and the system text goes in system_instruction. A null preferred is
// accepted as no preference, and the record serializes with an empty notes array.
TEST_F(CareerChat, CommandDecodesTheTurnAndRepliesWithTheRecord) {
  enable(json::parse(R"([["google","gemini-2.5-flash",true]])"));
  gemini.reply(200, R"({"candidates":[{"content":{"parts":[{"text":"Sure."}]}}]})");
  auto reply = ctx.call("career_chat", {{"messages", json::parse(R"([["user","hi"],{"content":"yo","role":"assistant"}])")},
                                        {"profileJson", "{}"},
                                        {"prefsJson", "{}"},
                                        {"savedJobsSummary", ""},
                                        {"preferred", nullptr}});
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(reply->dump(),
            R"({"reply":"Sure.","provider_used":"google","model_used":"gemini-2.5-flash","fallback_notes":[]})");
  EXPECT_EQ(json::parse(gemini.seen().at(0).body)["contents"],
            json::parse(R"([{"parts":[{"text":"hi"}],"role":"user"},{"parts":[{"text":"yo"}],"role":"model"}])"));
  EXPECT_TRUE(json::parse(gemini.seen().at(0).body)["system_instruction"]["parts"][0]["text"].get<std::string>().ends_with(
      "=== SAVED JOBS ===\n(none yet)"));
}

// Arguments are checked in a fixed order: messages first, then each element's shape, then
// prefsJson, then preferred. Each case fails on its first bad argument, and no request is made by
// any of them.
TEST_F(CareerChat, CommandRefusesBadArgumentsInOrder) {
  const std::vector<std::pair<json, std::string>> cases = {
      {json::object(), "invalid args `messages` for command `career_chat`: command career_chat missing required key messages"},
      {{{"messages", json::array({"hi"})}}, "invalid type: string \"hi\", expected struct ChatMsg"},
      {{{"messages", json::array({json::array({"user"})})}}, "invalid length 1, expected struct ChatMsg with 2 elements"},
      {{{"messages", json::array({{{"role", "user"}, {"content", nullptr}}})}}, "invalid type: null, expected a string"},
      {{{"messages", json::array()}, {"profileJson", "{}"}, {"prefsJson", 3}}, "invalid args `prefsJson`"},
      {{{"messages", json::array()}, {"profileJson", "{}"}, {"prefsJson", "{}"}, {"savedJobsSummary", ""},
        {"preferred", 1}},
       "invalid args `preferred`"},
  };
  for (const auto& [args, part] : cases) {
    auto reply = ctx.call("career_chat", args);
    ASSERT_FALSE(reply.has_value()) << args.dump();
    EXPECT_NE(reply.error().find(part), std::string::npos) << reply.error();
  }
  EXPECT_EQ(request_count(), 0u);
}

}  // namespace
}  // namespace razide::chat
