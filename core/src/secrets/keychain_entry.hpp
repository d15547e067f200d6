#pragma once
#include <array>
#include <expected>
#include <string>
#include <string_view>

#include "secrets/secret_store.hpp"

namespace razide::secrets {

// The five API key names, the only items the application keeps in the keychain.
inline constexpr std::array<std::string_view, 5> kSecretNames = {
    "anthropic_api_key", "serpapi_api_key", "xai_api_key", "google_api_key", "openai_api_key",
};

// The keychain item of one key name: service = the application identifier, account = the name.
class KeychainEntry {
 public:
  KeychainEntry(SecretStore& store, std::string account) : store_(&store), account_(std::move(account)) {}

  std::expected<void, std::string> set_password(std::string_view password) { return store_->write(account_, password); }
  std::expected<std::string, std::string> get_password() { return store_->read(account_); }
  std::expected<void, std::string> delete_item() { return store_->remove(account_); }

 private:
  SecretStore* store_;
  std::string account_;
};

// Fails only when the name cannot serve as an item attribute (not UTF-8 text, or with a NUL).
std::expected<KeychainEntry, std::string> keychain_entry(SecretStore& store, std::string_view name);

// Whether the item of this name can be read; its text is never returned.
bool has_secret(SecretStore& store, std::string_view name);

}  // namespace razide::secrets
