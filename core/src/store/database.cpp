#include "store/database.hpp"

#include <cstdlib>

#include "app/identity.hpp"
#include "store/private_files.hpp"
#include "store/schema.hpp"

namespace razide::store {
namespace {

std::expected<void, std::string> exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : error_text(db);
    sqlite3_free(message);
    return std::unexpected(text);
  }
  return {};
}

}  // namespace

std::expected<std::filesystem::path, std::string> resolve_data_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid per the XDG rules and are ignored.
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / kAppIdentifier;
  const char* home = std::getenv("HOME");
  if (!home || home[0] == '\0') return std::unexpected(std::string("unknown path: no home folder"));
  return std::filesystem::path(home) / ".local" / "share" / kAppIdentifier;
}

std::expected<std::shared_ptr<DbState>, std::string> setup_database(const std::filesystem::path& data_folder) {
  if (auto made = make_private_folder(data_folder); !made) return std::unexpected(made.error());
  const auto file = data_folder / kDatabaseFileName;
  // SQLite gives the -wal and -shm files the mode of the database file, so a
  // private database file keeps all three private.
  if (auto made = make_private_file(file); !made) return std::unexpected(made.error());
  for (const char* suffix : {"-wal", "-shm"}) {
    if (auto narrowed = narrow_to_owner(file.string() + suffix); !narrowed) return std::unexpected(narrowed.error());
  }

  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  Connection connection(raw);
  if (rc != SQLITE_OK) return std::unexpected(error_text(raw));
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 5000);
  if (auto fk = exec(raw, "PRAGMA foreign_keys = ON"); !fk) return std::unexpected(fk.error());
  if (auto wal = exec(raw, "PRAGMA journal_mode = WAL"); !wal) return std::unexpected(wal.error());
  for (const char* statement : kSchemaStatements) {
    if (auto created = exec(raw, statement); !created) return std::unexpected(created.error());
  }
  // An index is only a speed-up: a table of another shape, which has not the
  // indexed columns, still opens, and its commands fail as they would without it.
  for (const char* statement : kIndexStatements) (void)exec(raw, statement);
  return std::make_shared<DbState>(std::move(connection));
}

}  // namespace razide::store
