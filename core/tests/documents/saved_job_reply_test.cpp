/*
 * Checks that list_saved_jobs, once written to text by write_reply, gives the same bytes as
 * building a ReplyJson array record by record and dumping it. Rows are inserted directly through
 * Statement, so every text column holds awkward text: escapes, control characters with an embedded
 * NUL, line separators, non-BMP characters, invalid UTF-8 and the empty string.
 */
#include <gtest/gtest.h>

#include "commands/reply_writer.hpp"
#include "support/sql.hpp"
#include "support/test_context.hpp"

namespace razide::testing {
namespace {

// The list as it was written before the rows were written straight to text:
// a value built record by record, then dumped by the library.
std::string listed_through_a_value(store::DbState& db, std::int64_t user) {
  // Holding the lock guard for the whole function keeps the statement's connection in use by this
  // reader alone.
  auto guard = db.lock();
  EXPECT_TRUE(guard.has_value());
  auto rows = store::Statement::prepare(
      guard->connection(),
      "SELECT id, job_hash, job_json, status, saved_at FROM saved_jobs WHERE user_id = ?1 ORDER BY saved_at DESC");
  EXPECT_TRUE(rows.has_value());
  EXPECT_TRUE(rows->bind_int64(1, user).has_value());
  commands::ReplyJson list = commands::ReplyJson::array();
  // step yields an expected boolean: true while a row is ready, false at the end.
  while (*rows->step()) {
    commands::ReplyJson job = commands::ReplyJson::object();
    job["id"] = rows->column_int64(0);
    for (const auto& [column, name] : {std::pair{1, "job_hash"}, {2, "job_json"}, {3, "status"}, {4, "saved_at"}}) {
      job[name] = rows->column_text(column);
    }
    list.push_back(std::move(job));
  }
  // The dump is compact (-1) and keeps non-ASCII as UTF-8 (ensure_ascii false). With
  // error_handler_t::replace, invalid UTF-8 sequences are written as U+FFFD instead of throwing.
  return list.dump(-1, ' ', false, commands::ReplyJson::error_handler_t::replace);
}

TEST(SavedJobReplyTest, AwkwardTextIsWrittenByteForByteAsTheLibraryDumpedIt) {
  TestContext ctx;
  exec_sql(*ctx.context.db, "INSERT INTO users (username, password_hash) VALUES ('ann', 'x')");
  // The second string is built with an explicit length of 39 so the NUL and the text after it are
  // kept.
  const std::vector<std::string> awkward = {
      R"({"title":"say \"hi\"","path":"C:\\jobs\\"})",
      std::string("controls \x01\x08\x09\x0a\x0c\x0d\x1f\x7f and a NUL \0 inside", 39),
      "separators \u2028\u2029, caf\u00e9, \U0001F600, \uFFFF",
      "invalid \xC0\xAF overlong, \xED\xA0\x80 surrogate, \x80 lone, cut \xE2\x82",
      "",
  };
  {
    auto guard = ctx.context.db->lock();
    ASSERT_TRUE(guard.has_value());
    // The five strings are rotated across the columns, so each column sees each string. For i = 0,
    // job_hash gets awkward[1], job_json awkward[0], status awkward[2] and saved_at awkward[3].
    // Odd rows get a fixed time instead.
    for (std::size_t i = 0; i < awkward.size(); ++i) {
      auto insert = store::Statement::prepare(
          guard->connection(),
          "INSERT INTO saved_jobs (user_id, job_hash, job_json, status, saved_at) VALUES (1, ?1, ?2, ?3, ?4)");
      ASSERT_TRUE(insert.has_value());
      ASSERT_TRUE(insert->bind_text(1, awkward[(i + 1) % awkward.size()]).has_value());
      ASSERT_TRUE(insert->bind_text(2, awkward[i]).has_value());
      ASSERT_TRUE(insert->bind_text(3, awkward[(i + 2) % awkward.size()]).has_value());
      ASSERT_TRUE(insert->bind_text(4, i % 2 ? "2024-01-01 00:00:00" : awkward[(i + 3) % awkward.size()]).has_value());
      ASSERT_TRUE(insert->run().has_value());
    }
  }
  const commands::json args = {{"userId", 1}};
  const auto* list_saved_jobs = commands::find_command("list_saved_jobs");
  // The handler is called directly, with no bridge in between.
  auto listed = list_saved_jobs->handler(ctx.context, commands::Call{list_saved_jobs->name, args});
  ASSERT_TRUE(listed.has_value()) << listed.error();
  const std::string written = commands::write_reply(*listed);
  EXPECT_EQ(written, listed_through_a_value(*ctx.context.db, 1));
  // Wrapped in the bridge's ok member, the list text appears unchanged inside {"ok":...}.
  EXPECT_EQ(commands::write_reply({{"ok", *listed}}), "{\"ok\":" + written + "}") << "inside the bridge's answer";
  // Parsing the text back yields one entry for each of the five inserted rows.
  EXPECT_EQ(commands::ReplyJson::parse(written).size(), awkward.size());
}

// Account 7 has no rows, and its list is written as the text "[]".
TEST(SavedJobReplyTest, AnAccountWithoutSavedJobsGetsAnEmptyListText) {
  TestContext ctx;
  const commands::json args = {{"userId", 7}};
  const auto* list_saved_jobs = commands::find_command("list_saved_jobs");
  auto listed = list_saved_jobs->handler(ctx.context, commands::Call{list_saved_jobs->name, args});
  ASSERT_TRUE(listed.has_value()) << listed.error();
  EXPECT_EQ(commands::write_reply(*listed), "[]");
}

}  // namespace
}  // namespace razide::testing
