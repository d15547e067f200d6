/*
 * Reads every user name under the store lock, which stays held until the function returns, and
 * collects the names into a JSON array. An empty table gives an empty array. A prepare, step or
 * read error is returned as its text.
 */
#include "accounts/account_commands.hpp"

namespace razide::accounts {

commands::CommandResult list_users(const commands::CommandContext& context, const commands::Call&) {
  auto guard = context.db->lock();
  if (!guard) return std::unexpected(guard.error());
  auto statement = store::Statement::prepare(guard->connection(), "SELECT username FROM users ORDER BY username");
  if (!statement) return std::unexpected(statement.error());
  commands::ReplyJson names = commands::ReplyJson::array();
  for (;;) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    // step yields false once no row is left.
    if (!*row) break;
    auto name = statement->read_text(0);
    if (!name) return std::unexpected(name.error());
    names.push_back(std::move(*name));
  }
  return names;
}

}  // namespace razide::accounts
