/*
 * Reads one setting row as text and falls back to the given default on any failure. It works
 * either on a connection the caller has already locked, or by taking the store's lock itself.
 */
#include "settings/get_setting.hpp"

#include "store/sqlite.hpp"

namespace razide::settings {

std::string read_setting(sqlite3* connection, std::string_view key, std::string_view fallback) {
  auto statement = store::Statement::prepare(connection, "SELECT value FROM app_settings WHERE key = ?1");
  if (!statement || !statement->bind_text(1, key)) return std::string(fallback);
  auto row = statement->step();
  // A step error and a query with no row both give the default.
  if (!row || !*row) return std::string(fallback);
  // A stored value that is not text yields the default through value_or rather than an error.
  return statement->column_text_if_text(0).value_or(std::string(fallback));
}

std::string get_setting(const std::shared_ptr<store::DbState>& state, std::string_view key,
                        std::string_view fallback) {
  if (!state) return std::string(fallback);
  auto guard = state->lock();
  if (!guard) return std::string(fallback);
  return read_setting(guard->connection(), key, fallback);
}

}  // namespace razide::settings
