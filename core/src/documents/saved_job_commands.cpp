#include "commands/args.hpp"
#include "documents/document_commands.hpp"
#include "documents/statement_runner.hpp"

namespace razide::documents {
namespace {

using Reply = commands::CommandResult::value_type;

// One saved_jobs row as a SavedJob record, members in field order.
std::expected<Reply, std::string> saved_job(const store::Statement& row) {
  auto id = row.read_int64(0);
  if (!id) return std::unexpected(id.error());
  Reply out = Reply::object();
  out["id"] = *id;
  for (const auto& [column, name] : {std::pair{1, "job_hash"}, {2, "job_json"}, {3, "status"}, {4, "saved_at"}}) {
    auto text = row.read_text(column);
    if (!text) return std::unexpected(text.error());
    out[name] = std::move(*text);
  }
  return out;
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
  Reply jobs = Reply::array();
  for (;;) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    auto job = saved_job(*statement);
    if (!job) return std::unexpected(job.error());
    jobs.push_back(std::move(*job));
  }
  return jobs;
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
