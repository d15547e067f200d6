/*
 * Tests the verify_provider command. It takes one provider entry in either accepted form, finds
 * the API key named by verification_key_name, sends a short connectivity check to the provider's
 * fake server and turns the reply or failure into a message. The key lookup comes before any
 * request and before the id is matched to a known provider, which is why an unknown id is first
 * asked for a key. Ollama needs no key and is reached at the address saved in the ollama_url
 * setting.
 */
#include <gtest/gtest.h>

#include "chat/chat_fixture.hpp"
#include "chat/verify_provider.hpp"

namespace razide::chat {
namespace {

using commands::json;

class VerifyProvider : public testing::ChatFixture {
 protected:
  // Wraps the entry under the "provider" argument that the command reads.
  commands::CommandResult verify(const json& provider) { return ctx.call("verify_provider", {{"provider", provider}}); }
};

// The mapping is case-sensitive. Exact "ollama" gives an empty name, meaning no key, while
// "Ollama" maps to "unknown" like the id in the test further down.
TEST(VerificationKeyName, FollowsTheId) {
  EXPECT_EQ(verification_key_name("anthropic"), "anthropic_api_key");
  EXPECT_EQ(verification_key_name("xai"), "xai_api_key");
  EXPECT_EQ(verification_key_name("google"), "google_api_key");
  EXPECT_EQ(verification_key_name("openai"), "openai_api_key");
  EXPECT_EQ(verification_key_name("ollama"), "");
  EXPECT_EQ(verification_key_name("Ollama"), "unknown");
}

TEST_F(VerifyProvider, OllamaNeedsNoKeyAndUsesTheStoredAddress) {
  // Extra trailing slashes on the stored address still reach the server. The disabled entry is
  // checked all the same.
  set_setting("ollama_url", ollama.base_url() + "//");
  ollama.reply(200, R"({"message":{"content":"ready\n"}})");
  auto reply = verify(json::parse(R"(["ollama","llama3.1",false])"));
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(*reply, "Connected \u2014 ollama responded via model llama3.1.");
  const auto sent = json::parse(ollama.seen().at(0).body);
  // The sent conversation is a fixed system prompt plus one user line asking for the word ready.
  EXPECT_EQ(sent["messages"], json::parse(R"([{"role":"system","content":"You are a connectivity check."},
                                               {"role":"user","content":"Reply with the single word: ready"}])"));
}

// Being disabled does not skip the check. The request carries the entry's own model, and any reply
// that is not blank counts, even one that is not exactly "ready".
TEST_F(VerifyProvider, DisabledEntryIsTestedWithTheModelAsSent) {
  ctx.secrets->write("openai_api_key", "k");
  openai.reply(200, R"({"choices":[{"message":{"content":"Sure, ready!"}}]})");
  auto reply = verify({{"id", "openai"}, {"model", "gpt-test"}, {"enabled", false}});
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(*reply, "Connected \u2014 openai responded via model gpt-test.");
  EXPECT_EQ(json::parse(openai.seen().at(0).body)["model"], "gpt-test");
}

// Without a saved key the command fails before sending anything, so the fake server sees no
// request.
TEST_F(VerifyProvider, MissingKeyIsReportedWithoutARequest) {
  auto reply = verify({{"id", "google"}, {"model", "gemini-2.5-flash"}, {"enabled", true}});
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "No API key saved for google yet. Paste one above and click Save keys first.");
  EXPECT_EQ(request_count(), 0u);
}

// The key for an unknown id is named "unknown", so the id is only rejected once a secret under
// that name exists.
TEST_F(VerifyProvider, UnknownIdNeedsTheUnknownKeyThenFailsAsUnknown) {
  const json entry = {{"id", "mistral"}, {"model", "m"}, {"enabled", true}};
  EXPECT_EQ(verify(entry).error(),
            "No API key saved for mistral yet. Paste one above and click Save keys first.");
  ctx.secrets->write("unknown", "k");
  EXPECT_EQ(verify(entry).error(), "Unknown provider 'mistral'");
}

// A reply holding only whitespace counts as no text. On a 404, the provider's own error message is
// passed on unchanged. An unreachable Ollama is reported with the address as stored, followed by a
// detail in parentheses.
TEST_F(VerifyProvider, FailuresAndBlankRepliesAreMessages) {
  ctx.secrets->write("anthropic_api_key", "k");
  anthropic.reply(200, R"({"content":[{"type":"text","text":"  \n"}]})");
  const json entry = {{"id", "anthropic"}, {"model", "claude"}, {"enabled", true}, {"verified", true}};
  EXPECT_EQ(verify(entry).error(), "Provider responded but returned no text.");
  anthropic.reply(404, R"({"error":{"message":"model: claude"}})");
  EXPECT_EQ(verify(entry).error(), "model: claude");

  set_setting("ollama_url", "http://127.0.0.1:9/");
  auto down = verify(json::parse(R"(["ollama","llama3.1",true])"));
  ASSERT_FALSE(down.has_value());
  EXPECT_TRUE(down.error().starts_with("Ollama unreachable at http://127.0.0.1:9/ (")) << down.error();
}

// A two-element array fails argument decoding, with the command and argument named, before any
// request is made.
TEST_F(VerifyProvider, BadEntryIsAnArgumentError) {
  auto reply = verify(json::parse(R"(["xai","grok-4"])"));
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(),
            "invalid args `provider` for command `verify_provider`: invalid length 2, expected struct ProviderCfg with 4 "
            "elements");
  EXPECT_EQ(request_count(), 0u);
}

}  // namespace
}  // namespace razide::chat
