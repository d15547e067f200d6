/*
 * Tests commands the way the window reaches them: through invoke_handler, with a fresh WorkerPool
 * and a completion callback. When a name is not handled, dispatch returns the command_not_found
 * error. Otherwise it blocks on a promise until the callback delivers the result. The tests check
 * exact name matching, argument checks running before a command's body touches the store, and
 * commands that need the store reporting when it is missing.
 */
#include <gtest/gtest.h>

#include <future>

#include "commands/dispatcher.hpp"
#include "support/sql.hpp"
#include "support/test_context.hpp"

namespace razide::testing {
namespace {

using commands::json;

// Sends one call through the real handler, as the window does.
struct Dispatched {
  bool handled;
  commands::CommandResult result;
};

Dispatched dispatch(const TestContext& ctx, const std::string& name, json args) {
  commands::WorkerPool pool;
  std::promise<commands::CommandResult> outcome;
  const bool handled = commands::invoke_handler(ctx.context, pool, name, std::move(args),
                                                [&](commands::CommandResult result) { outcome.set_value(result); });
  if (!handled) return {false, std::unexpected(commands::command_not_found(name))};
  // Waiting on the future here means the callback has already written to outcome, a local, before
  // this function returns and outcome is destroyed.
  return {true, outcome.get_future().get()};
}

TEST(DispatchSurfaceTest, ASnakeCaseKeyIsRefusedAndTheBodyDoesNotRun) {
  TestContext ctx;
  exec_sql(*ctx.context.db, "INSERT INTO users (username, password_hash) VALUES ('ann', 'x')");
  // The key is refused as snake_case, and profiles still counts 0 afterwards, which shows the body
  // never ran. The camelCase call that follows then inserts one row.
  auto sent = dispatch(ctx, "save_profile", {{"user_id", 1}, {"dataJson", "{}"}});
  ASSERT_TRUE(sent.handled);
  ASSERT_FALSE(sent.result.has_value());
  EXPECT_EQ(sent.result.error(),
            "invalid args `userId` for command `save_profile`: command save_profile missing required key userId");
  EXPECT_EQ(query_text(*ctx.context.db, "SELECT count(*) FROM profiles"), "0");

  auto camel = dispatch(ctx, "save_profile", {{"userId", 1}, {"dataJson", "{}"}});
  ASSERT_TRUE(camel.result.has_value()) << camel.result.error();
  EXPECT_EQ(query_text(*ctx.context.db, "SELECT count(*) FROM profiles"), "1");
}

TEST(DispatchSurfaceTest, NamesThatOnlyResembleACommandAreNotFound) {
  TestContext ctx;
  // Differences in case, a leading or trailing space, a trailing newline, a shorter or longer word
  // and camelCase all miss. Names must match exactly.
  for (const char* name : {"Login_user", "LOGIN_USER", "login_user ", " login_user", "login", "login_use",
                           "login_users", "loginUser", "get_ai_settings\n"}) {
    EXPECT_FALSE(dispatch(ctx, name, {{"username", "ann"}, {"password", "long enough"}}).handled) << name;
  }
  // An unknown extra key does not stop list_users from being handled.
  EXPECT_TRUE(dispatch(ctx, "list_users", {{"extra", true}}).handled);
}

TEST(DispatchSurfaceTest, StoreCommandsWithoutAnOpenStoreSayWhy) {
  TestContext ctx;
  // Dropping the store makes list_users fail with a message naming the command.
  ctx.context.db.reset();
  auto sent = dispatch(ctx, "list_users", json::object());
  ASSERT_TRUE(sent.handled);
  ASSERT_FALSE(sent.result.has_value());
  EXPECT_NE(sent.result.error().find("list_users"), std::string::npos);
  // The keychain commands do not need the store.
  EXPECT_TRUE(dispatch(ctx, "secret_status", json::object()).result.has_value());
}

}  // namespace
}  // namespace razide::testing
