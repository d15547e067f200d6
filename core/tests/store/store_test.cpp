/*
 * Tests how the store opens and fails. The cases are a lock poisoned by a throwing body, creation
 * of the folder and tables with a WAL journal, refusal of a file that is not a database or of a
 * folder that cannot be made, tables of an older shape left as they are, and the busy timeout
 * while another connection holds the write lock. Commands run through TestContext or straight
 * through a handler from find_command, and SQLite and system errors come back as their own text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "settings/get_setting.hpp"
#include "store/database.hpp"
#include "support/sql.hpp"
#include "support/test_context.hpp"

namespace razide::testing {
namespace {

using commands::json;

TEST(PoisonedStoreTest, ABodyThatThrowsWhileHoldingTheLockPoisonsEveryStoreCommand) {
  TestContext ctx;
  exec_sql(*ctx.context.db, "INSERT INTO users (username, password_hash) VALUES ('ann', 'x')");
  // The row is stored under ai_provider so get_setting can be read before and after the lock is
  // poisoned.
  exec_sql(*ctx.context.db, "INSERT INTO app_settings (key, value) VALUES ('ai_provider', 'ollama')");
  EXPECT_EQ(settings::get_setting(ctx.context.db, "ai_provider", "claude"), "ollama");
  // The guard is destroyed while the exception unwinds with the lock still held. The test name and
  // the checks below show this poisons the store's lock.
  try {
    auto guard = ctx.context.db->lock();
    ASSERT_TRUE(guard.has_value());
    throw std::runtime_error("a body failed half-way");
  } catch (const std::runtime_error&) {
  }

  struct Case {
    const char* command;
    json args;
  };
  // Each store command gets valid arguments, so every failure comes from the poisoned lock and not
  // from decoding.
  for (const Case& c : {Case{"register_user", {{"username", "bob"}, {"password", "long enough"}}},
                        Case{"login_user", {{"username", "ann"}, {"password", "long enough"}}},
                        Case{"list_users", json::object()},
                        Case{"save_profile", {{"userId", 1}, {"dataJson", "{}"}}},
                        Case{"get_profile", {{"userId", 1}}},
                        Case{"save_preferences", {{"userId", 1}, {"prefsJson", "{}"}}},
                        Case{"get_preferences", {{"userId", 1}}},
                        Case{"save_job", {{"userId", 1}, {"jobHash", "h"}, {"jobJson", "{}"}}},
                        Case{"list_saved_jobs", {{"userId", 1}}},
                        Case{"set_job_status", {{"id", 1}, {"status", "applied"}}},
                        Case{"record_search", {{"userId", 1}, {"summaryJson", "{}"}}},
                        Case{"recent_searches", {{"userId", 1}, {"limit", 5}}},
                        Case{"get_ai_settings", json::object()},
                        Case{"set_ai_settings", {{"settings", {{"provider", "claude"}}}}}}) {
    auto result = ctx.call(c.command, c.args);
    ASSERT_FALSE(result.has_value()) << c.command;
    EXPECT_EQ(result.error(), "poisoned lock: another task failed inside") << c.command;
  }
  // get_setting does not report the poisoned lock. It returns its default.
  EXPECT_EQ(settings::get_setting(ctx.context.db, "ai_provider", "claude"), "claude")
      << "the settings reader falls back to its default";
  // Argument errors still come first.
  EXPECT_TRUE(ctx.call("get_profile", json::object()).error().starts_with("invalid args `userId`"));
}

TEST(StoreOpeningTest, CreatesTheFolderTheTablesAndAWalJournalAndKeepsRowsOnReopen) {
  TempDir dir;
  // Two missing folder levels, both created by setup_database.
  const auto folder = dir.path() / "nested" / "com.razide.dudador";
  {
    auto db = store::setup_database(folder);
    ASSERT_TRUE(db.has_value()) << db.error();
    exec_sql(**db, "INSERT INTO users (username, password_hash) VALUES ('ann', 'x')");
    // Lists the user tables by name, leaving out SQLite's internal ones.
    EXPECT_EQ(query_text(**db, "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                               "WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name)"),
              "app_settings,chat_messages,preferences,profiles,saved_jobs,search_history,users");
  }
  // The block has closed the store, and the file remains on disk.
  EXPECT_TRUE(std::filesystem::exists(folder / "razide_dudador.db"));
  // Another connection reads the mode back from the file itself.
  sqlite3* raw = nullptr;
  // A separate read-only connection still reports wal, because WAL mode is recorded in the
  // database file itself.
  ASSERT_EQ(sqlite3_open_v2((folder / "razide_dudador.db").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  store::Connection other(raw);
  auto mode = store::Statement::prepare(raw, "PRAGMA journal_mode");
  ASSERT_TRUE(*mode->step());
  EXPECT_EQ(mode->column_text(0), "wal");

  auto reopened = store::setup_database(folder);
  ASSERT_TRUE(reopened.has_value()) << reopened.error();
  // Reopening keeps the row written in the first block.
  EXPECT_EQ(query_text(**reopened, "SELECT username FROM users"), "ann");
}

TEST(StoreOpeningTest, AFileThatIsNotSqliteIsRefused) {
  TempDir dir;
  // The text is longer than SQLite's 100-byte header, so it is read as a header and rejected.
  std::ofstream(dir.path() / "razide_dudador.db") << "this is a plain text file, long enough to hold a header......"
                                                     "............................................................";
  auto db = store::setup_database(dir.path());
  ASSERT_FALSE(db.has_value());
  // SQLite's own message, passed through unchanged.
  EXPECT_EQ(db.error(), "file is not a database");
}

TEST(StoreOpeningTest, AFolderThatCannotBeCreatedGivesTheSystemsText) {
  TempDir dir;
  std::ofstream(dir.path() / "plain-file") << "x";
  // Root ignores permissions, but nobody can make a folder inside a regular file.
  auto db = store::setup_database(dir.path() / "plain-file" / "com.razide.dudador");
  ASSERT_FALSE(db.has_value());
  // The system error is given as its text followed by the errno number.
  EXPECT_EQ(db.error(), "Not a directory (os error 20)");
}

TEST(StoreOpeningTest, ATableWithoutAColumnKeepsItsShape) {
  TempDir dir;
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "razide_dudador.db").c_str(), &raw), SQLITE_OK);
    store::Connection old(raw);
    // A users table without password_hash.
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE users (id INTEGER PRIMARY KEY, username TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  auto db = store::setup_database(dir.path());
  ASSERT_TRUE(db.has_value()) << db.error();
  commands::CommandContext context{*db, std::make_shared<secrets::MemorySecretStore>(), nullptr};
  const json args = {{"username", "ann"}, {"password", "whatever1"}};
  auto login = commands::find_command("login_user")->handler(context, commands::Call{"login_user", args});
  ASSERT_FALSE(login.has_value());
  // Opening does not alter the table, so login fails with SQLite's missing-column text.
  EXPECT_EQ(login.error(), "no such column: password_hash");
}

TEST(StoreBusyTest, AWriterBlockedByAnotherConnectionFailsAfterTheBusyTimeout) {
  TestContext ctx;
  exec_sql(*ctx.context.db, "INSERT INTO users (username, password_hash) VALUES ('ann', 'x')");
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((ctx.dir.path() / "razide_dudador.db").c_str(), &raw), SQLITE_OK);
  store::Connection other(raw);
  // BEGIN IMMEDIATE takes the write lock on the other connection and keeps it until COMMIT.
  ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  const auto started = std::chrono::steady_clock::now();
  auto saved = ctx.call("save_profile", {{"userId", 1}, {"dataJson", "{}"}});
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), "database is locked");
  // The write waits out the store's busy timeout before failing. 4900 ms leaves slack below the
  // stated 5000 ms.
  EXPECT_GE(waited, std::chrono::milliseconds(4900)) << "the busy time-out is 5000 ms";
  // Readers are not blocked in WAL mode, and the write goes through once the other side is done.
  EXPECT_EQ(*ctx.call("get_profile", {{"userId", 1}}), nullptr);
  // Committing releases the write lock.
  ASSERT_EQ(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  // The same save now succeeds.
  EXPECT_EQ(*ctx.call("save_profile", {{"userId", 1}, {"dataJson", "{}"}}), nullptr);
}

}  // namespace
}  // namespace razide::testing
