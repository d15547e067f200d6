/*
 * Loads and saves the provider list as one JSON text in app_settings under the chat_providers key.
 * Loading falls back to the built-in default text only when no readable stored text exists, and
 * both texts go through the same strict parser.
 */
#include "chat/provider_list_store.hpp"

#include <optional>

#include "chat/default_chat_providers.hpp"
#include "chat/parse_provider_list.hpp"
#include "store/sqlite.hpp"
#include "text/unicode.hpp"

namespace razide::chat {
namespace {

// Any failure to read a stored text counts as no stored list.
std::optional<std::string> stored_list_text(sqlite3* connection) {
  auto statement = store::Statement::prepare(connection, kSelectChatProvidersSql);
  if (!statement) return std::nullopt;
  auto row = statement->step();
  // A step error and an empty result both count as no stored row.
  if (!row || !*row) return std::nullopt;
  auto text = statement->column_text_if_text(0);
  if (!text || !text::is_valid_utf8(*text)) return std::nullopt;
  return text;
}

}  // namespace

std::expected<std::vector<ProviderCfg>, std::string> load_chat_providers(sqlite3* connection) {
  const auto stored = stored_list_text(connection);
  // A stored text that is valid UTF-8 but fails to parse is returned as an error rather than
  // replaced by the default.
  return parse_provider_list(stored ? std::string_view(*stored) : kDefaultChatProviders);
}

std::expected<void, std::string> store_chat_providers(sqlite3* connection, std::span<const ProviderCfg> list) {
  auto statement = store::Statement::prepare(connection, kUpsertChatProvidersSql);
  if (!statement) return std::unexpected(statement.error());
  // The upsert uses ?1 in both its insert and its update, so one bound text serves both branches.
  if (auto bound = statement->bind_text(1, serialize_provider_list(list)); !bound) {
    return std::unexpected(bound.error());
  }
  return statement->run();
}

}  // namespace razide::chat
