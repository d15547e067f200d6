#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace razide::store {

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// The connection's current error text, as SQLite words it.
std::string error_text(sqlite3* db);

// One prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  static std::expected<Statement, std::string> prepare(sqlite3* db, std::string_view sql);

  std::expected<void, std::string> bind_text(int index, std::string_view value);
  std::expected<void, std::string> bind_int64(int index, std::int64_t value);

  // true when a row is ready, false when the statement is done.
  std::expected<bool, std::string> step();
  // Steps until done, for statements that return no rows.
  std::expected<void, std::string> run();

  std::int64_t column_int64(int column) const;
  std::string column_text(int column) const;
  // The column's text, or nothing when its value is not text.
  std::optional<std::string> column_text_if_text(int column) const;
  bool column_is_null(int column) const;
  // Strict reads: a value of another storage type is an error naming the column.
  std::expected<std::int64_t, std::string> read_int64(int column) const;
  std::expected<std::string, std::string> read_text(int column) const;
  // The same read without a copy: the view is valid until the next step.
  std::expected<std::string_view, std::string> read_text_view(int column) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

}  // namespace razide::store
