/*
 * Tests the get_ai_settings and set_ai_settings commands and the settings::get_setting reader
 * against a real store from TestContext. Reading gives an object of five string members in key
 * order, and each member falls back to a default when the table holds no text for it. Writing
 * needs a settings argument, stores only its string members, and replies null even when nothing
 * was stored. Keys are written one at a time with no rollback, so a refused key keeps earlier keys
 * and skips later ones. A missing table turns reads into defaults but writes into errors.
 */
#include <gtest/gtest.h>

#include "settings/get_setting.hpp"
#include "support/sql.hpp"
#include "support/test_context.hpp"

namespace razide::testing {
namespace {

using commands::json;

// The expected dump when nothing is stored: the five defaults in alphabetical key order, with
// min_results held as text rather than as a number.
constexpr const char* kDefaults =
    R"({"claude_model":"claude-sonnet-4-6","min_results":"8","ollama_model":"llama3.1",)"
    R"("ollama_url":"http://localhost:11434","provider":"claude"})";

TEST(AiSettingsTest, AnEmptyTableGivesTheDefaultsInKeyOrder) {
  TestContext ctx;
  // get_ai_settings ignores arguments it does not use instead of rejecting them.
  EXPECT_EQ(ctx.call("get_ai_settings", {{"anything", 1}})->dump(), kDefaults);
}

// One row of the parameterised test, starting from an empty table each time: the JSON sent as
// settings and the exact dump expected from get_ai_settings afterwards.
struct SetCase {
  const char* label;
  const char* settings;
  const char* expected;  // get_ai_settings afterwards
};

// Makes gtest print only the label for a failing case, instead of the raw bytes of the struct.
void PrintTo(const SetCase& c, std::ostream* out) { *out << c.label; }

class SetAiSettingsTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetAiSettingsTest, StoresStringMembersOnlyAndSucceeds) {
  const auto& c = GetParam();
  TestContext ctx;
  // The settings text is parsed first, so a case can send any JSON value, not only an object.
  auto set = ctx.call("set_ai_settings", {{"settings", json::parse(c.settings)}});
  ASSERT_TRUE(set.has_value()) << c.label << ": " << set.error();
  // Success is a null reply whether or not any member was stored.
  EXPECT_EQ(*set, nullptr);
  EXPECT_EQ(ctx.call("get_ai_settings")->dump(), c.expected) << c.label;
}

// The cases cover all five keys, a non-string member skipped while a string member beside it is
// kept, an empty string stored as is, values kept without trimming or checks, the storage key
// ai_provider not accepted as a member name, and non-object settings values, each of which leaves
// the defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetAiSettingsTest,
    ::testing::Values(
        SetCase{"all five", R"({"provider":"ollama","claude_model":"c","ollama_model":"o","ollama_url":"u","min_results":"3"})",
                R"({"claude_model":"c","min_results":"3","ollama_model":"o","ollama_url":"u","provider":"ollama"})"},
        SetCase{"a number is skipped", R"({"provider":"ollama","min_results":8})",
                R"({"claude_model":"claude-sonnet-4-6","min_results":"8","ollama_model":"llama3.1",)"
                R"("ollama_url":"http://localhost:11434","provider":"ollama"})"},
        SetCase{"the empty url is stored", R"({"ollama_url":""})",
                R"({"claude_model":"claude-sonnet-4-6","min_results":"8","ollama_model":"llama3.1",)"
                R"("ollama_url":"","provider":"claude"})"},
        SetCase{"values are not trimmed or checked", R"({"provider":" Ollama ","min_results":"many"})",
                R"({"claude_model":"claude-sonnet-4-6","min_results":"many","ollama_model":"llama3.1",)"
                R"("ollama_url":"http://localhost:11434","provider":" Ollama "})"},
        SetCase{"the storage key is not a member", R"({"ai_provider":"ollama"})", kDefaults},
        SetCase{"non-string values", R"({"provider":null,"claude_model":true,"ollama_model":["x"],"ollama_url":{}})",
                kDefaults},
        SetCase{"null", "null", kDefaults}, SetCase{"a list", R"([{"provider":"ollama"}])", kDefaults},
        SetCase{"a text", R"("ollama")", kDefaults}, SetCase{"a number", "8", kDefaults},
        SetCase{"false", "false", kDefaults}),
    [](const auto& info) {
      // Turns a label into a name gtest accepts by replacing each non-alphanumeric character, so
      // "all five" becomes all_five.
      std::string name = info.param.label;
      for (char& ch : name) {
        // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(AiSettingsTest, SettingsIsRequiredButNullIsAValue) {
  TestContext ctx;
  // An object without settings fails in argument decoding, before the command body runs, and the
  // reply is the decoder's text.
  auto missing = ctx.call("set_ai_settings", json::object());
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(),
            "invalid args `settings` for command `set_ai_settings`: command set_ai_settings missing required key "
            "settings");
  // An explicit null counts as present, so the call succeeds and stores nothing.
  EXPECT_EQ(*ctx.call("set_ai_settings", {{"settings", nullptr}}), nullptr);
}

TEST(AiSettingsTest, AFailedWriteKeepsEarlierWritesAndSkipsLaterOnes) {
  TestContext ctx;
  // The trigger makes the insert of one key fail, so what stays afterwards shows the order in
  // which the command writes.
  exec_sql(*ctx.context.db,
           "CREATE TRIGGER refuse_model BEFORE INSERT ON app_settings WHEN NEW.key = 'ollama_model' "
           "BEGIN SELECT RAISE(ABORT, 'ollama_model refused'); END");
  // The expectations below show that provider and claude_model are written before the refused key
  // and ollama_url after it. That order is fixed by the command, not by the order of the members
  // here.
  auto set = ctx.call("set_ai_settings", {{"settings", {{"provider", "ollama"},
                                                        {"claude_model", "c"},
                                                        {"ollama_model", "o"},
                                                        {"ollama_url", "u"}}}});
  ASSERT_FALSE(set.has_value());
  // The RAISE message of the trigger comes back unchanged as the error. Earlier writes are not
  // undone.
  EXPECT_EQ(set.error(), "ollama_model refused");
  const auto settings = *ctx.call("get_ai_settings");
  EXPECT_EQ(settings["provider"], "ollama");
  EXPECT_EQ(settings["claude_model"], "c");
  EXPECT_EQ(settings["ollama_model"], "llama3.1");
  EXPECT_EQ(settings["ollama_url"], "http://localhost:11434");
}

TEST(GetSettingTest, AStoredEmptyTextWinsOverTheDefault) {
  TestContext ctx;
  // With no row, the default comes back.
  EXPECT_EQ(settings::get_setting(ctx.context.db, "ollama_url", "fallback"), "fallback");
  exec_sql(*ctx.context.db, "INSERT INTO app_settings (key, value) VALUES ('ollama_url', '')");
  // A stored empty string is a value, not an absence, so it wins over the default.
  EXPECT_EQ(settings::get_setting(ctx.context.db, "ollama_url", "fallback"), "");
  // A value that is not text reads as missing.
  exec_sql(*ctx.context.db, "INSERT INTO app_settings (key, value) VALUES ('ollama_model', x'6d6f64656c')");
  // The blob literal is not text, so the reader treats the key as missing, and get_ai_settings
  // follows the same rule.
  EXPECT_EQ(settings::get_setting(ctx.context.db, "ollama_model", "fallback"), "fallback");
  EXPECT_EQ(ctx.call("get_ai_settings")->at("ollama_model"), "llama3.1");
  // A read that cannot run gives the default too.
  exec_sql(*ctx.context.db, "DROP TABLE app_settings");
  // With the table gone the read cannot run. The reader hides that failure and returns the
  // default, and get_ai_settings gives all defaults.
  EXPECT_EQ(settings::get_setting(ctx.context.db, "ollama_url", "fallback"), "fallback");
  EXPECT_EQ(ctx.call("get_ai_settings")->dump(), kDefaults);
  // Writing has no fallback: SQLite's text for the missing table becomes the command's error.
  auto set = ctx.call("set_ai_settings", {{"settings", {{"provider", "ollama"}}}});
  ASSERT_FALSE(set.has_value());
  EXPECT_EQ(set.error(), "no such table: app_settings");
}

}  // namespace
}  // namespace razide::testing
