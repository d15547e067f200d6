#include "secrets/get_secret.hpp"

namespace razide::secrets {

std::expected<std::string, std::string> get_secret(SecretStore& store, std::string_view name) {
  auto password = store.read(name);
  if (!password) return std::unexpected("Missing key '" + std::string(name) + "'. Add it in Settings.");
  return *password;
}

}  // namespace razide::secrets
