/*
 * Reads and replaces the chat provider list under the database lock. Reading returns the list as
 * field-ordered JSON; replacing decodes the argument and returns null once it is stored.
 */
#include "chat/chat_commands.hpp"
#include "chat/provider_list_store.hpp"
#include "commands/args.hpp"

namespace razide::chat {

commands::CommandResult get_chat_providers(const commands::CommandContext& context, const commands::Call&) {
  std::expected<std::vector<ProviderCfg>, std::string> list;
  {
    auto guard = context.db->lock();
    if (!guard) return std::unexpected(guard.error());
    // The lock is released before the result is checked and turned into JSON.
    list = load_chat_providers(guard->connection());
  }
  if (!list) return std::unexpected(list.error());
  return provider_list_json(*list);
}

commands::CommandResult set_chat_providers(const commands::CommandContext& context, const commands::Call& call) {
  // The argument is decoded entry by entry before the lock is taken, so a malformed list stores
  // nothing.
  auto list = commands::record_arg<std::vector<ProviderCfg>>(call, "providers", provider_list_from_value);
  if (!list) return std::unexpected(list.error());
  auto guard = context.db->lock();
  if (!guard) return std::unexpected(guard.error());
  if (auto stored = store_chat_providers(guard->connection(), *list); !stored) {
    return std::unexpected(stored.error());
  }
  return nullptr;
}

}  // namespace razide::chat
