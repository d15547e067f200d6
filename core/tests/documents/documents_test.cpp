/*
 * Tests the document commands for profiles, preferences, saved jobs and search history by calling
 * their handlers directly through TestContext. TwoAccounts inserts two user rows so foreign keys
 * resolve. exec_sql and count reach the database directly, to fix times or count rows. A call
 * yields an expected value: JSON on success, an error text on failure. The cases cover round
 * trips, re-saves, ordering, SQLite limit rules, refused writes for unknown accounts, malformed
 * arguments and a column holding another type.
 */
#include <gtest/gtest.h>

#include "support/sql.hpp"
#include "support/test_context.hpp"

namespace razide::testing {
namespace {

using commands::json;

// A test context with two registered accounts (ids 1 and 2), made without
// paying for bcrypt: the documents only need the rows to exist.
struct TwoAccounts : ::testing::Test {
  TestContext ctx;
  // The ids 1 and 2 assume an empty users table; each TestContext starts from one.
  void SetUp() override {
    exec_sql(*ctx.context.db,
             "INSERT INTO users (username, password_hash) VALUES ('ann', 'x'), ('ben', 'x')");
  }
  commands::CommandResult call(std::string_view name, const json& args) { return ctx.call(name, args); }
  // The table name is pasted into the SQL, so it is only ever given names written in the tests.
  // The count comes back as text, for example "1".
  std::string count(const std::string& table) {
    return query_text(*ctx.context.db, "SELECT count(*) FROM " + table);
  }
};

// The same checks run for both the profile and the preferences command pair. A get before any save
// gives null. The first value is not JSON and holds é and U+3000, so the stored text is not
// validated. A second save answers null and replaces the first. Account 2 still sees null.
TEST_F(TwoAccounts, ProfileAndPreferencesComeBackByteForByte) {
  struct Case {
    const char* save;
    const char* get;
    const char* key;
  };
  for (const Case& c : {Case{"save_profile", "get_profile", "dataJson"},
                        Case{"save_preferences", "get_preferences", "prefsJson"}}) {
    EXPECT_EQ(*call(c.get, {{"userId", 1}}), nullptr) << c.get << " before any save";
    const std::string first = "{not json at all \u00e9\u3000";
    const std::string second = R"({"locations":["Remote"],"anySalary":true})";
    ASSERT_TRUE(call(c.save, {{"userId", 1}, {c.key, first}}).has_value());
    EXPECT_EQ(*call(c.get, {{"userId", 1}}), first) << c.get;
    ASSERT_EQ(*call(c.save, {{"userId", 1}, {c.key, second}}), nullptr);
    EXPECT_EQ(*call(c.get, {{"userId", 1}}), second) << c.get << " after a second save";
    EXPECT_EQ(*call(c.get, {{"userId", 2}}), nullptr) << "another account sees nothing";
  }
  // One row per table means the second save replaced the row rather than adding one.
  EXPECT_EQ(count("profiles"), "1");
  EXPECT_EQ(count("preferences"), "1");
}

// Saving the same hash again for the same account replaces job_json but keeps the id, the
// "applied" status and the saved_at set below.
TEST_F(TwoAccounts, SavingAJobAgainKeepsItsIdStatusAndSaveTime) {
  ASSERT_TRUE(call("save_job", {{"userId", 1}, {"jobHash", "00aa11bb22cc33dd"}, {"jobJson", "first"}}).has_value());
  auto listed = *call("list_saved_jobs", {{"userId", 1}});
  ASSERT_EQ(listed.size(), 1u);
  const auto id = listed[0]["id"];
  EXPECT_TRUE(id.is_number_integer());
  EXPECT_EQ(listed[0]["status"], "saved");
  ASSERT_EQ(*call("set_job_status", {{"id", id}, {"status", "applied"}}), nullptr);
  // A fixed time makes the exact comparison of the record text possible.
  exec_sql(*ctx.context.db, "UPDATE saved_jobs SET saved_at = '2001-02-03 04:05:06'");

  ASSERT_TRUE(call("save_job", {{"userId", 1}, {"jobHash", "00aa11bb22cc33dd"}, {"jobJson", "second"}}).has_value());
  listed = *call("list_saved_jobs", {{"userId", 1}});
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].dump(), R"({"id":)" + id.dump() +
                                  R"(,"job_hash":"00aa11bb22cc33dd","job_json":"second","status":"applied",)"
                                  R"("saved_at":"2001-02-03 04:05:06"})")
      << "the record keeps its field order";

