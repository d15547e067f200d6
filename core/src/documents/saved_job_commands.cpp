#include <charconv>

#include "commands/args.hpp"
#include "commands/reply_writer.hpp"
#include "documents/document_commands.hpp"
#include "documents/statement_runner.hpp"

namespace razide::documents {
namespace {

// Appends one saved_jobs row as a SavedJob record, members in field order.
std::expected<void, std::string> append_saved_job(const store::Statement& row, commands::JsonBytes& out) {
  auto id = row.read_int64(0);
  if (!id) return std::unexpected(id.error());
  char digits[24];
  commands::append_raw("{\"id\":", out);
  commands::append_raw(std::string_view(digits, std::to_chars(digits, digits + sizeof digits, *id).ptr), out);
  for (const auto& [column, member] : {std::pair{1, ",\"job_hash\":"}, {2, ",\"job_json\":"},
                                       {3, ",\"status\":"}, {4, ",\"saved_at\":"}}) {
    auto text = row.read_text_view(column);
    if (!text) return std::unexpected(text.error());
    commands::append_raw(member, out);
    commands::append_json_string(*text, out);
  }
  commands::append_raw("}", out);
  return {};
}

}  // namespace

commands::CommandResult save_job(const commands::CommandContext& context, const commands::Call& call) {
  auto user_id = commands::i64_arg(call, "userId");
  if (!user_id) return std::unexpected(user_id.error());
  auto job_hash = commands::string_arg(call, "jobHash");
  if (!job_hash) return std::unexpected(job_hash.error());
  auto job_json = commands::string_arg(call, "jobJson");
  if (!job_json) return std::unexpected(job_json.error());
  // A job saved again keeps its row id, status and first save time; only the document is refreshed.
  auto written = run_write(*context.db,
                           "INSERT INTO saved_jobs (user_id, job_hash, job_json) VALUES (?1, ?2, ?3)\n"
                           "         ON CONFLICT(user_id, job_hash) DO UPDATE SET job_json = ?3",
                           {*user_id, *job_hash, *job_json});
  if (!written) return std::unexpected(written.error());
  return nullptr;
}

commands::CommandResult list_saved_jobs(const commands::CommandContext& context, const commands::Call& call) {
  auto user_id = commands::i64_arg(call, "userId");
  if (!user_id) return std::unexpected(user_id.error());
  auto guard = context.db->lock();
  if (!guard) return std::unexpected(guard.error());
  auto statement = prepare_bound(
      guard->connection(),
      "SELECT id, job_hash, job_json, status, saved_at FROM saved_jobs WHERE user_id = ?1 ORDER BY saved_at DESC",
      {*user_id});
  if (!statement) return std::unexpected(statement.error());
  // The list can hold tens of megabytes: it is written as JSON text straight
  // from the rows rather than built as a value first, into a buffer sized
  // after the first row for all of them, so that it is rarely copied.
  auto count = prepare_bound(guard->connection(), "SELECT count(*) FROM saved_jobs WHERE user_id = ?1", {*user_id});
  if (!count) return std::unexpected(count.error());
  if (auto counted = count->step(); !counted) return std::unexpected(counted.error());
  const auto rows = static_cast<std::size_t>(count->column_int64(0));
  commands::JsonBytes jobs;
  commands::append_raw("[", jobs);
  for (std::size_t written = 0;; ++written) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    if (written > 0) commands::append_raw(",", jobs);
    if (auto appended = append_saved_job(*statement, jobs); !appended) return std::unexpected(appended.error());
    if (written == 0) jobs.reserve(jobs.size() * rows * 5 / 4);
  }
  commands::append_raw("]", jobs);
  return commands::written_reply(std::move(jobs));
}

commands::CommandResult set_job_status(const commands::CommandContext& context, const commands::Call& call) {
  auto id = commands::i64_arg(call, "id");
  if (!id) return std::unexpected(id.error());
  auto status = commands::string_arg(call, "status");
  if (!status) return std::unexpected(status.error());
  auto written = run_write(*context.db, "UPDATE saved_jobs SET status = ?2 WHERE id = ?1", {*id, *status});
  if (!written) return std::unexpected(written.error());
  return nullptr;
}

}  // namespace razide::documents
