/*
 * Keeps keys in a mutex-guarded ordered map. A missing item gives the same text the libsecret
 * store uses, so callers see one message for both stores.
 */
#pragma once
#include <map>
#include <mutex>

#include "secrets/secret_store.hpp"

namespace razide::secrets {

// Keeps keys in the process only: for tests and the test bridge's default.
class MemorySecretStore final : public SecretStore {
 public:
  std::expected<void, std::string> write(std::string_view account, std::string_view password) override {
    std::lock_guard lock(mutex_);
    // Writing an account that already exists replaces its password, as the interface requires.
    items_[std::string(account)] = std::string(password);
    return {};
  }
  std::expected<std::string, std::string> read(std::string_view account) override {
    std::lock_guard lock(mutex_);
    auto it = items_.find(std::string(account));
    if (it == items_.end()) return std::unexpected(std::string("No matching entry found in secure storage"));
    return it->second;
  }
  std::expected<void, std::string> remove(std::string_view account) override {
    std::lock_guard lock(mutex_);
    // erase returns how many entries it removed, so zero means no item existed and the call fails.
    if (items_.erase(std::string(account)) == 0) {
      return std::unexpected(std::string("No matching entry found in secure storage"));
    }
    return {};
  }

 private:
  std::mutex mutex_;
  // std::less<> permits lookup without a key copy, but each method still builds a std::string to
  // search with.
  std::map<std::string, std::string, std::less<>> items_;
};

}  // namespace razide::secrets