  // The same job saved by another account is another row.
  ASSERT_TRUE(call("save_job", {{"userId", 2}, {"jobHash", "00aa11bb22cc33dd"}, {"jobJson", "ben's"}}).has_value());
  // Account 2 saving the same hash adds a second row, so the uniqueness is per account.
  EXPECT_EQ(count("saved_jobs"), "2");
  // The new row for account 2 starts with status "saved".
  EXPECT_EQ((*call("list_saved_jobs", {{"userId", 2}}))[0]["status"], "saved");
}

// After the update the times are b 2022, c 2021 and a 2020, so the list runs b, c, a. The hidden
// job c is still listed.
TEST_F(TwoAccounts, ListSavedJobsGivesEveryStatusNewestFirst) {
  EXPECT_EQ(*call("list_saved_jobs", {{"userId", 1}}), json::array());
  for (const char* hash : {"a", "b", "c"}) {
    ASSERT_TRUE(call("save_job", {{"userId", 1}, {"jobHash", hash}, {"jobJson", std::string("{") + hash + "}"}}));
  }
  exec_sql(*ctx.context.db,
           "UPDATE saved_jobs SET saved_at = CASE job_hash WHEN 'a' THEN '2020-01-01 00:00:00' "
           "WHEN 'b' THEN '2022-01-01 00:00:00' ELSE '2021-01-01 00:00:00' END, "
           "status = CASE job_hash WHEN 'c' THEN 'hidden' ELSE status END");
  const auto listed = *call("list_saved_jobs", {{"userId", 1}});
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0]["job_hash"], "b");
  EXPECT_EQ(listed[1]["job_hash"], "c");
  EXPECT_EQ(listed[1]["status"], "hidden");
  EXPECT_EQ(listed[2]["job_hash"], "a");
  EXPECT_TRUE(listed[2]["job_json"].is_string()) << "the document goes out as text, not parsed";
}

// An unknown id 999 answers null and changes nothing.
TEST_F(TwoAccounts, SetJobStatusStoresAnyTextAndIgnoresUnknownRows) {
  ASSERT_TRUE(call("save_job", {{"userId", 1}, {"jobHash", "h"}, {"jobJson", "{}"}}));
  EXPECT_EQ(*call("set_job_status", {{"id", 999}, {"status", "applied"}}), nullptr);
  EXPECT_EQ((*call("list_saved_jobs", {{"userId", 1}}))[0]["status"], "saved");
  const auto id = (*call("list_saved_jobs", {{"userId", 1}}))[0]["id"];
  // The status text is stored and returned exactly as given. The users table still has both rows
  // afterwards.
  EXPECT_EQ(*call("set_job_status", {{"id", id}, {"status", "archived'); DROP TABLE users; --"}}), nullptr);
  EXPECT_EQ((*call("list_saved_jobs", {{"userId", 1}}))[0]["status"], "archived'); DROP TABLE users; --");
  EXPECT_EQ(count("users"), "2");
}

TEST_F(TwoAccounts, RecentSearchesFollowsSqliteLimitRules) {
  EXPECT_EQ(*call("recent_searches", {{"userId", 1}, {"limit", 5}}), json::array());
  for (int i = 1; i <= 7; ++i) {
    ASSERT_TRUE(call("record_search", {{"userId", 1}, {"summaryJson", "s" + std::to_string(i)}}));
  }
  ASSERT_TRUE(call("record_search", {{"userId", 2}, {"summaryJson", "other account"}}));
  // Each row's day is its id: ids 1 to 7 are account 1's s1 to s7, and id 8 is account 2's row on
  // 2024-01-08. So s7 is account 1's newest.
  exec_sql(*ctx.context.db, "UPDATE search_history SET created_at = '2024-01-0' || id || ' 00:00:00'");
  struct Case {
    std::int64_t limit;
    json expected;
  };
  // Limit 5 gives the five newest and 1 gives s7. Limit 0 gives none. Any negative limit gives all
  // seven, as a negative LIMIT does in SQLite.
  for (const Case& c : {Case{5, {"s7", "s6", "s5", "s4", "s3"}}, Case{1, {"s7"}}, Case{0, json::array()},
                        Case{-1, {"s7", "s6", "s5", "s4", "s3", "s2", "s1"}},
                        Case{-100, {"s7", "s6", "s5", "s4", "s3", "s2", "s1"}}}) {
    EXPECT_EQ(*call("recent_searches", {{"userId", 1}, {"limit", c.limit}}), c.expected) << "limit " << c.limit;
  }
}

