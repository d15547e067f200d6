/*
 * Checks a key name before it becomes an item's account, and answers whether that item can be
 * read.
 */
#include "secrets/keychain_entry.hpp"

#include "text/unicode.hpp"

namespace razide::secrets {

std::expected<KeychainEntry, std::string> keychain_entry(SecretStore& store, std::string_view name) {
  if (!text::is_valid_utf8(name) || name.find('\0') != std::string_view::npos) {
    return std::unexpected(std::string("Invalid keychain entry: the account name is not valid text"));
  }
  return KeychainEntry(store, std::string(name));
}

bool has_secret(SecretStore& store, std::string_view name) {
  auto entry = keychain_entry(store, name);
  // An invalid name and a failed read both count as absent. The password is fetched but only its
  // presence is returned.
  return entry && entry->get_password().has_value();
}

}  // namespace razide::secrets
