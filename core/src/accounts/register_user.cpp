/*
 * Validates a new account's name and password, hashes the password before taking the store lock,
 * then inserts the row under the lock and returns a Session with the new row id. Both lengths
 * count code points, not bytes. A store error whose text mentions UNIQUE becomes the taken-name
 * message.
 */
#include "accounts/account_commands.hpp"
#include "accounts/password_hash.hpp"
#include "accounts/session.hpp"
#include "commands/args.hpp"
#include "text/unicode.hpp"

namespace razide::accounts {

commands::CommandResult register_user(const commands::CommandContext& context, const commands::Call& call) {
  auto username_arg = commands::string_arg(call, "username");
  if (!username_arg) return std::unexpected(username_arg.error());
  auto password = commands::string_arg(call, "password");
  if (!password) return std::unexpected(password.error());

  const std::string username = text::trim_white_space(*username_arg);
  // Counted after trimming, so "  a  " becomes "a", one code point, and is refused.
  if (text::code_point_count(username) < 2) {
    return std::unexpected(std::string("Username must be at least 2 characters."));
  }
  if (text::code_point_count(*password) < 8) {
    return std::unexpected(std::string("Password must be at least 8 characters."));
  }
  // Hashing takes a quarter of a second; other commands must not wait for the store meanwhile.
  auto hash = hash_password(*password);
  if (!hash) return std::unexpected(hash.error());

  auto guard = context.db->lock();
  if (!guard) return std::unexpected(guard.error());
  sqlite3* db = guard->connection();
  // The lambda folds the prepare, both binds and the run into one result, so a single check below
  // can sort the errors.
  auto inserted = [&]() -> std::expected<void, std::string> {
    auto statement = store::Statement::prepare(db, "INSERT INTO users (username, password_hash) VALUES (?1, ?2)");
    if (!statement) return std::unexpected(statement.error());
    if (auto bound = statement->bind_text(1, username); !bound) return bound;
    if (auto bound = statement->bind_text(2, *hash); !bound) return bound;
    return statement->run();
  }();
  if (!inserted) {
    if (inserted.error().find("UNIQUE") != std::string::npos) {
      return std::unexpected(std::string("That username is already taken on this device."));
    }
    return std::unexpected(inserted.error());
  }
  // Read while the guard still holds the lock, so no other command's insert on the shared
  // connection can come between the insert and this id.
  return to_json(Session{sqlite3_last_insert_rowid(db), username});
}

}  // namespace razide::accounts
