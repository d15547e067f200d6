/*
 * Stores, lists and deletes a user's chat messages in the chat_messages table. Each command reads
 * userId from the call first and only then holds the database lock while its statement runs.
 * Listing collects rows inside a block, so the lock is released before the JSON array is built,
 * and every column of every row must be valid UTF-8 text or the whole listing fails. Append and
 * clear return null on success, and every failure passes the argument, lock or database error text
 * through unchanged.
 */
#include "chat/chat_commands.hpp"
#include "commands/args.hpp"
#include "store/sqlite.hpp"
#include "text/unicode.hpp"

namespace razide::chat {
namespace {

// One listed message as read from the store, before it becomes a JSON object.
struct ChatRow {
  std::string role;
  std::string content;
  std::string provider;
};

// A column the store holds as anything but well-formed text fails the whole listing.
std::expected<std::string, std::string> row_text(const store::Statement& statement, int column,
                                                 std::string_view name) {
  auto text = statement.column_text_if_text(column);
  if (!text) {
    return std::unexpected("Invalid column type at index: " + std::to_string(column) + ", name: " + std::string(name));
  }
  // The type check runs before the UTF-8 check, so a column that is not text reports its type
  // rather than its bytes.
  if (!text::is_valid_utf8(*text)) {
    return std::unexpected("Invalid UTF-8 text at index: " + std::to_string(column) + ", name: " + std::string(name));
  }
  return std::move(*text);
}

// Each row becomes an object with role, content and provider in that order; an empty history gives
// an empty array.
nlohmann::ordered_json rows_json(const std::vector<ChatRow>& rows) {
  auto out = nlohmann::ordered_json::array();
  for (const auto& row : rows) {
    nlohmann::ordered_json entry;
    entry["role"] = row.role;
    entry["content"] = row.content;
    entry["provider"] = row.provider;
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace

// Every argument is read before the lock is taken, so a call with a missing or mistyped argument
// never touches the database.
commands::CommandResult append_chat_message(const commands::CommandContext& context, const commands::Call& call) {
  auto user_id = commands::i64_arg(call, "userId");
  if (!user_id) return std::unexpected(user_id.error());
  auto role = commands::string_arg(call, "role");
  if (!role) return std::unexpected(role.error());
  auto content = commands::string_arg(call, "content");
  if (!content) return std::unexpected(content.error());
  auto provider = commands::string_arg(call, "provider");
  if (!provider) return std::unexpected(provider.error());

  auto guard = context.db->lock();
  if (!guard) return std::unexpected(guard.error());
  auto statement = store::Statement::prepare(
      guard->connection(), "INSERT INTO chat_messages (user_id, role, content, provider) VALUES (?1, ?2, ?3, ?4)");
  if (!statement) return std::unexpected(statement.error());
  // All four binds run while the list is built; the loop then returns the first failure in
  // parameter order.
  for (auto bound : {statement->bind_int64(1, *user_id), statement->bind_text(2, *role),
                     statement->bind_text(3, *content), statement->bind_text(4, *provider)}) {
    if (!bound) return std::unexpected(bound.error());
  }
  if (auto done = statement->run(); !done) return std::unexpected(done.error());
  return nullptr;
}

commands::CommandResult list_chat_messages(const commands::CommandContext& context, const commands::Call& call) {
  auto user_id = commands::i64_arg(call, "userId");
  if (!user_id) return std::unexpected(user_id.error());

  std::vector<ChatRow> rows;
  {
    // The lock lives only in this block, so it is released before the rows are turned into JSON.
    auto guard = context.db->lock();
    if (!guard) return std::unexpected(guard.error());
    // Rows come back in ascending id order, lowest id first.
    auto statement = store::Statement::prepare(
        guard->connection(), "SELECT role, content, provider FROM chat_messages WHERE user_id = ?1 ORDER BY id ASC");
    if (!statement) return std::unexpected(statement.error());
    if (auto bound = statement->bind_int64(1, *user_id); !bound) return std::unexpected(bound.error());
    for (;;) {
      auto row = statement->step();
      if (!row) return std::unexpected(row.error());
      // A false step result means no rows remain; an error stops the listing with nothing
      // returned.
      if (!*row) break;
      auto role = row_text(*statement, 0, "role");
      if (!role) return std::unexpected(role.error());
      auto content = row_text(*statement, 1, "content");
      if (!content) return std::unexpected(content.error());
      auto provider = row_text(*statement, 2, "provider");
      if (!provider) return std::unexpected(provider.error());
      rows.push_back({std::move(*role), std::move(*content), std::move(*provider)});
    }
  }
  return rows_json(rows);
}

commands::CommandResult clear_chat(const commands::CommandContext& context, const commands::Call& call) {
  auto user_id = commands::i64_arg(call, "userId");
  if (!user_id) return std::unexpected(user_id.error());

  auto guard = context.db->lock();
  if (!guard) return std::unexpected(guard.error());
  // Deletes every message of the user; a user with no messages still succeeds.
  auto statement = store::Statement::prepare(guard->connection(), "DELETE FROM chat_messages WHERE user_id = ?1");
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = statement->bind_int64(1, *user_id); !bound) return std::unexpected(bound.error());
  if (auto done = statement->run(); !done) return std::unexpected(done.error());
  return nullptr;
}

}  // namespace razide::chat
