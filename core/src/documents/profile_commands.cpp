/*
 * Stores one profile text and one preferences text per user, kept exactly as the caller sent them,
 * and reads them back. Each save command upserts a single row keyed by user_id through run_write.
 * Each get command reads that row through read_first_text, and text_or_null turns the reading into
 * the command's result.
 */
#include "commands/args.hpp"
#include "documents/document_commands.hpp"
#include "documents/statement_runner.hpp"

namespace razide::documents {
namespace {

// An error passes through unchanged. No row becomes a null result, so a user who never saved reads
// null rather than an error. Otherwise the stored text is returned as a string, unparsed.
commands::CommandResult text_or_null(std::expected<std::optional<std::string>, std::string> read) {
  if (!read) return std::unexpected(read.error());
  if (!*read) return nullptr;
  return std::move(**read);
}

}  // namespace

commands::CommandResult save_profile(const commands::CommandContext& context, const commands::Call& call) {
  auto user_id = commands::i64_arg(call, "userId");
  if (!user_id) return std::unexpected(user_id.error());
  auto data_json = commands::string_arg(call, "dataJson");
  if (!data_json) return std::unexpected(data_json.error());
  // A second save for the same user overwrites data_json and refreshes updated_at on the existing
  // row. ?2 is bound once and serves both the insert and the update.
  auto written = run_write(*context.db,
                           "INSERT INTO profiles (user_id, data_json, updated_at) VALUES (?1, ?2, datetime('now'))\n"
                           "         ON CONFLICT(user_id) DO UPDATE SET data_json = ?2, updated_at = datetime('now')",
                           {*user_id, *data_json});
  if (!written) return std::unexpected(written.error());
  return nullptr;
}

commands::CommandResult get_profile(const commands::CommandContext& context, const commands::Call& call) {
  auto user_id = commands::i64_arg(call, "userId");
  if (!user_id) return std::unexpected(user_id.error());
  return text_or_null(read_first_text(*context.db, "SELECT data_json FROM profiles WHERE user_id = ?1", {*user_id}));
}

commands::CommandResult save_preferences(const commands::CommandContext& context, const commands::Call& call) {
  auto user_id = commands::i64_arg(call, "userId");
  if (!user_id) return std::unexpected(user_id.error());
  auto prefs_json = commands::string_arg(call, "prefsJson");
  if (!prefs_json) return std::unexpected(prefs_json.error());
  // Same upsert as save_profile, on the preferences table, so each user keeps one preferences row.
  auto written =
      run_write(*context.db,
                "INSERT INTO preferences (user_id, prefs_json, updated_at) VALUES (?1, ?2, datetime('now'))\n"
                "         ON CONFLICT(user_id) DO UPDATE SET prefs_json = ?2, updated_at = datetime('now')",
                {*user_id, *prefs_json});
  if (!written) return std::unexpected(written.error());
  return nullptr;
}

commands::CommandResult get_preferences(const commands::CommandContext& context, const commands::Call& call) {
  auto user_id = commands::i64_arg(call, "userId");
  if (!user_id) return std::unexpected(user_id.error());
  return text_or_null(
      read_first_text(*context.db, "SELECT prefs_json FROM preferences WHERE user_id = ?1", {*user_id}));
}

}  // namespace razide::documents