// Each write for the missing account 99 fails with SQLite's foreign key message and leaves its
// table empty.
TEST_F(TwoAccounts, WritesForAnAccountThatDoesNotExistAreRefused) {
  struct Case {
    const char* command;
    json args;
    const char* table;
  };
  for (const Case& c : {Case{"save_profile", {{"userId", 99}, {"dataJson", "{}"}}, "profiles"},
                        Case{"save_preferences", {{"userId", 99}, {"prefsJson", "{}"}}, "preferences"},
                        Case{"save_job", {{"userId", 99}, {"jobHash", "h"}, {"jobJson", "{}"}}, "saved_jobs"},
                        Case{"record_search", {{"userId", 99}, {"summaryJson", "{}"}}, "search_history"}}) {
    auto result = call(c.command, c.args);
    ASSERT_FALSE(result.has_value()) << c.command;
    EXPECT_EQ(result.error(), "FOREIGN KEY constraint failed") << c.command;
    EXPECT_EQ(count(c.table), "0") << c.command;
  }
}

// The cases cover a wrong key name, a string, a fraction, an object where text belongs, a missing
// key, null, a number for status, a boolean for userId, and a string or missing limit. Each error
// names the offending key and the command.
TEST_F(TwoAccounts, MalformedArgumentsChangeNothing) {
  struct Case {
    const char* command;
    const char* args;
    const char* key;
  };
  for (const Case& c : {Case{"save_profile", R"({"user_id": 1, "dataJson": "{}"})", "userId"},
                        Case{"save_profile", R"({"userId": "1", "dataJson": "{}"})", "userId"},
                        Case{"save_profile", R"({"userId": 1.5, "dataJson": "{}"})", "userId"},
                        Case{"save_profile", R"({"userId": 1, "dataJson": {"name": "x"}})", "dataJson"},
                        Case{"save_preferences", R"({"userId": 1})", "prefsJson"},
                        Case{"save_job", R"({"userId": 1, "jobHash": null, "jobJson": "{}"})", "jobHash"},
                        Case{"save_job", R"({"userId": 1, "jobHash": "h"})", "jobJson"},
                        Case{"set_job_status", R"({"id": 1, "status": 3})", "status"},
                        Case{"record_search", R"({"userId": true, "summaryJson": "{}"})", "userId"},
                        Case{"recent_searches", R"({"userId": 1, "limit": "5"})", "limit"},
                        Case{"recent_searches", R"({"userId": 1})", "limit"}}) {
    auto result = call(c.command, json::parse(c.args));
    ASSERT_FALSE(result.has_value()) << c.command << " " << c.args;
    EXPECT_TRUE(result.error().starts_with(std::string("invalid args `") + c.key + "` for command `" + c.command))
        << result.error();
  }
  // No write reached any table, so a refusal comes before anything changes.
  for (const char* table : {"profiles", "preferences", "saved_jobs", "search_history"}) {
    EXPECT_EQ(count(table), "0") << table;
  }
}

// A blob written straight into job_json makes the whole list fail with a type error naming column
// 2. The row is not skipped.
TEST_F(TwoAccounts, AColumnOfAnotherTypeFailsTheListWithTheTypeError) {
  exec_sql(*ctx.context.db,
           "INSERT INTO saved_jobs (user_id, job_hash, job_json) VALUES (1, 'h', x'7b7d')");
  auto listed = call("list_saved_jobs", {{"userId", 1}});
  ASSERT_FALSE(listed.has_value());
  EXPECT_EQ(listed.error(), "Invalid column type Blob at index: 2, name: job_json");
}

}  // namespace
}  // namespace razide::testing
