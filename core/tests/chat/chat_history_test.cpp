/*
 * Checks the per-user chat log commands. Append stores role, content and provider for a user, list
 * returns that user's rows in insertion order, and clear deletes only that user's rows. Tests also
 * cover the users foreign key, argument decoding before any write, rows that cannot be read, and a
 * poisoned store lock.
 */
#include <gtest/gtest.h>

#include "chat/chat_fixture.hpp"

namespace razide::chat {
namespace {

using commands::json;

class ChatHistory : public testing::ChatFixture {
 protected:
  // Append must succeed and return JSON null.
  void append(std::int64_t user, const std::string& role, const std::string& content, const std::string& provider) {
    auto reply = ctx.call("append_chat_message",
                          {{"userId", user}, {"role", role}, {"content", content}, {"provider", provider}});
    ASSERT_TRUE(reply.has_value()) << reply.error();
    EXPECT_TRUE(reply->is_null());
  }
  // Records the failure and returns null JSON, so the caller's comparison fails too instead of
  // crashing.
  json list(std::int64_t user) {
    auto reply = ctx.call("list_chat_messages", {{"userId", user}});
    EXPECT_TRUE(reply.has_value()) << reply.error();
    return reply.value_or(json());
  }
  // A listed row is an object of exactly role, content and provider.
  static json row(const std::string& role, const std::string& content, const std::string& provider) {
    return {{"role", role}, {"content", content}, {"provider", provider}};
  }
};

// Content with quotes, a backslash, a newline, multi-byte characters and surrounding spaces comes
// back unchanged. An unknown role and empty content are stored as given. The other user's row
// never shows in this list.
TEST_F(ChatHistory, ListsOneUsersMessagesInWritingOrder) {
  const auto ana = add_user("ana");
  const auto ben = add_user("ben");
  EXPECT_EQ(list(ana), json::array());

  const std::string tricky = "  \"quoted\" \\ back\nslash \u00e9\u2014\U0001F600  ";
  append(ana, "user", "How do I negotiate?", "");
  append(ben, "user", "ben's question", "");
  append(ana, "assistant", tricky, "xai");
  append(ana, "narrator", "", "");
  EXPECT_EQ(list(ana), json::array({row("user", "How do I negotiate?", ""), row("assistant", tricky, "xai"),
                                    row("narrator", "", "")}));
  EXPECT_EQ(list(ben), json::array({row("user", "ben's question", "")}));
}

// After clearing, new rows still list in writing order. Clearing an id that has no rows succeeds.
TEST_F(ChatHistory, ClearRemovesOnlyThatUsersLogAndOrderHoldsAfterIt) {
  const auto ana = add_user("ana");
  const auto ben = add_user("ben");
  append(ana, "user", "old", "");
  append(ben, "user", "keep me", "");

  auto cleared = ctx.call("clear_chat", {{"userId", ana}});
  ASSERT_TRUE(cleared.has_value()) << cleared.error();
  EXPECT_TRUE(cleared->is_null());
  EXPECT_EQ(list(ana), json::array());
  EXPECT_EQ(list(ben), json::array({row("user", "keep me", "")}));

  append(ana, "user", "first after clear", "");
  append(ana, "assistant", "second after clear", "anthropic");
  EXPECT_EQ(list(ana), json::array({row("user", "first after clear", ""),
                                    row("assistant", "second after clear", "anthropic")}));
  EXPECT_TRUE(ctx.call("clear_chat", {{"userId", 999}}).has_value());
}

// Appending for an id with no users row fails with SQLite's foreign key error, and nothing is
// stored.
TEST_F(ChatHistory, UnknownAccountIsRefusedByTheForeignKey) {
  auto reply = ctx.call("append_chat_message",
                        {{"userId", 4242}, {"role", "user"}, {"content", "hi"}, {"provider", ""}});
  ASSERT_FALSE(reply.has_value());
  EXPECT_NE(reply.error().find("FOREIGN KEY constraint failed"), std::string::npos) << reply.error();
  EXPECT_EQ(list(4242), json::array());
}

// A missing provider fails with an error naming that argument. With a string userId and numeric
// content, the error names userId, so userId is decoded first. The list stays empty in both cases.
TEST_F(ChatHistory, ArgumentsAreDecodedInOrderBeforeAnythingIsWritten) {
  const auto ana = add_user("ana");
  auto no_provider = ctx.call("append_chat_message", {{"userId", ana}, {"role", "user"}, {"content", "hi"}});
  ASSERT_FALSE(no_provider.has_value());
  EXPECT_NE(no_provider.error().find("invalid args `provider` for command `append_chat_message`"),
            std::string::npos);
  auto bad_user = ctx.call("append_chat_message", {{"userId", "1"}, {"content", 5}});
  ASSERT_FALSE(bad_user.has_value());
  EXPECT_NE(bad_user.error().find("`userId`"), std::string::npos) << bad_user.error();
  EXPECT_EQ(list(ana), json::array());
}

// A blob written straight into content cannot be read as text, so the whole listing fails with an
// error naming the column.
TEST_F(ChatHistory, UnreadableRowFailsTheListing) {
  const auto ana = add_user("ana");
  sql("INSERT INTO chat_messages (user_id, role, content, provider) VALUES (?1, 'user', x'00ff', '')",
      {std::to_string(ana)});
  auto reply = ctx.call("list_chat_messages", {{"userId", ana}});
  ASSERT_FALSE(reply.has_value());
  EXPECT_NE(reply.error().find("content"), std::string::npos) << reply.error();
}

// All three commands report the poisoned lock. The one argument set used here satisfies each of
// them.
TEST_F(ChatHistory, PoisonedStoreIsReportedByAllThree) {
  ctx.context.db->mark_poisoned();
  const json args = {{"userId", 1}, {"role", "user"}, {"content", "hi"}, {"provider", ""}};
  for (const char* name : {"append_chat_message", "list_chat_messages", "clear_chat"}) {
    auto reply = ctx.call(name, args);
    ASSERT_FALSE(reply.has_value()) << name;
    EXPECT_EQ(reply.error(), "poisoned lock: another task failed inside");
  }
}

}  // namespace
}  // namespace razide::chat
