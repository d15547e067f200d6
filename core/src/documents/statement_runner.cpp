/*
 * Lock the store, prepare SQL and bind parameters for the document commands. prepare_bound is the
 * shared step. run_write and read_first_text each take the lock, call it and release the lock on
 * return. Commands that step many rows call prepare_bound themselves under a lock they hold.
 */
#include "documents/statement_runner.hpp"

namespace razide::documents {

std::expected<store::Statement, std::string> prepare_bound(sqlite3* db, std::string_view sql,
                                                            std::initializer_list<Parameter> parameters) {
  auto statement = store::Statement::prepare(db, sql);
  if (!statement) return std::unexpected(statement.error());
  // SQLite numbers parameters from 1, so the list's first entry binds ?1. Binding stops at the
  // first failure and returns that error.
  int index = 1;
  for (const auto& parameter : parameters) {
    auto bound = std::visit(
        [&](const auto& value) {
          // Any alternative that is not int64_t is the string_view, which is bound as text.
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::int64_t>) {
            return statement->bind_int64(index, value);
          } else {
            return statement->bind_text(index, value);
          }
        },
        parameter);
    if (!bound) return std::unexpected(bound.error());
    ++index;
  }
  return statement;
}

std::expected<void, std::string> run_write(store::DbState& state, std::string_view sql,
                                           std::initializer_list<Parameter> parameters) {
  auto guard = state.lock();
  if (!guard) return std::unexpected(guard.error());
  auto statement = prepare_bound(guard->connection(), sql, parameters);
  if (!statement) return std::unexpected(statement.error());
  return statement->run();
}

std::expected<std::optional<std::string>, std::string> read_first_text(store::DbState& state, std::string_view sql,
                                                                       std::initializer_list<Parameter> parameters) {
  auto guard = state.lock();
  if (!guard) return std::unexpected(guard.error());
  auto statement = prepare_bound(guard->connection(), sql, parameters);
  if (!statement) return std::unexpected(statement.error());
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  // A query with no row is a success holding no value, kept apart from a failed step.
  if (!*row) return std::optional<std::string>();
  auto text = statement->read_text(0);
  if (!text) return std::unexpected(text.error());
  return std::optional<std::string>(std::move(*text));
}

}  // namespace razide::documents
