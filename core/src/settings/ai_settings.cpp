/*
 * Reads and writes the five AI settings in the app_settings table, each under its own key, with a
 * fallback value for any missing row. Both commands hold the database lock across all of their
 * statements.
 */
#include "settings/ai_settings.hpp"

#include "commands/args.hpp"
#include "settings/get_setting.hpp"
#include "store/sqlite.hpp"

namespace razide::settings {
namespace {

// An upsert: a new key gets a new row and an existing key has its value replaced, with ?2 bound
// once and used in both places.
std::expected<void, std::string> write_setting(sqlite3* db, std::string_view key, std::string_view value) {
  auto statement = store::Statement::prepare(db,
                                             "INSERT INTO app_settings (key, value) VALUES (?1, ?2)\n"
                                             "                 ON CONFLICT(key) DO UPDATE SET value = ?2");
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = statement->bind_text(1, key); !bound) return bound;
  if (auto bound = statement->bind_text(2, value); !bound) return bound;
  return statement->run();
}

}  // namespace

commands::CommandResult get_ai_settings(const commands::CommandContext& context, const commands::Call&) {
  // One lock across the five reads gives one consistent snapshot.
  auto guard = context.db->lock();
  if (!guard) return std::unexpected(guard.error());
  commands::json settings = commands::json::object();
  for (const auto& entry : kAiSettingKeys) {
    // read_setting never fails, so a missing or unreadable row shows as its fallback and the
    // command still succeeds.
    settings[std::string(entry.member)] = read_setting(guard->connection(), entry.key, entry.fallback);
  }
  return commands::sorted_reply(settings);
}

commands::CommandResult set_ai_settings(const commands::CommandContext& context, const commands::Call& call) {
  auto settings = commands::value_arg(call, "settings");
  if (!settings) return std::unexpected(settings.error());
  auto guard = context.db->lock();
  if (!guard) return std::unexpected(guard.error());
  // A value that is not an object is accepted and writes nothing.
  if (!settings->is_object()) return nullptr;
  // Each write is its own statement: a failure keeps the earlier ones and skips the rest.
  for (const auto& entry : kAiSettingKeys) {
    auto member = settings->find(entry.member);
    // A member that is absent or not a string, a number given for min_results for instance, is
    // skipped without error.
    if (member == settings->end() || !member->is_string()) continue;
    auto written = write_setting(guard->connection(), entry.key, member->get_ref<const std::string&>());
    if (!written) return std::unexpected(written.error());
  }
  return nullptr;
}

}  // namespace razide::settings
