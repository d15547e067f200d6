#pragma once
#include <expected>
#include <string>
#include <string_view>

namespace razide::secrets {

// The platform secret store, addressed by the application identifier as the
// service and the key name as the account. Errors carry the store's own text.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // Adds the item, or replaces the password of an existing one.
  virtual std::expected<void, std::string> write(std::string_view account, std::string_view password) = 0;
  // The stored password; any failure (no item included) is an error.
  virtual std::expected<std::string, std::string> read(std::string_view account) = 0;
  virtual std::expected<void, std::string> remove(std::string_view account) = 0;
};

}  // namespace razide::secrets
