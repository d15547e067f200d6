#include "secrets/system_secret_store.hpp"

#include <libsecret/secret.h>

#include <string>

#include "app/identity.hpp"

namespace razide::secrets {
namespace {

const SecretSchema* schema() {
  static const SecretSchema kSchema = {
      "com.razide.dudador.ApiKey",
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &kSchema;
}

struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

class SystemSecretStore final : public SecretStore {
 public:
  std::expected<void, std::string> write(std::string_view account, std::string_view password) override {
    const std::string name(account);
    const std::string text(password);
    const std::string label = std::string(kProductName) + " " + name;
    GError* raw = nullptr;
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(), nullptr, &raw,
                               "service", std::string(kAppIdentifier).c_str(), "account", name.c_str(), nullptr);
    ErrorPtr error(raw);
    if (error) return std::unexpected(std::string(error->message));
    return {};
  }

  std::expected<std::string, std::string> read(std::string_view account) override {
    const std::string name(account);
    GError* raw = nullptr;
    gchar* password = secret_password_lookup_sync(schema(), nullptr, &raw, "service",
                                                  std::string(kAppIdentifier).c_str(), "account", name.c_str(),
                                                  nullptr);
    ErrorPtr error(raw);
    if (error) return std::unexpected(std::string(error->message));
    if (!password) return std::unexpected(std::string("No matching entry found in secure storage"));
    std::string text(password);
    secret_password_free(password);
    return text;
  }

  std::expected<void, std::string> remove(std::string_view account) override {
    const std::string name(account);
    GError* raw = nullptr;
    const gboolean removed = secret_password_clear_sync(schema(), nullptr, &raw, "service",
                                                        std::string(kAppIdentifier).c_str(), "account",
                                                        name.c_str(), nullptr);
    ErrorPtr error(raw);
    if (error) return std::unexpected(std::string(error->message));
    if (!removed) return std::unexpected(std::string("No matching entry found in secure storage"));
    return {};
  }
};

}  // namespace

std::shared_ptr<SecretStore> make_system_secret_store() { return std::make_shared<SystemSecretStore>(); }

}  // namespace razide::secrets
