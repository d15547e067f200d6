/*
 * Reads one key through its keychain entry. An entry error passes through as it is, and any read
 * failure becomes a message asking the user to add the key.
 */
#include "secrets/get_secret.hpp"

#include "secrets/keychain_entry.hpp"

namespace razide::secrets {

std::expected<std::string, std::string> get_secret(SecretStore& store, std::string_view name) {
  auto entry = keychain_entry(store, name);
  if (!entry) return std::unexpected(entry.error());
  auto password = entry->get_password();
  // Every read failure maps to this text, not only a missing item, so the store's own error text
  // is dropped.
  if (!password) return std::unexpected("Missing key '" + std::string(name) + "'. Add it in Settings.");
  return std::move(*password);
}

}  // namespace razide::secrets
