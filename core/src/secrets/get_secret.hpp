#pragma once
#include <expected>
#include <string>
#include <string_view>

#include "secrets/secret_store.hpp"

namespace razide::secrets {

// One API key by its key name, exactly as stored, or
// "Missing key '<name>'. Add it in Settings." when it cannot be read
// (the keychain layer's own text when the entry cannot be formed).
std::expected<std::string, std::string> get_secret(SecretStore& store, std::string_view name);

}  // namespace razide::secrets
