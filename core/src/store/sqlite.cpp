/*
 * Wraps SQLite's C calls so that each failure comes back as the connection's error text instead of
 * a result code. A caller prepares a Statement, binds values, then either steps row by row,
 * reading columns after each true step, or runs it to the end. Loose reads take whatever
 * conversion SQLite applies, while strict reads refuse another storage type with a message naming
 * the column.
 */
#include "store/sqlite.hpp"

namespace razide::store {

std::string error_text(sqlite3* db) {
  // A null connection has no message of its own; SQLite leaves the handle null only when it could
  // not allocate it.
  return db ? sqlite3_errmsg(db) : "out of memory";
}

std::expected<Statement, std::string> Statement::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  // The size is passed so SQLite reads only the view's bytes rather than up to a terminator; on
  // failure the handle may be null, which sqlite3_finalize accepts.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return std::unexpected(error_text(db));
  }
  return Statement(db, raw);
}

std::expected<void, std::string> Statement::bind_text(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call.
  if (sqlite3_bind_text64(stmt_.get(), index, value.data(), value.size(), SQLITE_TRANSIENT,
                          SQLITE_UTF8) != SQLITE_OK) {
    return std::unexpected(error_text(db_));
  }
  return {};
}

std::expected<void, std::string> Statement::bind_int64(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_.get(), index, value) != SQLITE_OK) {
    return std::unexpected(error_text(db_));
  }
  return {};
}

std::expected<bool, std::string> Statement::step() {
  const int rc = sqlite3_step(stmt_.get());
  // Any other code, including busy and constraint failures, becomes the connection's error text.
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return std::unexpected(error_text(db_));
}

std::expected<void, std::string> Statement::run() {
  // Rows that the statement does return are stepped past and dropped.
  for (;;) {
    auto row = step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return {};
  }
}

std::int64_t Statement::column_int64(int column) const {
  return sqlite3_column_int64(stmt_.get(), column);
}

namespace {

// The column's bytes as SQLite holds them until the next step; empty for NULL.
std::string_view text_view(sqlite3_stmt* stmt, int column) {
  const auto* bytes = sqlite3_column_text(stmt, column);
  const int size = sqlite3_column_bytes(stmt, column);
  return bytes ? std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
               : std::string_view();
}

}  // namespace

std::string Statement::column_text(int column) const { return std::string(text_view(stmt_.get(), column)); }

std::optional<std::string> Statement::column_text_if_text(int column) const {
  // Checking the type first keeps sqlite3_column_text from turning a stored number into text.
  if (sqlite3_column_type(stmt_.get(), column) != SQLITE_TEXT) return std::nullopt;
  return column_text(column);
}

bool Statement::column_is_null(int column) const {
  return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL;
}

namespace {

std::string type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    default: return "Null";
  }
}

// For example, an integer in column 2 named status gives "Invalid column type Integer at index: 2,
// name: status".
std::string invalid_column_type(sqlite3_stmt* stmt, int column) {
  const char* name = sqlite3_column_name(stmt, column);
  return "Invalid column type " + type_name(sqlite3_column_type(stmt, column)) + " at index: " +
         std::to_string(column) + ", name: " + (name ? name : "");
}

}  // namespace

std::expected<std::int64_t, std::string> Statement::read_int64(int column) const {
  if (sqlite3_column_type(stmt_.get(), column) != SQLITE_INTEGER) {
    return std::unexpected(invalid_column_type(stmt_.get(), column));
  }
  return column_int64(column);
}

std::expected<std::string, std::string> Statement::read_text(int column) const {
  auto text = read_text_view(column);
  if (!text) return std::unexpected(text.error());
  return std::string(*text);
}

std::expected<std::string_view, std::string> Statement::read_text_view(int column) const {
  if (sqlite3_column_type(stmt_.get(), column) != SQLITE_TEXT) {
    return std::unexpected(invalid_column_type(stmt_.get(), column));
  }
  return text_view(stmt_.get(), column);
}

}  // namespace razide::store
