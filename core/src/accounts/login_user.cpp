/*
 * Looks up the trimmed user name and checks the given password against its stored bcrypt text,
 * returning a Session of the row id and the trimmed name. A missing account and a wrong password
 * give different messages. A stored text that is not bcrypt returns verify_password's error.
 */
#include "accounts/account_commands.hpp"
#include "accounts/password_hash.hpp"
#include "accounts/session.hpp"
#include "commands/args.hpp"
#include "text/unicode.hpp"

namespace razide::accounts {

commands::CommandResult login_user(const commands::CommandContext& context, const commands::Call& call) {
  auto username_arg = commands::string_arg(call, "username");
  if (!username_arg) return std::unexpected(username_arg.error());
  auto password = commands::string_arg(call, "password");
  if (!password) return std::unexpected(password.error());
  // Only the name is trimmed; the password is checked exactly as given. A name of " ab " finds the
  // account stored as "ab".
  const std::string username = text::trim_white_space(*username_arg);

  // The lock stays held through the password check, until the statement is finished.
  auto guard = context.db->lock();
  if (!guard) return std::unexpected(guard.error());
  auto statement =
      store::Statement::prepare(guard->connection(), "SELECT id, password_hash FROM users WHERE username = ?1");
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = statement->bind_text(1, username); !bound) return std::unexpected(bound.error());
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(std::string("No account with that username on this device."));
  auto id = statement->read_int64(0);
  if (!id) return std::unexpected(id.error());
  auto stored_hash = statement->read_text(1);
  if (!stored_hash) return std::unexpected(stored_hash.error());

  auto matches = verify_password(*password, *stored_hash);
  if (!matches) return std::unexpected(matches.error());
  if (!*matches) return std::unexpected(std::string("Incorrect password."));
  // The Session carries the trimmed name, not the raw argument.
  return to_json(Session{*id, username});
}

}  // namespace razide::accounts
