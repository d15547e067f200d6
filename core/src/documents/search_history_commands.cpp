/*
 * Appends one search summary per call to a user's history and reads the newest back. Unlike the
 * profile texts, each record_search inserts a new row, so repeated identical searches are all
 * kept.
 */
#include "commands/args.hpp"
#include "documents/document_commands.hpp"
#include "documents/statement_runner.hpp"

namespace razide::documents {

commands::CommandResult record_search(const commands::CommandContext& context, const commands::Call& call) {
  auto user_id = commands::i64_arg(call, "userId");
  if (!user_id) return std::unexpected(user_id.error());
  auto summary_json = commands::string_arg(call, "summaryJson");
  if (!summary_json) return std::unexpected(summary_json.error());
  auto written = run_write(*context.db, "INSERT INTO search_history (user_id, summary_json) VALUES (?1, ?2)",
                           {*user_id, *summary_json});
  if (!written) return std::unexpected(written.error());
  return nullptr;
}

commands::CommandResult recent_searches(const commands::CommandContext& context, const commands::Call& call) {
  auto user_id = commands::i64_arg(call, "userId");
  if (!user_id) return std::unexpected(user_id.error());
  auto limit = commands::i64_arg(call, "limit");
  if (!limit) return std::unexpected(limit.error());
  // The guard is declared before the statement, so the statement is destroyed first, and the
  // connection stays locked for every step of the loop below.
  auto guard = context.db->lock();
  if (!guard) return std::unexpected(guard.error());
  // SQLite's LIMIT: 0 gives no rows, a negative value gives them all.
  auto statement = prepare_bound(
      guard->connection(),
      "SELECT summary_json FROM search_history WHERE user_id = ?1 ORDER BY created_at DESC LIMIT ?2",
      {*user_id, *limit});
  if (!statement) return std::unexpected(statement.error());
  // Each summary goes in as a string, unparsed. With no matching rows the reply is an empty array,
  // not null.
  commands::ReplyJson summaries = commands::ReplyJson::array();
  for (;;) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    auto summary = statement->read_text(0);
    if (!summary) return std::unexpected(summary.error());
    summaries.push_back(std::move(*summary));
  }
  return summaries;
}

}  // namespace razide::documents
