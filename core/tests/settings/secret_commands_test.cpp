/*
 * Tests the set_secret and secret_status commands and the secrets helpers against an in-memory
 * secret store. set_secret accepts only the names in secrets::kSecretNames, spelled exactly. It
 * trims whitespace around the value and deletes the entry when the trimmed value is empty.
 * secret_status reports presence as one boolean per name and never includes a value. Calls with
 * malformed arguments fail in decoding before the store is touched.
 */
#include <gtest/gtest.h>

#include "secrets/get_secret.hpp"
#include "secrets/keychain_entry.hpp"
#include "support/test_context.hpp"

namespace razide::testing {
namespace {

using commands::json;

TEST(SetSecretTest, OnlyTheFiveExactNamesAreAccepted) {
  TestContext ctx;
  // Changes of case, surrounding spaces, a bare prefix, a different name and the empty string are
  // all refused, so the name is not normalised before the lookup.
  for (const char* name : {"ANTHROPIC_API_KEY", " anthropic_api_key", "anthropic_api_key ", "anthropic",
                           "github_api_key", ""}) {
    auto set = ctx.call("set_secret", {{"name", name}, {"value", "sk-test"}});
    ASSERT_FALSE(set.has_value()) << name;
    EXPECT_EQ(set.error(), "Unknown secret name.") << name;
    // Reads the store directly to show that a refused name wrote nothing.
    EXPECT_FALSE(ctx.secrets->read(name).has_value()) << "nothing stored for " << name;
  }
  // Every name in kSecretNames is accepted.
  for (std::string_view name : secrets::kSecretNames) {
    EXPECT_EQ(*ctx.call("set_secret", {{"name", name}, {"value", "k"}}), nullptr) << name;
  }
}

TEST(SetSecretTest, StoresTheTrimmedKeyAndABlankValueDeletesIt) {
  TestContext ctx;
  // The value is padded with a no-break space, a tab and a newline, and only serp-123 is stored,
  // so the trim covers Unicode whitespace as well as ASCII.
  ASSERT_EQ(*ctx.call("set_secret", {{"name", "serpapi_api_key"}, {"value", "\u00a0 serp-123\t\n"}}), nullptr);
  EXPECT_EQ(*secrets::get_secret(*ctx.secrets, "serpapi_api_key"), "serp-123");
  EXPECT_EQ((*ctx.call("secret_status"))["serpapi_api_key"], true);

  ASSERT_EQ(*ctx.call("set_secret", {{"name", "serpapi_api_key"}, {"value", "serp-456"}}), nullptr);
  EXPECT_EQ(*secrets::get_secret(*ctx.secrets, "serpapi_api_key"), "serp-456") << "a second save replaces";

  // A value of only whitespace, including an ideographic space, trims to empty and removes the
  // entry. get_secret then gives the missing-key message.
  ASSERT_EQ(*ctx.call("set_secret", {{"name", "serpapi_api_key"}, {"value", " \u3000 "}}), nullptr);
  EXPECT_EQ(secrets::get_secret(*ctx.secrets, "serpapi_api_key").error(),
            "Missing key 'serpapi_api_key'. Add it in Settings.");
  EXPECT_EQ((*ctx.call("secret_status"))["serpapi_api_key"], false);
  // Deleting again, with no item left, still succeeds.
  EXPECT_EQ(*ctx.call("set_secret", {{"name", "serpapi_api_key"}, {"value", ""}}), nullptr);
}

TEST(SecretStatusTest, GivesOneBooleanPerKeyInKeyOrderAndNeverTheKey) {
  TestContext ctx;
  // On a fresh store the reply has one false per name, in key order.
  EXPECT_EQ(ctx.call("secret_status")->dump(),
            R"({"anthropic_api_key":false,"google_api_key":false,"openai_api_key":false,)"
            R"("serpapi_api_key":false,"xai_api_key":false})");
  ASSERT_TRUE(ctx.call("set_secret", {{"name", "xai_api_key"}, {"value", "xai-secret-text"}}));
  // Writing straight to the store bypasses the trim-and-delete rule and leaves an empty entry.
  // Status reports it as true because it checks presence, not content.
  ASSERT_TRUE(ctx.secrets->write("openai_api_key", "").has_value());  // an empty item still counts as present
  const auto status = ctx.call("secret_status")->dump();
  EXPECT_EQ(status,
            R"({"anthropic_api_key":false,"google_api_key":false,"openai_api_key":true,)"
            R"("serpapi_api_key":false,"xai_api_key":true})");
}

TEST(SetSecretTest, MalformedArgumentsLeaveTheKeychainAlone) {
  TestContext ctx;
  // Each argument set either lacks a member or gives one of the wrong type, and each fails in
  // decoding with an invalid-args message.
  for (const char* args : {R"({"name": "xai_api_key"})", R"({"name": "xai_api_key", "value": 5})",
                           R"({"value": "k"})", R"({"name": null, "value": "k"})"}) {
    auto set = ctx.call("set_secret", json::parse(args));
    ASSERT_FALSE(set.has_value()) << args;
    EXPECT_TRUE(set.error().starts_with("invalid args `")) << set.error();
  }
  EXPECT_FALSE(ctx.secrets->read("xai_api_key").has_value());
}

TEST(KeychainEntryTest, ANameThatCannotBeAnAttributeFailsToOpen) {
  secrets::MemorySecretStore store;
  // A normal name opens an entry.
  EXPECT_TRUE(secrets::keychain_entry(store, "anthropic_api_key").has_value());
  // Passing length 8 keeps the embedded NUL inside the string. Such a name is refused when the
  // entry is opened, before any read.
  auto bad = secrets::get_secret(store, std::string("bad\0name", 8));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), "Invalid keychain entry: the account name is not valid text");
  // For a name that cannot open an entry, has_secret gives false rather than an error.
  EXPECT_FALSE(secrets::has_secret(store, "\xff\xfe"));
}

}  // namespace
}  // namespace razide::testing
