/*
 * Tests the saved_jobs_newest_first index. The list statement of list_saved_jobs must be planned
 * through it without a sort. Its reply must match the reply of the sorted plan row for row, ties
 * on saved_at included. setup_database must add the index to an older file. A saved_jobs table
 * lacking the indexed columns must still open, with the failure appearing only when the list
 * command runs. list_plan reads the EXPLAIN QUERY PLAN rows under the store's lock.
 */
#include <gtest/gtest.h>

#include <random>

#include "commands/reply_writer.hpp"
#include "store/schema.hpp"
#include "support/sql.hpp"
#include "support/test_context.hpp"

namespace razide::testing {
namespace {

// The statement whose plan is checked. It orders by saved_at alone, so rows sharing a timestamp
// come out in whatever order the chosen access path gives.
constexpr const char* kListStatement =
    "SELECT id, job_hash, job_json, status, saved_at FROM saved_jobs WHERE user_id = ?1 ORDER BY saved_at DESC";

// Every step of the list statement's plan, one line each.
std::string list_plan(store::DbState& db) {
  auto guard = db.lock();
  EXPECT_TRUE(guard.has_value());
  // Each EXPLAIN QUERY PLAN row carries the step's description in column 3.
  auto plan = store::Statement::prepare(guard->connection(), std::string("EXPLAIN QUERY PLAN ") + kListStatement);
  EXPECT_TRUE(plan.has_value());
  std::string steps;
  while (*plan->step()) steps += plan->column_text(3) + "\n";
  return steps;
}

TEST(SavedJobsOrderTest, TheListReadsAnIndexAndKeepsItsOrderAmongJobsSavedInTheSameSecond) {
  TestContext ctx;
  exec_sql(*ctx.context.db, "INSERT INTO users (username, password_hash) VALUES ('ann', 'x'), ('ben', 'x')");
  // Rows of two accounts, in an insertion order unlike their hash order, over three seconds.
  std::mt19937 random(7);
  std::string rows;
  for (int i = 0; i < 300; ++i) {
    // Each row gets account 1 or 2, a hash made of a random number and the loop index (so it is
    // unique), and one of three timestamps. About a hundred rows therefore share each saved_at.
    rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(1 + random() % 2) + ", '" +
            std::to_string(random() % 1000000) + "-" + std::to_string(i) + "', '{}', '2024-05-0" +
            std::to_string(1 + random() % 3) + " 10:00:00')";
  }
  exec_sql(*ctx.context.db, "INSERT INTO saved_jobs (user_id, job_hash, job_json, saved_at) VALUES " + rows);

  const std::string plan = list_plan(*ctx.context.db);
  // The plan must name the index.
  EXPECT_NE(plan.find("saved_jobs_newest_first"), std::string::npos) << plan;
  // A TEMP B-TREE step would mean SQLite sorts the account's rows itself.
  EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << "no sort of the account's rows\n" << plan;

  const std::string indexed = commands::write_reply(*ctx.call("list_saved_jobs", {{"userId", 1}}));
  // Without the index the statement sorts; the reply must not change.
  exec_sql(*ctx.context.db, "DROP INDEX saved_jobs_newest_first");
  ASSERT_NE(list_plan(*ctx.context.db).find("TEMP B-TREE"), std::string::npos);
  const std::string sorted = commands::write_reply(*ctx.call("list_saved_jobs", {{"userId", 1}}));
  // Equal replies mean rows sharing a saved_at come back in the same order both ways.
  EXPECT_EQ(indexed, sorted);
  // The size floor makes sure the comparison covers many rows, not an empty list.
  EXPECT_GT(indexed.size(), 5000u) << "about half of the 300 rows belong to the account";
}

TEST(SavedJobsOrderTest, AStoredFileGainsTheIndexWhenOpened) {
  TempDir dir;
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "razide_dudador.db").c_str(), &raw), SQLITE_OK);
    store::Connection old(raw);
    // The old file is built from kSchemaStatements alone, so the index must come from
    // setup_database when it opens the file.
    for (const char* statement : store::kSchemaStatements) {
      ASSERT_EQ(sqlite3_exec(raw, statement, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(raw,
                           "INSERT INTO users (username, password_hash) VALUES ('ann', 'x');"
                           "INSERT INTO saved_jobs (user_id, job_hash, job_json) VALUES (1, 'h', '{}')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  auto db = store::setup_database(dir.path());
  ASSERT_TRUE(db.has_value()) << db.error();
  // The stored definition orders by account, then newest saved_at first, then job_hash, which
  // fixes the order of ties.
  EXPECT_EQ(query_text(**db, "SELECT sql FROM sqlite_master WHERE name = 'saved_jobs_newest_first'"),
            "CREATE INDEX saved_jobs_newest_first ON saved_jobs (user_id, saved_at DESC, job_hash)");
  EXPECT_EQ(query_text(**db, "SELECT job_hash FROM saved_jobs"), "h") << "the rows stay";
}

TEST(SavedJobsOrderTest, ASavedJobsTableWithoutTheIndexedColumnsStillOpens) {
  TempDir dir;
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "razide_dudador.db").c_str(), &raw), SQLITE_OK);
    store::Connection old(raw);
    // A saved_jobs table without job_json, status or saved_at.
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE saved_jobs (id INTEGER PRIMARY KEY, user_id INTEGER, job_hash TEXT)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  // Opening still succeeds on this shape.
  auto db = store::setup_database(dir.path());
  ASSERT_TRUE(db.has_value()) << db.error();
  commands::CommandContext context{*db, std::make_shared<secrets::MemorySecretStore>(), nullptr};
  const commands::json args = {{"userId", 1}};
  auto listed = commands::find_command("list_saved_jobs")->handler(context, commands::Call{"list_saved_jobs", args});
  ASSERT_FALSE(listed.has_value());
  // The missing column surfaces only when a command uses it, as SQLite's own message.
  EXPECT_EQ(listed.error(), "no such column: job_json");
}

}  // namespace
}  // namespace razide::testing
