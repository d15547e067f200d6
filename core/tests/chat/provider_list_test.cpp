/*
 * Tests the provider list at two levels. The first is the text form, where parse_provider_list
 * reads stored or default text and serialize_provider_list writes the compact reply. The second is
 * the get_chat_providers and set_chat_providers commands, run through ChatFixture against the
 * settings store. Parsing accepts each entry either as a positional array of three or four values
 * or as an object with keys in any order; verified becomes false when absent, unknown keys are
 * dropped, and every error carries a line and column. The command tests cover several store
 * states: a fresh store, a refused set, undecodable JSON and unreadable bytes.
 */
#include <gtest/gtest.h>

#include "chat/chat_fixture.hpp"
#include "chat/default_chat_providers.hpp"
#include "chat/parse_provider_list.hpp"
#include "chat/provider_cfg.hpp"
#include "chat/provider_list_store.hpp"

namespace razide::chat {
namespace {

using commands::json;
using testing::ChatFixture;

// The default list as the page receives it: compact, each entry in field order.
const std::string kDefaultReply =
    R"([{"id":"anthropic","model":"claude-sonnet-4-6","enabled":true,"verified":false},)"
    R"({"id":"xai","model":"grok-4","enabled":false,"verified":false},)"
    R"({"id":"google","model":"gemini-2.5-flash","enabled":false,"verified":false},)"
    R"({"id":"openai","model":"gpt-4o-mini","enabled":false,"verified":false},)"
    R"({"id":"ollama","model":"llama3.1","enabled":false,"verified":false}])";

// The built-in default must parse, and writing it back must give kDefaultReply exactly, which pins
// its values and field order. The size check also pins the raw text's byte length, so even a
// whitespace change to the default fails here.
TEST(ProviderListText, DefaultListIsTheDocumentedText) {
  EXPECT_EQ(kDefaultChatProviders.size(), 374u);
  auto list = parse_provider_list(kDefaultChatProviders);
  ASSERT_TRUE(list.has_value()) << list.error();
  EXPECT_EQ(serialize_provider_list(*list), kDefaultReply);
}

TEST(ProviderListText, UpsertStatementIsTheDocumentedText) {
  // Besides the exact length, the ?1 placeholder must be followed by a line break, exact
  // indentation and the ON CONFLICT clause.
  EXPECT_EQ(kUpsertChatProvidersSql.size(), 118u);
  EXPECT_NE(kUpsertChatProvidersSql.find("?1)\n         ON CONFLICT"), std::string_view::npos);
}

TEST(ProviderListText, SerializesCompactlyInFieldOrder) {
  const std::vector<ProviderCfg> list = {{"xai", "grok-4", false, false},
                                         {"x\"\\\n", "mod\u00e9le \u2014 \x01", true, true}};
  EXPECT_EQ(serialize_provider_list(list),
            "[{\"id\":\"xai\",\"model\":\"grok-4\",\"enabled\":false,\"verified\":false},"
            "{\"id\":\"x\\\"\\\\\\n\",\"model\":\"mod\u00e9le \u2014 \\u0001\",\"enabled\":true,\"verified\":true}]");
  EXPECT_EQ(serialize_provider_list({}), "[]");
}

TEST(ProviderListText, StoredTextAcceptsBothFormsAndIgnoresOtherKeys) {
  // Whitespace around the document is allowed, and the last entry lists its keys in reverse order.
  // The unknown "extra" member is skipped whole, so its repeated key "k" causes no error, unlike a
  // repeated known field.
  auto list = parse_provider_list(
      " \n[ [\"xai\",\"grok-4\",true], [\"a\",\"b\",false,true],\n"
      "  {\"verified\":true,\"enabled\":true,\"model\":\"m\",\"id\":\"openai\",\"extra\":{\"k\":1,\"k\":2}} ]\t");
  ASSERT_TRUE(list.has_value()) << list.error();
  // The three-element array gets verified false, while the four-element one keeps its fourth
  // value.
  EXPECT_EQ(*list, (std::vector<ProviderCfg>{{"xai", "grok-4", true, false}, {"a", "b", false, true},
                                             {"openai", "m", true, true}}));
}

// One malformed input and a fragment its error text must contain.
struct BadStoredText {
  std::string text;
  const char* error_part;
};

class StoredTextErrors : public ::testing::TestWithParam<BadStoredText> {};

TEST_P(StoredTextErrors, NameTheProblemAndItsPlace) {
  auto list = parse_provider_list(GetParam().text);
  ASSERT_FALSE(list.has_value()) << GetParam().text;
  // Each error must also contain "line", so every kind of failure reports where it happened.
  EXPECT_NE(list.error().find(GetParam().error_part), std::string::npos) << list.error();
  EXPECT_NE(list.error().find("line"), std::string::npos) << list.error();
}

// For the first case, columns count from 1, so column 27 is the closing quote of the second "id"
// key. The two nesting cases share one bound of 512 levels that counts the outer array and the
// entry object too. In the first, the 42-character prefix puts the first added bracket at depth 3,
// so depth 513 falls at column 553. In the second, it is the 513th bracket.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredTextErrors,
    ::testing::Values(
        BadStoredText{R"([{"id":"a","model":"m","id":"b","enabled":true}])", "duplicate field `id` at line 1 column 27"},
        BadStoredText{"[\n{\"id\":\"a\",\"model\":\"m\",\"enabled\":true,\"enabled\":false}]",
                      "duplicate field `enabled` at line 2"},
        BadStoredText{R"({"id":"a","model":"m","enabled":true})", "invalid type: map, expected a sequence"},
        BadStoredText{R"([{"id":"a","model":"m","enabled":true)", "parse error"},
        BadStoredText{R"([] x)", "parse error"},
        BadStoredText{R"(["anthropic"])", "expected struct ProviderCfg"},
        BadStoredText{R"([7])", "invalid type: integer `7`, expected struct ProviderCfg at line 1 column 2"},
        BadStoredText{R"([["xai","grok-4"]])", "invalid length 2, expected struct ProviderCfg with 4 elements"},
        BadStoredText{R"([{"id":"a","model":"m"}])", "missing field `enabled`"},
        BadStoredText{R"([{"id":"a","model":"m","enabled":true,"verified":null}])",
                      "invalid type: null, expected a boolean"},
        // Nesting past the reader's bound, inside an entry and as entries themselves.
        BadStoredText{R"([{"id":"a","model":"m","enabled":true,"x":)" + std::string(600, '[') + std::string(600, ']') + "}]",
                      "column 553: syntax error while parsing value - nesting deeper than 512 levels"},
        BadStoredText{std::string(90'000, '[') + std::string(90'000, ']'),
                      "parse error at line 1, column 513: syntax error while parsing value - nesting deeper than 512 levels"}));

class ProviderListCommands : public ChatFixture {};

TEST_F(ProviderListCommands, FreshStoreGivesTheDefaultWithoutStoringIt) {
  for (int i = 0; i < 2; ++i) {
    auto reply = ctx.call("get_chat_providers");
    ASSERT_TRUE(reply.has_value()) << reply.error();
    EXPECT_EQ(reply->dump(), kDefaultReply);
  }
  EXPECT_EQ(stored_setting("chat_providers"), "<none>");
}

TEST_F(ProviderListCommands, SetThenGetKeepsEveryEntryInOrder) {
  // Mixed forms, a repeated id, an empty model and an extra "note" key are all accepted. Entries
  // keep their order and are not merged.
  const json providers = json::parse(R"([
    ["xai", "grok-4", true],
    {"id": "xai", "model": "q\"uo\\te\nline \u00e9", "enabled": false, "verified": true, "note": "dropped"},
    {"model": "", "id": "nobody", "enabled": true}
  ])");
  auto set = ctx.call("set_chat_providers", {{"providers", providers}});
  ASSERT_TRUE(set.has_value()) << set.error();
  EXPECT_TRUE(set->is_null());

