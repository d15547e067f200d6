/*
 * Handles the two secret commands. set_secret checks the name against the fixed list, then stores
 * the trimmed value or clears the item when the value is blank. secret_status reports, for every
 * listed name, whether its key can be read.
 */
#include "secrets/secret_commands.hpp"

#include <algorithm>

#include "commands/args.hpp"
#include "secrets/keychain_entry.hpp"
#include "text/unicode.hpp"

namespace razide::secrets {

commands::CommandResult set_secret(const commands::CommandContext& context, const commands::Call& call) {
  auto name = commands::string_arg(call, "name");
  if (!name) return std::unexpected(name.error());
  auto value = commands::string_arg(call, "value");
  if (!value) return std::unexpected(value.error());
  // Only the five listed names ever reach the keychain; any other name is refused before an entry
  // is formed.
  if (std::ranges::find(kSecretNames, *name) == kSecretNames.end()) {
    return std::unexpected(std::string("Unknown secret name."));
  }
  auto entry = keychain_entry(*context.secrets, *name);
  if (!entry) return std::unexpected(entry.error());
  // Surrounding white space is trimmed first, so a value made only of spaces counts as blank and
  // clears the key.
  const std::string key = text::trim_white_space(*value);
  if (key.empty()) {
    // Saving a blank key removes the stored one; a missing item is not an error.
    (void)entry->delete_item();
    return nullptr;
  }
  auto written = entry->set_password(key);
  if (!written) return std::unexpected(written.error());
  return nullptr;
}

commands::CommandResult secret_status(const commands::CommandContext& context, const commands::Call&) {
  commands::json status = commands::json::object();
  // has_secret fetches the password but yields only a bool, so no key text enters the reply.
  for (std::string_view name : kSecretNames) status[std::string(name)] = has_secret(*context.secrets, name);
  return commands::sorted_reply(status);
}

}  // namespace razide::secrets