  // The store holds the compact serialized form: note is dropped, verified is filled in as false,
  // and fields are put in order.
  EXPECT_EQ(stored_setting("chat_providers"),
            "[{\"id\":\"xai\",\"model\":\"grok-4\",\"enabled\":true,\"verified\":false},"
            "{\"id\":\"xai\",\"model\":\"q\\\"uo\\\\te\\nline \u00e9\",\"enabled\":false,\"verified\":true},"
            "{\"id\":\"nobody\",\"model\":\"\",\"enabled\":true,\"verified\":false}]");
  // The reply is exactly the stored text, so stored and returned lists cannot drift apart.
  auto got = ctx.call("get_chat_providers");
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_EQ(got->dump(), stored_setting("chat_providers"));
}

// An empty list that was set is returned as empty, not replaced by the default, so an empty store
// row is told apart from a missing one.
TEST_F(ProviderListCommands, StoredEmptyListStaysEmpty) {
  ASSERT_TRUE(ctx.call("set_chat_providers", {{"providers", json::array()}}).has_value());
  EXPECT_EQ(stored_setting("chat_providers"), "[]");
  EXPECT_EQ(*ctx.call("get_chat_providers"), json::array());
}

struct BadArgument {
  const char* args;
  const char* error_part;
};

class SetProvidersRefuses : public ChatFixture, public ::testing::WithParamInterface<BadArgument> {};

// The stored list must be unchanged after every refusal, so arguments are checked before anything
// is written. In the second-to-last case the first entry is valid, yet the whole list is refused
// rather than partly saved.
TEST_P(SetProvidersRefuses, AndKeepsThePreviousList) {
  set_setting("chat_providers", R"([{"id":"openai","model":"gpt","enabled":true,"verified":false}])");
  auto reply = ctx.call("set_chat_providers", json::parse(GetParam().args));
  ASSERT_FALSE(reply.has_value());
  EXPECT_NE(reply.error().find("invalid args `providers` for command `set_chat_providers`"), std::string::npos)
      << reply.error();
  EXPECT_NE(reply.error().find(GetParam().error_part), std::string::npos) << reply.error();
  EXPECT_EQ(stored_setting("chat_providers"), R"([{"id":"openai","model":"gpt","enabled":true,"verified":false}])");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetProvidersRefuses,
    ::testing::Values(
        BadArgument{R"({})", "missing required key providers"},
        BadArgument{R"({"providers": {"id": "xai"}})", "expected a sequence"},
        BadArgument{R"({"providers": ["xai"]})", "invalid type: string \"xai\", expected struct ProviderCfg"},
        BadArgument{R"({"providers": [["xai", "grok-4"]]})", "expected struct ProviderCfg with 4 elements"},
        BadArgument{R"({"providers": [["xai", "grok-4", true, false, 1]]})", "expected fewer elements in array"},
        BadArgument{R"({"providers": [{"id": "xai", "model": "grok-4", "enabled": true, "verified": null}]})",
                    "invalid type: null, expected a boolean"},
        BadArgument{R"({"providers": [{"id": "ok", "model": "m", "enabled": true}, {"id": "xai", "model": "grok-4"}]})",
                    "missing field `enabled`"},
        BadArgument{R"({"providers": [{"id": 5, "model": "m", "enabled": true}]})",
                    "invalid type: integer `5`, expected a string"}));

// Stored text that is valid JSON but the wrong shape keeps failing with its position on every
// read; there is no fallback to the default. Only a successful set clears it.
TEST_F(ProviderListCommands, UndecodableStoredListFailsUntilReplaced) {
  set_setting("chat_providers", R"({"id":"xai"})");
  for (int i = 0; i < 2; ++i) {
    auto reply = ctx.call("get_chat_providers");
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error(), "invalid type: map, expected a sequence at line 1 column 1");
  }
  ASSERT_TRUE(ctx.call("set_chat_providers", {{"providers", json::array()}}).has_value());
  EXPECT_EQ(*ctx.call("get_chat_providers"), json::array());
}

// A value stored as a blob, and then text that is not UTF-8, are both read as absent and give the
// default instead of an error.
TEST_F(ProviderListCommands, UnreadableStoredValueFallsBackToTheDefault) {
  sql("INSERT INTO app_settings (key, value) VALUES ('chat_providers', x'5b5d')");  // a blob, not text
  EXPECT_EQ(ctx.call("get_chat_providers")->dump(), kDefaultReply);
  sql("UPDATE app_settings SET value = CAST(x'5bff5d' AS TEXT) WHERE key = 'chat_providers'");  // not UTF-8
  EXPECT_EQ(ctx.call("get_chat_providers")->dump(), kDefaultReply);
}

// Both commands get the same arguments, so the refusal from set cannot be an argument error. Both
// must report the poisoned lock with the identical message.
TEST_F(ProviderListCommands, PoisonedStoreIsReported) {
  ctx.context.db->mark_poisoned();
  for (const char* name : {"get_chat_providers", "set_chat_providers"}) {
    auto reply = ctx.call(name, {{"providers", json::array()}});
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error(), "poisoned lock: another task failed inside");
  }
}

}  // namespace
}  // namespace razide::chat
